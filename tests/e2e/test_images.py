"""The make-up of the Windows images, which needs no Wine: a GUI program that needs no DLL but the
system's, with the two records as resources of type BIN in language 1041 and a version resource in
the same language, and within 64 KiB beyond them. The 32-bit image is PE32 for i386; the 64-bit build, which runs where a host has no 32-bit
code, is PE32+ for x86-64."""

import re
import shutil
import subprocess

import pytest

from support import require_all

SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "advapi32.dll", "msvcrt.dll"}
FORMATS = {"win32": ("i686-w64-mingw32-objdump", "pei-i386"), "win64": ("x86_64-w64-mingw32-objdump", "pei-x86-64")}


@pytest.mark.parametrize("windows", ["win32", "win64"])
def test_image(build, windows):
    image = build / windows / "olvan-update.exe"
    objdump, image_format = FORMATS[windows]
    missing = [tool for tool in (objdump, "wrestool") if not shutil.which(tool)]
    if not image.is_file():
        missing.append(f"the image {image}")
    if missing:
        if require_all():
            pytest.fail("missing " + ", ".join(missing), pytrace=False)
        pytest.skip("missing " + ", ".join(missing))

    problems = []
    headers = subprocess.run([objdump, "-p", "-h", str(image)], capture_output=True, text=True, check=True).stdout
    if f"file format {image_format}" not in headers or "(Windows GUI)" not in headers:
        problems.append(f"not a {image_format} GUI image")
    dlls = {d.lower() for d in re.findall(r"DLL Name: (\S+)", headers)}
    if not dlls <= SYSTEM_DLLS:
        problems.append(f"needs {sorted(dlls - SYSTEM_DLLS)}")
    rsrc = re.search(r"\.rsrc\s+([0-9a-f]+)", headers)
    beyond = image.stat().st_size - (int(rsrc.group(1), 16) if rsrc else 0)
    print(f"{image}: {beyond} bytes beyond its records")
    if beyond > 65536:
        problems.append(f"{beyond} bytes beyond the records")
    listed = subprocess.run(["wrestool", "-l", str(image)], capture_output=True, text=True).stdout
    found = sorted(int(size) for size in re.findall(r"--type='BIN' .*--language=1041 \[offset=\S+ size=(\d+)\]",
                                                   listed))
    stored = sorted((build / "resources" / r).stat().st_size for r in ("OLVAN.PCK", "12QAAS03.PCK"))
    if found != stored:
        problems.append(f"BIN resources of {found} bytes, records of {stored}")
    if not re.search(r"--type=16 --name=1 --language=1041 \[type=version", listed):
        problems.append("no version resource in language 1041")
    assert not problems, "\n".join(problems)
