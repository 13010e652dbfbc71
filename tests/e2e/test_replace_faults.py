"""Replacing the game's files against faults, with the native program: two copies at once, one of
them killed at moments spread over its run; and a failure injected into each call of a run that
the replace makes (strace's inject, one call at a time). After each, every file of the game holds
its old contents or its new ones, never a part, no stray file is left beside them, and what the
boxes said is true."""

import os
import shutil
import subprocess
import time
from pathlib import Path
from typing import Dict, List, Optional

import pytest

from native_bed import parse_terminal_boxes
from plain_prefix import OLD_EXECUTABLE, OLD_VOICE, make_plain_prefix
from support import TEXTS, require_all

GAME = "drive_c/Games/Olvan"
VOICE = "VOICE/KELO/10226A_A/12QAAS03.PCM"


def install(path: Path) -> Path:
    prefix = make_plain_prefix(path)
    (prefix / GAME / VOICE).parent.mkdir(parents=True)
    (prefix / GAME / VOICE).write_bytes(OLD_VOICE)
    return prefix


def game_files(prefix: Path) -> List[str]:
    return sorted(str(p.relative_to(prefix / GAME)) for p in (prefix / GAME).rglob("*"))


INSTALLED = ["OLVAN.EXE", "VOICE", "VOICE/KELO", "VOICE/KELO/10226A_A", VOICE]
# The new files, as a run that ends before it has moved them leaves them.
LEFTOVERS = ("olvan.ex~", "VOICE/KELO/10226A_A/12QAAS03.pc~")


def environment(prefix: Path) -> Dict[str, str]:
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env["WINEPREFIX"] = str(prefix)
    return env


@pytest.fixture(scope="module")
def new_files(build) -> Dict[str, bytes]:
    """What the update writes, expanded by olvan-pack."""
    expanded = {}
    for record in ("OLVAN.PCK", "12QAAS03.PCK"):
        out = build / f"faults-{record}.expanded"
        subprocess.run([str(build / "olvan-pack"), "expand", str(build / "resources" / record), str(out)],
                       check=True, capture_output=True)
        expanded[record] = out.read_bytes()
    return expanded


def truths(prefix: Path, out: str, new_files: Dict[str, bytes], leftovers: Optional[Dict[str, Optional[bytes]]] = None,
           look_failed: bool = False, left_beside: bool = False) -> List[str]:
    """What is wrong after a run: a file that is neither old nor new, a stray file, or a box that
    says something the files do not bear out; a box that is not shown says nothing. leftovers: the
    files that a run before left at the new files' names, which may stay (as they were, where
    their contents are given, None for a folder; as anything, where leftovers has them as ...)
    but not beside a file that was replaced, unless left_beside (their removal failed, or a run
    that was killed came after the one that replaced the file). look_failed: the run could not look
    at a file, which it then takes for absent, as Windows does."""
    exe, voice = (prefix / GAME / "OLVAN.EXE").read_bytes(), (prefix / GAME / VOICE).read_bytes()
    exe_new, voice_new = exe == new_files["OLVAN.PCK"], voice == new_files["12QAAS03.PCK"]
    problems = []
    if exe not in (OLD_EXECUTABLE, new_files["OLVAN.PCK"]):
        problems.append(f"the executable is neither old nor new ({len(exe)} bytes)")
    if voice not in (OLD_VOICE, new_files["12QAAS03.PCK"]):
        problems.append(f"the voice file is neither old nor new ({len(voice)} bytes)")
    leftovers = leftovers or {}
    for name in sorted(set(game_files(prefix)) - set(INSTALLED)):
        path = prefix / GAME / name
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
        prefix = install(tmp_path / f"prefix-{attempt}")
        run = [str(build / "olvan-update"), "--yes"]
        first = subprocess.Popen(run, env=environment(prefix), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE)
        second = subprocess.Popen(run, env=environment(prefix), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE)
        time.sleep(attempt * 0.0005)
        first.kill()
        out = second.communicate(timeout=60)[0].decode()
        first.communicate(timeout=60)
        found = truths(prefix, out, new_files, {name: ... for name in LEFTOVERS}, left_beside=True)
        if TEXTS["FinishedText"] not in out:
            found.append("the second copy does not say that the update has finished")
        again = subprocess.run(run, env=environment(prefix), stdin=subprocess.DEVNULL, capture_output=True)
        found += [f"the run after: {p}" for p in truths(prefix, again.stdout.decode(), new_files)]
        problems += [f"killed after {attempt * 0.5:.1f} ms: {p}" for p in found]
        shutil.rmtree(prefix)
    assert not problems, "\n".join(problems)


def test_two_copies_at_once_both_say_true(build, tmp_path, new_files):
    prefix = install(tmp_path / "prefix")
    for attempt in range(10):
        copies = [subprocess.Popen([str(build / "olvan-update"), "--yes"], env=environment(prefix),
                                   stdin=subprocess.DEVNULL, stdout=subprocess.PIPE) for _ in range(2)]
        outs = [copy.communicate(timeout=60)[0].decode() for copy in copies]
        problems = [p for out in outs for p in truths(prefix, out, new_files)]
        assert not problems, f"attempt {attempt}: " + "\n".join(problems)
        assert all(TEXTS["FinishedText"] in out for out in outs), outs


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
    if not shutil.which("strace"):
        if require_all():
            pytest.fail("strace is missing", pytrace=False)
        pytest.skip("strace is missing (scripts/install-deps installs it)")
    program = [str(build / "olvan-update"), "--yes"]

    def with_leftovers(path: Path) -> Path:
        prefix = install(path)
        (prefix / GAME / LEFTOVERS[0]).mkdir()
        (prefix / GAME / LEFTOVERS[1]).write_bytes(b"half")
        return prefix

    # How often a run without faults makes each call.
    prefix = with_leftovers(tmp_path / "count")
    trace = tmp_path / "count.trace"
    subprocess.run(["strace", "-f", "-qq", "-o", str(trace), "-e", "trace=" + ",".join(INJECTED), *program],
                   env=environment(prefix), stdin=subprocess.DEVNULL, capture_output=True, check=True)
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
                prefix = with_leftovers(tmp_path / f"{name}-{when}-{error}")
                ran = subprocess.run(["strace", "-f", "-qq", "-o", "/dev/null", "-e", f"trace={name}",
                                      "-e", f"inject={name}:error={error}:when={when}", *program],
                                     env=environment(prefix), stdin=subprocess.DEVNULL, capture_output=True,
                                     timeout=60)
                runs += 1
                out = ran.stdout.decode(errors="replace")
                # A leftover stays where its removal, or the look at it, is what failed.
                found = truths(prefix, out, new_files, {LEFTOVERS[0]: None, LEFTOVERS[1]: b"half"},
                               look_failed=name == "newfstatat",
                               left_beside=name in ("rmdir", "unlink", "newfstatat"))
                if ran.returncode != 0 and out:
                    found.append(f"exit code {ran.returncode} after it showed a box")
                problems += [f"{name} #{when} failing with {error}: {p}" for p in found]
                shutil.rmtree(prefix, ignore_errors=True)
    print(f"{runs} runs with a failure injected: {calls}")
    assert not problems, "\n".join(problems)
