"""The table of cases.py with the Windows program under Wine, as a player meets it: the 32-bit
image under 32-bit Wine where this host runs 32-bit code, else the 64-bit build under Wine's 64-bit
loader (the report's header says which, and why)."""

import os
import re
import shutil
import subprocess
import time

import pytest

from cases import CANCELLED, CANNOT_WRITE, CONFIRM, CASES, FINISHED, Box, cannot_open, replaced, unchanged
from plain_prefix import OLD_EXECUTABLE
from bed import check_case
from support import TEXTS, need
from way_back_cases import SITUATIONS, check
from wine_bed import ImmutableGame, booted


@pytest.fixture(scope="module")
def wine(build):
    with booted(build, "e2e-wine") as prefix:
        yield prefix


@pytest.mark.parametrize("case", [c for c in CASES if not c.native_only], ids=lambda c: c.id)
def test_case(wine, case):
    check_case(wine, case)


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


def test_a_prefix_named_only_by_the_entry_that_wines_menu_builder_wrote(wine, build):
    """A game's installer puts its shortcut in the Start Menu, and Wine's menu builder writes a
    desktop entry for it below the home: the native program finds the prefix, which no launcher
    lists, by that entry alone."""
    wine.fresh_drive()
    wine.install()
    wine.hand_over(wine.drive_c)
    made = subprocess.run(wine.player + wine.wine + [str(wine.windows / "make_shortcut.exe"),
                                                     r"C:\Games\Olvan\OLVAN.EXE", "Olvan"],
                          env=wine.env, capture_output=True, timeout=60)
    assert made.stdout.strip() == b"made", made.stderr.decode(errors="replace")
    # The menu builder runs on its own, and wineserver writes the registry as it ends.
    subprocess.run(wine.player + ["wineserver", "-w"], env=wine.env, capture_output=True, timeout=120)
    home = wine.work / "home"
    entries = list((home / ".local/share/applications/wine").rglob("*.desktop"))
    assert entries, "Wine's menu builder wrote no entry"
    listed = subprocess.run([str(build / "olvan-update"), "--list"], env=wine.native_env(), capture_output=True,
                            text=True, timeout=60)
    assert listed.stdout == f"{wine.root.resolve()}\tC:\\Games\\Olvan\n", \
        (listed.stdout, listed.stderr, entries[0].read_text(errors="replace"))


def boxes_of(shown):
    return [(caption, text, answer) for _, caption, _, text, answer in shown]


def expected(*boxes):
    return [(b.caption, b.text, {"OK": 1, "Cancel": 2}[b.answer]) for b in boxes]


def test_a_game_folder_made_immutable_is_written_in_place(wine):
    with ImmutableGame(wine, large=False) as game:
        inode = game.exe.stat().st_ino
        shown, code = wine.run_image(wine.windows / "olvan-update.exe", [], [])
        assert code == 0 and boxes_of(shown) == expected(CONFIRM, FINISHED), shown
        assert game.exe.stat().st_ino == inode and not replaced()(wine)
        assert not wine.way_backs()


def test_links_at_the_state_files_are_never_followed(wine):
    """Links where the state files are looked for (Wine shows a junction as one): at a half-made
    way back's name and a way back's, to files elsewhere, and a hard link of one at a way back's
    name. The run that looks at what an ended run left reads, writes and removes none of those
    files. Then the state folder itself a link to a folder elsewhere: a file to be written in place
    is not written, the boxes saying why."""
    with ImmutableGame(wine, large=False):
        state = wine.state_folder()
        victims = [wine.made_outside(wine.work / "victims")]
        victims[0].mkdir(exist_ok=True)
        try:
            shutil.rmtree(state, ignore_errors=True)
            state.mkdir()
            files = {name: victims[0] / name for name in ("a", "b", "c")}
            for name, path in files.items():
                path.write_bytes(b"the user's own file " + name.encode())
            (state / "making-0123456789abcdef.tmp").symlink_to(files["a"])
            (state / "way-back-0123456789abcdef.tmp").symlink_to(files["b"])
            os.link(files["c"], state / "way-back-fedcba9876543210.tmp")
            wine.hand_over(state)
            wine.hand_over(victims[0])
            shown, _ = wine.run_image(wine.windows / "olvan-update.exe", [], ["Escape"])
            assert boxes_of(shown) == expected(CANCELLED), shown
            assert {name: path.read_bytes() for name, path in files.items()} == \
                {name: b"the user's own file " + name.encode() for name in files}
            assert sorted(p.name for p in state.iterdir()) == ["making-0123456789abcdef.tmp",
                                                              "way-back-0123456789abcdef.tmp",
                                                              "way-back-fedcba9876543210.tmp"]

            shutil.rmtree(state)
            elsewhere = victims[0] / "elsewhere"
            elsewhere.mkdir()
            wine.hand_over(elsewhere)
            state.symlink_to(elsewhere)
            shown, code = wine.run_image(wine.windows / "olvan-update.exe", [], [])
            windows_folder = "C:\\users\\" + state.parent.parent.parent.name + "\\AppData\\Local\\olvan-update"
            refused = Box(TEXTS["StateFolderRefusedText"] + "\n\n" + windows_folder)
            assert boxes_of(shown) == expected(CONFIRM, refused, cannot_open("olvan.pck"), CANNOT_WRITE), shown
            assert unchanged(wine) == [] and not list(elsewhere.iterdir())
        finally:
            if state.is_symlink():
                state.unlink()
            shutil.rmtree(state, ignore_errors=True)


def test_a_copy_that_must_wait_says_so_and_may_be_cancelled(wine):
    """Another copy holds the game's files (hold_open.exe holds the program's mutex a while): this
    one shows at once a dialog that says what it waits for, and Escape on it ends the run, having
    shown no box and written nothing. (The run that waits on is the table's.)"""
    wine.fresh_drive()
    wine.install()
    wine.hand_over(wine.drive_c)
    holder = subprocess.Popen(wine.player + wine.wine + [str(wine.windows / "hold_open.exe"), "lock", "300",
                                                         r"C:\GAMES\OLVAN\OLVAN.EXE"],
                              env=wine.env, stdout=subprocess.PIPE, stdin=subprocess.DEVNULL)
    program = None
    try:
        assert holder.stdout.readline().strip() == b"held"
        program = subprocess.Popen(wine.player + wine.wine + [str(wine.windows / "olvan-update.exe")],
                                   env=dict(wine.env, WINEDEBUG="+relay"), stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        said, deadline = "", time.time() + 30
        while not said and time.time() < deadline:
            windows = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Olvan update$"],
                                     env=wine.env, capture_output=True, text=True).stdout.split()
            said = wine.box_text() if windows else ""
            time.sleep(0.2)
        assert said == TEXTS["WaitingText"], said
        subprocess.run(["xdotool", "key", "--window", windows[-1], "Escape"], env=wine.env)
        trace = program.communicate(timeout=60)[1].decode(errors="replace")
        assert program.returncode == 0 and "Call user32.MessageBox" not in trace and unchanged(wine) == []
    finally:
        for process in (program, holder):
            if process and process.poll() is None:
                process.kill()
                process.wait()


def test_a_kill_in_the_write_in_place_is_put_back_by_the_next_run(wine):
    """Killed at its first write into the executable (strace), the program leaves it torn, and a
    way back in its folder of state files; the next run puts that back before it asks, and the run
    after patches the game."""
    need("strace")
    with ImmutableGame(wine, large=False) as game:
        exe = game.exe
        killer = ["strace", "-f", "-qq", "-o", "/dev/null", "-P", str(exe.resolve()), "-e", "trace=pwrite64,write",
                  "-e", "inject=pwrite64,write:signal=KILL:when=1"]
        shown, _ = wine.run_image(wine.windows / "olvan-update.exe", [], [], under=killer)
        assert boxes_of(shown)[:1] == expected(CONFIRM), shown
        assert wine.way_backs(), "no way back was kept"
        assert exe.read_bytes() != OLD_EXECUTABLE, "the kill came before the write"
        shown, _ = wine.run_image(wine.windows / "olvan-update.exe", [], ["Return", "Escape"])
        put_back = ("Olvan update", TEXTS["PutBackText"] + "\n\nC:\\Games\\Olvan\\OLVAN.EXE", 1)
        assert boxes_of(shown) == [put_back] + expected(CANCELLED), shown
        assert not unchanged(wine) and not wine.way_backs()
        shown, _ = wine.run_image(wine.windows / "olvan-update.exe", [], [])
        assert boxes_of(shown) == expected(CONFIRM, FINISHED) and not replaced()(wine), shown


# The calls that the program makes on the executable and on its way back while it writes in place.
IN_PLACE_CALLS = ["read", "pread64", "write", "pwrite64", "lseek", "fstat", "newfstatat", "ftruncate",
                  "fallocate", "fsync", "fdatasync", "utimensat", "close"]


def test_a_kill_at_every_call_of_the_write_in_place(wine):
    """Killed at any call that it makes on the executable or on its way back while it writes the
    executable in place, the program leaves the executable as it was, whole and new, or torn with a
    whole way back; the next run, cancelled at its confirmation, puts that back."""
    need("strace")
    with ImmutableGame(wine) as game:
        exe, old = game.exe, game.old
        # The way back's path, from a run that opens it (the server opens files for the program, and
        # hands it their descriptors), and how often each call touches either file.
        trace = wine.work / "in-place.trace"
        wine.run_image(wine.windows / "olvan-update.exe", [], [],
                       under=["strace", "-f", "-qq", "-y", "-o", str(trace), "-e", "trace=" + ",".join(IN_PLACE_CALLS)])
        way_back = next(iter(set(re.findall(r"<(/[^>]*olvan-update/way-back-[0-9a-f]+\.tmp)>", trace.read_text()))),
                        None)
        assert way_back, "the run kept no way back"
        paths = ["-P", str(exe), "-P", way_back]
        calls = {}
        for line in trace.read_text().splitlines():
            name = line.split("(", 1)[0].split()[-1] if "(" in line else ""
            if name in IN_PLACE_CALLS and (f"<{exe}>" in line or f"<{way_back}>" in line):
                calls[name] = calls.get(name, 0) + 1
        assert calls.get("pwrite64") and calls.get("pread64"), calls
        problems, torn = [], 0
        for name, count in calls.items():
            for when in range(1, count + 1):
                exe.write_bytes(old)
                wine.run_image(wine.windows / "olvan-update.exe", [], [],
                               under=["strace", "-f", "-qq", "-o", "/dev/null", *paths, "-e", f"trace={name}",
                                      "-e", f"inject={name}:signal=KILL:when={when}"])
                held = exe.read_bytes()
                if held not in (old, wine.expected["OLVAN.PCK"]):
                    torn += 1
                    if not wine.way_backs():
                        problems.append(f"killed at {name} #{when}: the executable is torn, with no way back")
                # Escape closes a box that tells, as OK does, and cancels the confirmation.
                shown, _ = wine.run_image(wine.windows / "olvan-update.exe", [], ["Escape"] * 3)
                if boxes_of(shown)[-1:] != expected(CANCELLED):
                    problems.append(f"killed at {name} #{when}: the run after showed {boxes_of(shown)}")
                if exe.read_bytes() not in (old, wine.expected["OLVAN.PCK"]):
                    problems.append(f"killed at {name} #{when}: the run after left the executable torn")
                if wine.way_backs():
                    problems.append(f"killed at {name} #{when}: the run after left its way back")
        print(f"{sum(calls.values())} runs killed at a call, {torn} of them leaving the executable torn: {calls}")
        assert torn, "no kill came while the executable was written"
        assert not problems, "\n".join(problems)


@pytest.mark.parametrize("situation", SITUATIONS, ids=lambda s: s.id)
def test_the_way_back_of_a_killed_run(wine, situation):
    need("strace")
    with ImmutableGame(wine) as bed:
        problems = check(bed, situation)
    assert not problems, "\n".join(problems)
