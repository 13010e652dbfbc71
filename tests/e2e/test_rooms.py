"""The build's check of a room's includes (cmake/check_room.cmake), which runs before the room is
compiled: an include must name its file from the top of the tree, within what the room may see.
The compiler alone, which has the whole tree on its include path, would take any file of it, and a
relative one, looked up beside the including file. And the README's table of rooms, which must say
what the build's one list of them says, and the order of the files within each room."""

import re
import subprocess
from pathlib import Path

import pytest

from support import REPOSITORY

# What the native platform may see (cmake/rooms.cmake), and the wine room's generated tables.
VISIBLE = "platform/posix|platform/platform.h|wine"
TABLES = "cp932_table.inc|upcase_table.inc"


@pytest.mark.parametrize("include, passes", [
    ('"platform/posix/wine_prefix.h"', True),
    ('"wine/cp932.h"', True),
    ('"platform/platform.h"', True),
    ("<sys/stat.h>", True),
    ('"cp932_table.inc"', True),
    ('"../../payload/format.h"', False),
    ('"../posix/wine_prefix.h"', False),
    ('"./files.h"', False),
    ('"wine/../payload/format.h"', False),
    ("<../../payload/format.h>", False),
    ("<payload/format.h>", False),
    ("<wine/cp932.h>", False),
    ('"payload/format.h"', False),
    ('"platform/win32/files.cpp"', False),
    ('"platform/platform.hpp"', False),
    ('"files.h"', False),
], ids=lambda value: str(value))
def test_refuses_an_include_past_the_room(tmp_path: Path, include: str, passes: bool):
    source = tmp_path / "files.cpp"
    source.write_text(f"// a room's file\n#include <cstdint>\n  #  include {include}\nint x;\n")
    stamp = tmp_path / "checked"
    checked = subprocess.run(["cmake", "-DROOM=platform_posix", f"-DTREE={REPOSITORY}", f"-DVISIBLE={VISIBLE}",
                              f"-DTABLES={TABLES}", f"-DFILES={source}", f"-DSTAMP={stamp}", "-P",
                              str(REPOSITORY / "cmake/check_room.cmake")], capture_output=True, text=True)
    assert (checked.returncode == 0) == passes, checked.stderr
    assert stamp.exists() == passes
    if not passes:
        assert include.strip('"<>') in checked.stderr


def test_the_readme_says_what_each_room_may_use(build):
    """Each room of cmake/rooms.cmake (as the configured build wrote them to rooms.txt) has a row in
    the README's table, its folders first, and the table's "uses" are exactly what the room may
    include."""
    rows = {}
    for line in (REPOSITORY / "README.md").read_text(encoding="utf-8").splitlines():
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if line.startswith("| `") and len(cells) == 3:
            folders = tuple(sorted(path.rstrip("/") for path in re.findall(r"`([^`]+)`", cells[0])))
            rows[folders] = sorted(path.rstrip("/") for path in re.findall(r"`([^`]+)`", cells[2]))
    problems = []
    for line in (build / "rooms.txt").read_text().splitlines():
        room, own, may = line.split("\t")
        folders = tuple(sorted(own.split()))
        if folders not in rows:
            problems.append(f"the README has no row for the room {room} ({', '.join(folders)})")
        elif rows[folders] != sorted(may.split()):
            problems.append(f"the README says that {room} uses {rows[folders]}; it may use {sorted(may.split())}")
    assert not problems, "\n".join(problems)


def test_each_room_reads_downward(build):
    """Within each room, the files read downward, in layers: where a file (a .cpp and its .h
    counting as one) includes another of the room, directly or through others, that one never
    includes it back."""
    problems = []
    for line in (build / "rooms.txt").read_text().splitlines():
        room, own, _ = line.split("\t")
        folders = own.split()
        uses = {}
        for folder in folders:
            for path in (REPOSITORY / folder).iterdir():
                if path.suffix not in (".cpp", ".h", ".c"):
                    continue
                unit = f"{folder}/{path.stem}"
                for included in re.findall(r'^\s*#\s*include\s+"([^"]+)"', path.read_text(encoding="utf-8"), re.M):
                    other = str(Path(included).with_suffix(""))
                    if str(Path(included).parent) in folders and other != unit:
                        uses.setdefault(unit, set()).add(other)

        def circle(unit, path):
            if unit in path:
                return path[path.index(unit):] + [unit]
            for other in sorted(uses.get(unit, ())):
                found = circle(other, path + [unit])
                if found:
                    return found
            return None

        for unit in sorted(uses):
            found = circle(unit, [])
            if found:
                problems.append(f"{room}: " + " -> ".join(found))
                break
    assert not problems, "\n".join(problems)
