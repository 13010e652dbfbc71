"""The native program in desktop sessions with a window manager, as players meet it: openbox, and
metacity with XDG_CURRENT_DESKTOP=GNOME, where kdialog, outside KDE, is the backend when GTK cannot be
loaded. Started from the menu as in test_desktop.py, its windows are found in the window manager's
list of clients, which taskbars and window switchers read, and answered with the keys a player
presses. Every box must be a window of that list (not left out of the taskbar or the switcher) with
the program's icon and title, fit the screen, take Return as the highlighted answer, and name the
copy that it writes; a box clicked away must come back, and a second start must not open a second
box."""

import dataclasses
import re
import subprocess
import time
from pathlib import Path
from typing import Dict, Sequence

import pytest

from desktop_bed import (CONFIRM, FINISHED, GTK, KDIALOG, NOTE, SDL_CONFIRM, SDL_FINISHED, SDL_SEVERAL, SEVERAL,
                         ZENITY, Client, Session, missing_for_sessions, open_desktop)
from homes import THREE, copies, game_copies, patched_copies
from plain_prefix import make_plain_prefix
from support import SetUpError

SCREEN = (1280, 1024)
TITLE = "^Olvan update"
ALREADY_OPEN = "すでに開いています"


@pytest.fixture(scope="module")
def desktop(build):
    d = open_desktop(build, "desktop-sessions", missing_for_sessions(), "the desktop sessions")
    yield d
    d.stop()


@pytest.fixture(scope="module")
def sessions(desktop):
    """A session of each window manager that a test asks for, started once."""
    started: Dict[str, Session] = {}

    def session(manager: str) -> Session:
        if manager not in started:
            try:
                started[manager] = Session(desktop.work, manager)
            except SetUpError as error:
                pytest.fail(str(error), pytrace=False)
        return started[manager]

    yield session
    for s in started.values():
        s.stop()


@pytest.fixture
def home(desktop, request) -> Path:
    home = desktop.work / "homes" / re.sub(r"[^\w.-]", "_", request.node.name)[-70:] / "ユーザー"
    home.mkdir(parents=True)
    return home


def assert_a_window_of_its_own(session: Session, client: Client, icon: bool = True):
    """The window is in the taskbar and the window switcher, with a title that says what it is, the
    program's icon where its backend can give one, and all of it on the screen."""
    properties = session.xprop("-id", client.id, "_NET_WM_STATE", "WM_TRANSIENT_FOR", "_NET_WM_ICON")
    assert "SKIP_TASKBAR" not in properties and "SKIP_PAGER" not in properties, properties[:300]
    assert client.wid in session.windows_of("_NET_CLIENT_LIST"), client
    assert client.title.startswith("Olvan update"), client
    if icon:
        assert re.search(r"Icon \(\d+ x \d+\)", properties), f"{client} has no icon: {properties[:300]}"
    assert 0 <= client.x and client.x + client.width <= SCREEN[0], f"{client} is wider than the screen"
    assert 0 <= client.y and client.y + client.height <= SCREEN[1], f"{client} is taller than the screen"


@dataclasses.dataclass
class BackendCase:
    name: str
    manager: str
    env: Dict[str, str] = dataclasses.field(default_factory=dict)
    hide: Sequence[str] = ()
    reads: Sequence[str] = (SEVERAL,)  # what the list says
    confirm: Sequence[str] = (CONFIRM, NOTE)
    finished: Sequence[str] = (FINISHED,)
    icon: bool = True
    list_keys: Sequence[str] = ("Return",)  # what takes the highlighted row


BACKENDS = [
    BackendCase("gtk", "openbox"),
    BackendCase("gtk", "metacity", {"XDG_CURRENT_DESKTOP": "GNOME"}),
    # zenity's list (zenity 3) takes Return for its radio buttons, never for OK: its OK is two
    # Tabs away. Its first row's radio is set, so that OK takes the copy used last.
    BackendCase("zenity", "openbox", {"OLVAN_BOXES": "zenity"}, list_keys=("Tab", "Tab", "Return")),
    # kdialog outside KDE puts Cancel first with the focus, unless it is told otherwise.
    BackendCase("kdialog", "metacity", {"XDG_CURRENT_DESKTOP": "GNOME"}, [GTK]),
    # SDL's box has no list: a box for each copy, whose buttons say what they do. The window
    # manager gives it no icon: SDL's box takes none.
    BackendCase("sdl", "openbox", {}, [GTK, ZENITY, KDIALOG], (SDL_SEVERAL, "これを更新する", "次の候補"), (SDL_CONFIRM,),
            (SDL_FINISHED,), icon=False),
]


@pytest.mark.parametrize("case", BACKENDS, ids=lambda c: f"{c.name}-{c.manager}")
def test_each_box_is_a_window_of_its_own_and_return_takes_the_highlighted_answer(desktop, sessions, home, case):
    """Three copies: the list opens with the copy used last highlighted, and Return alone takes it;
    the confirmation names it, and Return answers OK; the last box ends the program."""
    session = sessions(case.manager)
    THREE(home)
    before = game_copies(home)
    launched = desktop.launch(home, case.env, case.hide, x=session.x)
    problems = []
    try:
        seen = []
        for reads, keys in ((case.reads, case.list_keys), (case.confirm, ["Return"]), (case.finished, ["Return"])):
            client = session.wait_client(TITLE, launched=launched, desktop=desktop, other_than=seen)
            assert_a_window_of_its_own(session, client, case.icon)
            said = desktop.read(client, x=session.x, expect=reads)
            problems += [f"{client} does not say {phrase!r}: {said!r}" for phrase in reads if phrase not in said]
            session.press(client, *keys)
            seen = [client]
        if not desktop.wait_ended():
            problems.append(f"it has not ended; the window manager lists {session.clients()}")
    finally:
        desktop.kill()
    # The bottle was used last.
    assert patched_copies(home, before) == [".local/share/bottles/bottles/オルヴァン"], problems
    assert not problems, "\n".join(problems) + f"\nits output: {launched.output()}"


@pytest.mark.parametrize("manager", ["openbox", "metacity"])
def test_a_box_clicked_away_comes_back_and_a_second_start_brings_it_to_the_front(desktop, sessions, home, manager):
    """The confirmation is buried by a click on another window: the window switcher (Alt+Tab)
    offers it, and once it is buried again, a start from the menu brings it to the front and ends,
    with no box of its own."""
    session = sessions(manager)
    copies(".wine")(home)
    launched = desktop.launch(home, x=session.x)
    other = subprocess.Popen(["xmessage", "-geometry", "1100x900+20+20", "another window"], env=session.x.env())
    try:
        box = session.wait_client(TITLE, launched=launched, desktop=desktop)
        elsewhere = session.wait_client("^xmessage")
        session.click(elsewhere)
        assert session.active() == elsewhere.wid and session.on_top() == elsewhere.wid, session.clients()
        session.keys("alt+Tab")
        time.sleep(0.5)
        assert session.active() == box.wid and session.on_top() == box.wid, \
            f"Alt+Tab did not bring the box back: active {session.active():#x}, {session.clients()}"

        session.click(elsewhere)
        assert session.on_top() == elsewhere.wid
        clients = session.clients()
        again = desktop.launch(home, x=session.x)
        for _ in range(100):
            if again.exit_file.exists():
                break
            time.sleep(0.1)
        assert again.exit_file.read_text().strip() == "0", again.output()
        assert [c.wid for c in session.clients()] == [c.wid for c in clients], session.clients()
        assert session.on_top() == box.wid and session.active() == box.wid, session.clients()

        # The box, in front, still answers.
        assert CONFIRM in desktop.read(box, x=session.x, expect=[CONFIRM])
        session.press(box, "Return")
        finished = session.wait_client(TITLE, launched=launched, desktop=desktop)
        session.press(finished, "Return")
        assert desktop.wait_ended(), session.clients()
    finally:
        other.terminate()
        desktop.kill()
    assert patched_copies(home, [".wine"]) == [".wine"]


def test_a_second_start_while_a_dialog_program_shows_the_box_says_where_it_is(desktop, sessions, home):
    """Where the box is a dialog program's window, which the program cannot raise, a second start
    says that the update is open already, and ends when that is answered; the first box stays."""
    session = sessions("openbox")
    THREE(home)
    launched = desktop.launch(home, {"OLVAN_BOXES": "zenity"}, x=session.x)
    try:
        box = session.wait_client(TITLE, launched=launched, desktop=desktop)
        again = desktop.launch(home, {"OLVAN_BOXES": "zenity"}, x=session.x)
        told = session.wait_client(TITLE, launched=again, desktop=desktop, other_than=[box])
        assert ALREADY_OPEN in desktop.read(told, x=session.x, expect=[ALREADY_OPEN])
        session.press(told, "Return")
        for _ in range(100):
            if again.exit_file.exists():
                break
            time.sleep(0.1)
        assert again.exit_file.read_text().strip() == "0", again.output()
        assert [c.wid for c in session.clients() if c.title.startswith("Olvan")] == [box.wid]
        session.press(box, "Escape")
        assert desktop.wait_ended()
    finally:
        desktop.kill()
    assert patched_copies(home, game_copies(home)) == []


LONG_PATHS = [".var/app/com.usebottles.bottles/data/bottles/bottles/Olvan-JP-Proton-GE-9-20-with-DXVK-and-more",
              ".local/share/bottles/bottles/オルヴァン 日本語版 with a rather long bottle name for the list",
              ".local/share/wineprefixes/olvan"]


@pytest.mark.parametrize("backend, env", [
    ("gtk", {"GDK_SCALE": "1"}),
    ("gtk", {"GDK_SCALE": "2"}),
    ("zenity", {"GDK_SCALE": "2", "OLVAN_BOXES": "zenity"}),
    ("kdialog", {"QT_SCALE_FACTOR": "2", "OLVAN_BOXES": "kdialog"}),
], ids=["gtk-scale-1", "gtk-scale-2", "zenity-scale-2", "kdialog-scale-2"])
def test_the_list_fits_the_screen(desktop, sessions, home, backend, env):
    """Copies in long folders, the list at the desktop's scale: the window stays on a screen of
    1280 by 1024, its buttons with it."""
    session = sessions("openbox")
    for path in LONG_PATHS:
        make_plain_prefix(home / path)
    launched = desktop.launch(home, env, x=session.x)
    try:
        box = session.wait_client(TITLE, launched=launched, desktop=desktop)
        assert_a_window_of_its_own(session, box)
        assert SEVERAL in desktop.read(box, x=session.x, expect=[SEVERAL])
        session.press(box, "Escape")
        assert desktop.wait_ended()
    finally:
        desktop.kill()
    assert patched_copies(home, game_copies(home)) == []
