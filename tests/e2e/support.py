"""What every test of the end-to-end tests uses: the program's texts as the tests expect them, the
set-up steps that stop with the step's name and log where they fail, whether a test that lacks what
it needs must fail rather than skip, the player who runs the program where the tests run as root,
the environment that a run takes, the payloads that the program writes, and a program damaged."""

import functools
import os
import shutil
import subprocess
import tempfile
from pathlib import Path
from typing import Dict, List, Optional

REPOSITORY = Path(__file__).resolve().parents[2]

SKIPPED = 77


class SetUpError(Exception):
    """A step of the test bed's set-up failed: the message names the step and its log."""


def load_texts() -> Dict[str, str]:
    """The program's texts as the tests expect them, in UTF-8 (tests/support/texts.tsv, which a
    C++ test checks against the program's own table)."""
    texts = {}
    for line in (REPOSITORY / "tests/support/texts.tsv").read_text(encoding="utf-8").splitlines():
        if line and not line.startswith("#"):
            name, text = line.split("\t", 1)
            texts[name] = text.replace("\\n", "\n")
    return texts


TEXTS = load_texts()


def require_all() -> bool:
    """Whether a test that lacks what it needs must fail rather than skip (scripts/test sets it
    where it could install everything)."""
    return os.environ.get("OLVAN_REQUIRE_ALL_TESTS") == "1"


def cannot_run(why: str):
    """Skips the test, which this machine cannot run for why, or fails it where every test must
    run."""
    import pytest
    if require_all():
        pytest.fail(why, pytrace=False)
    pytest.skip(why)


def need(*tools: str):
    """Skips the test where one of the tools is missing, or fails it where every test must run."""
    missing = [tool for tool in tools if not shutil.which(tool)]
    if missing:
        cannot_run("missing " + ", ".join(missing) + " (scripts/install-deps installs them)")


# The player who runs the program where the tests run as root: nobody, who owns what a test hands
# over, and for whom the file system's permissions hold, as they do not for root.
PLAYER_ID = 65534


def as_player() -> List[str]:
    """What runs a command as the player where this runs as root (put before it), else nothing."""
    return ["setpriv", f"--reuid={PLAYER_ID}", f"--regid={PLAYER_ID}", "--clear-groups", "--"] \
        if os.geteuid() == 0 else []


def hand_over(*paths: Path):
    """Makes what the test made the player's, where this runs as root: the paths and all below
    them, links themselves rather than what they name."""
    if os.geteuid() == 0:
        subprocess.run(["chown", "-R", "-h", f"{PLAYER_ID}:{PLAYER_ID}", *map(str, paths)], check=True)


# What a run of the program takes from nowhere but the test: where it shows boxes, which prefix
# and folders it takes, and its language (the C locale unless a test says otherwise).
LEADS_ELSEWHERE = ("DISPLAY", "WAYLAND_DISPLAY", "WINEPREFIX", "WINE_PREFIXES", "XDG_STATE_HOME", "XDG_DATA_HOME",
                   "XDG_CONFIG_HOME", "LC_ALL", "LC_MESSAGES", "LANGUAGE", "OLVAN_BOXES")


def environment(base: Optional[Dict[str, str]] = None, **settings: str) -> Dict[str, str]:
    """The environment of a run of the program: base's (this process's where none is given), but for
    what leads elsewhere, in the C locale, with settings."""
    env = {k: v for k, v in (os.environ if base is None else base).items() if k not in LEADS_ELSEWHERE}
    env["LANG"] = "C"
    env.update(settings)
    return env


@functools.lru_cache(maxsize=None)
def expanded_records(build: Path) -> Dict[str, bytes]:
    """What the program writes: its two records, expanded by olvan-pack, by the record's name."""
    expanded = {}
    with tempfile.TemporaryDirectory() as folder:
        for record in ("OLVAN.PCK", "12QAAS03.PCK"):
            out = Path(folder) / record
            made = subprocess.run([str(build / "olvan-pack"), "expand", str(build / "resources" / record), str(out)],
                                  capture_output=True)
            if made.returncode != 0:
                raise SetUpError(f"expanding {record} failed: {made.stderr.decode(errors='replace')}")
            expanded[record] = out.read_bytes()
    return expanded


def step(what: str, command: List[str], log: Path, **kwargs):
    """Runs one set-up step, its output appended to log; a failure stops with what and the log."""
    with open(log, "ab") as out:
        out.write(f"\n$ {' '.join(map(str, command))}\n".encode())
        out.flush()
        try:
            result = subprocess.run(command, stdout=out, stderr=out, stdin=subprocess.DEVNULL, **kwargs)
        except OSError as error:
            raise SetUpError(f"{what}: {error}") from None
    if result.returncode != 0:
        raise SetUpError(f"{what} failed (exit code {result.returncode}); see {log}")


# Where a bit is flipped in a file that a program stores (a record, or its sum), by the byte's
# place in that file: a record's compressedLength and stamp, the middle and the last byte of its
# stream; a sum's CRC.
DAMAGES = {"length": lambda size: 0, "stamp": lambda size: 4, "stream": lambda size: 8 + (size - 8) // 2,
           "last byte": lambda size: size - 1, "checksum": lambda size: 8}


def damaged_copy(program: Path, stored: Path, where: str, out: Path) -> Path:
    """A copy of program at out with one bit flipped in the bytes of stored, a file that the build
    stored in it (found whole in the program's image, once), as a bad download or a failing disk
    leaves one."""
    image = bytearray(program.read_bytes())
    data = stored.read_bytes()
    at = image.find(data)
    if at < 0 or image.find(data, at + 1) >= 0:
        raise SetUpError(f"{stored} is not stored once in {program}")
    image[at + DAMAGES[where](len(data))] ^= 0x01
    out.write_bytes(bytes(image))
    out.chmod(0o755)
    return out
