"""The Windows program's beds: WinePrefix, one booted Wine prefix under Xvfb for a test module, the
real image run in it, and its boxes read from Wine's traces and answered with the keys a player
presses; in it, ImmutableGame, the game in a folder that takes no new file (the bed of
way_back_cases.py's table), and StandIn, a stand-in game that runs. Which image runs under which of
Wine's loaders depends on the host (wine_kind)."""

import contextlib
import dataclasses
import os
import re
import shutil
import subprocess
import time
from pathlib import Path
from typing import Callable, Dict, List, Optional, Sequence, Tuple

from bed import VOICE, GamePrefix
from plain_prefix import OLD_LARGE_EXECUTABLE, OLD_VOICE
from support import REPOSITORY, TEXTS, SetUpError, as_player, cannot_run, environment, hand_over, need, step
from user_reg import Value


@dataclasses.dataclass
class WineKind:
    """Which build of the Windows program runs under which of Wine's loaders, and why."""
    name: str  # win32 or win64
    loader: str
    why: str

    def describe(self, build: Path) -> str:
        bits = "32-bit" if self.name == "win32" else "64-bit"
        return (f"under Wine: {build / self.name / 'olvan-update.exe'} ({bits}), with Wine's {bits} "
                f"loader {self.loader}, since {self.why}")


def runs_32bit_code() -> bool:
    return subprocess.run([str(REPOSITORY / "scripts/runs-32bit-code")], capture_output=True).returncode == 0


def wine_kind() -> WineKind:
    """The 32-bit image under 32-bit Wine where this host runs 32-bit code, else the 64-bit build
    under Wine's 64-bit loader; OLVAN_WINE=win64 takes the 64-bit way on any host."""
    wine64 = "/usr/lib/wine/wine64"
    if os.environ.get("OLVAN_WINE") == "win64":
        return WineKind("win64", wine64, "OLVAN_WINE=win64 asks for the 64-bit way")
    if not runs_32bit_code():
        return WineKind("win64", wine64, "this host runs no 32-bit code")
    return WineKind("win32", "wine", "this host runs 32-bit code (OLVAN_WINE=win64 tries the 64-bit way)")


def missing_for_wine(kind: WineKind) -> List[str]:
    """What the tests under Wine need and this machine lacks."""
    missing = [tool for tool in ("wineserver", "Xvfb", "xdotool", "xwininfo", "setpriv") if not shutil.which(tool)]
    if not shutil.which(kind.loader):
        missing.append(kind.loader)
    if kind.name == "win32" and subprocess.run(["dpkg-query", "-W", "wine32:i386"],
                                               capture_output=True).returncode != 0:
        missing.append("wine32:i386")
    if "ja_jp.utf8" not in subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.lower():
        missing.append("the ja_JP.UTF-8 locale")
    return missing


def wine_for_tests(build: Path, *lacking: str) -> WineKind:
    """The Wine that the tests run the Windows image under; where it, the image, or what else the
    caller lacks is missing, the test is skipped, or failed where every test must run."""
    kind = wine_kind()
    missing = missing_for_wine(kind) + list(lacking)
    if not (build / kind.name / "olvan-update.exe").is_file():
        missing.append(f"the {kind.name} image ({build / kind.name / 'olvan-update.exe'})")
    if missing:
        cannot_run("the tests under Wine need " + ", ".join(missing) +
                   " (scripts/test installs them when it runs as root)")
    return kind


@contextlib.contextmanager
def booted(build: Path, folder: str, locale: str = "ja_JP.UTF-8", lacking: Sequence[str] = (),
           ready: Optional[Callable[["WinePrefix"], None]] = None):
    """A WinePrefix in build/folder, booted for a test module and stopped after it. A set-up step
    that fails, ready's check of the booted prefix included, fails the test with the step."""
    import pytest
    prefix = WinePrefix(build / folder, build, wine_for_tests(build, *lacking), locale)
    try:
        prefix.start()
        if ready:
            ready(prefix)
    except SetUpError as error:
        prefix.stop()
        pytest.fail(str(error), pytrace=False)
    except BaseException:
        prefix.stop()
        raise
    try:
        yield prefix
    finally:
        prefix.stop()


# A Japanese font, which Windows links to its own fonts where its language is another, as Wine does
# for a font that its registry names in FontLink\SystemLink; the one that scripts/install-deps
# installs.
JAPANESE_FONT = "ipag.ttf,IPAGothic"
# The fonts of a box, which draw Japanese through the linked one.
LINKED_FONTS = ["Tahoma", "MS Shell Dlg", "MS Shell Dlg 2", "Microsoft Sans Serif", "Segoe UI"]


# The file whose making has hold_open.exe let go of what it holds, as Windows names it.
RELEASE = r"C:\windows\temp\release"


class WinePrefix(GamePrefix):
    """One Wine prefix for the whole run, under Xvfb, with the game installed afresh per case, in a
    locale whose ANSI code page Wine takes (Japanese, unless another is given). The boxes are read
    from Wine's traces: the relay trace of MessageBoxA or MessageBoxW gives the owner, caption,
    style and answer; the msgbox trace gives the text as the box shows it, in Unicode, which proves
    the code page 932 conversion. Each box is answered with the keys a player would press."""

    def __init__(self, work: Path, build: Path, kind: WineKind, locale: str = "ja_JP.UTF-8"):
        super().__init__(work, build)
        self.kind = kind
        self.locale = locale
        self.is_wine = True
        self.windows = build / kind.name
        self.wine = [kind.loader]
        self.display = None
        self.xvfb = None
        self.env = environment()
        self.runs = 0
        self.holder = None  # hold_open.exe while it holds something (run_image)
        self.holder_said = ""
        self.log = work / "setup.log"
        # Run as root, Wine writes even to a read-only file. A player is no root, and neither is
        # Wine here: the prefix belongs to the player, and Wine runs as the player.
        self.player = as_player()

    def start(self):
        shutil.rmtree(self.work, ignore_errors=True)
        self.root.mkdir(parents=True)
        (self.work / "home").mkdir()
        for number in range(90, 140):
            if not Path(f"/tmp/.X{number}-lock").exists():
                self.display = f":{number}"
                break
        else:
            raise SetUpError("starting Xvfb: no free display number from :90 to :139")
        self.xvfb = subprocess.Popen(["Xvfb", self.display, "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                                     stdout=subprocess.DEVNULL, stderr=open(self.work / "xvfb.log", "wb"))
        self.env.update(HOME=str(self.work / "home"), WINEPREFIX=str(self.root), WINEARCH=self.kind.name,
                        LC_ALL=self.locale, LANG=self.locale, DISPLAY=self.display, WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree=;mshtml=")
        if self.kind.name == "win64":
            self.env["WINELOADER"] = self.kind.loader
        for _ in range(100):
            if self.xvfb.poll() is not None:
                raise SetUpError(f"starting Xvfb on {self.display} failed; see {self.work / 'xvfb.log'}")
            if subprocess.run(["xdotool", "getdisplaygeometry"], env=self.env, capture_output=True).returncode == 0:
                break
            time.sleep(0.1)
        else:
            raise SetUpError(f"starting Xvfb: {self.display} did not answer within 10 s")
        self.hand_over(self.work)
        started = time.time()
        step("booting the prefix (wineboot -i)", self.player + self.wine + ["wineboot", "-i"], self.log, env=self.env)
        # Wine's own programs keep running after wineboot and would hold a captured pipe open.
        step("waiting for wineserver", self.player + ["wineserver", "-w"], self.log, env=self.env)
        if not (self.root / "dosdevices/c:").exists():
            raise SetUpError(f"booting the prefix made no drive C: in {self.root}; see {self.log}")
        self.reg("tracing the message boxes (a registry value of Wine's)", "add", r"HKCU\Software\Wine\Debug", "/v",
                 "RelayInclude", "/t", "REG_SZ", "/d", "user32.MessageBoxA;user32.MessageBoxW", "/f")
        if not self.locale.startswith("ja"):
            for font in LINKED_FONTS:
                self.reg(f"linking a Japanese font to {font}", "add",
                         r"HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink", "/v", font,
                         "/t", "REG_MULTI_SZ", "/d", JAPANESE_FONT, "/f")
        print(f"prefix ready in {time.time() - started:.1f} s", flush=True)
        self.keep_drives()
        self.expand_records()

    def stop(self):
        self.unmount()
        subprocess.run(self.player + ["wineserver", "-k"], env=self.env, capture_output=True)
        if self.xvfb:
            self.xvfb.terminate()
            self.xvfb.wait()

    def drives_changed(self):
        # wineserver keeps the drives it has seen until it ends.
        step("ending wineserver, for the drives to be read again", self.player + ["wineserver", "-k"],
             self.log, env=self.env)
        subprocess.run(self.player + ["wineserver", "-w"], env=self.env, capture_output=True)

    def reg(self, what, *args):
        step(what, self.player + self.wine + ["reg", *args], self.log, env=self.env)

    def hand_over(self, path: Path):
        hand_over(path)

    def native_env(self, **settings: str) -> Dict[str, str]:
        """The environment of the native program run by the player on this prefix's home: no
        display and no prefix named, in the C locale, with settings."""
        return environment(self.env, HOME=str(self.work / "home"), **settings)

    def way_backs(self) -> List[Path]:
        return self.state_files("way-back-*")

    def state_folder(self) -> Optional[Path]:
        """The Windows program's folder of state files, in the local application data of the user
        that Wine runs as; None before Wine has made that user's folder."""
        local = [p for p in self.drive_c.glob("users/*/AppData/Local") if p.parent.parent.name != "Public"]
        return local[0] / "olvan-update" if local else None

    def state_files(self, pattern: str) -> List[Path]:
        """The Windows program's state files of a pattern, in its folder."""
        folder = self.state_folder()
        return list(folder.glob(f"{pattern}.tmp")) if folder else []

    def release(self) -> Path:
        """The file whose making has hold_open.exe let go (RELEASE)."""
        return self.drive_c / "windows/temp/release"

    def set_value(self, value: Optional[Value]):
        """Through a registry file that reg.exe imports, in UTF-16: it takes values of any size."""
        lines = ["Windows Registry Editor Version 5.00", "", r"[-HKEY_CURRENT_USER\Software\Brenmo]", ""]
        if value is not None:
            if value.kind == "REG_SZ":
                data = '"' + value.data.replace("\\", "\\\\").replace('"', '\\"') + '"'
            elif value.kind == "REG_DWORD":
                data = f"dword:{value.data:08x}"
            else:
                raw = value.data if value.kind == "REG_BINARY" else (value.data + "\0").encode("utf-16-le")
                data = ("hex:" if value.kind == "REG_BINARY" else "hex(2):") + ",".join(f"{b:02x}" for b in raw)
            lines += [r"[HKEY_CURRENT_USER\Software\Brenmo\Olvan]", f'"DataDir"={data}', ""]
        file = self.work / "value.reg"
        file.write_bytes(b"\xff\xfe" + "\r\n".join(lines).encode("utf-16-le"))
        self.hand_over(file)
        self.reg("importing the registry value", "import", "Z:" + str(file).replace("/", "\\"))

    def own_text(self, name: str) -> str:
        return TEXTS[{"damaged": "DamagedText", "running": "GameRunningText"}[name]]

    def run(self, case, on_box: Optional[Callable[[int, str], None]] = None):
        program = self.windows / (f"variants/olvan-update-{case.variant}.exe" if case.variant else "olvan-update.exe")
        program = self.as_damaged(program, case)

        def before_key(index: int, window: str):
            if index == case.release_at:
                self.let_go()
            if on_box:
                on_box(index, window)
        boxes, exit_code = self.run_image(program, case.args, case.keys, case.hold, before_key,
                                          self.start_folder(case))
        if any(owner != 0 for owner, *_ in boxes):
            return [("a box with an owner window",)], exit_code
        return [(caption, STYLE_BUTTONS.get(style, hex(style)), text, ANSWERS.get(answer, answer))
                for _, caption, style, text, answer in boxes], exit_code

    def run_image(self, program: Path, args: List[str], keys: List[str], hold: Optional[Tuple[str, ...]] = None,
                  on_box: Optional[Callable[[int, str], None]] = None, cwd: Optional[Path] = None,
                  under: Sequence[str] = ()):
        """Runs the image from cwd (drive C: where none), pressing keys[i] (Return where none) on
        the i-th box, after on_box(i, its window) where given, while hold_open.exe does what hold
        says (see helpers/hold_open.c); returns the boxes, each as (owner, caption, style, text,
        answer), a text that the trace cuts short read whole from its box, and the exit code. What
        hold_open said last is kept as holder_said. under is a command that runs Wine (strace,
        say)."""
        self.holder = None
        if hold:
            self.release().unlink(missing_ok=True)
            until = [RELEASE] if hold[0] == "file" else []
            self.holder = subprocess.Popen(
                self.player + self.wine + [str(self.windows / "hold_open.exe"), *hold, *until], env=self.env,
                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
            if self.holder.stdout.readline().strip() != b"held":
                raise SetUpError(f"hold_open.exe {' '.join(hold)} failed")
        self.runs += 1
        trace_path = self.work / f"trace-{self.runs}.txt"
        whole = {}  # the texts that the trace cuts short, read from their boxes, by the box's index
        env = dict(self.env, WINEDEBUG="trace+msgbox,+relay")
        with open(trace_path, "wb") as trace:
            process = subprocess.Popen([*under] + self.player + self.wine + [str(program), *args], env=env,
                                       stdout=subprocess.DEVNULL, stderr=trace, stdin=subprocess.DEVNULL,
                                       cwd=cwd or self.drive_c)
            answered, sent_at, deadline = 0, 0.0, time.time() + 60
            while process.poll() is None and time.time() < deadline:
                text = trace_path.read_bytes().decode("utf-8", "replace")
                calls = len(CALL.findall(text))
                returns = len(RET.findall(text))
                if calls > returns and (answered == calls - 1 or time.time() - sent_at > 3):
                    # The box is up: find its window by its caption and press the key.
                    caption = caption_of(CALL.findall(text)[-1])
                    windows = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                              "^" + re.escape(caption) + "$"],
                                             env=self.env, capture_output=True, text=True).stdout.split()
                    if windows:
                        time.sleep(0.2)
                        if answered < calls:
                            inits = INIT.findall(trace_path.read_bytes().decode("utf-8", "replace"))
                            if len(inits) >= calls and inits[calls - 1][1]:
                                whole[calls - 1] = self.box_text()
                            if on_box:
                                on_box(calls - 1, windows[-1])
                        key = keys[calls - 1] if calls - 1 < len(keys) else "Return"
                        subprocess.run(["xdotool", "key", "--window", windows[-1], *key.split()], env=self.env,
                                       stderr=subprocess.DEVNULL)
                        answered, sent_at = calls, time.time()
                time.sleep(0.1)
            if process.poll() is None:
                process.kill()
                process.wait()
        self.let_go()
        return parse_wine_boxes(trace_path.read_bytes().decode("utf-8", "replace"), whole), process.returncode

    def box_text(self) -> str:
        """The whole text of the box on the screen, as its text control holds it (box_text.exe), its
        lines broken as Windows breaks them."""
        said = subprocess.run(self.player + self.wine + [str(self.windows / "box_text.exe")], env=self.env,
                              capture_output=True, timeout=60)
        return said.stdout.decode().replace("\r\n", "\n")

    def let_go(self):
        """Has the program that hold_open.exe stands for let go of what it holds, and end; what it
        said last is kept as holder_said."""
        if self.holder:
            self.release().write_bytes(b"")
            self.holder_said = self.holder.communicate(timeout=30)[0].decode().strip()
            self.holder = None


class ImmutableGame:
    """The game installed afresh in a folder made immutable (chattr +i), so that no file may be made
    in it or removed, but its files may be written: its executable is written in place, its way back
    kept in the Windows program's folder of state files. large: the executable as large as the
    game's, which a write in place copies in many pieces. Also the bed of way_back_cases.py's
    table."""

    def __init__(self, wine: WinePrefix, large: bool = True):
        need("chattr")
        self.wine = wine
        wine.fresh_drive()
        self.game = wine.install()
        self.exe = (self.game / "OLVAN.EXE").resolve()
        self.old = self.exe.read_bytes()
        if large:
            self.old = OLD_LARGE_EXECUTABLE
            self.exe.write_bytes(self.old)
        self.new = wine.expected["OLVAN.PCK"]
        wine.hand_over(wine.drive_c)
        subprocess.run(["chattr", "+i", str(self.game)], check=True)
        # The file's path as the program names it, in its way back and in its boxes.
        self.windows_path = "C:\\Games\\Olvan\\OLVAN.EXE"

    def close(self):
        subprocess.run(["chattr", "-i", str(self.game)], check=True)
        for path in self.set_aside():
            path.unlink()

    def __enter__(self) -> "ImmutableGame":
        return self

    def __exit__(self, *_):
        self.close()

    @contextlib.contextmanager
    def folder_open(self):
        subprocess.run(["chattr", "-i", str(self.game)], check=True)
        try:
            yield
        finally:
            subprocess.run(["chattr", "+i", str(self.game)], check=True)

    def killed_in_write(self):
        """A run killed at its first write into the executable (strace)."""
        self.wine.run_image(self.wine.windows / "olvan-update.exe", [], [],
                            under=["strace", "-f", "-qq", "-o", "/dev/null", "-P", str(self.exe), "-e",
                                   "trace=pwrite64,write", "-e", "inject=pwrite64,write:signal=KILL:when=1"])

    def way_backs(self) -> List[Path]:
        return self.wine.way_backs()

    def set_aside(self) -> List[Path]:
        return self.wine.state_files("set-aside-*")

    def next_run(self) -> List[Tuple[str, str]]:
        # Escape closes a box that tells, as OK does, and cancels the confirmation.
        shown, _ = self.wine.run_image(self.wine.windows / "olvan-update.exe", [], ["Escape"] * 3)
        return [(caption, text) for _, caption, _, text, _ in shown]

    def put_back_text(self) -> str:
        return TEXTS["PutBackText"] + "\n\n" + self.windows_path

    def torn_text(self) -> str:
        return TEXTS["TornText"] + "\n\n" + self.windows_path

    def confirm_text(self) -> str:
        return TEXTS["ConfirmText"]


class StandIn:
    """A stand-in game (helpers/hold_open.c), installed as the game's executable and running under
    Wine until it is closed."""

    def __init__(self, wine: WinePrefix):
        self.wine = wine
        wine.fresh_drive()
        game = wine.install()
        self.executable = game / "OLVAN.EXE"
        shutil.copyfile(wine.windows / "hold_open.exe", self.executable)
        self.image = self.executable.read_bytes()
        wine.hand_over(wine.drive_c)
        wine.release().unlink(missing_ok=True)
        # The registry reaches user.reg, which the native program reads, as wineserver ends.
        subprocess.run(wine.player + ["wineserver", "-w"], env=wine.env, capture_output=True, timeout=120)
        self.process = subprocess.Popen(wine.player + wine.wine + [r"C:\Games\Olvan\OLVAN.EXE", "game", RELEASE],
                                        env=wine.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                        stdin=subprocess.DEVNULL)
        if self.process.stdout.readline().strip() != b"running":
            raise SetUpError("the stand-in game did not start")

    def close(self):
        """As the player closes the game."""
        if self.process.poll() is None:
            self.wine.release().write_bytes(b"")
            self.process.communicate(timeout=30)

    def untouched(self) -> bool:
        return self.executable.read_bytes() == self.image and \
            (self.executable.parent / VOICE).read_bytes() == OLD_VOICE


# MB_OK; MB_OK | MB_ICONERROR; MB_OKCANCEL | MB_ICONQUESTION; MB_RETRYCANCEL | MB_ICONEXCLAMATION
STYLE_BUTTONS = {0x00: "OK", 0x10: "OK", 0x21: "OK Cancel", 0x35: "Retry Cancel"}
ANSWERS = {1: "OK", 2: "Cancel", 4: "Retry"}  # IDOK, IDCANCEL, IDRETRY

# Wine cuts a long string of the relay trace short and marks it with "...". The pointers are 8 or
# 16 hex digits long, as the image is 32-bit or 64-bit. A call of MessageBoxA shows its strings as
# bytes, one of MessageBoxW as L"..." in UTF-16.
CALL = re.compile(r'Call user32\.MessageBox([AW])\(([0-9a-f]+),[0-9a-f]+ (?:L?"(?:[^"\\]|\\.)*"(?:\.\.\.)?|[0-9a-f]+),'
                  r'[0-9a-f]+ L?"((?:[^"\\]|\\.)*)",([0-9a-f]+)\)')
INIT = re.compile(r'MSGBOX_OnInit L"((?:[^"\\]|\\.)*)"(\.\.\.)?')  # cut short where "..." follows
RET = re.compile(r"Ret  user32\.MessageBox[AW]\(\) retval=([0-9a-f]+)")


def caption_of(call: tuple) -> str:
    """The caption of a call that CALL found: (which call, owner, caption, style)."""
    return decode_a(call[2]) if call[0] == "A" else decode_w(call[2])


def decode_a(s: str) -> str:
    """A string of the relay trace: ASCII, with C escapes and \\x escapes of bytes (code page 932)."""
    out = bytearray()
    i = 0
    while i < len(s):
        if s[i] == "\\" and i + 1 < len(s):
            c = s[i + 1]
            if c == "x":
                out.append(int(s[i + 2:i + 4], 16))
                i += 4
                continue
            out += {"n": b"\n", "r": b"\r", "t": b"\t"}.get(c, c.encode())
            i += 2
            continue
        out += s[i].encode()
        i += 1
    return out.decode("cp932")


def decode_w(s: str) -> str:
    """A string of the msgbox trace: Unicode, with \\XXXX escapes of UTF-16 units."""
    out, i = [], 0
    while i < len(s):
        if s[i] == "\\" and i + 1 < len(s):
            c = s[i + 1]
            if c in "nrt\\\"":
                out.append({"n": "\n", "r": "\r", "t": "\t"}.get(c, c))
                i += 2
            else:
                out.append(chr(int(s[i + 1:i + 5], 16)))
                i += 5
            continue
        out.append(s[i])
        i += 1
    return "".join(out)


def parse_wine_boxes(trace: str, whole: Optional[dict] = None) -> list:
    """The boxes in the order they came: owner, caption, style, text, answer; a text that the trace
    cuts short as whole gives it, by the box's index."""
    boxes, current = [], None
    for line in trace.splitlines():
        if (m := CALL.search(line)):
            current = [int(m.group(2), 16), caption_of(m.groups()), int(m.group(4), 16), None, None]
            boxes.append(current)
        elif (m := INIT.search(line)) and current is not None and current[3] is None:
            current[3] = (whole or {}).get(len(boxes) - 1) or decode_w(m.group(1))
        elif (m := RET.search(line)) and current is not None:
            current[4] = int(m.group(1), 16)
    return [tuple(b) for b in boxes]


if __name__ == "__main__":
    # scripts/test says which Windows image the tests run under Wine, and why.
    import sys
    print("The Windows program runs " + wine_kind().describe(Path(sys.argv[1])))
