"""The way back of a file written in place, with the native program: the table of way_back_cases.py
(a way back used only where it is whole and belongs to the file as it stands), and what only the
native program meets: a run started from another folder than the one whose relative --prefix the
killed run took, a state folder on a tmpfs, a second copy that waited for the lock while the first
was killed, and the crash states of a run that writes in place, replayed: killed at each call that
it makes on the executable or its way back, and, as a power cut on ext4 mounted
data=writeback,nodelalloc leaves a file (its size kept, the bytes written since its last flush
lost), with those bytes zeros and a name given since the folder's last flush not given."""

import os
import re
import shutil
import subprocess
from pathlib import Path
from typing import Dict, List, Tuple

import pytest

from native_bed import NativeGame, parse_terminal_boxes
from plain_prefix import OLD_LARGE_EXECUTABLE
from support import PLAYER_ID, TEXTS, cannot_run, hand_over
from way_back_cases import SITUATIONS, check

REFUSED = ("A file that the update writes over in place needs a copy of it kept meanwhile, in a folder that is "
           "yours alone. This folder is not (it is another user's, another user may write it, or it is a "
           "link), so the file is not written:\n\n{}")


def need_root_and_strace():
    if os.geteuid() != 0 or not shutil.which("strace"):
        cannot_run("a player's run killed by strace needs root and strace")


def in_place_game(work: Path, build: Path) -> NativeGame:
    """The game, its executable as large as the game's, in a folder that takes no new file, of a
    player who may write its files: the executable is written in place."""
    return NativeGame(work, build, voice=False, in_place=True, old=OLD_LARGE_EXECUTABLE)


@pytest.fixture
def bed(build, request) -> NativeGame:
    need_root_and_strace()
    return in_place_game(build / "way-back" / re.sub(r"[^A-Za-z0-9]+", "-", request.node.name)[:60], build)


@pytest.mark.parametrize("situation", SITUATIONS, ids=lambda s: s.id)
def test_the_way_back_of_a_killed_run(bed, situation):
    problems = check(bed, situation)
    assert not problems, "\n".join(problems)


def test_a_relative_prefix_is_put_back_from_another_folder(bed):
    """Killed while it wrote with --prefix naming the prefix from the folder above it: a run from
    another folder, whose relative --prefix names nothing, puts nothing back and removes nothing;
    the next run that reaches the game puts the file back, by the absolute path that the way back
    holds."""
    bed.killed_in_write("--prefix", "prefix", cwd=bed.work)
    assert bed.way_backs() and bed.exe.read_bytes() != bed.old
    bed.run("--prefix", "prefix", answers="c\n", cwd=bed.home)
    assert bed.way_backs(), "a run that reached nothing removed the way back"
    boxes = bed.boxes("c\n", "--prefix", str(bed.prefix), cwd=bed.home)
    assert [text for _, text in boxes] == [bed.put_back_text(), bed.confirm_text()], boxes
    assert bed.exe.read_bytes() == bed.old and not bed.way_backs()


def test_a_state_folder_in_memory_keeps_no_way_back(bed):
    """The state folder on a tmpfs, which a restart empties: the file is not written in place, and
    the boxes say that it cannot be written."""
    disk = bed.work / "tmpfs"
    disk.mkdir()
    if subprocess.run(["mount", "-t", "tmpfs", "-o", f"size=4m,mode=0700,uid={PLAYER_ID},gid={PLAYER_ID}", "tmpfs",
                       str(disk)]).returncode != 0:
        cannot_run("a tmpfs cannot be mounted here")
    try:
        boxes = bed.boxes("\n\n\n\n", env=bed.env(XDG_STATE_HOME=str(disk)))
        assert boxes == [("Olvan update", TEXTS["ConfirmText"]), ("olvan.pck", TEXTS["CannotOpenText"]),
                         ("Olvan update", TEXTS["CannotWriteText"])], boxes
        assert bed.exe.read_bytes() == bed.old and not list(disk.rglob("*way-back*"))
    finally:
        subprocess.run(["umount", "-l", str(disk)])


def test_a_copy_that_waited_puts_back_what_the_first_left_before_it_writes(bed):
    """A second copy waits at its confirmation while the first is killed in its write: confirmed,
    it puts back the first one's way back, says so, and then writes the file whole."""
    second = bed.start(stdin=subprocess.PIPE)
    try:
        bed.killed_in_write()
        assert bed.way_backs(), "the first copy left no way back"
        out = second.communicate(b"\n\n\n\n\n", timeout=60)[0].decode()
    finally:
        second.kill()
    texts = [text for _, _, text, _ in parse_terminal_boxes(out)]
    assert texts == [TEXTS["ConfirmText"], bed.put_back_text(), TEXTS["FinishedText"]], texts
    assert bed.exe.read_bytes() == bed.new and not bed.way_backs() and not bed.set_aside()


# -- the crash states of a run that writes in place --------------------------------------------------

# The calls of a run on the executable and its way back, and those that change what a power cut
# keeps: a write since the file's last flush is lost, a name given since its folder's last flush
# is not given.
CALLS = ["pread64", "pwrite64", "write", "ftruncate", "fallocate", "fsync", "renameat2", "rename", "link",
         "unlink", "openat", "close"]
CALL = re.compile(r"^\d+ +(\w+)\((.*)\) += (-?\d+)")


def calls_of(trace: Path) -> List[Tuple[str, str, int]]:
    """The calls of an strace -y log: (name, arguments, result)."""
    found = []
    for line in trace.read_text(errors="replace").splitlines():
        m = CALL.match(line)
        if m and m.group(1) in CALLS:
            found.append((m.group(1), m.group(2), int(m.group(3))))
    return found


def lost_in_power_cut(calls, bed: NativeGame) -> Tuple[Dict[str, List[Tuple[int, int]]], List[Tuple[str, str]]]:
    """What a power cut after these calls loses: for each file, the byte ranges written since its
    last flush; and the names given since the state folder's last flush, as (from, to)."""
    written: Dict[str, List[Tuple[int, int]]] = {}
    renamed: List[Tuple[str, str]] = []
    for name, args, result in calls:
        path = re.match(r"\d+<([^>]*)>", args)
        path = path.group(1) if path else None
        if name == "pwrite64" and result > 0:
            offset = int(args.rsplit(",", 1)[1])
            written.setdefault(path, []).append((offset, offset + result))
        elif name in ("fsync",) and path:
            if Path(path) == bed.state:
                renamed = []
            else:
                written.pop(path, None)
        elif name in ("renameat2", "rename") and result == 0:
            names = re.findall(r'"([^"]*)"', args)
            if len(names) >= 2:
                renamed.append((names[0], names[1]))
                # The bytes not yet flushed go with the file to its new name.
                if names[0] in written:
                    written[names[1]] = written.pop(names[0])
    return written, renamed


def power_cut(written, renamed, bed: NativeGame, every: int):
    """Leaves the files as the power cut would, losing every every-th page written since the file's
    last flush (each, where every is 1): a page of the executable within its old length keeps its
    old bytes, which the disk still holds; one past them, and one of the way back, which the disk
    never held, reads as zeros; each file keeps its size. The names lost are given back."""
    for path, ranges in written.items():
        if not os.path.exists(path):
            continue
        size = os.path.getsize(path)
        old = bed.old if Path(path) == bed.exe else b""
        with open(path, "r+b") as file:
            for start, end in ranges:
                for page in range(start - start % 4096, min(end, size), 4096):
                    if (page // 4096) % every:
                        continue
                    lost_from, lost_to = max(page, start), min(page + 4096, end, size)
                    kept = old[lost_from:lost_to]
                    file.seek(lost_from)
                    file.write(kept + bytes(lost_to - lost_from - len(kept)))
    for source, target in reversed(renamed):
        if os.path.exists(target) and not os.path.exists(source):
            os.rename(target, source)


def test_the_crash_states_of_a_run_that_writes_in_place(build):
    """Killed at each call that the run makes on the executable or its way back, and after each
    call powered off: the next run, cancelled, leaves the executable old, new, or, where it is
    neither and its way back cannot be used, as it found it and says so; it never writes a byte
    that is neither old nor new, and never takes the new executable back to the old one."""
    need_root_and_strace()
    work = build / "way-back-crash"
    shutil.rmtree(work, ignore_errors=True)
    count = in_place_game(work / "count", build)
    trace = work / "count.trace"
    count.run("--yes", under=["strace", "-f", "-qq", "-y", "-o", str(trace), "-e", "trace=" + ",".join(CALLS)])
    assert count.exe.read_bytes() == count.new, "the run without a crash"
    # Each call on either file, as the how-manieth call of its name in the run.
    calls = calls_of(trace)
    touched = [(name, sum(1 for other, _, _ in calls[:index + 1] if other == name))
               for index, (name, args, _) in enumerate(calls) if str(count.exe) in args or str(count.state) in args]
    states, problems, put_back, torn = 0, [], 0, 0
    for name, when in touched:
        # Killed only, powered off losing every page written since its file's flush, and
        # powered off losing every other one.
        for powered_off in (0, 1, 2):
            bed = in_place_game(work / f"{name}-{when}-{powered_off}", build)
            killed = bed.work / "killed.trace"
            bed.run("--yes", under=["strace", "-f", "-qq", "-y", "-o", str(killed), "-e", "trace=" + ",".join(CALLS),
                                    "-e", f"inject={name}:signal=KILL:when={when}"])
            if powered_off:
                power_cut(*lost_in_power_cut(calls_of(killed), bed), bed, powered_off)
            states += 1
            before = bed.exe.read_bytes()
            boxes = bed.next_run()
            after = bed.exe.read_bytes()
            texts = [text for _, text in boxes]
            where = f"{['killed', 'powered off', 'powered off, every other page lost'][powered_off]} at {name} #{when}"
            if bed.put_back_text() in texts:
                put_back += 1
            if after not in (bed.old, bed.new):
                if after != before or bed.torn_text() not in texts:
                    problems.append(f"{where}: the executable is neither old nor new, and was not left as it "
                                    f"was with the player told")
                torn += 1
            if before == bed.new and after != bed.new:
                problems.append(f"{where}: the new executable was taken back")
            if bed.way_backs():
                problems.append(f"{where}: a way back is left: {bed.way_backs()}")
            shutil.rmtree(bed.work, ignore_errors=True)
    print(f"{states} crash states: {put_back} put back, {torn} torn and told")
    assert put_back, "no crash state had a file to put back"
    assert not problems, "\n".join(problems)


def not_the_players_alone(kind: str, state: Path):
    """XDG_STATE_HOME as state, whose olvan-update is not the player's alone: another user's (root's),
    one that others may write, one in a folder that others may write (and so move it away), or a
    link to a folder of the player's."""
    folder = state / "olvan-update"
    state.mkdir()
    if kind == "a link":
        (state.parent / "elsewhere").mkdir()
        hand_over(state.parent / "elsewhere")
        folder.symlink_to(state.parent / "elsewhere")
        return
    folder.mkdir()
    if kind != "another user's":
        hand_over(folder)
    folder.chmod(0o777 if kind == "one that others may write" else 0o700)
    state.chmod(0o777 if kind == "in a folder that others may write" else 0o755)


@pytest.mark.parametrize("kind", ["another user's", "one that others may write", "in a folder that others may write",
                                  "a link"])
def test_a_state_folder_not_the_players_alone_keeps_no_way_back(bed, kind):
    """The file is not written in place, and the boxes say why, naming the folder."""
    state = bed.work / "state"
    not_the_players_alone(kind, state)
    boxes = bed.boxes("\n\n\n\n\n", env=bed.env(XDG_STATE_HOME=str(state)))
    assert boxes == [("Olvan update", TEXTS["ConfirmText"]),
                     ("Olvan update", REFUSED.format(state / "olvan-update")),
                     ("olvan.pck", TEXTS["CannotOpenText"]), ("Olvan update", TEXTS["CannotWriteText"])], boxes
    assert bed.exe.read_bytes() == bed.old and not list(state.parent.rglob("*way-back*"))


def test_a_way_back_in_a_folder_that_others_may_write_is_not_read(bed):
    """A run killed in its write leaves a way back; moved into a state folder that another user may
    write, as one planted there would be, no run reads it or puts it back."""
    bed.killed_in_write()
    torn = bed.exe.read_bytes()
    assert bed.way_backs() and torn != bed.old
    state = bed.work / "state"
    not_the_players_alone("one that others may write", state)
    for way_back in bed.way_backs():
        shutil.move(way_back, state / "olvan-update" / way_back.name)
    boxes = bed.boxes("c\n", env=bed.env(XDG_STATE_HOME=str(state)))
    assert boxes == [("Olvan update", TEXTS["ConfirmText"])], boxes
    assert bed.exe.read_bytes() == torn and list((state / "olvan-update").glob("way-back-*"))
