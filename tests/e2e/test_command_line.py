"""The native program as a Linux command: where it finds the game's prefix by itself, in a table of
fake homes (each launcher's layout, the XDG variables, a prefix reached twice, two copies, none,
broken launcher files); each of its options once; and the manners of its boxes on the terminal,
which scripts read (the update's outcomes are the end-to-end table's, cases.py)."""

import dataclasses
import json
import os
import subprocess
from pathlib import Path
from typing import Callable, Dict, List, Optional

import pytest

from plain_prefix import OLD_EXECUTABLE, make_plain_prefix
from support import TEXTS


def write(path: Path, text) -> Path:
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(text if isinstance(text, bytes) else text.encode())
    return path


def steam_library_named_only_in_vdf(home: Path):
    steam = home / ".local/share/Steam"
    (steam / "steamapps/compatdata").mkdir(parents=True)
    make_plain_prefix(home / "disk/SteamLibrary/steamapps/compatdata/4242/pfx")
    write(steam / "steamapps/libraryfolders.vdf",
          '"libraryfolders"\n{\n\t"0"\n\t{\n\t\t"path"\t\t"' + str(steam) + '"\n\t}\n'
          '\t"1"\n\t{\n\t\t"path"\t\t"' + str(home / "disk/SteamLibrary") + '"\n'
          '\t\t"apps"\n\t\t{\n\t\t\t"4242"\t\t"123"\n\t\t}\n\t}\n}\n')


def lutris(games_folder: str):
    def make(home: Path):
        make_plain_prefix(home / "Games/olvan")
        write(home / games_folder / "olvan-1700000000.yml",
              "game:\n  exe: drive_c/Games/Olvan/olvan.exe\n  prefix: '" + str(home / "Games/olvan") +
              "'\nname: Olvan\nwine:\n  version: lutris-7\n")
    return make


def heroic_game_settings(home: Path):
    make_plain_prefix(home / "Heroic prefixes/Olvan")
    write(home / ".config/heroic/GamesConfig/olvan.json",
          json.dumps({"olvan": {"winePrefix": str(home / "Heroic prefixes/Olvan"), "wineVersion": {}},
                      "version": "v0"}))


def heroic_proton_prefix(home: Path):
    # Proton keeps the prefix in the pfx folder of the one that Heroic names.
    make_plain_prefix(home / "proton/Olvan/pfx")
    write(home / ".var/app/com.heroicgameslauncher.hgl/config/heroic/GamesConfig/olvan.json",
          '{"olvan": {"winePrefix": "' + str(home / "proton/Olvan").replace("/", "\\/") + '"}}')


def reached_twice(home: Path):
    make_plain_prefix(home / ".local/share/wineprefixes/olvan")
    (home / ".wine").symlink_to(home / ".local/share/wineprefixes/olvan")


def broken_launcher_files(home: Path):
    make_plain_prefix(home / ".wine")
    write(home / ".local/share/Steam/steamapps/libraryfolders.vdf", b'"libraryfolders" { "1" { "path" "\xff')
    write(home / ".config/lutris/games/broken.yml", b"game: [\x00\xfe\n  prefix: '/no/closing/quote\n")
    (home / ".config/lutris/games/folder.yml").mkdir()
    (home / ".config/lutris/games/dangling.yml").symlink_to(home / "nowhere")
    write(home / ".config/heroic/GamesConfig/broken.json", '{"a": {"winePrefix": "\\ud800", "winePrefix": ')
    write(home / ".config/heroic/config.json", b"\x00\x01 not json")
    write(home / ".local/share/bottles/bottles/notaprefix", "a file, not a folder")
    make_plain_prefix(home / ".local/share/bottles/bottles/Other", game=False)
    write(home / ".PlayOnLinux/wineprefix/Empty/user.reg", "WINE REGISTRY Version 2\n")


@dataclasses.dataclass
class Home:
    name: str
    make: Callable[[Path], None]
    found: List[str]  # the prefixes found, below home, in order
    env: Dict[str, str] = dataclasses.field(default_factory=dict)  # "{home}" stands for home


HOMES = [
    Home("wine", lambda h: make_plain_prefix(h / ".wine"), [".wine"]),
    Home("winetricks", lambda h: make_plain_prefix(h / ".local/share/wineprefixes/olvan"),
         [".local/share/wineprefixes/olvan"]),
    Home("winetricks below XDG_DATA_HOME",
         lambda h: (make_plain_prefix(h / "data/wineprefixes/olvan"),
                    make_plain_prefix(h / ".local/share/wineprefixes/elsewhere")),
         ["data/wineprefixes/olvan"], {"XDG_DATA_HOME": "{home}/data"}),
    Home("steam", lambda h: make_plain_prefix(h / ".local/share/Steam/steamapps/compatdata/4242/pfx"),
         [".local/share/Steam/steamapps/compatdata/4242/pfx"]),
    Home("steam through its link in .steam",
         lambda h: (make_plain_prefix(h / "SteamRoot/steamapps/compatdata/4242/pfx"),
                    (h / ".steam").mkdir(), (h / ".steam/steam").symlink_to(h / "SteamRoot")),
         ["SteamRoot/steamapps/compatdata/4242/pfx"]),
    Home("steam's flatpak",
         lambda h: make_plain_prefix(h / ".var/app/com.valvesoftware.Steam/data/Steam/steamapps/compatdata/4242/pfx"),
         [".var/app/com.valvesoftware.Steam/data/Steam/steamapps/compatdata/4242/pfx"]),
    Home("a steam library named only in libraryfolders.vdf", steam_library_named_only_in_vdf,
         ["disk/SteamLibrary/steamapps/compatdata/4242/pfx"]),
    Home("lutris in its configuration", lutris(".config/lutris/games"), ["Games/olvan"]),
    Home("lutris in its data", lutris(".local/share/lutris/games"), ["Games/olvan"]),
    Home("lutris below XDG_CONFIG_HOME", lutris("conf/lutris/games"), ["Games/olvan"],
         {"XDG_CONFIG_HOME": "{home}/conf"}),
    Home("bottles", lambda h: make_plain_prefix(h / ".local/share/bottles/bottles/Olvan"),
         [".local/share/bottles/bottles/Olvan"]),
    Home("bottles' flatpak", lambda h: make_plain_prefix(h / ".var/app/com.usebottles.bottles/data/bottles/bottles/Olvan"),
         [".var/app/com.usebottles.bottles/data/bottles/bottles/Olvan"]),
    Home("heroic's folder of prefixes", lambda h: make_plain_prefix(h / "Games/Heroic/Prefixes/default/Olvan"),
         ["Games/Heroic/Prefixes/default/Olvan"]),
    Home("heroic's game settings", heroic_game_settings, ["Heroic prefixes/Olvan"]),
    Home("heroic's flatpak, a proton prefix", heroic_proton_prefix, ["proton/Olvan/pfx"]),
    Home("playonlinux", lambda h: make_plain_prefix(h / ".PlayOnLinux/wineprefix/Olvan"),
         [".PlayOnLinux/wineprefix/Olvan"]),
    Home("one prefix reached through two paths", reached_twice, [".local/share/wineprefixes/olvan"]),
    Home("two copies",
         lambda h: (make_plain_prefix(h / ".wine"), make_plain_prefix(h / ".local/share/bottles/bottles/Olvan", "D:\\Olvan")),
         [".local/share/bottles/bottles/Olvan", ".wine"]),
    Home("none", lambda h: (make_plain_prefix(h / ".wine", game=False), (h / ".local/share/wineprefixes/empty").mkdir(parents=True)),
         []),
    Home("broken launcher files", broken_launcher_files, [".wine"]),
]


def run(build: Path, home: Path, args: List[str] = (), answers: str = "", env: Optional[Dict[str, str]] = None,
        stdout=subprocess.PIPE):
    environment = {k: v for k, v in os.environ.items()
                   if k not in ("WINEPREFIX", "DISPLAY", "WAYLAND_DISPLAY", "XDG_DATA_HOME", "XDG_CONFIG_HOME")}
    environment["HOME"] = str(home)
    environment.update({k: v.replace("{home}", str(home)) for k, v in (env or {}).items()})
    return subprocess.run([str(build / "olvan-update"), *args], input=answers.encode(), stdout=stdout,
                          stderr=subprocess.PIPE, env=environment, cwd=home, timeout=60)


def patched(prefix: Path) -> bool:
    return (prefix / "drive_c/Games/Olvan/OLVAN.EXE").read_bytes() != OLD_EXECUTABLE


@pytest.fixture
def home(tmp_path) -> Path:
    home = tmp_path / "home"
    home.mkdir()
    return home.resolve()


@pytest.mark.parametrize("layout", HOMES, ids=lambda h: h.name.replace(" ", "-").replace("'", ""))
def test_finds_the_prefixes_that_hold_the_game(build, home, layout):
    layout.make(home)
    listed = run(build, home, ["--list"], env=layout.env)
    assert listed.returncode == 0
    lines = listed.stdout.decode().splitlines()
    assert [line.split("\t")[0] for line in lines] == [str(home / f) for f in layout.found]
    for line in lines:
        assert line.split("\t")[1] in (r"C:\Games\Olvan", r"D:\Olvan")
    assert not any(patched(home / f) for f in layout.found), "--list patches nothing"

    if len(layout.found) == 1:
        # The one found is patched, and named before the first box.
        ran = run(build, home, answers="\n\n\n", env=layout.env)
        out = ran.stdout.decode()
        assert ran.returncode == 0
        assert out.startswith(f"Wine prefix: {home / layout.found[0]}\n=== {TEXTS['AppCaption']} ===\n"), out
        assert patched(home / layout.found[0])
    if not layout.found:
        ran = run(build, home, answers="\n", env=layout.env)
        assert TEXTS["NotInstalledText"] in ran.stdout.decode()


def test_asks_which_of_several_to_patch(build, home):
    HOMES[[h.name for h in HOMES].index("two copies")].make(home)
    first, second = home / ".local/share/bottles/bottles/Olvan", home / ".wine"
    for answers in ("", "\n", "c\n", "9\nx\n\n"):
        ran = run(build, home, answers=answers)
        assert ran.returncode == 0
        assert not patched(first) and not patched(second), repr(answers)
    ran = run(build, home, answers="3\n2\n\n\n")
    out = ran.stdout.decode()
    assert out.startswith(f"=== {TEXTS['AppCaption']} ===\n{TEXTS['SeveralFoundText']}\n"
                          f"1. {first}  (D:\\Olvan)\n2. {second}  (C:\\Games\\Olvan)\n"
                          "[1] [2] [Cancel]\n[1] [2] [Cancel]\n-> 2\n\n"), out
    assert patched(second) and not patched(first)


def test_takes_the_prefix_named_before_the_search(build, home):
    make_plain_prefix(home / ".wine")
    named, variable = make_plain_prefix(home / "named"), make_plain_prefix(home / "variable")
    for args, env, chosen in ((["--prefix", str(named)], {"WINEPREFIX": str(variable)}, named),
                              ([f"--prefix={named}"], {}, named),
                              ([], {"WINEPREFIX": str(variable)}, variable)):
        for prefix in (home / ".wine", named, variable):
            (prefix / "drive_c/Games/Olvan/OLVAN.EXE").write_bytes(OLD_EXECUTABLE)
        ran = run(build, home, args, "\n\n\n", env)
        assert ran.returncode == 0 and not ran.stdout.startswith(b"Wine prefix:")
        assert [patched(p) for p in (home / ".wine", named, variable)] == \
            [p == chosen for p in (home / ".wine", named, variable)], args


def test_answers_yes_for_scripts(build, home):
    make_plain_prefix(home / ".wine")
    ran = run(build, home, ["--yes"])
    out = ran.stdout.decode()
    assert ran.returncode == 0 and patched(home / ".wine")
    assert f"{TEXTS['ConfirmText']}\n[OK] [Cancel]\n-> OK\n" in out, out


@pytest.mark.parametrize("args, code, out, err", [
    (["--help"], 0, "usage: olvan-update [--prefix DIR] [--yes]", ""),
    (["--version"], 0, "olvan-update 1.04\n", ""),
    (["--frobnicate"], 2, "", "olvan-update: unknown option '--frobnicate'\nusage: olvan-update"),
    (["--prefix"], 2, "", "olvan-update: --prefix needs a folder\nusage: olvan-update"),
    ([r"C:\Games"], 2, "", "olvan-update: unexpected argument 'C:\\Games'\nusage: olvan-update"),
], ids=["help", "version", "unknown-option", "missing-argument", "an-argument"])
def test_prints_and_patches_nothing(build, home, args, code, out, err):
    make_plain_prefix(home / ".wine")
    ran = run(build, home, args, "\n\n\n")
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
    ran = run(build, home, ["--prefix", str(prefix)], answers)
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
            ran = run(build, home, ["--prefix", str(prefix)], answers, stdout=writer)
        finally:
            os.close(writer)
        assert ran.returncode == 0, f"ended by signal {-ran.returncode}" if ran.returncode < 0 else ran.returncode
        assert patched(prefix) == patches, repr(answers)


def test_a_folder_that_is_no_prefix_holds_no_game(build, home):
    (home / "empty").mkdir()
    ran = run(build, home, ["--prefix", str(home / "empty")], "\n")
    assert ran.returncode == 0
    assert ran.stdout.decode() == box(TEXTS["AppCaption"], TEXTS["NotInstalledText"])
