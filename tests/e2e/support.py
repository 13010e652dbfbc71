"""What every test of the end-to-end tests uses: the program's texts as the tests expect them, the
set-up steps that stop with the step's name and log where they fail, and whether a test that lacks
what it needs must fail rather than skip."""

import os
import shutil
import subprocess
from pathlib import Path
from typing import Dict, List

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
