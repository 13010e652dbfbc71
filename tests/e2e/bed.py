"""The bed of the end-to-end table (cases.py), the same for both programs: a GamePrefix in which a
case installs the game, and the one way a case is run and checked. native_bed.py makes it a
plain prefix for the native program, wine_bed.py a booted Wine prefix for the Windows program."""

import os
import shutil
import subprocess
from pathlib import Path
from typing import Dict, List, Optional

from plain_prefix import OLD_EXECUTABLE, OLD_VOICE
from support import SetUpError, damaged_copy, expanded_records
from user_reg import Value, sz

# The voice file below the game's folder, as its installer spells it.
VOICE = "VOICE/KELO/10226A_A/12QAAS03.PCM"

# What Wine keeps on drive C: of its own, which a case neither makes nor checks.
WINE_OWN = {"windows", "users", "Program Files", "Program Files (x86)", "ProgramData"}


class GamePrefix:
    """A Wine prefix in which a case installs the game: its folder root, its drive C: drive_c, its
    scratch folder work, and the expanded payloads that the program must write."""
    root: Path
    drive_c: Path
    work: Path

    def __init__(self, work: Path, build: Path):
        self.work = work
        self.build = build
        self.root = work / "prefix"
        self.drive_c = self.root / "drive_c"
        self.mounts: List[Path] = []
        self.expected: Dict[str, bytes] = {}  # record name -> its expanded bytes
        self.drives: Dict[str, str] = {}  # the prefix's drives once it is ready: name -> link target
        self.outside: List[Path] = []  # what a case made outside drive C:
        self.roots_own: List[Path] = []  # what a case keeps root's after the hand-over
        self.is_wine = False  # whether the Windows program runs here, under Wine

    def set_value(self, value: Optional[Value]):
        """DataDir of HKCU\\Software\\Brenmo\\Olvan; None removes the key."""
        raise NotImplementedError

    def hand_over(self, path: Path):
        """Makes what the harness wrote belong to the user that runs the program."""

    def root_owned(self, path: Path) -> Path:
        """Notes a file that stays root's when the rest is handed over, as a crashed sudo run
        leaves one."""
        self.roots_own.append(path)
        return path

    def expand_records(self):
        """What the program must write: its two records, expanded."""
        self.expected = dict(expanded_records(self.build))

    def keep_drives(self):
        """Takes the prefix's drives as they are now for the ones that every case starts with."""
        dosdevices = self.root / "dosdevices"
        self.drives = {link.name: os.readlink(link) for link in dosdevices.iterdir()
                       if link.is_symlink() and len(link.name) == 2 and link.name[1] == ":"}

    def fresh_drive(self):
        """Drive C: as a new prefix has it, the prefix's drives as they were, and nothing left of
        what a case made elsewhere."""
        for entry in [e for e in self.drive_c.iterdir() if e.name not in WINE_OWN] + self.outside:
            if entry.exists() or entry.is_symlink():
                subprocess.run(["chmod", "-R", "u+w", str(entry)], check=False)
                shutil.rmtree(entry) if entry.is_dir() and not entry.is_symlink() else entry.unlink()
        self.outside = []
        self.roots_own = []
        dosdevices = self.root / "dosdevices"
        for link in dosdevices.iterdir():
            if link.is_symlink() and len(link.name) == 2 and link.name[1] == ":" and link.name not in self.drives:
                link.unlink()
        restored = False
        for name, target in self.drives.items():
            if not (dosdevices / name).is_symlink():
                (dosdevices / name).symlink_to(target)
                restored = True
        if restored:
            self.drives_changed()

    def take_drive(self, name: str):
        """Takes the drive of that name (z:, say) away for the case."""
        link = self.root / "dosdevices" / name
        if link.is_symlink():
            link.unlink()
            self.drives_changed()

    def drives_changed(self):
        """The prefix's drives are no longer those that its programs may have seen."""

    def made_outside(self, path: Path) -> Path:
        """Notes a folder that a case makes outside drive C:, for the next case to find it gone."""
        self.outside.append(path)
        return path

    def start_folder(self, case) -> Path:
        """Where the program starts: the case's folder, else drive C:, which becomes the current
        drive."""
        return case.cwd(self) if case.cwd else self.drive_c

    def small_disk(self, size: str, inodes: Optional[int] = None) -> Optional[Path]:
        """A real tmpfs of that size, and of so many files and folders where inodes is given, as
        drive D:, or None where it cannot be mounted."""
        disk = self.work / f"disk-{len(self.mounts)}"
        disk.mkdir()
        options = f"size={size},mode=0755" + (f",nr_inodes={inodes}" if inodes else "")
        if subprocess.run(["mount", "-t", "tmpfs", "-o", options, "tmpfs", str(disk)],
                          capture_output=True).returncode != 0:
            return None
        self.mounts.append(disk)
        link = self.root / "dosdevices" / "d:"
        if link.is_symlink():
            link.unlink()
        link.symlink_to(disk)
        return disk

    def small_disk_path(self) -> Path:
        return Path(os.readlink(self.root / "dosdevices" / "d:"))

    def unmount(self):
        for mount in self.mounts:
            subprocess.run(["umount", "-l", str(mount)], capture_output=True)

    def install(self, folder="GAMES/OLVAN", voice=True, data_dir=r"C:\Games\Olvan") -> Path:
        """The game as its installer leaves it, folders spelled in capitals."""
        self.set_value(sz(data_dir))
        game = self.drive_c / folder
        (game / "VOICE/KELO").mkdir(parents=True, exist_ok=True)
        (game / "OLVAN.EXE").write_bytes(OLD_EXECUTABLE)
        if voice:
            (game / VOICE).parent.mkdir()
            (game / VOICE).write_bytes(OLD_VOICE)
        return game

    def way_backs(self) -> List[Path]:
        """The ways back of files written in place that are left where the program keeps them:
        none may be, after a run that ended."""
        return []

    def run(self, case) -> (list, int):
        """Runs the program on the case: its boxes, each as (caption, buttons, text, answer), and its
        exit code."""
        raise NotImplementedError

    def own_text(self, name: str) -> str:
        """The text of the program's own of that name (cases.Own), as the program says it."""
        raise NotImplementedError

    def as_damaged(self, program: Path, case) -> Path:
        """The program as built, or, where the case damages it, a copy with one bit flipped in a
        file that it stores."""
        if not case.damage:
            return program
        stored, where = case.damage
        return damaged_copy(program, self.build / "resources" / stored, where, self.work / f"damaged-{program.name}")


def files_below(*roots: Path) -> set:
    """Every file and folder below the roots, but Wine's own."""
    found = set()
    for root in roots:
        if not root.exists():
            continue
        for entry in root.iterdir():
            if entry.name in WINE_OWN:
                continue
            found.add(entry)
            if entry.is_dir() and not entry.is_symlink():
                found |= set(entry.rglob("*"))
    return found


def check_case(prefix: GamePrefix, case):
    """Runs the case as a test: skipped where it needs a mount and this is no root, failed with the
    set-up step's message or with what went wrong."""
    import pytest
    if case.needs_mount and os.geteuid() != 0:
        pytest.skip("mounting a small tmpfs needs root")
    try:
        problems = run_case(prefix, case)
    except SetUpError as error:
        pytest.fail(str(error), pytrace=False)
    assert not problems, "\n".join(problems)


def run_case(prefix: GamePrefix, case) -> List[str]:
    """Sets the case up, runs the program, and returns what went wrong: the exit code, the boxes
    (text, caption, buttons and answer, in order), a file that appeared or went away but those that
    the case expects to go, and the case's own check."""
    prefix.fresh_drive()
    case.setup(prefix)
    for made in [prefix.drive_c] + prefix.mounts + prefix.outside:
        prefix.hand_over(made)
    for path in prefix.roots_own:
        os.lchown(path, 0, 0)
    roots = [prefix.drive_c] + ([prefix.small_disk_path()] if case.needs_mount else [])
    before = files_below(*roots)
    gone = set(case.gone(prefix))
    shown, exit_code = prefix.run(case)
    problems = []
    if exit_code != case.exit_code:
        problems.append(f"exit code {exit_code}, not {case.exit_code}")
    want = [(b.caption, b.buttons, b.text if isinstance(b.text, str) else prefix.own_text(b.text.name), b.answer)
            for b in case.boxes]
    if shown != want:
        problems.append("boxes:\n  shown    " + "\n           ".join(map(repr, shown)) +
                        "\n  expected " + "\n           ".join(map(repr, want)))
    after = files_below(*roots)
    problems += [f"{p} is still there" for p in gone if p in after]
    problems += [f"a way back is left: {p}" for p in prefix.way_backs()]
    if before - gone != after:
        made = sorted(str(p) for p in after - before)
        lost = sorted(str(p) for p in before - gone - after)
        problems.append(f"files made: {made}, files gone: {lost}")
    return problems + case.check(prefix)
