"""The native program in the end-to-end table: a plain prefix (no Wine, no display), the program run
with its boxes on the terminal, and the parser of what the terminal shows."""

import os
import re
import shutil
import subprocess
from pathlib import Path
from typing import Dict, List, Optional

from bed import GamePrefix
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
        self.as_player = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"] \
            if player and os.geteuid() == 0 else []

    def hand_over(self, path: Path):
        if self.as_player:
            subprocess.run(["chown", "-R", "-h", "65534:65534", str(path)], check=True)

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
        env = {k: v for k, v in os.environ.items()
               if k not in ("WINEPREFIX", "DISPLAY", "WAYLAND_DISPLAY", "XDG_STATE_HOME", "LC_ALL", "LC_MESSAGES",
                            "LANGUAGE")}
        env.update(HOME=str(self.work / "home"), LANG="C")
        run = subprocess.run(self.as_player + [str(program), "--prefix", str(self.root), *case.args],
                             input=answers.encode(),
                             capture_output=True, env=env, cwd=self.start_folder(case), timeout=60)
        return parse_terminal_boxes(run.stdout.decode()), run.returncode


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
    environment = {k: v for k, v in os.environ.items()
                   if k not in ("WINEPREFIX", "DISPLAY", "WAYLAND_DISPLAY", "XDG_DATA_HOME", "XDG_CONFIG_HOME",
                                "WINE_PREFIXES", "LC_ALL", "LC_MESSAGES", "LANGUAGE")}
    environment.update(HOME=str(home), LANG="C")
    environment.update({k: v.replace("{home}", str(home)) for k, v in (env or {}).items()})
    return subprocess.run([str(program), *args], input=answers.encode(), stdout=stdout,
                          stderr=subprocess.PIPE, env=environment, cwd=home, timeout=60)
