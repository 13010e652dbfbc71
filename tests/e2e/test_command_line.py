"""The native program as a Linux command: each of its options once, and the manners of its boxes on
a terminal, which scripts read. Where it finds the prefix by itself is test_prefix_search.py's;
the update's outcomes are the end-to-end table's (cases.py)."""

import os
import subprocess
from pathlib import Path

import pytest

from native_bed import run_command
from plain_prefix import OLD_EXECUTABLE, make_plain_prefix, patched
from support import TEXTS


@pytest.fixture
def home(tmp_path) -> Path:
    home = tmp_path / "home"
    home.mkdir()
    return home.resolve()


def test_takes_the_prefix_named_before_the_search(build, home):
    make_plain_prefix(home / ".wine")
    named, variable = make_plain_prefix(home / "named"), make_plain_prefix(home / "variable")
    for args, env, chosen in ((["--prefix", str(named)], {"WINEPREFIX": str(variable)}, named),
                              ([f"--prefix={named}"], {}, named),
                              (["--pre", str(named)], {}, named),
                              ([f"--p={named}", "--"], {}, named),
                              ([], {"WINEPREFIX": str(variable)}, variable)):
        for prefix in (home / ".wine", named, variable):
            (prefix / "drive_c/Games/Olvan/OLVAN.EXE").write_bytes(OLD_EXECUTABLE)
        ran = run_command(build, home, args, "\n\n\n", env)
        assert ran.returncode == 0 and not ran.stdout.startswith(b"Wine prefix:")
        assert [patched(p) for p in (home / ".wine", named, variable)] == \
            [p == chosen for p in (home / ".wine", named, variable)], args


def test_answers_yes_for_scripts(build, home):
    make_plain_prefix(home / ".wine")
    for args in (["--yes"], ["--y"]):
        (home / ".wine/drive_c/Games/Olvan/OLVAN.EXE").write_bytes(OLD_EXECUTABLE)
        ran = run_command(build, home, args)
        out = ran.stdout.decode()
        assert ran.returncode == 0 and patched(home / ".wine"), args
        assert f"{TEXTS['ConfirmText']}\n[OK] [Cancel]\n-> OK\n" in out, out


@pytest.mark.parametrize("args, code, out, err", [
    (["--help"], 0, "usage: olvan-update [--prefix DIR] [--yes]", ""),
    (["--he"], 0, "usage: olvan-update [--prefix DIR] [--yes]", ""),
    (["--version"], 0, "olvan-update 1.04\n", ""),
    (["--frobnicate"], 2, "", "olvan-update: unknown option '--frobnicate'\nusage: olvan-update"),
    (["-x"], 2, "", "olvan-update: unknown option '-x'\nusage: olvan-update"),
    (["--prefix"], 2, "", "olvan-update: --prefix needs a folder\nusage: olvan-update"),
    (["--prefix="], 2, "", "olvan-update: --prefix needs a folder\nusage: olvan-update"),
    ([r"C:\Games"], 2, "", "olvan-update: unexpected argument 'C:\\Games'\nusage: olvan-update"),
    (["--", "--list"], 2, "", "olvan-update: unexpected argument '--list'\nusage: olvan-update"),
], ids=["help", "an-abbreviation", "version", "unknown-option", "unknown-short-option", "missing-argument",
        "empty-argument", "an-argument", "an-argument-after-the-options"])
def test_prints_and_patches_nothing(build, home, args, code, out, err):
    make_plain_prefix(home / ".wine")
    ran = run_command(build, home, args, "\n\n\n")
    assert ran.returncode == code
    assert ran.stdout.decode().startswith(out) and ran.stderr.decode().startswith(err)
    assert not ran.stdout.decode().count("===") and not patched(home / ".wine")


def box(caption: str, text: str, buttons: str = "[OK]", answer: str = "OK") -> str:
    """A box as the terminal shows it, answered."""
    return f"=== {caption} ===\n{text}\n{buttons}\n-> {answer}\n\n"


CONFIRMATION = f"=== {TEXTS['AppCaption']} ===\n{TEXTS['ConfirmText']}\n[OK] [Cancel]\n"


@pytest.mark.parametrize("answers, shown, patches", [
    ("\n\n", CONFIRMATION + "-> OK\n\n" + box(TEXTS["AppCaption"], TEXTS["FinishedText"]), True),
    ("ok\nanything\n", CONFIRMATION + "-> OK\n\n" + box(TEXTS["AppCaption"], TEXTS["FinishedText"]), True),
    ("c\n", CONFIRMATION + "-> Cancel\n\n", False),
    (" Cancel \n", CONFIRMATION + "-> Cancel\n\n", False),
    ("", CONFIRMATION + "-> closed\n\n", False),
    ("maybe\nc\n", CONFIRMATION + "[OK] [Cancel]\n-> Cancel\n\n", False),
], ids=["return", "ok", "c", "cancel-in-spaces", "end-of-input", "asked-again"])
def test_prints_each_box_and_reads_its_answer(build, home, answers, shown, patches):
    prefix = make_plain_prefix(home / "olvan")
    ran = run_command(build, home, ["--prefix", str(prefix)], answers)
    assert ran.returncode == 0
    assert ran.stdout.decode() == shown
    assert patched(prefix) == patches


def test_goes_on_when_the_reader_of_its_output_goes_away(build, home):
    """olvan-update | head: the boxes print to nobody, and their answers are still read."""
    prefix = make_plain_prefix(home / "olvan")
    for answers, patches in (("c\n", False), ("\n\n", True)):
        reader, writer = os.pipe()
        os.close(reader)
        try:
            ran = run_command(build, home, ["--prefix", str(prefix)], answers, stdout=writer)
        finally:
            os.close(writer)
        assert ran.returncode == 0, f"ended by signal {-ran.returncode}" if ran.returncode < 0 else ran.returncode
        assert patched(prefix) == patches, repr(answers)


def test_a_folder_that_is_no_prefix_holds_no_game(build, home):
    (home / "empty").mkdir()
    ran = run_command(build, home, ["--prefix", str(home / "empty")], "\n")
    assert ran.returncode == 0
    assert ran.stdout.decode() == box(TEXTS["AppCaption"], TEXTS["NotInstalledText"])


VOICE = "drive_c/Games/Olvan/VOICE/KELO/10226A_A/12QAAS03.PCM"


def with_voice(prefix: Path) -> Path:
    (prefix / VOICE).parent.mkdir(parents=True)
    (prefix / VOICE).write_bytes(b"the voice before")
    return prefix


def files_of(prefix: Path) -> dict:
    """Every file below drive C:, with its contents and its times."""
    return {str(p): (p.read_bytes(), p.stat().st_mtime_ns, p.stat().st_atime_ns)
            for p in sorted((prefix / "drive_c").rglob("*")) if p.is_file()}


EXE_PATH, VOICE_PATH = r"C:\Games\Olvan\olvan.exe", r"C:\Games\Olvan\voice\kelo\10226a_a\12QAAS03.pcm"


@pytest.mark.parametrize("make, patch_first, code, states", [
    (make_plain_prefix, False, 1, ["differs", "absent"]),
    (make_plain_prefix, True, 0, ["1.04", "absent"]),
    (lambda p: with_voice(make_plain_prefix(p)), False, 1, ["differs", "differs"]),
    (lambda p: with_voice(make_plain_prefix(p)), True, 0, ["1.04", "1.04"]),
    (lambda p: (make_plain_prefix(p), (p / "drive_c/Games/Olvan/OLVAN.EXE").unlink(), p)[-1], False, 1,
     ["absent", "absent"]),
], ids=["unpatched", "patched", "unpatched-with-voice", "patched-with-voice", "game-folder-gone"])
def test_check_tells_a_patched_copy_from_an_unpatched_one(build, home, make, patch_first, code, states):
    prefix = make(home / "olvan")
    if patch_first:
        assert run_command(build, home, ["--prefix", str(prefix), "--yes"]).returncode == 0
    before = files_of(prefix)
    ran = run_command(build, home, ["--prefix", str(prefix), "--check"], "\n\n\n")
    assert ran.returncode == code, ran.stderr
    assert ran.stdout.decode().splitlines() == [f"{EXE_PATH}\t{states[0]}", f"{VOICE_PATH}\t{states[1]}"]
    assert files_of(prefix) == before, "--check writes nothing"


def test_check_a_copy_that_is_not_there(build, home):
    """No box, and exit code 1: no prefix holds the game, or the one named does not."""
    for args, err in (([], "no Wine prefix here holds the game"),
                      (["--prefix", str(home)], f"the game is not installed in {home}")):
        ran = run_command(build, home, ["--check", *args], "\n")
        assert ran.returncode == 1 and not ran.stdout, args
        assert ran.stderr.decode() == f"olvan-update: {err}\n"


@pytest.mark.parametrize("args, code, patches", [
    ([], 3, False),
    (["--yes"], 0, True),
], ids=["nobody-to-answer", "answered-already"])
def test_no_display_and_no_terminal(build, home, args, code, patches):
    """No display, standard input from /dev/null and the output to a log, as a program started by
    a service: a box that asks cannot be answered, so the program says so on standard error and
    ends with 3, having changed nothing; with --yes the boxes are printed for the record."""
    prefix = make_plain_prefix(home / "olvan")
    with open(home / "log", "wb") as log:
        ran = subprocess.run([str(build / "olvan-update"), "--prefix", str(prefix), *args],
                             stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.PIPE, timeout=60,
                             env={k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")})
    assert ran.returncode == code and patched(prefix) == patches, ran.stderr
    said = ran.stderr.decode()
    if code:
        assert said.startswith("olvan-update: no way to show this box (terminal: ") and TEXTS["ConfirmText"] in said
    else:
        assert not said and TEXTS["FinishedText"] in (home / "log").read_text()
