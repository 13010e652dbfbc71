"""Installing the native program: cmake --install puts the program and its manual page below a
prefix, the page reads with man, and cpack makes a .deb and a .tar.gz of the same files."""

import os
import re
import subprocess
import tarfile
from pathlib import Path


def test_installs_the_program_and_its_manual(build, tmp_path):
    prefix = tmp_path / "installed"
    subprocess.run(["cmake", "--install", str(build), "--prefix", str(prefix)], check=True,
                   capture_output=True)
    program, manual = prefix / "bin/olvan-update", prefix / "share/man/man1/olvan-update.1.gz"
    assert program.is_file() and os.access(program, os.X_OK)
    assert subprocess.run([str(program), "--version"], capture_output=True, text=True).stdout == "olvan-update 1.04\n"
    page = subprocess.run(["man", "--warnings", "-l", str(manual)], capture_output=True, text=True,
                          env=dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8"))
    assert page.returncode == 0 and not page.stderr, page.stderr
    text = re.sub(".\b", "", page.stdout)  # no overstriking
    for part in ("SYNOPSIS", "--prefix", "--list", "--yes", "FINDING THE PREFIX", "libraryfolders.vdf",
                 "THE BOXES ON THE TERMINAL", "[OK] [Cancel]", "EXIT STATUS"):
        assert part in text, part


def test_packages_a_deb_and_a_tarball(build, tmp_path):
    subprocess.run(["cpack", "-B", str(tmp_path)], cwd=build, check=True, capture_output=True)
    deb, = tmp_path.glob("olvan-update-1.04-*.deb")
    tarball, = tmp_path.glob("olvan-update-1.04-*.tar.gz")
    fields = subprocess.run(["dpkg-deb", "-f", str(deb), "Package", "Version", "Depends"], capture_output=True,
                            text=True, check=True).stdout
    assert fields == "Package: olvan-update\nVersion: 1.04\nDepends: libc6\n"
    contents = subprocess.run(["dpkg-deb", "-c", str(deb)], capture_output=True, text=True, check=True).stdout
    assert "./usr/bin/olvan-update" in contents and "./usr/share/man/man1/olvan-update.1.gz" in contents
    with tarfile.open(tarball) as archive:
        names = {Path(name).relative_to(Path(name).parts[0]).as_posix() for name in archive.getnames()
                 if len(Path(name).parts) > 1}
    assert {"bin/olvan-update", "share/man/man1/olvan-update.1.gz"} <= names
