"""The native program started from the desktop's menu, as most players start it: the installed
desktop entry started as a launcher starts it (gio launch, a session of its own, no terminal,
standard input from /dev/null), on a real X server, and answered with the keyboard alone. Each case
goes through its windows in order, reads what each says (OCR), presses the keys, and checks which
copies of the game were patched. The backends that show a box are taken away one by one (a library or
a program hidden in a mount namespace): GTK, zenity, kdialog, SDL, and at last none, which must not
be silent. Besides, the same on Wayland (Weston, nested in the X server, which takes its keys)."""

import dataclasses
import subprocess
import time
from pathlib import Path
from typing import Callable, Dict, List, Optional, Sequence, Tuple

import pytest

from desktop_bed import (CONFIRM, FINISHED, GTK, KDIALOG, NONE_FOUND, NOTE, NOTE_IN_ENGLISH, SDL, SDL_CONFIRM,
                         SDL_FINISHED, SEVERAL, SEVERAL_IN_ENGLISH, ZENITY, Desktop, Launched, NoWindow,
                         XServer, missing_for_desktop, open_desktop)
from homes import (MENU_FOLDER, THREE, copies, game_copies, home_prefix, menu_entry, patched_copies,
                   somewhere)
from plain_prefix import OLD_EXECUTABLE
from support import need

@pytest.fixture(scope="module")
def desktop(build):
    d = open_desktop(build, "desktop", missing_for_desktop(), "the desktop tests")
    yield d
    d.stop()


@pytest.fixture
def home(desktop, request) -> Path:
    home = desktop.work / "homes" / request.node.name.replace("/", "_")[:80] / "ユーザー"
    home.mkdir(parents=True)
    return home


# -- the cases ----------------------------------------------------------------------------------------

@dataclasses.dataclass
class Step:
    window: str  # a pattern of the window's name
    reads: Sequence[str] = ()  # what the window must say
    keys: Sequence[str] = ("Return",)
    paste: Optional[str] = None  # a folder below the home, pasted into a folder chooser first


@dataclasses.dataclass
class DesktopCase:
    name: str
    make: Callable[[Path], None]
    steps: List[Step]
    patched: List[str]  # the copies (prefixes below the home) patched afterwards; no other is
    env: Dict[str, Optional[str]] = dataclasses.field(default_factory=dict)
    hide: Sequence[str] = ()


BOX = "^Olvan update"
# The confirmation names the copy that it writes, whether it was found alone or chosen.
CONFIRMED = [Step(BOX, [CONFIRM, NOTE]), Step(BOX, [FINISHED])]
CONFIRMED_IN_ENGLISH = [Step(BOX, [CONFIRM, NOTE_IN_ENGLISH]), Step(BOX, [FINISHED])]
# The window lists the copy used last first: the bottle, the winetricks prefix, ~/.wine.
SECOND = [Step(BOX, [SEVERAL], ["Down", "Return"])] + CONFIRMED

CASES = [
    DesktopCase("one copy", copies(".wine"), CONFIRMED, [".wine"]),
    DesktopCase("one copy, LANG unset", copies(".wine"), CONFIRMED_IN_ENGLISH, [".wine"], env={"LANG": None}),
    DesktopCase("one copy, LANG=C", copies(".wine"), CONFIRMED_IN_ENGLISH, [".wine"], env={"LANG": "C"}),
    DesktopCase("one copy without SDL", copies(".wine"), CONFIRMED, [".wine"], hide=[SDL]),
    DesktopCase("the confirmation cancelled", copies(".wine"), [Step(BOX, [CONFIRM], ["Escape"])], []),
    DesktopCase("three copies, the second chosen", THREE, SECOND, [".local/share/wineprefixes/olvan"]),
    DesktopCase("three copies, none chosen", THREE, [Step(BOX, [SEVERAL], ["Escape"])], []),
    DesktopCase("none found, the prefix chosen by hand", somewhere,
                [Step(BOX, [NONE_FOUND]), Step("ゲームのフォルダー", paste="ゲーム/olvan prefix")] + CONFIRMED,
                ["ゲーム/olvan prefix"]),
    DesktopCase("none found, the game's folder chosen by hand", somewhere,
                [Step(BOX, [NONE_FOUND]),
                 Step("ゲームのフォルダー", paste="ゲーム/olvan prefix/drive_c/Games/Olvan")] + CONFIRMED,
                ["ゲーム/olvan prefix"]),
    DesktopCase("none found, and none chosen", somewhere, [Step(BOX, [NONE_FOUND], ["Escape"])], []),
    DesktopCase("~/.wine32", lambda home: home_prefix(home / ".wine32"), CONFIRMED, [".wine32"]),
    DesktopCase("a prefix named only by its menu entry", menu_entry(MENU_FOLDER, "ゲーム/olvan"), CONFIRMED,
                ["ゲーム/olvan"]),
    # The other backends that show a box. zenity needs GTK 3 as well: where GTK cannot be loaded,
    # zenity cannot start either here (zenity 4 needs GTK 4), so OLVAN_BOXES takes it alone.
    # zenity's list opens with the radio of the copy used last set; OK is two Tabs away, as zenity
    # takes Return in its list for the radios.
    DesktopCase("zenity, LANG=C: three copies, the one used last taken", THREE,
                [Step(BOX, [SEVERAL_IN_ENGLISH], ["Tab", "Tab", "Return"])] + CONFIRMED_IN_ENGLISH,
                [".local/share/bottles/bottles/オルヴァン"], env={"LANG": "C", "OLVAN_BOXES": "zenity"}),
    DesktopCase("zenity: none found, chosen by hand", somewhere,
                [Step(BOX, [NONE_FOUND]), Step("ゲームのフォルダー", paste="ゲーム/olvan prefix")] + CONFIRMED,
                ["ゲーム/olvan prefix"], env={"OLVAN_BOXES": "zenity"}),
    DesktopCase("kdialog without GTK: three copies, the second chosen", THREE,
                [Step(BOX, [SEVERAL], ["Down", "Return"])] + CONFIRMED, [".local/share/wineprefixes/olvan"],
                hide=[GTK]),
    # kdialog ends with 2 for Escape on a message box as on a question: the box closed, not a
    # backend that failed, whose box the next backend would show again.
    DesktopCase("kdialog without GTK: the last box closed with Escape", copies(".wine"),
                [Step(BOX, [CONFIRM, NOTE]), Step(BOX, [FINISHED], ["Escape"])], [".wine"], hide=[GTK]),
    DesktopCase("SDL alone, LANG=C", copies(".wine"), [Step(BOX, [SDL_CONFIRM]), Step(BOX, [SDL_FINISHED])],
                [".wine"], env={"LANG": "C"}, hide=[GTK, ZENITY, KDIALOG]),
    DesktopCase("SDL alone: three copies, a box for each until one is taken", THREE,
                [Step(BOX, [], ["Escape"]), Step(BOX), Step(BOX, [SDL_CONFIRM]), Step(BOX, [SDL_FINISHED])],
                [".local/share/wineprefixes/olvan"], hide=[GTK, ZENITY, KDIALOG]),
]


def go_through(desktop: Desktop, steps: Sequence[Step], home: Path, x: Optional[XServer] = None,
               launched: Optional[Launched] = None) -> List[str]:
    """Answers each step's window in turn; returns what went wrong."""
    problems = []
    for i, step in enumerate(steps):
        try:
            window = desktop.wait_window(step.window, x=x, launched=launched)
        except NoWindow as missing:
            return problems + [f"window {i + 1}: {missing}"]
        if step.reads:
            said = desktop.read(window, x=x, expect=step.reads)
            problems += [f"window {i + 1} ({window.name}) does not say {phrase!r}: it says {said!r}"
                         for phrase in step.reads if phrase not in said]
        if step.paste is not None:
            desktop.paste(window, str(home / step.paste), x=x)
        desktop.press(window, *step.keys, x=x)
    return problems


@pytest.mark.parametrize("case", CASES, ids=lambda c: c.name.replace(" ", "-"))
def test_started_from_the_menu(desktop, home, case):
    case.make(home)
    before = game_copies(home)
    launched = desktop.launch(home, case.env, case.hide)
    try:
        problems = go_through(desktop, case.steps, home, launched=launched)
        if not problems and not desktop.wait_ended():
            problems.append(f"it has not ended; on the screen: {desktop.windows()}")
    finally:
        desktop.kill()
    patched = patched_copies(home, before)
    if patched != sorted(case.patched):
        problems.append(f"patched {patched}, not {sorted(case.patched)}")
    assert not problems, "\n".join(problems) + f"\nits output: {launched.output()}"


@pytest.mark.parametrize("fonts, hide", [
    (True, [GTK, ZENITY, KDIALOG, SDL]),
    (False, [GTK, ZENITY, KDIALOG]),
], ids=["no-backend-at-all", "SDL-on-a-server-without-fonts"])
def test_where_no_backend_can_show_a_box_it_says_so_and_changes_nothing(desktop, home, fonts, hide):
    """No toolkit, no dialog program, SDL missing or unable to draw (and its own fall-back to zenity
    hidden too), and no terminal: the boxes' texts and why each backend failed go to standard error,
    which a launcher logs, the exit code says that nothing was done, and nothing is patched."""
    copies(".wine")(home)
    x = desktop.x if fonts else XServer(desktop.work, fonts=False)
    try:
        ran = desktop.start(home, hide=hide, x=x)
        out, err = ran.communicate(timeout=60)
    finally:
        if x is not desktop.x:
            x.stop()
    said = err.decode()
    assert ran.returncode == 3 and not out, (ran.returncode, out, said)
    # In the desktop's language, Japanese here.
    assert "ダイアログを出す方法がありません" in said and CONFIRM in said, said
    for backend in ("gtk", "zenity", "kdialog", "sdl", "terminal"):
        assert f"{backend}: " in said, said
    assert (home / ".wine/drive_c/Games/Olvan/OLVAN.EXE").read_bytes() == OLD_EXECUTABLE


def click_title(desktop: Desktop, compositor, width: int):
    """Clicks the title of the box that Weston shows, as a player does whose box has not taken the
    keyboard: Weston gives it to a window clicked. The box is the light area on the darker desktop,
    its title the first rows of that area."""
    pixels = desktop.pixels(compositor)
    row_bytes = width * 3
    for y in range(len(pixels) // row_bytes):
        row = pixels[y * row_bytes:(y + 1) * row_bytes]
        light = [x for x in range(0, width, 4) if min(row[x * 3:x * 3 + 3]) > 235]
        if len(light) > 20:
            x = (light[0] + light[-1]) // 2
            subprocess.run(["xdotool", "windowfocus", "--sync", compositor.id, "mousemove", "--window", compositor.id,
                            str(x), str(y + 8), "click", "1"], env=desktop.x.env(), capture_output=True,
                           timeout=10)
            return


def box_gone(desktop: Desktop, compositor, ran: subprocess.Popen, reads: Sequence[str],
             following: Sequence[str]) -> bool:
    """Whether the box that says reads has gone after a key: the program has ended, the next box
    shows, or two readings in a row miss what the box says (as Weston redraws, one reading may)."""
    misses = 0
    for _ in range(4):
        time.sleep(0.3)
        if ran.poll() is not None:
            return True
        said = desktop.read(compositor)
        if following and all(phrase in said for phrase in following):
            return True
        misses = 0 if all(phrase in said for phrase in reads) else misses + 1
        if misses == 2:
            return True
    return False


WESTON_WIDTH = 1100
WAYLAND_CASES = [case for case in CASES if case.name in (
    "one copy", "the confirmation cancelled", "three copies, the second chosen", "none found, and none chosen")]


def on_wayland(desktop: Desktop, home: Path, work: Path, case: DesktopCase) -> Tuple[List[str], bool]:
    """Goes through the case's boxes on a new Weston; returns what went wrong, and whether the
    first box never took its keys (nothing was answered)."""
    work.mkdir()
    socket = "wayland-olvan"
    # No key repeats: a key held a moment too long on a busy machine would answer two boxes. No
    # panel: a click meant for a box must not start its terminal.
    config = work / "weston.ini"
    config.write_text("[keyboard]\nrepeat-delay=60000\n[shell]\npanel-position=none\n")
    weston = subprocess.Popen(["weston", "--backend=x11-backend.so", "--use-pixman", f"--socket={socket}",
                               f"--config={config}", f"--width={WESTON_WIDTH}", "--height=800", "--idle-time=0"],
                              env=desktop.environment(home), stdout=subprocess.DEVNULL,
                              stderr=open(work / "weston.log", "wb"))
    problems, first_kept = [], False
    try:
        compositor = desktop.wait_window("^Weston Compositor")
        ran = desktop.start(home, env={"DISPLAY": None, "WAYLAND_DISPLAY": socket})
        for i, step in enumerate(case.steps):
            deadline, said = time.time() + 20, ""
            while not all(phrase in said for phrase in step.reads) and time.time() < deadline:
                if ran.poll() is not None:
                    break
                time.sleep(0.5)
                said = desktop.read(compositor)
            if not all(phrase in said for phrase in step.reads):
                ended = "" if ran.poll() is None else f" (it has ended, exit code {ran.returncode})"
                problems.append(f"box {i + 1}: Weston does not show {step.reads}{ended}: {said!r}")
                break
            # Keys that come before the box has the keyboard are lost: they are pressed again while
            # the box stays, never once it is gone (they would answer the next box).
            following = case.steps[i + 1].reads if i + 1 < len(case.steps) else ()
            for _ in range(3):
                time.sleep(1)
                click_title(desktop, compositor, WESTON_WIDTH)
                desktop.press(compositor, *step.keys)
                if box_gone(desktop, compositor, ran, step.reads, following):
                    break
            else:
                problems.append(f"box {i + 1} took no key: {desktop.read(compositor)!r}")
                first_kept = i == 0
                break
        try:
            err = ran.communicate(timeout=30)[1].decode(errors="replace")
            problems += [] if ran.returncode == 0 or problems else [f"exit code {ran.returncode}"]
        except subprocess.TimeoutExpired:
            desktop.kill()
            err = ran.communicate()[1].decode(errors="replace")
            problems.append(f"it has not ended; Weston shows {desktop.read(compositor)!r}")
        if problems:
            problems.append(f"its standard error: {err}")
    finally:
        desktop.kill()
        weston.terminate()
        weston.wait()
    return problems, first_kept


@pytest.mark.parametrize("case", WAYLAND_CASES, ids=lambda c: c.name.replace(" ", "-"))
def test_on_wayland(desktop, home, tmp_path, case):
    """The same boxes on a Wayland compositor, with no X display named: Weston, nested in the X
    server, which passes it the keys; its windows have no names to find them by, so each step
    waits until the compositor shows what the step's box says. Now and then, with another process
    busy, a box on nested Weston takes no click and no key at all (here about one run in fifteen,
    never on the X server alone): a run whose first box took none (nothing answered, nothing
    changed) is run once more on a new Weston."""
    need("weston")
    case.make(home)
    before = game_copies(home)
    problems, first_kept = on_wayland(desktop, home, tmp_path / "first", case)
    if first_kept:
        problems, _ = on_wayland(desktop, home, tmp_path / "again", case)
    patched = patched_copies(home, before)
    if patched != sorted(case.patched):
        problems.append(f"patched {patched}, not {sorted(case.patched)}")
    assert not problems, "\n".join(problems)
