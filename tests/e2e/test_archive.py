"""The packages on other distributions: the .tar.gz, whose program must need nothing but the C
library of Debian 11 (glibc 2.31) or newer, unpacked in minimal trees (debootstrap --variant=minbase)
of Debian 11 and Debian 13 and run there: --version, --list in a home of its own, a patch, and
--help in Japanese from the catalogue beside the program; and the .deb installed by apt in the
Debian 13 tree and run. The trees are made once and kept in the build folder
(scripts/debian-tree)."""

import os
import re
import shutil
import subprocess
import tarfile
from pathlib import Path

import pytest

from plain_prefix import make_plain_prefix, patched
from support import REPOSITORY, cannot_run

# What the program may need: the C library of glibc 2.31, in its parts.
C_LIBRARY = {"libc.so.6", "libdl.so.2", "libpthread.so.0", "libm.so.6", "ld-linux-x86-64.so.2"}
NEWEST_GLIBC = (2, 31)
RELEASES = ["bullseye", "trixie"]


@pytest.fixture(scope="module")
def packages(build, tmp_path_factory):
    """The .tar.gz of the archive's build, and the .deb of the native build, made by cpack."""
    portable = build / "portable"
    if not (portable / "olvan-update").is_file():
        cannot_run(f"no archive's program in {portable}: scripts/test makes the Debian 11 tree that it is "
                     "built against (scripts/debian-tree), as root")
    out = tmp_path_factory.mktemp("packages")
    for folder in (portable, build):
        subprocess.run(["cpack", "-B", str(out)], cwd=folder, check=True, capture_output=True)
    return out / "olvan-update-1.04-linux-x86_64.tar.gz", out / "olvan-update_1.04_amd64.deb"


@pytest.fixture(scope="module", params=RELEASES)
def tree(build, request) -> Path:
    """A minimal tree of the release, with the Japanese locale that a Japanese player has."""
    if os.geteuid() != 0:
        cannot_run("making a Debian tree and entering it needs root")
    tree = build / "debian" / request.param
    made = subprocess.run([str(REPOSITORY / "scripts/debian-tree"), request.param, str(tree), "locales"],
                          capture_output=True, text=True, timeout=1800)
    if made.returncode != 0:
        cannot_run(f"debootstrap of {request.param} failed: {made.stderr[-2000:]}")
    if not (tree / "usr/lib/locale/ja_JP.utf8").exists() and \
            not re.search(r"ja_JP\.utf8", subprocess.run(["chroot", str(tree), "locale", "-a"], capture_output=True,
                                                          text=True).stdout):
        subprocess.run(["chroot", str(tree), "localedef", "-i", "ja_JP", "-f", "UTF-8", "ja_JP.UTF-8"],
                       check=True, capture_output=True)
    return tree


def inside(tree: Path, *command: str, lang: str = "C", stdin=subprocess.DEVNULL) -> subprocess.CompletedProcess:
    """A command run in the tree, in an environment of its own, as a player of that system."""
    return subprocess.run(["chroot", str(tree), "/usr/bin/env", "-i", "HOME=/home/player", "PATH=/usr/bin:/bin",
                           f"LANG={lang}", *command], stdin=stdin, capture_output=True, text=True, timeout=300)


def test_the_archives_program_needs_nothing_but_an_older_c_library(packages, tmp_path):
    tarball, _ = packages
    with tarfile.open(tarball) as archive:
        archive.extractall(tmp_path)
    program, = tmp_path.glob("olvan-update-*/bin/olvan-update")
    dynamic = subprocess.run(["readelf", "-d", "--dyn-syms", "-W", str(program)], capture_output=True, text=True,
                             check=True).stdout
    needed = set(re.findall(r"\(NEEDED\)\s+Shared library: \[(.*)\]", dynamic))
    assert needed <= C_LIBRARY, needed
    versions = {tuple(map(int, v.split("."))) for v in re.findall(r"@GLIBC_([0-9.]+)", dynamic)}
    assert versions and max(versions) <= NEWEST_GLIBC, sorted(versions)[-3:]


def test_the_archive_runs_where_it_is_unpacked(packages, tree):
    tarball, _ = packages
    opt = tree / "opt"
    shutil.rmtree(opt, ignore_errors=True)
    opt.mkdir()
    with tarfile.open(tarball) as archive:
        archive.extractall(opt)
    program = "/" + str(next(opt.glob("olvan-update-*/bin/olvan-update")).relative_to(tree))
    home = tree / "home/player"
    shutil.rmtree(home, ignore_errors=True)
    make_plain_prefix(home / ".wine")

    ran = inside(tree, program, "--version")
    assert (ran.returncode, ran.stdout, ran.stderr) == (0, "olvan-update 1.04\n", ""), ran
    ran = inside(tree, program, "--list")
    assert (ran.returncode, ran.stdout) == (0, "/home/player/.wine\tC:\\Games\\Olvan\n"), ran
    ran = inside(tree, program, "--help", lang="ja_JP.UTF-8")
    assert ran.returncode == 0 and ran.stdout.startswith("使い方: olvan-update"), ran
    ran = inside(tree, program, "--prefix", "/home/player/.wine", "--yes")
    assert ran.returncode == 0 and patched(home / ".wine"), ran


def test_the_deb_installs_and_runs_on_debian_13(packages, tree):
    if tree.name != "trixie":
        pytest.skip("the .deb is built for Debian 12 and later")
    _, deb = packages
    shutil.copy(deb, tree / "tmp/olvan-update.deb")
    shutil.copy("/etc/resolv.conf", tree / "etc/resolv.conf")
    for step in (["apt-get", "update", "-q"],
                 ["apt-get", "install", "-y", "-q", "--reinstall", "--no-install-recommends", "/tmp/olvan-update.deb"]):
        ran = inside(tree, *step, lang="C")
        if ran.returncode != 0 and "Temporary failure" in ran.stdout + ran.stderr:
            cannot_run("apt cannot reach the Debian mirror from the tree")
        assert ran.returncode == 0, ran.stdout[-2000:] + ran.stderr[-2000:]
    home = tree / "home/player"
    shutil.rmtree(home, ignore_errors=True)
    make_plain_prefix(home / ".wine")
    ran = inside(tree, "/usr/bin/olvan-update", "--help", lang="ja_JP.UTF-8")
    assert ran.returncode == 0 and ran.stdout.startswith("使い方: olvan-update"), ran
    ran = inside(tree, "olvan-update", "--prefix", "/home/player/.wine", "--yes")
    assert ran.returncode == 0 and patched(home / ".wine"), ran
