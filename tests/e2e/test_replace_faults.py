"""Replacing the game's files against faults, with the native program: two copies at once, one of
them killed at moments spread over its run; a copy that must wait for another, and a lock that
another program takes; a failure injected into each call of a run that the
replace makes (strace's inject, one call at a time); a table of the failures of the new file and
of the move, once and for good, and what each comes to (replaced in one step, left as it was with
the boxes that say why, or written in place); a kill at every call of a run that writes in place,
and the run after it; and a real ext4 that is nearly full, whose game folder takes no new file.
After each, every file of the game holds its old contents or its new ones, never a part, or a way
back that the next run puts back; no stray file is left beside them; and what the boxes said is
true."""

import fcntl
import os
import select
import shutil
import subprocess
import time
from pathlib import Path
from typing import Dict, List, Optional

import pytest

from bed import VOICE
from native_bed import NativeGame, parse_terminal_boxes
from plain_prefix import OLD_EXECUTABLE, OLD_VOICE
from support import TEXTS, cannot_run, expanded_records, need

INSTALLED = ["OLVAN.EXE", "VOICE", "VOICE/KELO", "VOICE/KELO/10226A_A", VOICE]
# The new files, as a run that ends before it has moved them leaves them.
LEFTOVERS = ("olvan.ex~", "VOICE/KELO/10226A_A/12QAAS03.pc~")


@pytest.fixture(scope="module")
def new_files(build) -> Dict[str, bytes]:
    return expanded_records(build)


def truths(game: NativeGame, out: str, new_files: Dict[str, bytes], leftovers: Optional[Dict[str, Optional[bytes]]] = None,
           look_failed: bool = False, left_beside: bool = False) -> List[str]:
    """What is wrong after a run: a file that is neither old nor new, a stray file, or a box that
    says something the files do not bear out; a box that is not shown says nothing. leftovers: the
    files that a run before left at the new files' names, which may stay (as they were, where
    their contents are given, None for a folder; as anything, where leftovers has them as ...)
    but not beside a file that was replaced, unless left_beside (their removal failed, or a run
    that was killed came after the one that replaced the file). look_failed: the run could not look
    at a file, which it then takes for absent, as Windows does."""
    exe, voice = game.exe.read_bytes(), game.voice.read_bytes()
    exe_new, voice_new = exe == new_files["OLVAN.PCK"], voice == new_files["12QAAS03.PCK"]
    problems = []
    if exe not in (OLD_EXECUTABLE, new_files["OLVAN.PCK"]):
        problems.append(f"the executable is neither old nor new ({len(exe)} bytes)")
    if voice not in (OLD_VOICE, new_files["12QAAS03.PCK"]):
        problems.append(f"the voice file is neither old nor new ({len(voice)} bytes)")
    leftovers = leftovers or {}
    for name in sorted(set(game.files()) - set(INSTALLED)):
        path = game.game / name
        if name not in leftovers:
            problems.append(f"{name} is left in the game's folder")
        elif ((exe_new and name == LEFTOVERS[0]) or (voice_new and name == LEFTOVERS[1])) and not left_beside:
            problems.append(f"{name} is left beside the file that replaced it")
        elif leftovers[name] is not ... and (not path.is_dir() if leftovers[name] is None else
                                             not path.is_file() or path.read_bytes() != leftovers[name]):
            problems.append(f"{name} is not what was left there before")
    boxes = parse_terminal_boxes(out)
    texts = [text for _, _, text, _ in boxes]
    captions = [caption for caption, _, _, _ in boxes]
    if TEXTS["FinishedText"] in texts and not (exe_new and (voice_new or look_failed)):
        problems.append("it says that the update has finished")
    if "olvan.pck" in captions and exe_new:
        problems.append("it says that the executable failed, which was replaced")
    if TEXTS["CannotWriteText"] in texts and exe_new:
        problems.append("it says that Olvan.exe cannot be written, which was")
    if TEXTS["VoiceCannotWriteText"] in texts and (voice_new or not exe_new):
        problems.append("it says that the voice file failed, and the files say otherwise")
    return problems


def test_two_copies_at_once_one_killed(build, tmp_path, new_files):
    """A double click, twice: the second copy waits for the first, and where the first is killed
    at any moment, the second replaces the files and says so truly. A copy killed while it writes
    leaves its new file, which the next run removes."""
    problems = []
    for attempt in range(60):
        game = NativeGame(tmp_path / f"game-{attempt}", build)
        first, second = game.start("--yes"), game.start("--yes")
        time.sleep(attempt * 0.0005)
        first.kill()
        out = second.communicate(timeout=60)[0].decode()
        first.communicate(timeout=60)
        found = truths(game, out, new_files, {name: ... for name in LEFTOVERS}, left_beside=True)
        if TEXTS["FinishedText"] not in out:
            found.append("the second copy does not say that the update has finished")
        again = game.run("--yes")
        found += [f"the run after: {p}" for p in truths(game, again.stdout.decode(), new_files)]
        problems += [f"killed after {attempt * 0.5:.1f} ms: {p}" for p in found]
        shutil.rmtree(game.work)
    assert not problems, "\n".join(problems)


def test_two_copies_at_once_both_say_true(build, tmp_path, new_files):
    game = NativeGame(tmp_path / "game", build)
    for attempt in range(10):
        copies = [game.start("--yes") for _ in range(2)]
        outs = [copy.communicate(timeout=60)[0].decode() for copy in copies]
        problems = [p for out in outs for p in truths(game, out, new_files)]
        assert not problems, f"attempt {attempt}: " + "\n".join(problems)
        assert all(TEXTS["FinishedText"] in out for out in outs), outs


def game_lock(game: NativeGame, runtime: Path) -> Path:
    """The lock of the game's files in the runtime folder, named by the identity of the game's
    folder, as a copy of the program takes it."""
    folder = game.game.stat()
    return runtime / f"olvan-update.game-{folder.st_dev:x}-{folder.st_ino:x}.lock"


def test_a_lock_that_another_program_takes_holds_nothing_up(build, tmp_path, new_files):
    """The game's folder locked (flock) by a program that is not a copy of the update, as any
    program that may read the folder can lock it: the update goes on, and ends within seconds."""
    game = NativeGame(tmp_path / "game", build)
    folder = os.open(game.game, os.O_RDONLY)
    fcntl.flock(folder, fcntl.LOCK_EX)
    try:
        started = time.monotonic()
        ran = game.run("--yes")
        assert time.monotonic() - started < 5 and ran.returncode == 0, ran.stderr
    finally:
        os.close(folder)
    assert TEXTS["FinishedText"] in ran.stdout.decode() and not truths(game, ran.stdout.decode(), new_files)


@pytest.mark.parametrize("player", ["waits", "cancels"])
def test_a_copy_that_must_wait_says_so_at_once(build, tmp_path, new_files, player):
    """Another copy holds the game's files (its lock in the player's runtime folder, its process ID
    in it): this one says within two seconds what it waits for, naming that copy's process, and
    goes on once the other lets go, or, where the player cancels, ends having written nothing."""
    game = NativeGame(tmp_path / "game", build)
    runtime = tmp_path / "runtime"
    runtime.mkdir(mode=0o700)
    with open(game_lock(game, runtime), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        lock.write("4242\n")
        lock.flush()
        run = game.start(env=game.env(XDG_RUNTIME_DIR=str(runtime)), stdin=subprocess.PIPE)
        said, deadline = b"", time.monotonic() + 2
        while b"[Cancel]\n" not in said and time.monotonic() < deadline:
            if select.select([run.stdout], [], [], max(0.0, deadline - time.monotonic()))[0]:
                said += os.read(run.stdout.fileno(), 4096)
        assert b"Another copy of the update (process 4242) is writing the game's files." in said, said
        if player == "waits":
            fcntl.flock(lock, fcntl.LOCK_UN)
    out, err = run.communicate(b"\n\n\n" if player == "waits" else b"c\n", timeout=60)
    out = (said + out).decode()
    _, buttons, _, answer = parse_terminal_boxes(out)[0]
    assert (buttons, answer) == ("Cancel", "done" if player == "waits" else "Cancel"), out
    assert run.returncode == 0 and not truths(game, out, new_files)
    written = game.exe.read_bytes() == new_files["OLVAN.PCK"]
    assert written == (player == "waits") and (TEXTS["FinishedText"] in out) == written, out


# The calls of a run that the replace makes, and the failures injected into each. A leftover at
# each new file's name makes the calls that remove it.
INJECTED = {
    "openat": ["ENOSPC", "EACCES", "EIO"],
    "write": ["ENOSPC", "EIO"],
    "fsync": ["EIO", "ENOSPC"],
    "fchown": ["EPERM"],
    "fchmod": ["EPERM"],
    "utimensat": ["EPERM"],
    "rename": ["EACCES", "EBUSY", "EXDEV"],
    "unlink": ["EACCES", "EBUSY"],
    "rmdir": ["EACCES"],
    "flock": ["EINTR", "ENOLCK"],
    "close": ["EIO"],
    "newfstatat": ["EACCES"],
}


def test_a_failure_of_any_call_leaves_the_files_old_or_new(build, tmp_path, new_files):
    need("strace")

    def with_leftovers(path: Path) -> NativeGame:
        game = NativeGame(path, build)
        (game.game / LEFTOVERS[0]).mkdir()
        (game.game / LEFTOVERS[1]).write_bytes(b"half")
        return game

    # How often a run without faults makes each call.
    game = with_leftovers(tmp_path / "count")
    trace = tmp_path / "count.trace"
    assert game.run("--yes", under=["strace", "-f", "-qq", "-o", str(trace), "-e",
                                    "trace=" + ",".join(INJECTED)]).returncode == 0
    calls = {name: 0 for name in INJECTED}
    for line in trace.read_text().splitlines():
        name = line.split("(", 1)[0].split()[-1]
        if name in calls:
            calls[name] += 1
    assert calls["rename"] == 2 and calls["fsync"] >= 4 and calls["rmdir"] == 1, calls

    problems, runs = [], 0
    for name, errors in INJECTED.items():
        for when in range(1, calls[name] + 1):
            for error in errors:
                game = with_leftovers(tmp_path / f"{name}-{when}-{error}")
                ran = game.run("--yes", under=["strace", "-f", "-qq", "-o", "/dev/null", "-e", f"trace={name}",
                                               "-e", f"inject={name}:error={error}:when={when}"])
                runs += 1
                out = ran.stdout.decode(errors="replace")
                # A leftover stays where its removal, or the look at it, is what failed.
                found = truths(game, out, new_files, {LEFTOVERS[0]: None, LEFTOVERS[1]: b"half"},
                               look_failed=name == "newfstatat",
                               left_beside=name in ("rmdir", "unlink", "newfstatat"))
                if ran.returncode != 0 and out:
                    found.append(f"exit code {ran.returncode} after it showed a box")
                if game.way_backs():
                    # Its way back is put back by the next run, before it asks anything.
                    game.run(answers="c\n")
                    found += truths(game, "", new_files, {LEFTOVERS[0]: None, LEFTOVERS[1]: b"half"},
                                    left_beside=True)
                    found += [f"the run after left {p.name}" for p in game.way_backs()]
                problems += [f"{name} #{when} failing with {error}: {p}" for p in found]
                shutil.rmtree(game.work, ignore_errors=True)
    print(f"{runs} runs with a failure injected: {calls}")
    assert not problems, "\n".join(problems)


# -- what a failure of the new file or of the move comes to ----------------------------------------

REPLACED, IN_PLACE = "replaced in one step", "written in place"
CANNOT_WRITE, DISK_FULL = "left as it was: cannot write", "left as it was: the disk is full"
PASSING = ["EINTR", "EAGAIN", "ENOMEM", "EMFILE", "ENFILE", "EBUSY", "ETXTBSY"]
BAD = ["EIO", "EROFS", "ENAMETOOLONG", "ELOOP"]

# (the call, the error, whether it fails for good or once, what it comes to)
FAILURES = (
    [("create", error, False, REPLACED) for error in PASSING] +
    [("create", error, True, CANNOT_WRITE) for error in PASSING] +
    [("create", error, True, CANNOT_WRITE) for error in BAD] +
    [("create", error, True, DISK_FULL) for error in ("ENOSPC", "EDQUOT")] +
    [("create", error, True, IN_PLACE) for error in ("EACCES", "EPERM")] +
    [("move", error, False, REPLACED) for error in ("EINTR", "EAGAIN", "ENOMEM", "EBUSY", "ETXTBSY")] +
    [("move", error, True, CANNOT_WRITE) for error in ("EINTR", "EAGAIN", "ENOMEM", "ETXTBSY")] +
    [("move", "EBUSY", True, IN_PLACE), ("move", "EXDEV", True, IN_PLACE), ("move", "ENOSPC", True, DISK_FULL)] +
    [("move", error, True, CANNOT_WRITE) for error in BAD + ["EACCES", "EPERM"]]
)
CALLS = {"create": "openat", "move": "rename"}


@pytest.mark.parametrize("call, error, always, outcome", FAILURES,
                         ids=[f"{c}-{e}-{'always' if a else 'once'}" for c, e, a, _ in FAILURES])
def test_a_failure_of_the_new_file_or_the_move(build, tmp_path, new_files, call, error, always, outcome):
    need("strace")
    game = NativeGame(tmp_path / "game", build)
    exe = game.exe
    inode = exe.stat().st_ino
    syscall = CALLS[call]
    # The new file, by the path that the program takes to it, through the drive's link.
    new_file = game.prefix / "dosdevices/c:/Games/Olvan" / LEFTOVERS[0]
    ran = game.run("--yes", timeout=120,
                   under=["strace", "-f", "-qq", "-o", "/dev/null", "-P", str(new_file), "-e", f"trace={syscall}",
                          "-e", f"inject={syscall}:error={error}:when={'1+' if always else '1'}"])
    boxes = [(caption, text) for caption, _, text, _ in parse_terminal_boxes(ran.stdout.decode())]
    expected = {
        REPLACED: [("Olvan update", TEXTS["ConfirmText"]), ("Olvan update", TEXTS["FinishedText"])],
        IN_PLACE: [("Olvan update", TEXTS["ConfirmText"]), ("Olvan update", TEXTS["FinishedText"])],
        CANNOT_WRITE: [("Olvan update", TEXTS["ConfirmText"]), ("olvan.pck", TEXTS["CannotOpenText"]),
                       ("Olvan update", TEXTS["CannotWriteText"])],
        DISK_FULL: [("Olvan update", TEXTS["ConfirmText"]), ("olvan.pck", TEXTS["TooLargeText"]),
                    ("Olvan update", TEXTS["DiskFullText"])],
    }[outcome]
    problems = [] if boxes == expected else [f"boxes {boxes}"]
    written = outcome in (REPLACED, IN_PLACE)
    if exe.read_bytes() != (new_files["OLVAN.PCK"] if written else OLD_EXECUTABLE):
        problems.append(f"the executable holds {len(exe.read_bytes())} bytes")
    if (exe.stat().st_ino != inode) != (outcome == REPLACED):
        problems.append("the executable was " + ("not " if outcome == REPLACED else "") + "moved over")
    problems += truths(game, ran.stdout.decode(), new_files)
    problems += [f"{p.name} is left" for p in game.way_backs()]
    assert ran.returncode == 0 and not problems, "\n".join(problems) + ran.stderr.decode()[-500:]


# The calls of a run that writes in place.
IN_PLACE_CALLS = ["openat", "read", "pread64", "write", "pwrite64", "lseek", "fstat", "newfstatat", "fsync",
                  "ftruncate", "fallocate", "flock", "close", "unlink", "rename", "mkdir", "utimensat", "getdents64"]


def test_a_kill_at_every_call_of_a_run_that_writes_in_place(build, new_files):
    """Whatever call the run is killed at, each file of the game is old or new, or has a way back;
    and the next run puts that back before anything else, even where it is then cancelled."""
    need("strace")
    if os.geteuid() != 0:
        pytest.skip("a player's run needs root to hand the prefix over")
    # Below the build folder, which the player may enter, as pytest's own folders are root's alone.
    work = build / "replace-faults-in-place"
    shutil.rmtree(work, ignore_errors=True)
    game = NativeGame(work / "count", build, in_place=True)
    trace = work / "count.trace"
    assert game.run("--yes", under=["strace", "-f", "-qq", "-o", str(trace), "-e",
                                    "trace=" + ",".join(IN_PLACE_CALLS)]).returncode == 0
    calls = {}
    for line in trace.read_text().splitlines():
        name = line.split("(", 1)[0].split()[-1]
        if name in IN_PLACE_CALLS:
            calls[name] = calls.get(name, 0) + 1
    assert game.exe.read_bytes() == new_files["OLVAN.PCK"], "the run without a kill"
    assert calls.get("fallocate") and calls.get("pread64"), calls

    problems, runs, put_back = [], 0, 0
    for name, count in calls.items():
        for when in range(1, count + 1):
            game = NativeGame(work / f"{name}-{when}", build, in_place=True)
            game.run("--yes", under=["strace", "-f", "-qq", "-o", "/dev/null", "-e", f"trace={name}",
                                     "-e", f"inject={name}:signal=KILL:when={when}"])
            runs += 1
            found = []
            if not game.way_backs():
                found += truths(game, "", new_files)
            else:
                put_back += 1
            # The run after, cancelled at its confirmation: what was torn is whole again.
            again = game.run(answers="c\n")
            found += [f"the run after: {p}" for p in truths(game, again.stdout.decode(), new_files)]
            found += [f"the run after left {p.name}" for p in game.way_backs()]
            problems += [f"killed at {name} #{when}: {p}" for p in found]
            shutil.rmtree(game.work, ignore_errors=True)
    print(f"{runs} runs killed at a call, {put_back} of them leaving a way back: {calls}")
    assert put_back, "no kill came while a file was written in place"
    assert not problems, "\n".join(problems)


def test_a_nearly_full_disk_whose_game_folder_takes_no_new_file(build, tmp_path, new_files):
    """A real ext4, nearly full, its game folder made immutable: the new file cannot be made, so
    the executable would be written in place; the room for it is looked for first, and as there is
    none, the executable is left as it was, and the boxes say that the disk is full."""
    if os.geteuid() != 0 or not shutil.which("mkfs.ext4") or not shutil.which("chattr"):
        cannot_run("a loop-mounted ext4 needs root, mkfs.ext4 and chattr")
    image, disk = tmp_path / "disk.img", tmp_path / "disk"
    disk.mkdir()
    subprocess.run(["truncate", "-s", "8M", str(image)], check=True)
    subprocess.run(["mkfs.ext4", "-q", "-F", str(image)], check=True, capture_output=True)
    if subprocess.run(["mount", "-o", "loop", str(image), str(disk)], capture_output=True).returncode != 0:
        cannot_run("no loop device to mount an ext4 on")
    game = disk / "Olvan"
    try:
        game.mkdir()
        (game / "OLVAN.EXE").write_bytes(OLD_EXECUTABLE)
        with open(disk / "filler", "wb") as filler:
            try:
                while True:
                    filler.write(b"\0" * 65536)
                    filler.flush()
            except OSError:
                pass
        # Room for less than the new executable.
        os.truncate(disk / "filler", (disk / "filler").stat().st_size - 256 * 1024)
        plain = NativeGame(tmp_path / "plain", build, voice=False, folder="D:\\Olvan")
        (plain.prefix / "dosdevices/d:").symlink_to(disk)
        subprocess.run(["chattr", "+i", str(game)], check=True)
        ran = plain.run("--yes")
        boxes = [(caption, text) for caption, _, text, _ in parse_terminal_boxes(ran.stdout.decode())]
        assert boxes == [("Olvan update", TEXTS["ConfirmText"]), ("olvan.pck", TEXTS["TooLargeText"]),
                         ("Olvan update", TEXTS["DiskFullText"])], boxes
        assert (game / "OLVAN.EXE").read_bytes() == OLD_EXECUTABLE
        assert not plain.way_backs() and sorted(p.name for p in game.iterdir()) == ["OLVAN.EXE"]
    finally:
        subprocess.run(["chattr", "-i", str(game)], capture_output=True)
        subprocess.run(["umount", str(disk)], capture_output=True)


def test_an_append_only_folder_leaves_the_new_file_and_says_so_once(build, tmp_path, new_files):
    """A game folder where files may be made but neither renamed nor removed (chattr +a): the new
    file cannot be moved over the executable, which stays as it was, and cannot be removed, which
    the first run says; the runs after find its name taken, write the executable in place, and say
    nothing more of it."""
    if os.geteuid() != 0 or not shutil.which("chattr"):
        cannot_run("an append-only folder needs root and chattr")
    plain = NativeGame(tmp_path / "game", build)
    game, exe = plain.game, plain.exe
    if subprocess.run(["chattr", "+a", str(game)], capture_output=True).returncode != 0:
        cannot_run("this file system has no append-only folders")
    try:
        runs = [plain.run("--yes") for _ in range(3)]
        texts = [[(caption, text) for caption, _, text, _ in parse_terminal_boxes(run.stdout.decode())]
                 for run in runs]
        confirm = ("Olvan update", TEXTS["ConfirmText"])
        assert texts[0] == [confirm, ("olvan.pck", TEXTS["LeftBehindText"]), ("olvan.pck", TEXTS["CannotOpenText"]),
                            ("Olvan update", TEXTS["CannotWriteText"])], texts[0]
        assert texts[1] == texts[2] == [confirm, ("Olvan update", TEXTS["FinishedText"])], texts[1:]
        assert exe.read_bytes() == new_files["OLVAN.PCK"] and (game / LEFTOVERS[0]).exists()
        assert not plain.way_backs()
    finally:
        subprocess.run(["chattr", "-a", str(game)], capture_output=True)
