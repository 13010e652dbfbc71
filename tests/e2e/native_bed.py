"""The native program's beds: NativePrefix, the end-to-end table's (a plain prefix, no Wine, no
display, the program's boxes on the terminal); NativeGame, the game in a plain prefix with the
player's home beside it, for the tests that run the program themselves, under strace, killed or
side by side; run_command, the program run as a command in a home of its own; and the parser of
what the terminal shows."""

import contextlib
import re
import shutil
import subprocess
from pathlib import Path
from typing import Dict, List, Optional, Sequence, Tuple

from bed import VOICE, GamePrefix
from plain_prefix import OLD_EXECUTABLE, OLD_VOICE, make_plain_prefix
from support import TEXTS, as_player, environment, expanded_records, hand_over
from user_reg import Value, write_user_reg

class NativePrefix(GamePrefix):
    """A plain prefix, dosdevices/c: and a user.reg, for the native program: no Wine, no display.
    Its boxes are read from its terminal output, its answers go to its standard input (Return as an
    empty line, Escape and the Cancel button as "c", the close box as the end of input)."""

    ANSWERS = {"Return": "\n", "Escape": "c\n", "Tab Return": "cancel\n"}

    def __init__(self, work: Path, build: Path, programs: Path, player: bool = False):
        """programs: the folder of the program and its variants, the release build's or the
        sanitized one's; player: whether the program runs as a player, not as root (nobody, uid
        65534, who owns the prefix), where this runs as root."""
        super().__init__(work, build)
        self.programs = programs
        self.player = player

    def hand_over(self, path: Path):
        if self.player:
            hand_over(path)

    def start(self):
        shutil.rmtree(self.work, ignore_errors=True)
        (self.root / "dosdevices").mkdir(parents=True)
        self.drive_c.mkdir()
        (self.root / "dosdevices/c:").symlink_to("../drive_c")
        # The player's home, where a file written in place keeps its way back meanwhile.
        (self.work / "home").mkdir()
        self.keep_drives()
        self.expand_records()
        self.hand_over(self.root)
        self.hand_over(self.work / "home")

    def way_backs(self) -> List[Path]:
        return list((self.work / "home/.local/state/olvan-update").glob("way-back-*"))

    def set_value(self, value: Optional[Value]):
        write_user_reg(self.root, value)

    def own_text(self, name: str) -> str:
        return NATIVE_TEXTS[name]

    def run(self, case):
        program = self.programs / (f"variants/olvan-update-{case.variant}" if case.variant else "olvan-update")
        program = self.as_damaged(program, case)
        answers = ""
        for key in case.keys:
            if key == "alt+F4":
                break
            answers += self.ANSWERS[key]
        else:
            answers += "\n" * 8
        # The prefix named, as the player names it: the one that holds no game included. The
        # program's own texts in English.
        run = subprocess.run((as_player() if self.player else []) + [str(program), "--prefix", str(self.root),
                                                                     *case.args],
                             input=answers.encode(), capture_output=True, env=environment(HOME=str(self.work / "home")),
                             cwd=self.start_folder(case), timeout=60)
        return parse_terminal_boxes(run.stdout.decode()), run.returncode


GAME = "drive_c/Games/Olvan"
PUT_BACK = "The last update was interrupted while it wrote this file, which has been put back as it was:\n\n{}"
TORN = ("The last update was interrupted while it wrote this file, which is left half-written and cannot be "
        "put back:\n\n{}\n\nRun the update again to write it whole.")


class NativeGame:
    """The game installed in a plain prefix, work/prefix, and the player's home beside it,
    work/home, where the native program keeps its state: the bed of the tests that run the native
    program themselves, killed, under strace or side by side. It is also the bed of
    way_back_cases.py's table."""

    def __init__(self, work: Path, build: Path, voice: bool = True, in_place: bool = False,
                 old: bytes = OLD_EXECUTABLE, folder: str = r"C:\Games\Olvan"):
        """voice: the voice file installed too. in_place: the game's folders take no new file, and
        the game and the home are the player's, who runs the program (where this runs as root), so
        that each file is written in place. old: the executable as installed; folder: the game's
        folder as the registry names it."""
        shutil.rmtree(work, ignore_errors=True)
        work.mkdir(parents=True)
        self.work, self.program = work, build / "olvan-update"
        self.prefix = make_plain_prefix(work / "prefix", folder)
        self.game = self.prefix / GAME
        self.exe = (self.game / "OLVAN.EXE").resolve()
        self.voice = self.game / VOICE
        self.old, self.new = old, expanded_records(build)["OLVAN.PCK"]
        self.exe.write_bytes(old)
        if voice:
            self.voice.parent.mkdir(parents=True)
            self.voice.write_bytes(OLD_VOICE)
        self.home = work / "home"
        self.home.mkdir()
        self.state = self.home / ".local/state/olvan-update"
        self.player = as_player() if in_place else []
        if in_place:
            hand_over(self.prefix, self.home)
            for made in (self.game, self.voice.parent) if voice else (self.game,):
                made.chmod(0o555)

    def env(self, **settings: str) -> Dict[str, str]:
        """The environment of a run: the player's home, the prefix named, and settings."""
        return environment(HOME=str(self.home), WINEPREFIX=str(self.prefix), **settings)

    def command(self, *args: str) -> List[str]:
        return self.player + [str(self.program), *args]

    def run(self, *args: str, answers: Optional[str] = None, under: Sequence[str] = (),
            env: Optional[Dict[str, str]] = None, cwd: Optional[Path] = None,
            timeout: int = 60) -> subprocess.CompletedProcess:
        """A run of the program with args, in the work folder unless cwd names another, its answers
        on standard input (none: standard input is /dev/null), under a command that traces it."""
        return subprocess.run([*under, *self.command(*args)], env=env or self.env(), cwd=cwd or self.work,
                              input=None if answers is None else answers.encode(),
                              stdin=subprocess.DEVNULL if answers is None else None, capture_output=True,
                              timeout=timeout)

    def start(self, *args: str, **kwargs) -> subprocess.Popen:
        """A run of the program with args, left running, its output to be read."""
        kwargs.setdefault("stdin", subprocess.DEVNULL)
        return subprocess.Popen(self.command(*args), env=kwargs.pop("env", None) or self.env(), cwd=self.work,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, **kwargs)

    def boxes(self, answers: str, *args: str, **kwargs) -> List[Tuple[str, str]]:
        """The boxes of a run answered with answers, as (caption, text)."""
        ran = self.run(*args, answers=answers, **kwargs)
        return [(caption, text) for caption, _, text, _ in parse_terminal_boxes(ran.stdout.decode())]

    def files(self) -> List[str]:
        """What the game's folder holds, each by its path below it."""
        return sorted(str(p.relative_to(self.game)) for p in self.game.rglob("*"))

    def way_backs(self) -> List[Path]:
        return sorted(self.state.glob("way-back-*"))

    def set_aside(self) -> List[Path]:
        return sorted(self.state.glob("set-aside-*"))

    def killed_in_write(self, *args: str, cwd: Optional[Path] = None):
        """A run killed at its first write into the executable."""
        self.run("--yes", *args, cwd=cwd,
                 under=["strace", "-f", "-qq", "-o", "/dev/null", "-P", str(self.exe), "-e", "trace=pwrite64",
                        "-e", "inject=pwrite64:signal=KILL:when=1"])

    def folder_open(self):
        # Root writes in the game's folder as it is.
        return contextlib.nullcontext()

    def next_run(self) -> List[Tuple[str, str]]:
        return self.boxes("c\n")

    def put_back_text(self) -> str:
        return PUT_BACK.format(self.exe)

    def torn_text(self) -> str:
        return TORN.format(self.exe)

    def confirm_text(self) -> str:
        return TEXTS["ConfirmText"]


TERMINAL_BUTTONS = {"[OK]": "OK", "[OK] [Cancel]": "OK Cancel", "[Retry] [Cancel]": "Retry Cancel",
                    "[Cancel]": "Cancel"}

# The native program's own texts, in English (LANG=C).
NATIVE_TEXTS = {
    "damaged": "This copy of the update is damaged: what it carries is not what was packed into it, so it has "
               "changed nothing.\n\nDownload the update again, then run it.",
    "running": "Olvan is running, so its files cannot be written.\n\nClose Olvan, then choose Retry.",
}


def parse_terminal_boxes(out: str) -> list:
    """The terminal boxes in order, as (caption, buttons, text, answer)."""
    boxes, lines, i = [], out.split("\n"), 0
    while i < len(lines):
        m = re.fullmatch(r"=== (.*) ===", lines[i])
        i += 1
        if not m:
            continue
        text = []
        while i < len(lines) and lines[i] not in TERMINAL_BUTTONS:
            text.append(lines[i])
            i += 1
        buttons = TERMINAL_BUTTONS.get(lines[i], "?") if i < len(lines) else "?"
        while i < len(lines) and lines[i] in TERMINAL_BUTTONS:  # asked again
            i += 1
        taken = lines[i][3:] if i < len(lines) and lines[i].startswith("-> ") else "?"
        # The close box cancels a box that asks, and is OK on one that tells.
        answer = {"closed": "OK" if buttons == "OK" else "Cancel"}.get(taken, taken)
        boxes.append((m.group(1), buttons, "\n".join(text), answer))
    return boxes


def run_command(program: Path, home: Path, args: List[str] = (), answers: str = "",
                env: Optional[Dict[str, str]] = None, stdout=subprocess.PIPE) -> subprocess.CompletedProcess:
    """Runs the native program as a command in a home of its own, without a display or a prefix
    named, in the C locale unless env names another, its answers on standard input. env adds to
    the environment; "{home}" in a value stands for home."""
    settings = {k: v.replace("{home}", str(home)) for k, v in dict(HOME=str(home), **(env or {})).items()}
    return subprocess.run([str(program), *args], input=answers.encode(), stdout=stdout,
                          stderr=subprocess.PIPE, env=environment(**settings), cwd=home, timeout=60)
