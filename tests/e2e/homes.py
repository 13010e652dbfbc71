"""The fake homes of the tests: copies of the game laid out as each launcher lays them out, their
files written by the launchers' own writers where Debian has them (PyYAML's safe_dump for Lutris
and Bottles, json.dumps for Heroic and Faugus Launcher, the vdf library that protontricks uses for
Steam), and as Wine's menu builder writes its desktop entries. Each maker takes the home to lay
out, or makes a maker of the layout that its arguments say."""

import json
import os
import shutil
from pathlib import Path
from typing import Dict, List, Sequence

import vdf
import yaml

from plain_prefix import OLD_EXECUTABLE, make_plain_prefix

# A folder name long enough, with spaces, that PyYAML folds a path with it over two lines.
LONG = "Olvan the game, kept in a folder whose name goes on and on and on for a while"


def write(path: Path, text) -> Path:
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(text if isinstance(text, bytes) else text.encode())
    return path


def prefix(path: Path) -> Path:
    return make_plain_prefix(path)


def prefix_on_d(path: Path) -> Path:
    """A copy whose registry names it D:\\Olvan, drive D: being the prefix's drive_c/Games."""
    make_plain_prefix(path, "D:\\Olvan")
    (path / "dosdevices/d:").symlink_to("../drive_c/Games")
    return path


# -- Steam, its libraries written by vdf.dumps as protontricks' tests write them ------------------

def app_manifest(steamapps: Path, name: str = "Olvan", app: str = "4242"):
    write(steamapps / f"appmanifest_{app}.acf",
          vdf.dumps({"AppState": {"appid": app, "name": name, "installdir": "Olvan", "StateFlags": "4"}},
                    pretty=True))


def steam_at(folder: str, steamapps: str = "steamapps", manifest: bool = True, app: str = "4242"):
    def make(home: Path):
        prefix(home / folder / steamapps / f"compatdata/{app}/pfx")
        if manifest:
            app_manifest(home / folder / steamapps, app=app)
    return make


def library_folders(home: Path, root: Path, libraries: List[Path], where: str = "steamapps",
                    old_form: bool = False, apps: Dict[int, List[str]] = None):
    """root's libraryfolders.vdf, listing root and libraries, in the newer form or the older one."""
    if old_form:
        data = {"LibraryFolders": {"TimeNextStatsReport": "1700000000", "ContentStatsID": "-1",
                                   **{str(i + 1): str(lib) for i, lib in enumerate(libraries)}}}
    else:
        data = {"libraryfolders": {str(i): {"path": str(lib), "label": "", "mounted": "1",
                                            "apps": {app: "1000" for app in (apps or {}).get(i, [])}}
                                   for i, lib in enumerate([root] + libraries)}}
    write(root / where / "libraryfolders.vdf", vdf.dumps(data, pretty=True))


def steam_library(where: str = "steamapps", old_form: bool = False):
    def make(home: Path):
        steam = home / ".local/share/Steam"
        (steam / "steamapps/compatdata").mkdir(parents=True)
        prefix(home / "disk/SteamLibrary/steamapps/compatdata/4242/pfx")
        library_folders(home, steam, [home / "disk/SteamLibrary"], where, old_form)
    return make


def steam_library_in_another_case(home: Path):
    steam = home / ".local/share/Steam"
    (steam / "steamapps").mkdir(parents=True)
    prefix(home / "Disk/steamlibrary/steamapps/compatdata/4242/pfx")
    library_folders(home, steam, [home / "disk/SteamLibrary"])


def one_app_in_two_libraries(holder: str, lock_newer: str):
    """The same app's prefix in the libraries a and b; the app itself in holder's (or in none),
    and pfx.lock newer in lock_newer's."""
    def make(home: Path):
        steam = home / ".local/share/Steam"
        libraries = [home / "a", home / "b"]
        for library in libraries:
            pfx = prefix(library / "steamapps/compatdata/4242/pfx")
            os.utime(pfx / "user.reg", (1000000000, 1000000000))
            lock = write(library / "steamapps/compatdata/4242/pfx.lock", "")
            when = 1700000000 if library.name == lock_newer else 1600000000
            os.utime(lock, (when, when))
        if holder:
            app_manifest(home / holder / "steamapps", "オルヴァン")
        library_folders(home, steam, libraries)
    return make


# -- Lutris, its game files written by yaml.safe_dump as lutris/util/yaml.py writes them ----------

def lutris_game(home: Path, games: str, game: Dict[str, str]):
    config = {"game": game, "name": "Olvan", "runner": "wine", "system": {"disable_runtime": False},
              "wine": {"version": "lutris-GE-Proton8-26-x86_64"}}
    write(home / games / "olvan-1700000000.yml", yaml.safe_dump(config, default_flow_style=False))


def lutris(games: str, folder: str = "Games/olvan"):
    def make(home: Path):
        prefix(home / folder)
        lutris_game(home, games, {"exe": str(home / folder / "drive_c/Games/Olvan/olvan.exe"),
                                  "prefix": str(home / folder)})
    return make


def lutris_without_prefix(below: str, exe: str):
    """No prefix: in the game file: Lutris walks up from the executable to a folder that is a
    prefix or holds one as prefix or pfx."""
    def make(home: Path):
        prefix(home / "Games/olvan" / below)
        lutris_game(home, ".local/share/lutris/games", {"exe": str(home / "Games/olvan" / exe)})
    return make


# -- Bottles, its files written by PyYAML's SafeDumper as bottles/backend/utils/yaml.py does ------

def bottles_custom_path(home: Path):
    prefix(home / "mnt/bottles/Olvan")
    write(home / ".local/share/bottles/data.yml", yaml.safe_dump({"custom_bottles_path": str(home / "mnt/bottles")}))


def bottle_elsewhere(home: Path):
    bottle = prefix(home / "Games" / LONG / "Olvan")
    write(bottle / "bottle.yml", yaml.safe_dump({"Name": "オルヴァン 1.03", "Path": str(bottle), "Runner": "wine"}))
    write(home / ".local/share/bottles/bottles/Olvan/placeholder.yml", yaml.safe_dump({"Path": str(bottle)}))


# -- Heroic and Faugus Launcher, written by json.dumps ---------------------------------------------

def heroic_game_settings(home: Path):
    prefix(home / "Heroic prefixes/Olvan")
    write(home / ".config/heroic/GamesConfig/olvan.json",
          json.dumps({"olvan": {"winePrefix": str(home / "Heroic prefixes/Olvan"),
                                "wineVersion": {"bin": "/usr/bin/wine", "name": "Wine", "type": "wine"}},
                      "version": "v0", "explicit": True}, indent=2, ensure_ascii=False))


def heroic_proton_prefix(home: Path):
    # Proton keeps the prefix in the pfx folder of the one that Heroic names.
    prefix(home / "proton/Olvan/pfx")
    write(home / ".var/app/com.heroicgameslauncher.hgl/config/heroic/GamesConfig/olvan.json",
          json.dumps({"olvan": {"winePrefix": str(home / "proton/Olvan"), "wineVersion": {"type": "proton"}}},
                     indent=2))


def heroic_prefix_folder(home: Path):
    prefix(home / "Heroic/Olvan")
    write(home / ".config/heroic/config.json",
          json.dumps({"defaultSettings": {"defaultWinePrefixDir": str(home / "Heroic"),
                                          "winePrefix": str(home / "Heroic/shared")}, "version": "v0"}, indent=2))


def faugus(where: str, ensure_ascii: bool):
    def make(home: Path):
        prefix(home / "faugus prefixes/olvan")
        write(home / where / "faugus-launcher/games.json",
              json.dumps([{"gameid": "olvan", "title": "オルヴァン", "path": "", "prefix": str(home / "faugus prefixes/olvan"),
                           "runner": "GE-Proton"}], indent=2, ensure_ascii=ensure_ascii))
    return make


def umu(home: Path):
    # umu-launcher makes pfx a link to the prefix itself.
    prefix(home / "Games/umu/umu-4242")
    (home / "Games/umu/umu-4242/pfx").symlink_to(home / "Games/umu/umu-4242")


# -- what no launcher lists: Wine's menu builder's entries, written as winemenubuilder.c writes them,
# and prefixes in the home --------------------------------------------------------------------------

MENU_FOLDER = ".local/share/applications/wine/Programs/Olvan"


def wine_entry(path: Path, pfx: Path, old_wine: bool = False) -> Path:
    """An entry as write_desktop_entry writes it: the prefix raw between quotes, the rest escaped by
    escape() (a backslash as four, a space as a backslash and a space, both escaped again for the
    file), the name of the shortcut as Name; an older Wine ran start.exe on the shortcut's Unix
    path, after a prefix with its trailing slash."""
    lnk = r"C:\users\player\AppData\Roaming\Microsoft\Windows\Start Menu\Programs\Olvan\Olvan.lnk"
    escaped = lnk.replace("\\", "\\\\\\\\").replace(" ", "\\\\ ")
    if old_wine:
        unix = f"{pfx}/dosdevices/c:/users/Public/Start Menu/Programs/Olvan/Olvan.lnk".replace(" ", "\\\\ ")
        exec_line = (f'env WINEPREFIX="{pfx}/" wine C:\\\\\\\\windows\\\\\\\\command\\\\\\\\start.exe '
                     f'/Unix {unix}')
    else:
        exec_line = f'env WINEPREFIX="{pfx}" wine {escaped}'
    return write(path, "[Desktop Entry]\nName=Olvan\nExec=" + exec_line + "\nType=Application\n"
                 "StartupNotify=true\nComment=Olvan\nPath=" + str(pfx) + "/drive_c/Games/Olvan\n"
                 "Icon=1A2B_olvan.0\nStartupWMClass=olvan.exe\n")


def menu_entry(folder: str, where: str, old_wine: bool = False):
    def make(home: Path):
        if not (home / where).exists():
            prefix(home / where)
        wine_entry(home / folder / "Olvan.desktop", home / where, old_wine)
    return make


def desktop_entry(desktop):
    """An entry on the desktop, in the folder that user-dirs.dirs names as xdg-user-dirs-update
    writes it ("$HOME/..." or an absolute path), or ~/Desktop where there is no such file."""
    def make(home: Path):
        prefix(home / "Games/olvan")
        if desktop is None:
            folder = home / "Desktop"
        else:
            folder = Path(desktop.replace("$HOME", str(home)).replace("{home}", str(home)))
            value = desktop.replace("{home}", str(home))
            write(home / ".config/user-dirs.dirs", "# This file is written by xdg-user-dirs-update\n"
                  f'XDG_DOCUMENTS_DIR="$HOME/ドキュメント"\nXDG_DESKTOP_DIR="{value}"\n')
        wine_entry(folder / "Olvan.desktop", home / "Games/olvan")
    return make


def registry_alone(path: Path) -> Path:
    """A copy of a prefix's user.reg that holds the game, with no drive C: beside it: no prefix."""
    prefix(path)
    shutil.rmtree(path / "drive_c")
    return path


def home_prefix(path: Path) -> Path:
    """A prefix as Wine makes one: both hives and drive C:."""
    prefix(path)
    write(path / "system.reg", "WINE REGISTRY Version 2\n")
    return path


def three_launchers(home: Path):
    """Three copies of the game, as Steam, Lutris and Bottles keep them."""
    steam_at(".local/share/Steam", app="2042420")(home)
    lutris(".local/share/lutris/games")(home)
    prefix(home / ".local/share/bottles/bottles/オルヴァン")


# -- homes of the desktop's tests ------------------------------------------------------------------

def copies(*folders: str):
    """A copy of the game in each folder below the home, each used later than the one before."""
    def make(home: Path):
        for i, folder in enumerate(folders):
            made = make_plain_prefix(home / folder)
            os.utime(made / "user.reg", (1700000000 + i * 1000, 1700000000 + i * 1000))
    return make


# Three copies, the bottle used last.
THREE = copies(".wine", ".local/share/wineprefixes/olvan", ".local/share/bottles/bottles/オルヴァン")


def somewhere(home: Path):
    """A copy in a folder that no search looks at."""
    make_plain_prefix(home / "ゲーム/olvan prefix")


def game_copies(home: Path) -> List[str]:
    """Every copy of the game below the home, by its prefix."""
    return sorted(str(exe.parents[3].relative_to(home)) for exe in home.rglob("OLVAN.EXE"))


def patched_copies(home: Path, before: Sequence[str]) -> List[str]:
    """The copies of before (prefixes below the home) whose executable is no longer the one installed."""
    return [c for c in before if (home / c / "drive_c/Games/Olvan/OLVAN.EXE").read_bytes() != OLD_EXECUTABLE]
