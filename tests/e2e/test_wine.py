"""The table of cases.py with the Windows program under Wine, as a player meets it: the 32-bit
image under 32-bit Wine where this host runs 32-bit code, else the 64-bit build under Wine's 64-bit
loader (the report's header says which, and why). Besides, the native program's SDL boxes under
the same display."""

import re
import subprocess
import time

import pytest

from cases import CASES
from bed import check_case
from plain_prefix import OLD_EXECUTABLE, make_plain_prefix
from support import SetUpError, require_all
from wine_bed import WinePrefix, missing_for_wine, wine_kind


@pytest.fixture(scope="module")
def wine(build):
    kind = wine_kind()
    missing = missing_for_wine(kind)
    if not (build / kind.name / "olvan-update.exe").is_file():
        missing.append(f"the {kind.name} image ({build / kind.name / 'olvan-update.exe'})")
    if missing:
        message = "the tests under Wine need " + ", ".join(missing)
        if require_all():
            pytest.fail(message, pytrace=False)
        pytest.skip(message + " (scripts/test installs them when it runs as root)")
    prefix = WinePrefix(build / "e2e-wine", build, kind)
    try:
        prefix.start()
    except SetUpError as error:
        prefix.stop()
        pytest.fail(str(error), pytrace=False)
    yield prefix
    prefix.stop()


@pytest.mark.parametrize("case", CASES, ids=lambda c: c.id)
def test_case(wine, case):
    check_case(wine, case)


def answer_sdl_boxes(wine, program, env, keys):
    """Runs the native program with the display, pressing each key on the next SDL box; returns
    what went wrong."""
    problems = []
    process = subprocess.Popen([str(program)], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE)
    for key in keys:
        windows = []
        for _ in range(100):
            # SDL names its box in UTF8_STRING, which xdotool's search does not read.
            tree = subprocess.run(["xwininfo", "-root", "-tree"], env=wine.env, capture_output=True,
                                  text=True).stdout
            windows = re.findall(r'^\s*(0x[0-9a-f]+) "Olvan update"', tree, re.M)
            if windows:
                break
            time.sleep(0.1)
        if not windows:
            problems.append(f"{keys}: no SDL box came")
            break
        time.sleep(0.3)
        subprocess.run(["xdotool", "key", "--window", windows[-1], key], env=wine.env, stderr=subprocess.DEVNULL)
        time.sleep(0.5)
    try:
        out, _ = process.communicate(timeout=20)
    except subprocess.TimeoutExpired:
        process.kill()
        out, _ = process.communicate()
    if process.returncode != 0 or out:
        problems.append(f"{keys}: exit code {process.returncode}, printed {out[:60]!r}")
    return problems


def native_prefix(root):
    """A prefix with the game in it, for the native program; its executable."""
    return make_plain_prefix(root) / "drive_c/Games/Olvan/OLVAN.EXE"


def test_native_program_draws_sdl_boxes(wine, build):
    """With a display, the native program's boxes are SDL's, answered like Wine's."""
    executable = native_prefix(wine.work / "native")
    problems = []
    for keys, expected in ((["Escape"], OLD_EXECUTABLE), (["Return", "Return"], wine.expected["OLVAN.PCK"])):
        executable.write_bytes(OLD_EXECUTABLE)
        env = dict(wine.env, WINEPREFIX=str(wine.work / "native"))
        problems += answer_sdl_boxes(wine, build / "olvan-update", env, keys)
        if executable.read_bytes() != expected:
            problems.append(f"after {keys}: the executable is not as expected")
    assert not problems, "\n".join(problems)


def test_native_program_says_in_a_box_how_to_choose_among_several_copies(wine, build):
    """With SDL's boxes, several copies found give one box, and nothing is patched."""
    home = wine.work / "several"
    copies = [native_prefix(home / ".wine"), native_prefix(home / ".local/share/bottles/bottles/Olvan")]
    env = {k: v for k, v in wine.env.items() if k not in ("WINEPREFIX", "XDG_DATA_HOME", "XDG_CONFIG_HOME")}
    env["HOME"] = str(home)
    problems = answer_sdl_boxes(wine, build / "olvan-update", env, ["Return"])
    problems += [f"{copy} was patched" for copy in copies if copy.read_bytes() != OLD_EXECUTABLE]
    assert not problems, "\n".join(problems)


def test_the_image_says_what_it_is(wine):
    """Windows' file properties show the program's name and version, read back as they read them
    (GetFileVersionInfoA, VerQueryValueA), in Japanese."""
    image = "Z:" + str(wine.windows / "olvan-update.exe").replace("/", "\\")
    ran = subprocess.run(wine.player + wine.wine + [str(wine.windows / "version_info.exe"), image], env=wine.env,
                         capture_output=True, timeout=60)
    assert ran.returncode == 0, ran.stderr.decode(errors="replace")
    said = dict(line.split("=", 1) for line in ran.stdout.decode("cp932").splitlines())
    assert said == {"Translation": "0411 932", "Numbers": "1.4.0.0", "FileDescription": "Olvan update",
                    "FileVersion": "1.04", "ProductName": "Olvan update", "ProductVersion": "1.04",
                    "InternalName": "olvan-update", "OriginalFilename": "olvan-update.exe",
                    "Comments": "Ｏｌｖａｎをバージョン1.04に書き換えます"}
