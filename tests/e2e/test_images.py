"""The make-up of the Windows images, which needs no Wine: a GUI program that needs no DLL but the
system's, with the two records and their sums as resources of type BIN in language 1041, a
version resource in the same language and an application manifest, and within 80 KiB beyond
them. The 32-bit image is
PE32 for i386; the 64-bit build, which runs where a host has no 32-bit code, is PE32+ for x86-64.
The manifest is read back from the image, as Windows reads it."""

import re
import shutil
import subprocess
import xml.etree.ElementTree as ElementTree

import pytest

from support import cannot_run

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
        cannot_run("missing " + ", ".join(missing))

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
    if beyond > 81920:
        problems.append(f"{beyond} bytes beyond the records")
    listed = subprocess.run(["wrestool", "-l", str(image)], capture_output=True, text=True).stdout
    found = sorted(int(size) for size in re.findall(r"--type='BIN' .*--language=1041 \[offset=\S+ size=(\d+)\]",
                                                   listed))
    stored = sorted((build / "resources" / r).stat().st_size
                    for r in ("OLVAN.PCK", "OLVAN.SUM", "12QAAS03.PCK", "12QAAS03.SUM"))
    if found != stored:
        problems.append(f"BIN resources of {found} bytes, records and sums of {stored}")
    if not re.search(r"--type=16 --name=1 --language=1041 \[type=version", listed):
        problems.append("no version resource in language 1041")
    if not re.search(r"--type=24 --name=1 ", listed):
        problems.append("no application manifest (a resource of type 24, name 1)")
    else:
        manifest = subprocess.run(["wrestool", "-x", "--raw", "--type=24", "--name=1", str(image)],
                                  capture_output=True, check=True).stdout
        problems += manifest_problems(manifest)
    assert not problems, "\n".join(problems)


V1, V3 = "{urn:schemas-microsoft-com:asm.v1}", "{urn:schemas-microsoft-com:asm.v3}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"
# Vista, 7, 8, 8.1, and 10 and 11.
SUPPORTED_OS = {"{e2011457-1546-43c5-a5fe-008deee3d3f0}", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
                "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
                "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"}


def manifest_problems(manifest: bytes) -> list:
    """What the manifest lacks of what the program must ask: the highest rights its user has, and
    so no virtualization; DPI awareness; the Windows versions from Vista to 11; the common
    controls 6."""
    root = ElementTree.fromstring(manifest)
    problems = []
    levels = [(e.get("level"), e.get("uiAccess")) for e in root.iter(V3 + "requestedExecutionLevel")]
    if levels != [("highestAvailable", "false")]:
        problems.append(f"requestedExecutionLevel {levels}")
    dpi = [e.text for e in root.iter() if e.tag.endswith("}dpiAware")]
    awareness = [e.text for e in root.iter() if e.tag.endswith("}dpiAwareness")]
    if dpi != ["true/pm"] or awareness != ["PerMonitorV2, PerMonitor"]:
        problems.append(f"DPI awareness {dpi} {awareness}")
    supported = {e.get("Id") for e in root.iter(COMPATIBILITY + "supportedOS")}
    if supported != SUPPORTED_OS:
        problems.append(f"supportedOS {sorted(supported)}")
    controls = [e.attrib for e in root.iter(V1 + "assemblyIdentity")
                if e.get("name") == "Microsoft.Windows.Common-Controls"]
    if [(c.get("version"), c.get("publicKeyToken")) for c in controls] != [("6.0.0.0", "6595b64144ccf1df")]:
        problems.append(f"common controls {controls}")
    return problems
