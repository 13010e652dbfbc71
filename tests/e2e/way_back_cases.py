"""What a run does with the way back that a run killed in the middle of its write in place left,
one table for both programs: test_way_back.py runs it with the native program, test_wine.py with the
Windows program under Wine. Each situation starts from a run killed at its first write into the
executable (which room made for the new bytes has lengthened with zeros), changes what a crash,
another program or the player would change, and says what the next run, cancelled at its
confirmation, must leave: the executable as it was before that run, its old bytes put back, or the
new ones kept; the way back gone or set aside; and the box that tells the player, before the
confirmation. A bed (the program's) gives: exe, old, new, killed_in_write(), way_backs(),
set_aside(), folder_open() (a context in which the game's folder takes new files), next_run(), which
returns the boxes as (caption, text), and the texts that the boxes must say."""

import dataclasses
import os
from typing import Callable, Optional

# How many bytes of the new executable a torn write has written over the old one: whole pages, as
# the system writes a file's pages to the disk.
TORN = 3 * 4096


def tear_more(bed):
    """The write went further before the run ended: the first blocks are the new ones."""
    with open(bed.exe, "r+b") as exe:
        exe.write(bed.new[:TORN])


def damage(flip: bool):
    """The way back damaged after it was written, its size kept: a byte flipped in its old bytes,
    or a block of them zeros, as a power cut leaves a file whose size was durable and whose bytes
    were not."""
    def change(bed):
        way_back, = bed.way_backs()
        data = bytearray(way_back.read_bytes())
        at = len(data) - len(bed.old) + 5000
        if flip:
            data[at] ^= 0x01
        else:
            data[at:at + 8192] = bytes(8192)
        way_back.write_bytes(bytes(data))
    return change


def torn_and_damaged(flip: bool):
    return lambda bed: (tear_more(bed), damage(flip)(bed))


def never_changed(bed):
    """The run ended before a byte of the executable changed, and its way back was damaged."""
    with open(bed.exe, "r+b") as exe:
        exe.truncate(len(bed.old))
    damage(flip=False)(bed)


def updated_elsewhere(bed):
    """Another run (with another state folder) or another program brought the executable to 1.04
    since, in its place."""
    with open(bed.exe, "r+b") as exe:
        exe.write(bed.new)
        exe.truncate(len(bed.new))


def installed_again(bed):
    """The game installed again: another file at the executable's path, its old bytes."""
    stat = bed.exe.stat()
    # Made before the old one goes, so that it is not given the old one's inode again.
    with bed.folder_open():
        again = bed.exe.with_name("OLVAN.NEW")
        again.write_bytes(bed.old)
        os.chown(again, stat.st_uid, stat.st_gid)
        again.replace(bed.exe)


@dataclasses.dataclass
class Situation:
    name: str
    change: Callable
    exe: str  # "old", "new", or "as it was" before the next run
    box: Optional[str]  # "put back", "torn", or None
    way_back: str  # "gone" or "set aside"

    @property
    def id(self) -> str:
        return self.name.replace(" ", "-")


SITUATIONS = [
    Situation("a whole way back of a torn file is put back", tear_more, "old", "put back", "gone"),
    Situation("a way back that lengthened its file is put back", lambda bed: None, "old", "put back", "gone"),
    Situation("a way back with a byte flipped is never written", torn_and_damaged(flip=True), "as it was",
              "torn", "set aside"),
    Situation("a way back with a block of zeros is never written", torn_and_damaged(flip=False), "as it was",
              "torn", "set aside"),
    Situation("a damaged way back beside a file that was never changed", never_changed, "old", None, "gone"),
    Situation("a file brought to 1.04 since stays at 1.04", updated_elsewhere, "new", None, "gone"),
    Situation("another file at the path is left alone", installed_again, "as it was", None, "set aside"),
]


def check(bed, situation: Situation) -> list:
    """Runs the situation on the bed; returns what went wrong."""
    bed.killed_in_write()
    if not bed.way_backs():
        return ["the killed run left no way back"]
    situation.change(bed)
    before = bed.exe.read_bytes()
    boxes = bed.next_run()
    problems = []
    held = bed.exe.read_bytes()
    wanted = {"old": bed.old, "new": bed.new, "as it was": before}[situation.exe]
    if held != wanted:
        problems.append(f"the executable holds {len(held)} bytes, not the {situation.exe} {len(wanted)}")
    told = [text for _, text in boxes[:-1]]
    expected = {"put back": [bed.put_back_text()], "torn": [bed.torn_text()], None: []}[situation.box]
    if told != expected:
        problems.append(f"before the confirmation: {told}, not {expected}")
    if not boxes or boxes[-1][1] != bed.confirm_text():
        problems.append(f"the last box is not the confirmation: {boxes[-1:]}")
    if bed.way_backs():
        problems.append(f"a way back is left: {bed.way_backs()}")
    if bool(bed.set_aside()) != (situation.way_back == "set aside"):
        problems.append(f"set aside: {bed.set_aside()}")
    return problems
