"""The game running while the update runs. A stand-in game (wine_bed.StandIn: helpers/hold_open.c,
copied over the game's executable and started from there) runs under Wine in a booted prefix, and
each program, the Windows program in that prefix and the native program on it, asks the player to
close the game before it writes anything, with Retry and Cancel: Retry once the game is closed goes
on with the update; Cancel ends it with exit code 5, having written nothing; and the native program
with --yes on a terminal says so, and ends the same way."""

import subprocess

import pytest

from cases import Case, CONFIRM, FINISHED, GAME_RUNNING, GAME_RUNNING_EXIT, RETRIED, replaced
from native_bed import NATIVE_TEXTS, parse_terminal_boxes
from support import TEXTS
from wine_bed import StandIn, booted


@pytest.fixture(scope="module")
def wine(build):
    with booted(build, "e2e-running-game") as prefix:
        yield prefix


@pytest.fixture
def game(wine):
    stand_in = StandIn(wine)
    yield stand_in
    stand_in.close()


def want(*boxes, running_text):
    """The boxes as a run shows them, the running game's with its text as this program words it."""
    return [(b.caption, b.buttons, b.text if isinstance(b.text, str) else running_text, b.answer) for b in boxes]


def windows_running_text(shown) -> str:
    """The Windows program's text, with the holder's name below it where the Restart Manager named
    one (Wine's names none)."""
    texts = [text for _, buttons, text, _ in shown if buttons == "Retry Cancel"]
    text = texts[0] if texts else ""
    base = TEXTS["GameRunningText"]
    assert text == base or text.startswith(base + "\n\n" + TEXTS["HolderText"]), text
    return text


def test_the_windows_program_cancelled(wine, game):
    shown, code = wine.run(case_of(keys=["Return", "Escape"]))
    assert shown == want(CONFIRM, GAME_RUNNING, running_text=windows_running_text(shown)), shown
    assert code == GAME_RUNNING_EXIT and game.untouched()


def test_the_windows_program_retried_once_the_game_is_closed(wine, game):
    def close_at_its_box(index, window):
        if index == 1:
            game.close()
    shown, code = wine.run(case_of(keys=["Return", "Return", "Return"]), on_box=close_at_its_box)
    assert shown == want(CONFIRM, RETRIED, FINISHED, running_text=windows_running_text(shown)), shown
    assert code == 0 and not replaced()(wine)


def native(wine, build, args=(), **kwargs) -> subprocess.Popen:
    """The native program on the prefix, run by the player who runs the game, its boxes on the
    terminal, in English."""
    return subprocess.Popen(wine.player + [str(build / "olvan-update"), "--prefix", str(wine.root), *args],
                            env=wine.native_env(), stdout=subprocess.PIPE, stderr=subprocess.PIPE, **kwargs)


NATIVE_RUNNING = NATIVE_TEXTS["running"] + "\n\nThe program that holds it: OLVAN.EXE"


@pytest.mark.parametrize("args, answers", [([], "\nc\n"), (["--yes"], None)], ids=["cancelled", "yes"])
def test_the_native_program_ends_having_written_nothing(wine, build, game, args, answers):
    run = native(wine, build, args, stdin=subprocess.PIPE if answers else subprocess.DEVNULL)
    out, err = run.communicate(answers.encode() if answers else None, timeout=60)
    shown = parse_terminal_boxes(out.decode())
    assert shown == want(CONFIRM, GAME_RUNNING, running_text=NATIVE_RUNNING), (shown, err)
    assert run.returncode == GAME_RUNNING_EXIT and game.untouched()


def test_the_native_program_retried_once_the_game_is_closed(wine, build, game):
    run = native(wine, build, stdin=subprocess.PIPE)
    run.stdin.write(b"\n")
    run.stdin.flush()
    said = b""
    while b"[Retry] [Cancel]\n" not in said:
        line = run.stdout.readline()
        assert line, f"no box asked to close the game: {said.decode()}"
        said += line
    game.close()
    out, err = run.communicate(b"\n", timeout=60)
    shown = parse_terminal_boxes((said + out).decode())
    assert shown == want(CONFIRM, RETRIED, FINISHED, running_text=NATIVE_RUNNING), (shown, err)
    assert run.returncode == 0 and not replaced()(wine)


def case_of(keys):
    """The Windows program run as it is built, answering its boxes with those keys."""
    return Case("the game running", lambda t: None, [], keys=keys)

