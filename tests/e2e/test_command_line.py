"""The native program as a Linux command, installed as cmake --install puts it, with its catalogue
beside it, and run in the C locale and in Japanese: each of its options once, and the manners of
its boxes on a terminal, which scripts read. Each text of the program's own is checked for its
language: English in C, Japanese in ja_JP.UTF-8 (as the catalogue that the build compiled says);
the update's own boxes are Japanese in both, and what scripts read (the lines of --list, the words
of --check, the exit codes) is the same in both. Where it finds the prefix by itself is
test_prefix_search.py's; the update's outcomes are the end-to-end table's (cases.py)."""

import gettext
import os
import re
import subprocess
from pathlib import Path

import pytest

from bed import VOICE
from native_bed import GAME, NATIVE_TEXTS, run_command
from plain_prefix import OLD_EXECUTABLE, make_plain_prefix, patched
from support import TEXTS, damaged_copy, environment

JAPANESE = re.compile(r"[\u3040-\u30ff\u3400-\u9fff\uff00-\uffef]")
SPECIFIED = [text for name, text in TEXTS.items() if name != "AppCaption"]


@pytest.fixture(scope="module")
def installed(build, tmp_path_factory) -> Path:
    prefix = tmp_path_factory.mktemp("installed")
    subprocess.run(["cmake", "--install", str(build), "--prefix", str(prefix)], check=True, capture_output=True)
    return prefix


class Speaker:
    """The installed program in one locale, and the texts that it must say there."""

    def __init__(self, installed: Path, lang: str):
        self.program = installed / "bin/olvan-update"
        self.lang = lang
        self.japanese = lang.startswith("ja")
        self.catalogue = gettext.translation("olvan-update", localedir=installed / "share/locale", languages=["ja"])

    def run(self, home: Path, args=(), answers="", env=None, stdout=subprocess.PIPE):
        return run_command(self.program, home, list(args), answers, dict(env or {}, LANG=self.lang), stdout)

    def t(self, english: str) -> str:
        """A text of the program's own as it says it here; in Japanese, one that the catalogue
        translates."""
        if not self.japanese:
            return english
        said = self.catalogue.gettext(english)
        assert said != english and JAPANESE.search(said), f"no Japanese for {english!r}"
        return said

    def in_its_language(self, output: str, *others: str) -> bool:
        """Whether output, but for the update's own texts and others (paths and the like), is in
        this locale's language: some Japanese in Japanese, none in C."""
        for text in SPECIFIED + list(others):
            output = output.replace(text, "")
        return bool(JAPANESE.search(output)) == self.japanese


@pytest.fixture(params=["C", "ja_JP.UTF-8"], ids=["C", "ja"])
def speaker(request, installed) -> Speaker:
    return Speaker(installed, request.param)


@pytest.fixture
def home(tmp_path) -> Path:
    home = tmp_path / "home"
    home.mkdir()
    return home.resolve()


def test_takes_the_prefix_named_before_the_search(speaker, home):
    make_plain_prefix(home / ".wine")
    named, variable = make_plain_prefix(home / "named"), make_plain_prefix(home / "variable")
    for args, env, chosen in ((["--prefix", str(named)], {"WINEPREFIX": str(variable)}, named),
                              ([f"--prefix={named}"], {}, named),
                              (["--pre", str(named)], {}, named),
                              ([f"--p={named}", "--"], {}, named),
                              ([], {"WINEPREFIX": str(variable)}, variable)):
        for prefix in (home / ".wine", named, variable):
            (prefix / "drive_c/Games/Olvan/OLVAN.EXE").write_bytes(OLD_EXECUTABLE)
        ran = speaker.run(home, args, "\n\n\n", env)
        # Named, so not found: the confirmation names no prefix below its text.
        assert ran.returncode == 0 and speaker.t("Wine prefix: %s (%s)")[:6] not in ran.stdout.decode()
        assert [patched(p) for p in (home / ".wine", named, variable)] == \
            [p == chosen for p in (home / ".wine", named, variable)], args


def test_answers_yes_for_scripts(speaker, home):
    make_plain_prefix(home / ".wine")
    for args in (["--yes"], ["--y"]):
        (home / ".wine/drive_c/Games/Olvan/OLVAN.EXE").write_bytes(OLD_EXECUTABLE)
        ran = speaker.run(home, args)
        out = ran.stdout.decode()
        assert ran.returncode == 0 and patched(home / ".wine"), args
        # The one copy found, named below the confirmation's text.
        note = speaker.t("Wine prefix: %s (%s)") % (home / ".wine", "Wine")
        assert f"{TEXTS['ConfirmText']}\n\n{note}\n[OK] [{speaker.t('Cancel')}]\n-> OK\n" in out, out


USAGE = "usage: olvan-update [--prefix DIR] [--yes]\n       olvan-update [--prefix DIR] --check\n" \
        "       olvan-update --list | --help | --version\n"


@pytest.mark.parametrize("args, code, out, err", [
    (["--help"], 0, "{usage}", ""),
    (["--he"], 0, "{usage}", ""),
    (["--version"], 0, "olvan-update 1.04\n", ""),
    (["--frobnicate"], 2, "", "unknown option '%.100s'|--frobnicate"),
    (["-x"], 2, "", "unknown option '-%c'|x"),
    (["--prefix"], 2, "", "--prefix needs a folder"),
    (["--prefix="], 2, "", "--prefix needs a folder"),
    ([r"C:\Games"], 2, "", "unexpected argument '%.100s'|C:\\Games"),
    (["--", "--list"], 2, "", "unexpected argument '%.100s'|--list"),
], ids=["help", "an-abbreviation", "version", "unknown-option", "unknown-short-option", "missing-argument",
        "empty-argument", "an-argument", "an-argument-after-the-options"])
def test_prints_and_patches_nothing(speaker, home, args, code, out, err):
    make_plain_prefix(home / ".wine")
    ran = speaker.run(home, args, "\n\n\n")
    usage = speaker.t(USAGE)
    expected_out = out.replace("{usage}", usage)
    if err:
        form, *value = err.split("|")
        expected_err = f"olvan-update: {speaker.t(form) % tuple(value) if value else speaker.t(form)}\n{usage}"
    else:
        expected_err = ""
    assert ran.returncode == code
    said_out, said_err = ran.stdout.decode(), ran.stderr.decode()
    assert said_out.startswith(expected_out) and said_err == expected_err, (said_out, said_err)
    assert not said_out.count("===") and not patched(home / ".wine")
    if args[0].startswith("--he"):
        assert speaker.in_its_language(said_out), said_out
    elif code:
        assert speaker.in_its_language(said_err, *args), said_err


def box(caption: str, text: str, buttons: str = "[OK]", answer: str = "OK") -> str:
    """A box as the terminal shows it, answered."""
    return f"=== {caption} ===\n{text}\n{buttons}\n-> {answer}\n\n"


@pytest.mark.parametrize("answers, shown, patches", [
    ("\n\n", ["OK", "finished"], True),
    ("ok\nanything\n", ["OK", "finished"], True),
    ("c\n", ["Cancel"], False),
    (" Cancel \n", ["Cancel"], False),
    ("", ["closed"], False),
    ("maybe\nc\n", ["again", "Cancel"], False),
], ids=["return", "ok", "c", "cancel-in-spaces", "end-of-input", "asked-again"])
def test_prints_each_box_and_reads_its_answer(speaker, home, answers, shown, patches):
    prefix = make_plain_prefix(home / "olvan")
    ran = speaker.run(home, ["--prefix", str(prefix)], answers)
    buttons = f"[OK] [{speaker.t('Cancel')}]"
    expected = f"=== {TEXTS['AppCaption']} ===\n{TEXTS['ConfirmText']}\n{buttons}\n"
    for step in shown:
        if step == "again":
            expected += buttons + "\n"
        elif step == "finished":
            expected += box(TEXTS["AppCaption"], TEXTS["FinishedText"])
        else:
            expected += f"-> {step if step == 'OK' else speaker.t(step)}\n\n"
    assert ran.returncode == 0
    assert ran.stdout.decode() == expected
    assert patched(prefix) == patches


def test_takes_cancel_in_the_players_language(installed, home):
    prefix = make_plain_prefix(home / "olvan")
    japanese = Speaker(installed, "ja_JP.UTF-8")
    ran = japanese.run(home, ["--prefix", str(prefix)], japanese.t("Cancel") + "\n")
    assert ran.stdout.decode().endswith(f"-> {japanese.t('Cancel')}\n\n") and not patched(prefix)


def test_goes_on_when_the_reader_of_its_output_goes_away(speaker, home):
    """olvan-update | head: the boxes print to nobody, and their answers are still read."""
    prefix = make_plain_prefix(home / "olvan")
    for answers, patches in (("c\n", False), ("\n\n", True)):
        reader, writer = os.pipe()
        os.close(reader)
        try:
            ran = speaker.run(home, ["--prefix", str(prefix)], answers, stdout=writer)
        finally:
            os.close(writer)
        assert ran.returncode == 0, f"ended by signal {-ran.returncode}" if ran.returncode < 0 else ran.returncode
        assert patched(prefix) == patches, repr(answers)


def test_a_folder_that_is_no_prefix_holds_no_game(speaker, home):
    (home / "empty").mkdir()
    ran = speaker.run(home, ["--prefix", str(home / "empty")], "\n")
    assert ran.returncode == 0
    assert ran.stdout.decode() == box(TEXTS["AppCaption"], TEXTS["NotInstalledText"])


PREFIX_VOICE = GAME + "/" + VOICE


def with_voice(prefix: Path) -> Path:
    (prefix / PREFIX_VOICE).parent.mkdir(parents=True)
    (prefix / PREFIX_VOICE).write_bytes(b"the voice before")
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
def test_check_tells_a_patched_copy_from_an_unpatched_one(speaker, home, make, patch_first, code, states):
    """The words of --check are the same in every language, for scripts."""
    prefix = make(home / "olvan")
    if patch_first:
        assert speaker.run(home, ["--prefix", str(prefix), "--yes"]).returncode == 0
    before = files_of(prefix)
    ran = speaker.run(home, ["--prefix", str(prefix), "--check"], "\n\n\n")
    assert ran.returncode == code, ran.stderr
    assert ran.stdout.decode().splitlines() == [f"{EXE_PATH}\t{states[0]}", f"{VOICE_PATH}\t{states[1]}"]
    assert files_of(prefix) == before, "--check writes nothing"


@pytest.fixture(scope="module")
def damaged(installed, build) -> Path:
    """The installed program with one bit flipped in its executable's record, beside its catalogue."""
    return damaged_copy(installed / "bin/olvan-update", build / "resources/OLVAN.PCK", "stream",
                        installed / "bin/olvan-update-damaged")


def test_a_damaged_copy_says_so_and_writes_nothing(speaker, home, damaged):
    """In the player's language, with exit code 4: --check on standard error, the update in a box of
    its own, before anything is asked."""
    prefix = with_voice(make_plain_prefix(home / "olvan"))
    before = files_of(prefix)
    env = {"LANG": speaker.lang}
    check = run_command(damaged, home, ["--prefix", str(prefix), "--check"], "", env)
    said = speaker.t("this copy of the update is damaged: download it again")
    assert (check.returncode, check.stdout, check.stderr.decode()) == (4, b"", f"olvan-update: {said}\n")
    update = run_command(damaged, home, ["--prefix", str(prefix)], "\n\n", env)
    assert update.returncode == 4, update.stderr
    assert update.stdout.decode() == box(TEXTS["AppCaption"], speaker.t(NATIVE_TEXTS["damaged"]))
    assert files_of(prefix) == before


def test_list_is_the_same_in_every_language(speaker, home):
    copies = [make_plain_prefix(home / ".wine"), make_plain_prefix(home / ".local/share/wineprefixes/olvan")]
    ran = speaker.run(home, ["--list"])
    assert ran.returncode == 0 and not ran.stderr
    assert ran.stdout.decode() == "".join(f"{c}\tC:\\Games\\Olvan\n" for c in sorted(map(str, copies)))


def test_check_a_copy_that_is_not_there(speaker, home):
    """No box, and exit code 1: no prefix holds the game, or the one named does not."""
    for args, said in (([], speaker.t("no Wine prefix here holds the game")),
                       (["--prefix", str(home)], speaker.t("the game is not installed in %s") % home)):
        ran = speaker.run(home, ["--check", *args], "\n")
        assert ran.returncode == 1 and not ran.stdout, args
        assert ran.stderr.decode() == f"olvan-update: {said}\n"
        assert speaker.in_its_language(ran.stderr.decode(), str(home)), ran.stderr


def test_check_and_the_update_take_the_same_prefix(speaker, home):
    """WINEPREFIX names a prefix without the game, and ~/.wine holds it: the update says so and
    offers ~/.wine, whose row Return takes; --check, which asks nothing, says the same on standard
    error, names ~/.wine and checks nothing."""
    other, copy = make_plain_prefix(home / "other", game=False), make_plain_prefix(home / ".wine")
    env = {"WINEPREFIX": str(other)}
    ran = speaker.run(home, ["--check"], "", env)
    elsewhere = speaker.t("Olvan is not installed in %s, the prefix that WINEPREFIX names; name one of these "
                          "with --prefix:") % other
    assert ran.returncode == 1 and not ran.stdout and ran.stderr.decode() == f"olvan-update: {elsewhere}\n  {copy}\n"
    ran = speaker.run(home, [], "\n\n\n", env)
    offered = speaker.t("Olvan is not installed in %s, the prefix that WINEPREFIX names.\n"
                        "It was found in these. Choose the one to update.") % other
    assert offered in ran.stdout.decode() and patched(copy) and not patched(other)


@pytest.mark.parametrize("args, code, patches", [
    ([], 3, False),
    (["--yes"], 0, True),
], ids=["nobody-to-answer", "answered-already"])
def test_no_display_and_no_terminal(speaker, home, args, code, patches):
    """No display, standard input from /dev/null and the output to a log, as a program started by
    a service: a box that asks cannot be answered, so the program says so on standard error and
    ends with 3, having changed nothing; with --yes the boxes are printed for the record."""
    prefix = make_plain_prefix(home / "olvan")
    with open(home / "log", "wb") as log:
        ran = subprocess.run([str(speaker.program), "--prefix", str(prefix), *args], stdin=subprocess.DEVNULL,
                             stdout=log, stderr=subprocess.PIPE, timeout=60,
                             env=environment(HOME=str(home), LANG=speaker.lang))
    assert ran.returncode == code and patched(prefix) == patches, ran.stderr
    said = ran.stderr.decode()
    if code:
        cancelled = speaker.t("no way to show this box (%s), so it is taken as cancelled:")
        why = "terminal: " + speaker.t("standard input is no terminal, and no script feeds it")
        assert said == f"olvan-update: {cancelled % why}\n{TEXTS['AppCaption']}\n{TEXTS['ConfirmText']}\n", said
        assert speaker.in_its_language(said), said
    else:
        assert not said and TEXTS["FinishedText"] in (home / "log").read_text()


@pytest.mark.parametrize("row_at, row_taken", [
    (2, 2),
    (0, 1),
], ids=["chosen-when-asked-again", "never-chosen"])
def test_a_list_answered_ok_without_a_row(speaker, home, tmp_path, row_at, row_taken):
    """A dialog program's list answered OK with no row chosen asks again, and takes the row chosen
    then; a program of that name that answers so every time (one that shows nothing) is not asked
    for ever: the next backend, here the terminal, asks instead, and Return takes the first row."""
    make_plain_prefix(home / ".wine")
    make_plain_prefix(home / ".local/share/bottles/bottles/olvan")
    rows = [Path(line.split("\t")[0]) for line in speaker.run(home, ["--list"]).stdout.decode().splitlines()]
    tools = tmp_path / "tools"
    tools.mkdir()
    # zenity that answers every dialog OK at once; its list from the row_at-th time on, with row 2.
    (tools / "zenity").write_text(f"""#!/bin/sh
case "$*" in *--list*)
    asked=$(($(cat "{tools}/asked" 2>/dev/null || echo 0) + 1)); echo $asked >"{tools}/asked"
    [ {row_at} -ne 0 ] && [ $asked -ge {row_at} ] && echo 2 ;;
esac
exit 0
""")
    (tools / "zenity").chmod(0o755)
    runtime = tmp_path / "runtime"
    runtime.mkdir(mode=0o700)
    ran = speaker.run(home, [], "\n\n\n", {"PATH": f"{tools}:{os.environ['PATH']}", "DISPLAY": ":0",
                                           "OLVAN_BOXES": "zenity,terminal", "XDG_RUNTIME_DIR": str(runtime)})
    asked = int((tools / "asked").read_text())
    assert ran.returncode == 0 and asked >= 2 and (row_at == 0 or asked == row_at), ran.stderr
    assert [patched(row) for row in rows] == [i + 1 == row_taken for i in range(len(rows))], ran.stdout
