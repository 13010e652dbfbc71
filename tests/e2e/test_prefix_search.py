"""Where the native program finds the game's prefix by itself: a table of fake homes laid out as
each launcher lays them out (homes.py). The home is a Japanese user's, so that every path in
those files is past ASCII, as PyYAML escapes it. Besides, copies that mislead: a prefix reached
twice, one Steam app's prefix in two libraries, a copy whose game folder is gone, broken files,
and more copies than fit on one screen; and whatever stands where the search reads a file (a FIFO,
a file nested or grown past what any launcher writes, one rewritten while it is read), which holds
the search up no more than a file that is not there."""

import dataclasses
import json
import os
import threading
import time
from pathlib import Path
from typing import Callable, Dict, List, Tuple

import pytest
import yaml

from homes import (LONG, MENU_FOLDER, bottle_elsewhere, bottles_custom_path, desktop_entry, faugus,
                   heroic_game_settings, heroic_prefix_folder, heroic_proton_prefix, home_prefix, lutris,
                   lutris_without_prefix, menu_entry, one_app_in_two_libraries, prefix, prefix_on_d,
                   registry_alone, steam_at, steam_library, steam_library_in_another_case, umu, write)
from native_bed import run_command
from plain_prefix import OLD_EXECUTABLE, make_plain_prefix, patched
from support import TEXTS

# -- copies that mislead --------------------------------------------------------------------------

def reached_twice(home: Path):
    prefix(home / ".local/share/wineprefixes/olvan")
    (home / ".wine").symlink_to(home / ".local/share/wineprefixes/olvan")


def stale_beside_whole(home: Path):
    prefix(home / ".wine")
    stale = prefix(home / ".local/share/wineprefixes/olvan")
    (stale / "drive_c/Games/Olvan/OLVAN.EXE").unlink()


def only_stale(home: Path):
    stale = prefix(home / ".wine")
    (stale / "drive_c/Games/Olvan/OLVAN.EXE").unlink()


def trail_byte_beside_stale(folder: str):
    """A copy whose install folder ends in a character with the trail byte 0x5C (and a backslash,
    where folder has one), beside a copy whose game folder is gone: the search looks for the
    executable where the update does, and keeps the first copy only."""
    def make(home: Path):
        make_plain_prefix(home / ".wine", "C:\\Games\\" + folder, below="Games/" + folder.rstrip("\\"))
        stale = prefix(home / ".local/share/wineprefixes/olvan")
        (stale / "drive_c/Games/Olvan/OLVAN.EXE").unlink()
    return make


def broken_launcher_files(home: Path):
    prefix(home / ".wine")
    write(home / ".local/share/Steam/steamapps/libraryfolders.vdf", b'"libraryfolders" { "1" { "path" "\xff')
    write(home / ".local/share/Steam/config/libraryfolders.vdf", b"\x00\x00binary\x08")
    write(home / ".local/share/lutris/games/broken.yml", b"game: [\x00\xfe\n  prefix: '/no/closing/quote\n")
    (home / ".local/share/lutris/games/folder.yml").mkdir()
    (home / ".local/share/lutris/games/dangling.yml").symlink_to(home / "nowhere")
    write(home / ".local/share/bottles/data.yml", "custom_bottles_path: [not, a, path")
    write(home / ".config/heroic/GamesConfig/broken.json", '{"a": {"winePrefix": "\\ud800", "winePrefix": ')
    write(home / ".config/heroic/config.json", b"\x00\x01 not json")
    write(home / ".local/share/faugus-launcher/games.json", "[{")
    write(home / ".local/share/bottles/bottles/notaprefix", "a file, not a folder")
    make_plain_prefix(home / ".local/share/bottles/bottles/Other", game=False)
    write(home / ".PlayOnLinux/wineprefix/Empty/user.reg", "WINE REGISTRY Version 2\n")


@dataclasses.dataclass
class Home:
    name: str
    make: Callable[[Path], None]
    found: List[str]  # the prefixes found, below home, in order
    env: Dict[str, str] = dataclasses.field(default_factory=dict)  # "{home}" stands for home
    folders: Tuple[str, ...] = (r"C:\Games\Olvan", r"D:\Olvan")  # the install folders that --list may show
    below: str = "Games/Olvan"  # where the game is, below drive_c
    described: str = ""  # the launcher and the game's name there, as the terminal names the one copy


STEAM_PFX = "steamapps/compatdata/4242/pfx"

# How the terminal names a copy's launcher and its name there (in English: the program run from
# the build folder finds no catalogue).
MENU = "Wine's menu"
HOME = "home"

HOMES = [
    Home("wine", lambda h: prefix(h / ".wine"), [".wine"], described="Wine"),
    Home("winetricks", lambda h: prefix(h / ".local/share/wineprefixes/olvan"), [".local/share/wineprefixes/olvan"],
         described="winetricks: olvan"),
    Home("winetricks below XDG_DATA_HOME",
         lambda h: (prefix(h / "data/wineprefixes/olvan"), prefix(h / ".local/share/wineprefixes/elsewhere")),
         ["data/wineprefixes/olvan"], {"XDG_DATA_HOME": "{home}/data"}, described="winetricks: olvan"),
    Home("winetricks' WINE_PREFIXES", lambda h: prefix(h / "my prefixes/olvan"), ["my prefixes/olvan"],
         {"WINE_PREFIXES": "{home}/my prefixes"}, described="winetricks: olvan"),

    Home("steam", steam_at(".local/share/Steam"), [".local/share/Steam/" + STEAM_PFX], described="Steam: Olvan"),
    Home("steam through its link in .steam",
         lambda h: (steam_at("SteamRoot")(h), (h / ".steam").mkdir(), (h / ".steam/steam").symlink_to(h / "SteamRoot")),
         ["SteamRoot/" + STEAM_PFX], described="Steam: Olvan"),
    Home("steam's debian installation", steam_at(".steam/debian-installation"),
         [".steam/debian-installation/" + STEAM_PFX], described="Steam: Olvan"),
    Home("the steam beta", steam_at(".local/share/SteamBeta"), [".local/share/SteamBeta/" + STEAM_PFX],
         described="Steam: Olvan"),
    Home("steam's flatpak", steam_at(".var/app/com.valvesoftware.Steam/data/Steam"),
         [".var/app/com.valvesoftware.Steam/data/Steam/" + STEAM_PFX], described="Steam: Olvan"),
    Home("steam's flatpak without its data link", steam_at(".var/app/com.valvesoftware.Steam/.local/share/Steam"),
         [".var/app/com.valvesoftware.Steam/.local/share/Steam/" + STEAM_PFX], described="Steam: Olvan"),
    Home("steam's snap", steam_at("snap/steam/common/.local/share/Steam"),
         ["snap/steam/common/.local/share/Steam/" + STEAM_PFX], described="Steam: Olvan"),
    Home("steam's snap in its hidden folder", steam_at(".snap/data/steam/common/.local/share/Steam"),
         [".snap/data/steam/common/.local/share/Steam/" + STEAM_PFX], described="Steam: Olvan"),
    Home("SteamApps in capitals in steam's own folder", steam_at(".local/share/Steam", "SteamApps"),
         [".local/share/Steam/SteamApps/compatdata/4242/pfx"], described="Steam: Olvan"),
    Home("a steam app without its manifest", steam_at(".local/share/Steam", manifest=False),
         [".local/share/Steam/" + STEAM_PFX], described="Steam"),
    Home("a steam library in libraryfolders.vdf", steam_library(), ["disk/SteamLibrary/" + STEAM_PFX],
         described="Steam"),
    Home("a steam library in the older form", steam_library(old_form=True), ["disk/SteamLibrary/" + STEAM_PFX],
         described="Steam"),
    Home("a steam library named only in config", steam_library("config"), ["disk/SteamLibrary/" + STEAM_PFX],
         described="Steam"),
    Home("SteamApps in capitals in a library",
         lambda h: (steam_library()(h), (h / "disk/SteamLibrary/steamapps").rename(h / "disk/SteamLibrary/SteamApps")),
         ["disk/SteamLibrary/SteamApps/compatdata/4242/pfx"], described="Steam"),
    Home("a steam library whose case differs on disk", steam_library_in_another_case,
         ["Disk/steamlibrary/" + STEAM_PFX], described="Steam"),
    Home("one app in two libraries: the library that holds it", one_app_in_two_libraries("a", "b"),
         ["a/" + STEAM_PFX], described="Steam: オルヴァン"),
    Home("one app in two libraries, held by neither: the one used last", one_app_in_two_libraries("", "b"),
         ["b/" + STEAM_PFX], described="Steam"),

    Home("lutris in its configuration", lutris(".config/lutris/games"), ["Games/olvan"], described="Lutris: olvan"),
    Home("lutris in its data", lutris(".local/share/lutris/games"), ["Games/olvan"], described="Lutris: olvan"),
    Home("lutris below XDG_CONFIG_HOME", lutris("conf/lutris/games"), ["Games/olvan"],
         {"XDG_CONFIG_HOME": "{home}/conf"}, described="Lutris: olvan"),
    Home("lutris's flatpak", lutris(".var/app/net.lutris.Lutris/data/lutris/games"), ["Games/olvan"],
         described="Lutris: olvan"),
    Home("lutris's flatpak in its configuration", lutris(".var/app/net.lutris.Lutris/config/lutris/games"),
         ["Games/olvan"], described="Lutris: olvan"),
    Home("lutris, a long path folded over lines", lutris(".local/share/lutris/games", f"Games/{LONG}/prefix"),
         [f"Games/{LONG}/prefix"], described="Lutris: olvan"),
    Home("lutris without a prefix, the executable in it",
         lutris_without_prefix("", "drive_c/Games/Olvan/OLVAN.EXE"), ["Games/olvan"], described="Lutris: olvan"),
    Home("lutris without a prefix, the prefix in pfx beside the game",
         lutris_without_prefix("pfx", "game files/olvan.exe"), ["Games/olvan/pfx"], described="Lutris: olvan"),

    Home("bottles", lambda h: prefix(h / ".local/share/bottles/bottles/Olvan"), [".local/share/bottles/bottles/Olvan"],
         described="Bottles: Olvan"),
    Home("bottles' flatpak", lambda h: prefix(h / ".var/app/com.usebottles.bottles/data/bottles/bottles/Olvan"),
         [".var/app/com.usebottles.bottles/data/bottles/bottles/Olvan"], described="Bottles: Olvan"),
    Home("bottles' custom_bottles_path", bottles_custom_path, ["mnt/bottles/Olvan"], described="Bottles: Olvan"),
    Home("a bottle kept elsewhere, named in its bottle.yml", bottle_elsewhere, [f"Games/{LONG}/Olvan"],
         described="Bottles: オルヴァン 1.03"),

    Home("heroic's folder of prefixes", lambda h: prefix(h / "Games/Heroic/Prefixes/default/Olvan"),
         ["Games/Heroic/Prefixes/default/Olvan"], described="Heroic: Olvan"),
    Home("heroic's game settings", heroic_game_settings, ["Heroic prefixes/Olvan"], described="Heroic: olvan"),
    Home("heroic's flatpak, a proton prefix", heroic_proton_prefix, ["proton/Olvan/pfx"], described="Heroic: olvan"),
    Home("heroic's defaultWinePrefixDir", heroic_prefix_folder, ["Heroic/Olvan"], described="Heroic: Olvan"),

    Home("umu-launcher", umu, ["Games/umu/umu-4242"], described="umu-launcher: umu-4242"),
    Home("faugus launcher's games.json", faugus(".local/share", True), ["faugus prefixes/olvan"],
         described="Faugus Launcher: オルヴァン"),
    Home("faugus launcher's games.json of before", faugus(".config", False), ["faugus prefixes/olvan"],
         described="Faugus Launcher: オルヴァン"),
    Home("faugus launcher's folder", lambda h: prefix(h / "Faugus/olvan"), ["Faugus/olvan"],
         described="Faugus Launcher: olvan"),
    Home("faugus launcher's folder of before", lambda h: prefix(h / ".config/faugus-launcher/prefixes/olvan"),
         [".config/faugus-launcher/prefixes/olvan"], described="Faugus Launcher: olvan"),
    Home("crossover", lambda h: prefix(h / ".cxoffice/Olvan"), [".cxoffice/Olvan"], described="CrossOver: Olvan"),
    Home("playonlinux", lambda h: prefix(h / ".PlayOnLinux/wineprefix/Olvan"), [".PlayOnLinux/wineprefix/Olvan"],
         described="PlayOnLinux: Olvan"),

    # What no launcher lists: the prefixes that entries of Wine's menu builder name, and the
    # prefixes in the home.
    Home("a prefix named only by its start menu entry", menu_entry(MENU_FOLDER, "Games/my prefixes/olvan 表ソ"),
         ["Games/my prefixes/olvan 表ソ"], described=f"{MENU}: Olvan"),
    Home("a prefix named by an entry of an older wine", menu_entry(MENU_FOLDER, "Games/olvan", old_wine=True),
         ["Games/olvan"], described=f"{MENU}: Olvan"),
    Home("a prefix named by an entry on the desktop of user-dirs.dirs", desktop_entry("$HOME/デスクトップ"),
         ["Games/olvan"], described=f"{MENU}: Olvan"),
    Home("a prefix named by an entry on a desktop named by its absolute path", desktop_entry("{home}/机の上"),
         ["Games/olvan"], described=f"{MENU}: Olvan"),
    Home("a prefix named by an entry on the desktop without user-dirs.dirs", desktop_entry(None),
         ["Games/olvan"], described=f"{MENU}: Olvan"),
    Home("~/.wine32", lambda h: home_prefix(h / ".wine32"), [".wine32"], described=f"{HOME}: .wine32"),
    Home("~/.wine-olvan, named by its menu entry too",
         lambda h: (home_prefix(h / ".wine-olvan"), menu_entry(MENU_FOLDER, ".wine-olvan")(h)),
         [".wine-olvan"], described=f"{MENU}: Olvan"),
    Home("a folder of the home that is no prefix", lambda h: (registry_alone(h / "notes"), prefix(h / ".wine")),
         [".wine"], described="Wine"),

    Home("one prefix reached through two paths", reached_twice, [".local/share/wineprefixes/olvan"], described="Wine"),
    Home("two copies", lambda h: (prefix(h / ".wine"), prefix_on_d(h / ".local/share/bottles/bottles/Olvan")),
         [".local/share/bottles/bottles/Olvan", ".wine"]),
    Home("a copy whose game folder is gone beside a whole one", stale_beside_whole, [".wine"], described="Wine"),
    Home("only a copy whose game folder is gone", only_stale, [".wine"]),
    Home("none", lambda h: (make_plain_prefix(h / ".wine", game=False),
                            (h / ".local/share/wineprefixes/empty").mkdir(parents=True)), []),
    Home("broken launcher files", broken_launcher_files, [".wine"], described="Wine"),
    Home("a folder ending in 表 beside a stale copy", trail_byte_beside_stale("オルヴァン表"), [".wine"],
         folders=("C:\\Games\\オルヴァン表",), below="Games/オルヴァン表", described="Wine"),
    Home("a folder ending in ソ and a backslash beside a stale copy", trail_byte_beside_stale("オルヴァンソ\\"),
         [".wine"], folders=("C:\\Games\\オルヴァンソ\\",), below="Games/オルヴァンソ", described="Wine"),
]


@pytest.fixture
def home(tmp_path) -> Path:
    # A Japanese user's home: every path below it is past ASCII.
    home = tmp_path / "ユーザー"
    home.mkdir()
    return home.resolve()


@pytest.mark.parametrize("layout", HOMES, ids=lambda h: h.name.replace(" ", "-").replace("'", ""))
def test_finds_the_copy_where_the_launcher_keeps_it(build, home, layout):
    layout.make(home)
    listed = run_command(build / "olvan-update", home, ["--list"], env=layout.env)
    assert listed.returncode == 0, listed.stderr
    lines = listed.stdout.decode().splitlines()
    assert [line.split("\t")[0] for line in lines] == [str(home / f) for f in layout.found]
    for line in lines:
        assert line.split("\t")[1] in layout.folders
    executables = [home / f / "drive_c" / layout.below / "OLVAN.EXE" for f in layout.found]
    assert not any(patched(home / f, layout.below) for f, exe in zip(layout.found, executables) if exe.exists()), \
        "--list patches nothing"

    if len(layout.found) == 1 and executables[0].exists():
        # The one found is patched, and named below the confirmation, with its launcher.
        ran = run_command(build / "olvan-update", home, answers="\n\n\n", env=layout.env)
        out = ran.stdout.decode()
        assert ran.returncode == 0
        assert out.startswith(f"=== {TEXTS['AppCaption']} ===\n{TEXTS['ConfirmText']}\n\n"
                              f"Wine prefix: {home / layout.found[0]} ({layout.described})\n[OK] [Cancel]\n"), out
        assert patched(home / layout.found[0], layout.below)
    if not layout.found:
        ran = run_command(build / "olvan-update", home, answers="\n", env=layout.env)
        assert NONE_FOUND in ran.stdout.decode() and ran.returncode == 0


def test_lists_and_offers_every_copy(build, home):
    """More copies than fit on one screen: each is listed, and each can be chosen."""
    copies = [prefix(home / f".local/share/wineprefixes/olvan-{i:02}") for i in range(40)]
    listed = run_command(build / "olvan-update", home, ["--list"])
    assert [line.split("\t")[0] for line in listed.stdout.decode().splitlines()] == [str(c) for c in copies]
    ran = run_command(build / "olvan-update", home, answers="37\n\n\n")
    out = ran.stdout.decode()
    assert f"37. {copies[36]}  (winetricks: olvan-36, C:\\Games\\Olvan)\n" in out and f"40. {copies[39]}" in out, out
    assert "[39] [40] [Cancel]\n-> 37\n" in out, out
    assert [patched(c) for c in copies] == [i == 36 for i in range(40)]


def test_asks_which_of_several_to_patch(build, home):
    first = prefix_on_d(home / ".local/share/bottles/bottles/Olvan")
    second = prefix(home / ".wine")
    for answers in ("", "c\n", "cancel\n", "9\nx\nc\n"):
        ran = run_command(build / "olvan-update", home, answers=answers)
        assert ran.returncode == 0
        assert not patched(first) and not patched(second), repr(answers)
    # Return takes the first row, as it takes the highlighted one of a window's list; the
    # confirmation that follows is cancelled.
    ran = run_command(build / "olvan-update", home, answers="\nc\n")
    assert "[1] [2] [Cancel]\n-> 1\n" in ran.stdout.decode() and not patched(first)
    ran = run_command(build / "olvan-update", home, answers="\n\n\n")
    assert patched(first) and not patched(second)
    (first / "drive_c/Games/Olvan/OLVAN.EXE").write_bytes(OLD_EXECUTABLE)
    ran = run_command(build / "olvan-update", home, answers="3\n2\n\n\n")
    out = ran.stdout.decode()
    assert out.startswith(f"=== {TEXTS['AppCaption']} ===\nSeveral copies of Olvan were found.\nType the number of the one to update.\n"
                          f"1. {first}  (Bottles: Olvan, D:\\Olvan)\n2. {second}  (Wine, C:\\Games\\Olvan)\n"
                          "[1] [2] [Cancel]\n[1] [2] [Cancel]\n-> 2\n\n"), out
    assert patched(second) and not patched(first)


# What the program says where it finds no copy, and where a folder chosen is in no prefix.
NONE_FOUND = "No Wine prefix with Olvan installed was found."
NOT_IN_PREFIX = "is not in a Wine prefix."


@pytest.mark.parametrize("chosen, patches", [
    ("{home}/ゲーム/olvan", True),
    ("{home}/ゲーム/olvan/drive_c/Games/Olvan", True),
    ("~/ゲーム/olvan/dosdevices", True),
    ("", False),
    ("c", False),
], ids=["the-prefix", "the-games-folder", "a-folder-in-the-prefix-below-the-home", "none", "cancel"])
def test_none_found_the_player_names_the_prefix(build, home, chosen, patches):
    """A prefix that no launcher lists, in a folder of the home, ~/ゲーム/olvan: the program says
    that it found none and where it looked, and takes the folder that the player names, or one
    inside the prefix."""
    copy = prefix(home / "ゲーム/olvan")
    ran = run_command(build / "olvan-update", home, answers="\n" + chosen.replace("{home}", str(home)) + "\n\n\n")
    out = ran.stdout.decode()
    assert ran.returncode == 0 and out.startswith(f"=== {TEXTS['AppCaption']} ===\n{NONE_FOUND}\n"), out
    assert "Steam (Proton)" in out and "[FOLDER] [Cancel]\n" in out, out
    assert patched(copy) == patches


def test_none_found_a_folder_in_no_prefix_is_asked_again(build, home):
    copy = prefix(home / "ゲーム/olvan")
    (home / "elsewhere").mkdir()
    ran = run_command(build / "olvan-update", home, answers=f"\n{home / 'elsewhere'}\n\n{copy}\n\n\n")
    out = ran.stdout.decode()
    assert f"{home / 'elsewhere'} {NOT_IN_PREFIX}" in out and patched(copy), out


def test_a_wineprefix_without_the_game_offers_the_copies_found(build, home):
    """WINEPREFIX left pointing at another prefix: the program says so and offers the copy that the
    search finds; where it finds none, it says so too."""
    other = make_plain_prefix(home / "other", game=False)
    ran = run_command(build / "olvan-update", home, answers="\n", env={"WINEPREFIX": str(other)})
    assert f"Olvan was found neither in {other}, the prefix that WINEPREFIX names" in ran.stdout.decode()
    copy = prefix(home / ".wine")
    ran = run_command(build / "olvan-update", home, answers="1\n\n\n", env={"WINEPREFIX": str(other)})
    out = ran.stdout.decode()
    assert f"Olvan is not installed in {other}, the prefix that WINEPREFIX names." in out, out
    assert f"1. {copy}  (Wine, C:\\Games\\Olvan)\n[1] [Cancel]\n-> 1\n" in out, out
    assert patched(copy)


def test_a_folder_beyond_code_page_932_is_listed_checked_and_patched_as_it_is(build, home):
    """An install folder whose name code page 932 cannot hold (hangul, an accented letter): --list
    and --check show it as it is, and the update patches it."""
    copy = make_plain_prefix(home / ".wine", "C:\\게임\\Olvan é", below="게임/Olvan é")
    listed = run_command(build / "olvan-update", home, ["--list"])
    assert listed.stdout.decode() == f"{copy}\tC:\\게임\\Olvan é\n", listed
    checked = run_command(build / "olvan-update", home, ["--check"])
    assert checked.stdout.decode().startswith("C:\\게임\\Olvan é\\olvan.exe\tdiffers\n"), checked
    ran = run_command(build / "olvan-update", home, answers="\n\n\n")
    assert ran.returncode == 0 and patched(copy, "게임/Olvan é"), ran.stdout.decode()


# -- whatever stands where the search reads a file -------------------------------------------------

# Where the search reads a file, below the home: each launcher's files, a prefix's registry, the
# entries of Wine's menu and of the desktop, and user-dirs.dirs.
READ_FILES = [
    ".config/lutris/games/olvan-1700000000.yml",
    ".local/share/bottles/data.yml",
    ".local/share/bottles/bottles/Olvan/placeholder.yml",
    ".local/share/bottles/bottles/Olvan/bottle.yml",
    ".config/heroic/config.json",
    ".config/heroic/GamesConfig/olvan.json",
    ".local/share/faugus-launcher/games.json",
    ".local/share/Steam/steamapps/libraryfolders.vdf",
    ".local/share/Steam/steamapps/appmanifest_4242.acf",
    ".local/share/wineprefixes/olvan/user.reg",
    MENU_FOLDER + "/Olvan.desktop",
    "Desktop/Olvan.desktop",
    ".config/user-dirs.dirs",
]


def fifo_at(below: str):
    def make(home: Path):
        (home / below).parent.mkdir(parents=True, exist_ok=True)
        os.mkfifo(home / below)
        if below.endswith("/user.reg"):
            (home / below).parent.joinpath("drive_c").mkdir()
    return make


def nested(depth: int, form: str):
    """A Lutris game file, or Heroic's config, that nests its lists depth deep before it names a
    prefix: as flow-style YAML or JSON, two bytes a level."""
    def make(home: Path):
        prefix(home / "Games/olvan")
        opened, closed = "[" * depth, "]" * depth
        if form == "yaml":
            write(home / ".config/lutris/games/olvan-1700000000.yml",
                  f"game:\n  prefix: {home / 'Games/olvan'}\n  deep: {opened}{closed}\n")
        else:
            write(home / ".config/heroic/config.json",
                  json.dumps({"defaultSettings": {"winePrefix": str(home / "Games/olvan")}})[:-1] +
                  f', "deep": {opened}{closed}}}')
    return make


def oversized(home: Path):
    """A Lutris game file past the megabyte that any launcher's file stays within."""
    prefix(home / "Games/olvan")
    write(home / ".config/lutris/games/olvan-1700000000.yml",
          yaml.safe_dump({"game": {"prefix": str(home / "Games/olvan")}}) + "# padding\n" * 200000)


@pytest.mark.parametrize("make, found", [
    *[(fifo_at(below), []) for below in READ_FILES],
    (nested(60, "yaml"), ["Games/olvan"]),
    (nested(100000, "yaml"), []),
    (nested(60, "json"), ["Games/olvan"]),
    (nested(100000, "json"), []),
    (oversized, []),
], ids=[f"a-FIFO-at-{b.replace('/', '-').strip('.-')}" for b in READ_FILES] +
       ["yaml-nested-60-deep", "yaml-nested-100000-deep", "json-nested-60-deep", "json-nested-100000-deep",
        "a-file-past-its-limit"])
def test_what_stands_where_a_file_is_read_holds_nothing_up(build, home, make, found):
    """Beside a copy in ~/.wine: the search ends within seconds, and a file that is not a plain file,
    nests deeper than a launcher's file may, or is larger than one, is passed over like a file that
    is not there; one within the limits is read."""
    prefix(home / ".wine")
    make(home)
    started = time.monotonic()
    listed = run_command(build / "olvan-update", home, ["--list"])
    assert time.monotonic() - started < 5 and listed.returncode == 0, listed.stderr
    assert [line.split("\t")[0] for line in listed.stdout.decode().splitlines()] == \
        sorted(str(home / f) for f in found + [".wine"])


def test_a_launchers_file_rewritten_while_it_is_read(build, home):
    """Lutris rewrites its game file (cut to nothing, then written) over and over while the search
    reads it: every run ends, none by a signal (a mapping of the file would end in SIGBUS)."""
    prefix(home / "Games/olvan")
    game = write(home / ".config/lutris/games/olvan-1700000000.yml",
                 yaml.safe_dump({"game": {"prefix": str(home / "Games/olvan")}, "padding": "x" * 300000}))
    text = game.read_bytes()
    going = True

    def rewrite():
        while going:
            with open(game, "wb") as file:
                file.write(text[:len(text) // 2])
                file.flush()
                file.write(text[len(text) // 2:])
    writer = threading.Thread(target=rewrite)
    writer.start()
    try:
        codes = [run_command(build / "olvan-update", home, ["--list"]).returncode for _ in range(100)]
    finally:
        going = False
        writer.join()
    assert set(codes) <= {0}, codes
