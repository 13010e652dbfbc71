"""The native program as a player meets it on a desktop: a real X server (Xvfb, with no window
manager, so that a new window is a child of the root), the program installed with its desktop entry
as cmake --install puts them, started from that entry as a launcher starts it (gio launch, in a
session of its own, with no terminal and standard input from /dev/null), its windows found among
the root's children, read back by OCR, and answered with the keys a player presses (xdotool).
Libraries and programs are hidden from one run in a mount namespace of its own."""

import os
import re
import shutil
import subprocess
import time
from pathlib import Path
from typing import Dict, List, Optional, Sequence

import pytest

from support import SetUpError, cannot_run, step

# What the desktop tests need, by program.
TOOLS = ("Xvfb", "xdotool", "xwininfo", "xclip", "gio", "import", "convert", "tesseract", "unshare", "setsid")

# The libraries and programs that a run may hide, by the backend of boxes that they make.
GTK = "/usr/lib/x86_64-linux-gnu/libgtk-3.so.0"
SDL = "/usr/lib/x86_64-linux-gnu/libSDL2-2.0.so.0"
ZENITY = "/usr/bin/zenity"
KDIALOG = "/usr/bin/kdialog"


def missing_for_desktop() -> List[str]:
    missing = [tool for tool in TOOLS if not shutil.which(tool)]
    missing += [path for path in (GTK, SDL, ZENITY, KDIALOG) if not os.path.exists(path)]
    langs = subprocess.run(["tesseract", "--list-langs"], capture_output=True, text=True).stdout \
        if shutil.which("tesseract") else ""
    if "jpn" not in langs.split():
        missing.append("tesseract's Japanese (tesseract-ocr-jpn)")
    if os.geteuid() != 0:
        missing.append("root, to hide a library in a mount namespace")
    return missing


# What the sessions with a window manager need besides.
SESSION_TOOLS = ("openbox", "metacity", "xmessage", "wmctrl", "xprop")


def missing_for_sessions() -> List[str]:
    return missing_for_desktop() + [tool for tool in SESSION_TOOLS if not shutil.which(tool)]


def open_desktop(build: Path, folder: str, missing: List[str], what: str) -> "Desktop":
    """A Desktop for a module of tests in the build's folder, where what they need is there; else
    they skip, or fail where every test must run."""
    if missing:
        cannot_run(f"{what} need " + ", ".join(missing) + " (scripts/install-deps installs them)")
    try:
        return Desktop(build / folder, build)
    except SetUpError as error:
        pytest.fail(str(error), pytrace=False)


def free_display() -> str:
    for number in range(140, 200):
        if not Path(f"/tmp/.X{number}-lock").exists() and not Path(f"/tmp/.X11-unix/X{number}").exists():
            return f":{number}"
    raise SetUpError("no free display number from :140 to :199")


class XServer:
    """An Xvfb of its own, large enough for GTK's folder chooser; fonts=False starts one that has
    only the server's built-in font, where SDL's box finds none."""

    def __init__(self, work: Path, fonts: bool = True):
        self.display = free_display()
        # No key repeats: a key whose release comes late, while a picture of the screen is taken,
        # would answer the next box too. No reset when the last client goes: a bare server has no
        # window manager or panel that stays connected, as a desktop session has, and a program
        # whose boxes are each a process of their own (SDL's, zenity's) would connect to a server
        # resetting between two boxes, and be shut out.
        args = ["Xvfb", self.display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-ardelay", "60000",
                "-noreset"]
        if not fonts:
            args += ["-fp", "built-ins"]
        self.process = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=open(work / "xvfb.log", "ab"))
        for _ in range(100):
            if self.process.poll() is not None:
                raise SetUpError(f"Xvfb {self.display} failed; see {work / 'xvfb.log'}")
            if subprocess.run(["xdpyinfo"] if shutil.which("xdpyinfo") else ["xwininfo", "-root"],
                              env=self.env(), capture_output=True).returncode == 0:
                return
            time.sleep(0.1)
        raise SetUpError(f"Xvfb {self.display} did not answer within 10 s")

    def env(self) -> Dict[str, str]:
        # The X clients of the tests read and write the windows' names in UTF-8.
        return {"DISPLAY": self.display, "LC_ALL": "C.UTF-8"}

    def stop(self):
        self.process.terminate()
        self.process.wait()


class Window:
    def __init__(self, wid: str, name: str):
        self.id, self.name = wid, name

    def __repr__(self):
        return f"{self.id} {self.name!r}"


class NoWindow(AssertionError):
    """A window that a test waited for did not come."""


class Launched:
    """The program as the menu started it: its output, which a launcher logs, and its exit code,
    written by the folder in front of the PATH that starts it, once it has ended."""

    def __init__(self, log: Path, exit_file: Path):
        self.log, self.exit_file = log, exit_file

    def output(self) -> str:
        return self.log.read_text(errors="replace") if self.log.exists() else ""

    def state(self, desktop: "Desktop") -> str:
        if desktop.running():
            return "it is still running"
        # The script writes the exit code a moment after the program has ended.
        for _ in range(50):
            if self.exit_file.exists() and self.exit_file.read_text().strip():
                return f"it ended with exit code {self.exit_file.read_text().strip()}"
            time.sleep(0.1)
        return "it has gone without an exit code"


class Desktop:
    """One X server and one installation of the program, for a session of tests. Each run takes a
    home of its own."""

    def __init__(self, work: Path, build: Path):
        self.work = work
        shutil.rmtree(work, ignore_errors=True)
        work.mkdir(parents=True)
        self.installed = work / "usr"
        step("installing the program (cmake --install)",
             ["cmake", "--install", str(build), "--prefix", str(self.installed)], work / "setup.log")
        self.entry = self.installed / "share/applications/invalid.olvan_update.OlvanUpdate.desktop"
        self.program = self.installed / "bin/olvan-update"
        self.launches = 0
        self.x = XServer(work)

    def stop(self):
        self.kill()
        self.x.stop()

    def environment(self, home: Path, env: Optional[Dict[str, Optional[str]]] = None,
                    x: Optional[XServer] = None) -> Dict[str, str]:
        """A desktop session's environment, as a player's menu passes it on: the display, the home,
        a PATH that finds the program installed, a Japanese locale (env changes it; None unsets)."""
        environment = {"PATH": f"{self.installed / 'bin'}:/usr/bin:/bin", "HOME": str(home),
                       "LANG": "ja_JP.UTF-8", "XDG_RUNTIME_DIR": str(self.runtime()),
                       "DISPLAY": (x or self.x).display}
        for name, value in (env or {}).items():
            if value is None:
                environment.pop(name, None)
            else:
                environment[name] = value
        return environment

    def runtime(self) -> Path:
        runtime = self.work / "runtime"
        runtime.mkdir(mode=0o700, exist_ok=True)
        return runtime

    def hidden(self, hide: Sequence[str], command: List[str]) -> List[str]:
        """The command, run where each of hide reads as an empty file."""
        if not hide:
            return command
        mounts = "; ".join(f"mount --bind /dev/null {path}" for path in hide)
        return ["unshare", "-m", "sh", "-c", f'{mounts} && exec "$@"', "sh", *command]

    def launch(self, home: Path, env=None, hide: Sequence[str] = (), x: Optional[XServer] = None) -> Launched:
        """Starts the installed entry as a launcher does: gio finds the entry's olvan-update on the
        PATH, where a folder in front of the installed one holds a script that starts the program
        and writes down its exit code."""
        log = home.parent / f"{home.name}.log"
        exit_file = home.parent / f"{home.name}.exit"
        exit_file.unlink(missing_ok=True)
        # A folder of the PATH, whose name has no ':' (a test's name may).
        self.launches += 1
        front = self.work / "starters" / str(self.launches)
        front.mkdir(parents=True)
        starter = front / "olvan-update"
        starter.write_text(f'#!/bin/sh\n"{self.program}" "$@"\necho $? >"{exit_file}"\n')
        starter.chmod(0o755)
        environment = self.environment(home, env, x)
        environment["PATH"] = f"{front}:{environment['PATH']}"
        with open(log, "wb") as out:
            subprocess.run(self.hidden(hide, ["setsid", "gio", "launch", str(self.entry)]),
                           env=environment, stdin=subprocess.DEVNULL, stdout=out, stderr=out,
                           cwd=home, check=True, timeout=30)
        return Launched(log, exit_file)

    def start(self, home: Path, env=None, hide: Sequence[str] = (), x: Optional[XServer] = None,
              args: Sequence[str] = ()) -> subprocess.Popen:
        """Starts the program as a launcher does, but as a child of the test, whose exit code it
        can see: in a session of its own, standard input from /dev/null, its output to a log."""
        return subprocess.Popen(self.hidden(hide, ["setsid", str(self.program), *args]),
                                env=self.environment(home, env, x), stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=home)

    def processes(self) -> List[int]:
        """The program's processes, by the file that they run (gio starts it by its name alone),
        and the dialog programs that it started."""
        found = []
        for entry in Path("/proc").iterdir():
            try:
                exe = os.readlink(entry / "exe")
                if exe == str(self.program) or (exe in (ZENITY, KDIALOG) and
                                                str(self.work).encode() in (entry / "environ").read_bytes()):
                    found.append(int(entry.name))
            except (OSError, ValueError):
                continue
        return found

    def running(self) -> bool:
        return bool(self.processes())

    def kill(self):
        for pid in self.processes():
            try:
                os.kill(pid, 9)
            except OSError:
                pass

    def wait_ended(self, timeout: float = 15) -> bool:
        deadline = time.time() + timeout
        while time.time() < deadline:
            if not self.running():
                return True
            time.sleep(0.1)
        return False

    def windows(self, x: Optional[XServer] = None) -> List[Window]:
        """The windows on the screen: the root's children that are viewable and named."""
        env = (x or self.x).env()
        tree = subprocess.run(["xwininfo", "-root", "-children"], env=env, capture_output=True, text=True).stdout
        found = []
        for wid, name in re.findall(r'^\s*(0x[0-9a-f]+) "(.*)":', tree, re.M):
            info = subprocess.run(["xwininfo", "-id", wid], env=env, capture_output=True, text=True).stdout
            if "IsViewable" in info:
                found.append(Window(wid, name))
        return found

    def wait_window(self, pattern: str, timeout: float = 20, x: Optional[XServer] = None,
                    launched: Optional[Launched] = None) -> Window:
        """The window whose name matches pattern, once it is on the screen. Where none comes, the
        failure says what the program did (launched, where given) and keeps a picture of the
        screen."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            for window in self.windows(x):
                if re.search(pattern, window.name):
                    time.sleep(0.3)  # drawn
                    return window
            if launched and launched.exit_file.exists():
                break
            time.sleep(0.1)
        # Kept where the next session of tests, which makes its folder afresh, leaves it.
        pictures = self.work.parent / "desktop-failures"
        pictures.mkdir(exist_ok=True)
        screen = pictures / f"no-window-{time.strftime('%Y%m%d-%H%M%S')}.png"
        subprocess.run(["import", "-window", "root", str(screen)], env=(x or self.x).env(), capture_output=True,
                       timeout=30)
        said = [f"no window {pattern!r} came; on the screen: {self.windows(x)} (a picture: {screen})"]
        if launched:
            said += [launched.state(self), f"its output: {launched.output()!r}"]
        raise NoWindow("; ".join(said))

    def press(self, window: Window, *keys: str, x: Optional[XServer] = None):
        """Gives the window the keyboard, as a window manager would, and presses the keys."""
        env = (x or self.x).env()
        subprocess.run(["xdotool", "windowfocus", "--sync", window.id], env=env, capture_output=True, timeout=10)
        for key in keys:
            subprocess.run(["xdotool", "key", key], env=env, check=True, timeout=10)
            time.sleep(0.15)

    def paste(self, window: Window, text: str, x: Optional[XServer] = None):
        """Types a path into a folder chooser as a player pastes it: GTK's completion takes keys
        typed one by one for its own."""
        env = (x or self.x).env()
        clip = subprocess.Popen(["xclip", "-selection", "clipboard", "-loops", "1"], env=env, stdin=subprocess.PIPE)
        clip.communicate(text.encode(), timeout=10)
        self.press(window, "ctrl+l", "ctrl+a", "ctrl+v", x=x)
        time.sleep(0.3)

    def read(self, window: Optional[Window] = None, x: Optional[XServer] = None, expect: Sequence[str] = ()) -> str:
        """The text that the window (the whole screen where none) shows, read by OCR, without
        spaces. Where it must say the phrases in expect, a reading that misses one is taken again,
        up to twice, from a new picture at another enlargement before it counts: a box still
        being drawn, or a small bitmap font at one size, may mislead a reading (once in CI)."""
        env = (x or self.x).env()
        shot = self.work / "shot.png"
        readings = []
        for scale in ("300%", "400%", "250%")[: 3 if expect else 1]:
            if readings:
                time.sleep(0.5)
            subprocess.run(["import", "-window", window.id if window else "root", str(shot)], env=env,
                           check=True, timeout=30)
            readings.append(ocr(shot, scale))
            if all(phrase in readings[-1] for phrase in expect):
                return readings[-1]
        return " / ".join(readings)

    def pixels(self, window: Window, x: Optional[XServer] = None) -> bytes:
        """What the window shows, as 8-bit RGB pixels, row by row."""
        shot = subprocess.run(["import", "-window", window.id, "-depth", "8", "rgb:-"], env=(x or self.x).env(),
                              capture_output=True, check=True, timeout=30)
        return shot.stdout

    def picture(self, window: Window, out: Path):
        subprocess.run(["import", "-window", window.id, str(out)], env=self.x.env(), check=True, timeout=30)


def ocr(image: Path, scale: str = "300%") -> str:
    """The Japanese and Latin text of a picture, grey, enlarged and thresholded, without spaces:
    read once as a page and once as one block of text, as an icon beside the text misleads the
    first reading, and the two readings joined."""
    ready = image.with_suffix(".ocr.png")
    subprocess.run(["convert", str(image), "-colorspace", "Gray", "-resize", scale, "-threshold", "60%",
                    str(ready)], check=True, timeout=60)
    readings = [subprocess.run(["tesseract", str(ready), "-", "-l", "jpn+eng", "--psm", psm], capture_output=True,
                               text=True, timeout=120).stdout for psm in ("3", "6")]
    return re.sub(r"\s+", "", "|".join(readings))


class Client:
    """A window that the window manager manages, as its list of clients gives it (wmctrl -lG), and
    the frame that the window manager made for it. The X server hands a new program the window
    numbers of one that has ended, so a dialog program's next window may have the number of its
    last: the frame, which the window manager makes anew for each, tells them apart."""

    def __init__(self, wid: int, x: int, y: int, width: int, height: int, title: str, frame: int):
        self.wid, self.x, self.y, self.width, self.height, self.title = wid, x, y, width, height, title
        self.frame = frame
        self.id = hex(wid)  # as X clients name it: a Window of the bed

    def __eq__(self, other):
        return isinstance(other, Client) and (self.wid, self.frame) == (other.wid, other.frame)

    def __repr__(self):
        return f"{self.id} {self.title!r} {self.width}x{self.height}+{self.x}+{self.y}"


class Session:
    """A desktop session on an X server of its own: a window manager (openbox, or metacity as
    GNOME's was) that frames, focuses and stacks the windows, and lists them as a taskbar and a
    window switcher read them (EWMH)."""

    MANAGERS = {"openbox": ["openbox", "--sm-disable"], "metacity": ["metacity", "--replace"]}

    def __init__(self, work: Path, manager: str):
        self.x = XServer(work)
        self.manager = subprocess.Popen(self.MANAGERS[manager], env=dict(os.environ, **self.x.env()),
                                        stdout=subprocess.DEVNULL, stderr=open(work / f"{manager}.log", "ab"))
        for _ in range(100):
            if "window id" in self.root("_NET_SUPPORTING_WM_CHECK"):
                return
            time.sleep(0.1)
        self.stop()
        raise SetUpError(f"{manager} did not start; see {work / f'{manager}.log'}")

    def stop(self):
        self.manager.terminate()
        self.manager.wait()
        self.x.stop()

    def xprop(self, *args: str) -> str:
        return subprocess.run(["xprop", *args], env=self.x.env(), capture_output=True, text=True, timeout=10).stdout

    def root(self, name: str) -> str:
        return self.xprop("-root", name)

    def windows_of(self, name: str) -> List[int]:
        """The windows that a property of the root lists."""
        return [int(w, 16) for w in re.findall(r"0x[0-9a-f]+", self.root(name))]

    def clients(self) -> List[Client]:
        """The windows in the taskbar's order, as a taskbar lists them."""
        listed = subprocess.run(["wmctrl", "-lG"], env=self.x.env(), capture_output=True, text=True,
                                timeout=10).stdout
        found = []
        for wid, x, y, w, h, title in re.findall(r"^(0x[0-9a-f]+)\s+-?\d+\s+(-?\d+)\s+(-?\d+)\s+(\d+)\s+(\d+)\s+\S+\s?(.*)$",
                                                 listed, re.M):
            tree = subprocess.run(["xwininfo", "-tree", "-id", wid], env=self.x.env(), capture_output=True,
                                  text=True, timeout=10).stdout
            parent = re.search(r"Parent window id: (0x[0-9a-f]+)", tree)
            found.append(Client(int(wid, 16), int(x), int(y), int(w), int(h), title,
                                int(parent.group(1), 16) if parent else 0))
        return found

    def active(self) -> int:
        found = self.windows_of("_NET_ACTIVE_WINDOW")
        return found[0] if found else 0

    def on_top(self) -> int:
        """The window at the top of the stack, which covers the others."""
        stacking = self.windows_of("_NET_CLIENT_LIST_STACKING")
        return stacking[-1] if stacking else 0

    def wait_client(self, pattern: str, timeout: float = 20, launched: Optional[Launched] = None,
                    desktop: Optional["Desktop"] = None, other_than: Sequence[Client] = ()) -> Client:
        deadline = time.time() + timeout
        while time.time() < deadline:
            for client in self.clients():
                if re.search(pattern, client.title) and client not in other_than:
                    time.sleep(0.5)  # drawn, and given the keyboard
                    return client
            if launched and launched.exit_file.exists():
                break
            time.sleep(0.1)
        said = [f"no window {pattern!r} came; the window manager lists {self.clients()}"]
        if launched and desktop:
            said += [launched.state(desktop), f"its output: {launched.output()!r}"]
        raise NoWindow("; ".join(said))

    def press(self, client: Client, *keys: str):
        """Asks the window manager to activate the window, as a click on it does, and presses the
        keys."""
        subprocess.run(["xdotool", "windowactivate", "--sync", client.id], env=self.x.env(), capture_output=True,
                       timeout=10)
        time.sleep(0.2)
        self.keys(*keys)

    def keys(self, *keys: str):
        """Presses the keys, which go to the window that has the keyboard."""
        for key in keys:
            subprocess.run(["xdotool", "key", key], env=self.x.env(), check=True, timeout=10)
            time.sleep(0.3)

    def click(self, client: Client):
        """Clicks inside the window, near its top left corner, as a player does."""
        subprocess.run(["xdotool", "mousemove", str(client.x + 40), str(client.y + 40), "click", "1"],
                       env=self.x.env(), check=True, timeout=10)
        time.sleep(0.5)


# What the boxes say, as OCR reads it back (no spaces): the update's own, in Japanese in every
# locale, and the program's own, in Japanese under ja_JP.UTF-8 (the desktop's locale here unless a
# case says otherwise) and in English under C.
CONFIRM = "書き換えてよろしいですか"
FINISHED = "更新が終了しました"
SEVERAL = "複数見つかりました"
NONE_FOUND = "見つかりませんでした"
NOTE = "フィックス"  # the prefix named below the confirmation (プ and ブ look alike to OCR)
NOTE_IN_ENGLISH, SEVERAL_IN_ENGLISH = "Wineprefix:", "Severalcopies"
# SDL draws with the X server's small bitmap fonts, which OCR reads less well.
SDL_CONFIRM, SDL_FINISHED, SDL_SEVERAL = "いですか", "データー", "見つかりました"
