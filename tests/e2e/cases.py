"""The update's outcomes, end to end: one table of cases for both programs.

test_native.py runs each case with the native program in a plain prefix, test_wine.py with the
Windows program under Wine. A case sets up the registry value and the installed files through a
GamePrefix (bed.py), names the keys a player presses on the boxes in turn, and says which boxes
must come, in order, and what the files must hold afterwards. Besides, the bed checks the exit
code (0, but for a damaged program's and a game left running) and that no file appeared or went
away below drive C: or the small disk.
"""

import dataclasses
import os
import re
import subprocess
from pathlib import Path
from typing import Callable, List, Optional, Tuple, Union

from bed import VOICE, GamePrefix
from plain_prefix import OLD_EXECUTABLE, OLD_VOICE
from support import TEXTS
from user_reg import Value, sz

EXECUTABLE_STAMP = 971424710  # 2000-10-13 08:11:50 UTC
VOICE_STAMP = 968599678  # 2000-09-10 15:27:58 UTC


@dataclasses.dataclass
class Own:
    """A text of the program's own, which each program words in its own way: the Windows program's
    in code page 932 (texts/messages.h), the native program's through its catalogue. The bed says
    it as its program does (GamePrefix.own_text)."""
    name: str  # "damaged", or "running"


@dataclasses.dataclass
class Box:
    text: Union[str, Own]
    caption: str = TEXTS["AppCaption"]
    buttons: str = "OK"  # or "OK Cancel", with a question mark, for the one box that asks; "Retry Cancel"
    answer: str = "OK"


CONFIRM = Box(TEXTS["ConfirmText"], buttons="OK Cancel")
CANCELLED = dataclasses.replace(CONFIRM, answer="Cancel")
NOT_INSTALLED = Box(TEXTS["NotInstalledText"])
NOT_FOUND = Box(TEXTS["NotFoundText"])
FINISHED = Box(TEXTS["FinishedText"])
CANNOT_WRITE = Box(TEXTS["CannotWriteText"])
DISK_FULL = Box(TEXTS["DiskFullText"])
VOICE_CANNOT_WRITE = Box(TEXTS["VoiceCannotWriteText"])
DAMAGED = Box(Own("damaged"))
GAME_RUNNING = Box(Own("running"), buttons="Retry Cancel", answer="Cancel")
RETRIED = dataclasses.replace(GAME_RUNNING, answer="Retry")

# The exit codes of a run that writes nothing: a damaged program, a game left running.
DAMAGED_EXIT, GAME_RUNNING_EXIT = 4, 5


def no_resource(payload):
    return Box(TEXTS["NoResourceText"], payload)


def cannot_open(payload):
    return Box(TEXTS["CannotOpenText"], payload)


def too_large(payload):
    return Box(TEXTS["TooLargeText"], payload)


@dataclasses.dataclass
class Case:
    name: str
    setup: Callable[[GamePrefix], None]
    boxes: List[Box]
    check: Callable[[GamePrefix], List[str]] = lambda t: []
    keys: List[str] = dataclasses.field(default_factory=list)  # xdotool keys; Return where none
    variant: Optional[str] = None  # a program variant of the tests: another payload store
    args: List[str] = dataclasses.field(default_factory=list)
    hold: Optional[Tuple[str, ...]] = None  # what another program does meanwhile (helpers/hold_open.c)
    release_at: Optional[int] = None  # the box before whose answer that program lets go
    damage: Optional[Tuple[str, str]] = None  # a bit flipped in a file that the program stores, and where
    exit_code: int = 0
    needs_mount: bool = False
    wine_only: bool = False  # for the Windows program alone
    native_only: bool = False  # for the native program alone
    cwd: Optional[Callable[[GamePrefix], Path]] = None  # where the program starts; drive C: if None
    gone: Callable[[GamePrefix], List[Path]] = lambda t: []  # what the program removes

    @property
    def id(self) -> str:
        """The case's name as pytest shows it and takes it with -k."""
        return re.sub(r"[^A-Za-z0-9.]+", "-", self.name).strip("-")


# -- checks ---------------------------------------------------------------------------------------

def holds(path: Path, expected: bytes, what: str) -> List[str]:
    if not path.is_file():
        return [f"{what}: {path} is missing"]
    actual = path.read_bytes()
    return [] if actual == expected else [f"{what}: {len(actual)} bytes where {len(expected)} were expected"]


def stamped(path: Path, stamp: int, what: str) -> List[str]:
    st = path.stat()
    problems = []
    if int(st.st_mtime) != stamp or int(st.st_atime) != stamp:
        problems.append(f"{what}: times {int(st.st_mtime)}/{int(st.st_atime)}, not {stamp}")
    if not st.st_mode & 0o200:
        problems.append(f"{what}: left read-only")
    return problems


def game(t: GamePrefix, folder="GAMES/OLVAN") -> Path:
    return t.drive_c / folder


def voice(t: GamePrefix, folder="GAMES/OLVAN") -> Path:
    return game(t, folder) / VOICE


def unchanged(t: GamePrefix) -> List[str]:
    return holds(game(t) / "OLVAN.EXE", OLD_EXECUTABLE, "executable") + holds(voice(t), OLD_VOICE, "voice")


def replaced(folder="GAMES/OLVAN", with_voice=True):
    def check(t: GamePrefix) -> List[str]:
        # The times first: reading a file may move its access time.
        exe = game(t, folder) / "OLVAN.EXE"
        problems = stamped(exe, EXECUTABLE_STAMP, "executable")
        if with_voice:
            problems += stamped(voice(t, folder), VOICE_STAMP, "voice")
            problems += holds(voice(t, folder), t.expected["12QAAS03.PCK"], "voice")
        return problems + holds(exe, t.expected["OLVAN.PCK"], "executable")
    return check


def only_executable_replaced(t: GamePrefix) -> List[str]:
    return holds(game(t) / "OLVAN.EXE", t.expected["OLVAN.PCK"], "executable") + \
        holds(voice(t), OLD_VOICE, "voice")


# -- set-ups --------------------------------------------------------------------------------------

def make_read_only(path_of):
    def setup(t: GamePrefix):
        t.install()
        path_of(t).chmod(0o444)
    return setup


def folder_in_place(path_of):
    def setup(t: GamePrefix):
        t.install()
        target = path_of(t)
        target.unlink()
        target.mkdir()
    return setup


def on_small_disk(size, inodes=None):
    def setup(t: GamePrefix):
        disk = t.small_disk(size, inodes)
        t.set_value(sz("D:\\"))
        (disk / "Olvan.exe").write_bytes(OLD_EXECUTABLE)
        (disk / "Voice/Kelo/10226a_a").mkdir(parents=True)
        (disk / "Voice/Kelo/10226a_a/12qaas03.pcm").write_bytes(OLD_VOICE)
    return setup


def disk_holds(executable_replaced):
    """After a full disk: the executable replaced or as it was, and the voice file as it was."""
    def check(t: GamePrefix):
        disk = t.small_disk_path()
        return holds(disk / "Olvan.exe", t.expected["OLVAN.PCK"] if executable_replaced else OLD_EXECUTABLE,
                     "executable") + holds(disk / "Voice/Kelo/10226a_a/12qaas03.pcm", OLD_VOICE, "voice")
    return check


def value_then_install(value: Value, folder: str):
    def setup(t: GamePrefix):
        t.install(folder=folder)
        t.set_value(value)
    return setup


ACL_ENTRY = "user:4321:r--"


def with_acl_and_attributes(t: GamePrefix):
    """The executable with a POSIX ACL of its own (an entry for another user) and an attribute of
    the user namespace, as Samba and ntfs-3g keep them."""
    t.install()
    exe = game(t) / "OLVAN.EXE"
    subprocess.run(["setfacl", "-m", ACL_ENTRY.replace("r--", "r"), str(exe)], check=True)
    os.setxattr(exe, "user.kept", b"by Samba")


def acl_and_attributes_kept(t: GamePrefix) -> List[str]:
    exe = game(t) / "OLVAN.EXE"
    acl = subprocess.run(["getfacl", "-c", str(exe)], capture_output=True, text=True).stdout
    try:
        kept = os.getxattr(exe, "user.kept")
    except OSError:
        kept = None
    return replaced()(t) + ([] if ACL_ENTRY in acl.split() else [f"the ACL is gone: {acl!r}"]) + \
        ([] if kept == b"by Samba" else ["user.kept is gone"])


def no_voice_folder_made(t: GamePrefix) -> List[str]:
    return holds(game(t) / "OLVAN.EXE", t.expected["OLVAN.PCK"], "executable") + \
        (["a voice folder was made"] if (game(t) / VOICE).parent.exists() else [])


def attribute(path_of, attributes: int):
    """Gives the file Wine's hidden (0x2) or system (0x4) attribute, as Wine keeps it."""
    def setup(t: GamePrefix):
        t.install()
        os.setxattr(path_of(t), "user.DOSATTRIB", f"0x{attributes:x}".encode())
    return setup


def games_folder(t: GamePrefix) -> Path:
    return t.drive_c / "GAMES"


def beside_a_decoy(t: GamePrefix):
    r"""The game in C:\OUTSIDE, named from C:\GAMES as ..\..\outside, and a decoy in the
    prefix's own folder, which a path climbing out of drive C: would reach."""
    t.install(folder="OUTSIDE", data_dir="..\\..\\outside")
    games_folder(t).mkdir()
    decoy = t.made_outside(t.root / "outside")
    decoy.mkdir()
    (decoy / "OLVAN.EXE").write_bytes(OLD_EXECUTABLE)


def decoy_untouched(t: GamePrefix) -> List[str]:
    return replaced("OUTSIDE")(t) + holds(t.root / "outside/OLVAN.EXE", OLD_EXECUTABLE, "the decoy")


def no_drive(t: GamePrefix) -> Path:
    return t.work / "nodrive"


def on_no_drive(t: GamePrefix):
    """The game in a folder that no drive of the prefix holds (drive Z:, the whole file system,
    taken away), named from the root that a program started beside it has: the first folder of the
    current folder's Unix path. There Wine takes names as they are, so the file is olvan.exe."""
    game = t.made_outside(no_drive(t)) / "game"
    (no_drive(t) / "start").mkdir(parents=True)
    game.mkdir()
    (game / "olvan.exe").write_bytes(OLD_EXECUTABLE)
    t.set_value(sz("\\" + "\\".join(game.resolve().parts[2:])))
    t.take_drive("z:")


def replaced_on_no_drive(t: GamePrefix) -> List[str]:
    exe = no_drive(t) / "game/olvan.exe"
    return stamped(exe, EXECUTABLE_STAMP, "executable") + holds(exe, t.expected["OLVAN.PCK"], "executable")



# -- what stands in the way of the new file, and what else meets it ---------------------------------

NEW_EXECUTABLE = "GAMES/OLVAN/olvan.ex~"
OUTSIDE_TEXT = b"a file outside the game, which nothing may write"


def outside(t: GamePrefix) -> Path:
    return t.work / "outside"


def leftover(make: Callable[[GamePrefix, Path], None], root_owned: bool = False):
    """The game installed, and at the executable's new name what make puts there; a folder outside
    the game's files holds a file and a folder that a link may name."""
    def setup(t: GamePrefix):
        t.install()
        (t.made_outside(outside(t)) / "folder").mkdir(parents=True)
        (outside(t) / "file").write_bytes(OUTSIDE_TEXT)
        at = t.drive_c / NEW_EXECUTABLE
        make(t, at)
        if root_owned:
            t.root_owned(at)
    return setup


def outside_untouched(t: GamePrefix) -> List[str]:
    found = sorted(p.name for p in outside(t).iterdir())
    return (holds(outside(t) / "file", OUTSIDE_TEXT, "the file outside") +
            ([] if found == ["file", "folder"] else [f"outside the game: {found}"]) +
            ([] if not list((outside(t) / "folder").iterdir()) else ["a file in the folder outside"]))


def replaced_and_outside_untouched(t: GamePrefix) -> List[str]:
    return replaced()(t) + outside_untouched(t)


def read_only(t: GamePrefix, at: Path):
    at.write_bytes(b"half a new executable")
    at.chmod(0o444)


def folder_with_contents(t: GamePrefix, at: Path):
    at.mkdir()
    (at / "kept").write_bytes(b"kept")


def removed(t: GamePrefix) -> List[Path]:
    return [t.drive_c / NEW_EXECUTABLE]


def removed_but_under_wine(t: GamePrefix) -> List[Path]:
    """Removed, but by the Windows program under Wine, which can remove neither a FIFO nor a link
    to a folder without following it: it leaves them, and writes the file in place."""
    return [] if t.is_wine else removed(t)


def no_room_for_a_new_file(t: GamePrefix):
    """The game on a disk whose every inode is taken: the new file finds no room, though the disk
    has blocks free."""
    on_small_disk("4m", inodes=6)(t)


def folder_takes_no_new_file(t: GamePrefix):
    t.install()
    game(t).chmod(0o555)


def voice_folder_not_listed(t: GamePrefix):
    """A voice folder that the player may enter but not list."""
    t.install()
    voice(t).parent.chmod(0o311)


def waited_for_the_other_copy(t: GamePrefix) -> List[str]:
    said = [] if t.holder_said == "unchanged" else [f"the other copy saw the executable {t.holder_said}"]
    return said + replaced()(t)

# Folders whose names are full of characters with the trail byte 0x5C (表 95 5C, ソ 83 5C,
# 十 8F 5C, 予 97 5C), last of all the folder's last character.
TRAIL_BYTES = "表示\\ソフト十予表"

CASES = [
    # The registry value.
    Case("no install folder in the registry", lambda t: t.set_value(None), [NOT_INSTALLED]),
    Case("an empty install folder", lambda t: t.set_value(sz("")), [NOT_INSTALLED]),
    Case("a huge install folder value", lambda t: t.set_value(sz("C:\\" + "x" * 100000)), [NOT_INSTALLED]),
    Case("a 260-byte value without a zero", lambda t: t.set_value(Value("REG_BINARY", b"C" * 260)),
         [NOT_INSTALLED]),
    Case("a 259-byte value, too long for the executable's path",
         lambda t: t.set_value(sz("C:\\" + "x" * 256)), [NOT_FOUND]),
    Case("binary data without a zero", value_then_install(Value("REG_BINARY", b"C:\\Games\\Olvan"), "GAMES/OLVAN"),
         [CONFIRM, FINISHED], replaced()),
    Case("a dword spelling C:", value_then_install(Value("REG_DWORD", 0x3A43), "."), [CONFIRM, FINISHED],
         replaced(".")),
    Case("an expandable string is not expanded",
         value_then_install(Value("REG_EXPAND_SZ", "%SystemDrive%\\Games\\Olvan"), "GAMES/OLVAN"), [NOT_FOUND]),
    Case("a lone backslash: the current drive's root", value_then_install(sz("\\"), "."), [CONFIRM, FINISHED],
         replaced(".")),
    Case("folders full of 0x5C trail bytes",
         lambda t: t.install(folder=TRAIL_BYTES.replace("\\", "/"), data_dir="C:\\" + TRAIL_BYTES),
         [CONFIRM, FINISHED], replaced(TRAIL_BYTES.replace("\\", "/"))),
    Case("an install folder that ends in a backslash", lambda t: t.install(data_dir="C:\\Games\\Olvan\\"),
         [CONFIRM, FINISHED], replaced()),
    # Its last character is the one backslash that goes: the trail byte 0x5C before it stays.
    Case("an install folder that ends in 表 (95 5C) and a backslash",
         lambda t: t.install(folder="GAMES/オルヴァン表", data_dir="C:\\Games\\オルヴァン表\\"), [CONFIRM, FINISHED],
         replaced("GAMES/オルヴァン表")),
    Case("an install folder that ends in ソ (83 5C) and a backslash",
         lambda t: t.install(folder="ソ", data_dir="C:\\ソ\\"), [CONFIRM, FINISHED], replaced("ソ")),
    Case("an install folder that ends in two backslashes loses one",
         lambda t: t.install(data_dir="C:\\Games\\Olvan\\\\"), [CONFIRM, FINISHED], replaced()),
    Case("no executable", lambda t: t.set_value(sz(r"C:\Nowhere")), [NOT_FOUND]),
    # Names that code page 932 cannot hold: found and patched all the same, as a Windows of any
    # language holds them. The yen sign would read as a backslash, naming another folder.
    Case("an accented Latin folder", lambda t: t.install(folder="Jeux/Olvan é", data_dir="C:\\Jeux\\Olvan é"),
         [CONFIRM, FINISHED], replaced("Jeux/Olvan é")),
    Case("a hangul folder", lambda t: t.install(folder="게임/Olvan", data_dir="C:\\게임\\Olvan"), [CONFIRM, FINISHED],
         replaced("게임/Olvan")),
    Case("a folder with the yen sign, which is no backslash",
         lambda t: t.install(folder="Games¥Olvan", data_dir="C:\\Games¥Olvan"), [CONFIRM, FINISHED],
         replaced("Games¥Olvan")),

    # Names as Windows resolves them, the native program held to what Wine does.
    Case("a folder named before .. need not be there",
         lambda t: t.install(data_dir=r"C:\Games\nothere\..\Olvan"), [CONFIRM, FINISHED], replaced()),
    Case("a relative folder climbs no higher than its drive's root", beside_a_decoy, [CONFIRM, FINISHED],
         decoy_untouched, cwd=games_folder),
    Case("a period at the end of a folder's name is dropped", lambda t: t.install(data_dir=r"C:\Games.\Olvan"),
         [CONFIRM, FINISHED], replaced()),
    Case("a space at the end of a folder's name stays", lambda t: t.install(data_dir=r"C:\Games \Olvan"),
         [NOT_FOUND], unchanged),
    Case("full-width, Greek and Cyrillic letters match in either case",
         lambda t: t.install(folder="ｇａｍｅｓ/αβγ/абвё", data_dir="C:\\ＧＡＭＥＳ\\ΑΒΓ\\АБВЁ"),
         [CONFIRM, FINISHED], replaced("ｇａｍｅｓ/αβγ/абвё")),
    Case("a drive without a root is its current folder", lambda t: t.install(data_dir="C:Olvan"),
         [CONFIRM, FINISHED], replaced(), cwd=games_folder),
    Case("the root of a folder on no drive", on_no_drive, [CONFIRM, FINISHED], replaced_on_no_drive,
         cwd=lambda t: no_drive(t) / "start"),

    # The confirmation.
    Case("the confirmation cancelled with Escape", GamePrefix.install, [CANCELLED], unchanged, keys=["Escape"]),
    Case("the confirmation cancelled with its Cancel button", GamePrefix.install, [CANCELLED], unchanged,
         keys=["Tab Return"]),
    Case("the confirmation closed with its close box", GamePrefix.install, [CANCELLED], unchanged, keys=["alt+F4"]),
    # The Windows program reads no command line; the native one has options of its own.
    Case("arguments on the command line change nothing", GamePrefix.install, [CONFIRM, FINISHED], replaced(),
         args=[r"C:\Elsewhere", "/silent"], wine_only=True),

    # The program itself damaged: each payload is held to the sum that the build stored beside it
    # before anything is written, so that neither file is written and nothing is asked.
    Case("no executable payload", GamePrefix.install, [CONFIRM, no_resource("olvan.pck")], unchanged,
         variant="no-exe-payload"),
    Case("an executable record cut short", GamePrefix.install, [DAMAGED], unchanged, variant="cut",
         exit_code=DAMAGED_EXIT),
    Case("an executable record reaching before its output", GamePrefix.install, [DAMAGED], unchanged,
         variant="before", exit_code=DAMAGED_EXIT),
    Case("an executable record whose length runs past it", GamePrefix.install, [DAMAGED], unchanged,
         variant="past", exit_code=DAMAGED_EXIT),
    Case("an executable record expanding past 1,400,000 bytes", GamePrefix.install, [DAMAGED], unchanged,
         variant="huge", exit_code=DAMAGED_EXIT),
    *[Case(f"a bit flipped in the program's {stored}, in its {where}", GamePrefix.install, [DAMAGED], unchanged,
           damage=(stored, where), exit_code=DAMAGED_EXIT)
      for stored, where in [("OLVAN.PCK", "length"), ("OLVAN.PCK", "stamp"), ("OLVAN.PCK", "stream"),
                            ("OLVAN.PCK", "last byte"), ("OLVAN.SUM", "checksum"), ("12QAAS03.PCK", "stamp"),
                            ("12QAAS03.PCK", "stream"), ("12QAAS03.SUM", "checksum")]],

    # The executable's phase.
    Case("a read-only executable", make_read_only(lambda t: game(t) / "OLVAN.EXE"),
         [CONFIRM, cannot_open("olvan.pck"), CANNOT_WRITE], unchanged),
    # Wine's share modes, which the native program cannot see: a program that holds the executable
    # as Windows holds a running program's image is met as the running game.
    Case("an executable held open by a running program", GamePrefix.install, [CONFIRM, GAME_RUNNING], unchanged,
         keys=["Return", "Escape"], hold=("file", r"C:\GAMES\OLVAN\OLVAN.EXE", "read"), wine_only=True,
         exit_code=GAME_RUNNING_EXIT),
    Case("an executable held open by a running program that lets go before Retry", GamePrefix.install,
         [CONFIRM, RETRIED, FINISHED], replaced(), hold=("file", r"C:\GAMES\OLVAN\OLVAN.EXE", "read"),
         release_at=1, wine_only=True),
    Case("a hidden executable", attribute(lambda t: game(t) / "OLVAN.EXE", 0x2),
         [CONFIRM, cannot_open("olvan.pck"), CANNOT_WRITE], unchanged),
    Case("a folder named olvan.exe", folder_in_place(lambda t: game(t) / "OLVAN.EXE"),
         [CONFIRM, cannot_open("olvan.pck"), CANNOT_WRITE]),
    Case("a disk that fills during the executable", on_small_disk("64k"),
         [CONFIRM, too_large("olvan.pck"), DISK_FULL], disk_holds(False), needs_mount=True),

    # What the installed file carries besides its bytes, as the replace keeps it (the owner, the
    # mode, the times, the name's case are kept throughout the table).
    Case("an ACL and extended attributes of the executable", with_acl_and_attributes, [CONFIRM, FINISHED],
         acl_and_attributes_kept, native_only=True),

    # The voice phase.
    Case("no voice data installed", lambda t: t.install(voice=False), [CONFIRM, FINISHED], no_voice_folder_made),
    Case("both files replaced, folders in capitals", GamePrefix.install, [CONFIRM, FINISHED], replaced()),
    Case("no voice payload", GamePrefix.install, [CONFIRM, no_resource("12QAAS03.pck"), VOICE_CANNOT_WRITE],
         only_executable_replaced, variant="no-voice-payload"),
    Case("a voice record cut short", GamePrefix.install, [DAMAGED], unchanged, variant="voice-cut",
         exit_code=DAMAGED_EXIT),
    Case("a read-only voice file", make_read_only(voice),
         [CONFIRM, cannot_open("12QAAS03.pck"), VOICE_CANNOT_WRITE], only_executable_replaced),
    Case("a system voice file", attribute(voice, 0x4),
         [CONFIRM, cannot_open("12QAAS03.pck"), VOICE_CANNOT_WRITE], only_executable_replaced),
    Case("a folder in the voice file's place", folder_in_place(voice),
         [CONFIRM, cannot_open("12QAAS03.pck"), VOICE_CANNOT_WRITE]),
    Case("a disk that fills during the voice file", on_small_disk("880k"),
         [CONFIRM, too_large("12QAAS03.pck"), VOICE_CANNOT_WRITE, DISK_FULL], disk_holds(True), needs_mount=True),

    # Replacing a file: what stands at the new file's name is removed by that name, never written
    # nor followed. Where it cannot be removed, or the folder takes no new file, the file is written
    # in place, with a way back; a new file that cannot be moved over the file leaves it as it was.
    Case("a file left at the new name", leftover(lambda t, at: at.write_bytes(b"half")), [CONFIRM, FINISHED],
         replaced_and_outside_untouched, gone=removed),
    Case("root's file left at the new name", leftover(lambda t, at: at.write_bytes(b"half"), root_owned=True),
         [CONFIRM, FINISHED], replaced_and_outside_untouched, gone=removed),
    Case("a read-only file left at the new name", leftover(read_only), [CONFIRM, FINISHED],
         replaced_and_outside_untouched, gone=removed),
    Case("a hard link at the new name", leftover(lambda t, at: os.link(outside(t) / "file", at)),
         [CONFIRM, FINISHED], replaced_and_outside_untouched, gone=removed),
    Case("a link to a file outside at the new name", leftover(lambda t, at: at.symlink_to(outside(t) / "file")),
         [CONFIRM, FINISHED], replaced_and_outside_untouched, gone=removed),
    Case("a link to nothing at the new name", leftover(lambda t, at: at.symlink_to(outside(t) / "missing")),
         [CONFIRM, FINISHED], replaced_and_outside_untouched, gone=removed),
    Case("a link to a folder outside at the new name", leftover(lambda t, at: at.symlink_to(outside(t) / "folder")),
         [CONFIRM, FINISHED], replaced_and_outside_untouched, gone=removed_but_under_wine),
    Case("a FIFO at the new name", leftover(lambda t, at: os.mkfifo(at)), [CONFIRM, FINISHED],
         replaced_and_outside_untouched, gone=removed_but_under_wine),
    Case("an empty folder at the new name", leftover(lambda t, at: at.mkdir()), [CONFIRM, FINISHED],
         replaced_and_outside_untouched, gone=removed),
    Case("a folder with contents at the new name", leftover(folder_with_contents), [CONFIRM, FINISHED],
         replaced_and_outside_untouched),
    Case("a disk with no inode left for the new file", no_room_for_a_new_file,
         [CONFIRM, too_large("olvan.pck"), DISK_FULL], disk_holds(False), needs_mount=True),
    Case("a folder that takes no new file", folder_takes_no_new_file, [CONFIRM, FINISHED], replaced()),
    Case("a voice folder that may be entered but not listed", voice_folder_not_listed, [CONFIRM, FINISHED],
         replaced()),
    # Held for longer than the moves are tried again: nothing is moved over it, nor written in it.
    Case("an executable held open by a program that lets others write it", GamePrefix.install,
         [CONFIRM, cannot_open("olvan.pck"), CANNOT_WRITE], unchanged,
         hold=("file", r"C:\GAMES\OLVAN\OLVAN.EXE", "write"), wine_only=True),
    Case("another copy of the program replacing the files, then killed", GamePrefix.install,
         [CONFIRM, FINISHED], waited_for_the_other_copy, hold=("lock", "5", r"C:\GAMES\OLVAN\OLVAN.EXE"),
         wine_only=True),
]
