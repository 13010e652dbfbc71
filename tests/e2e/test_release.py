"""A release, as scripts/release makes it: on a clean clone of this commit (what is not committed is
not in it), every download under the name of its kind, with a SHA256SUMS that sha256sum -c
accepts; the .deb named as dpkg-name names it, its description as Debian's policy wraps it,
passed by lintian; the metainfo in the .deb and in the .tar.gz passed by appstreamcli; and the
release made again from a second clone in another folder, after the first (tens of seconds, so that
a time of the build would show), started in another time zone, language and umask, the same bytes,
or diffoscope's account of where they differ. Both clones take the Debian 11 tree that
scripts/test made, as a build folder caches it: the tree that debootstrap would make from the same
mirror."""

import os
import shutil
import subprocess
import tarfile
from pathlib import Path
from typing import List

import pytest

from packages import APP_ID, check_deb_name_and_description, check_lintian, check_metainfo
from support import REPOSITORY, cannot_run, need

VERSION = "1.04"
DOWNLOADS = [f"olvan-update-{VERSION}-win32.exe", f"olvan-update-{VERSION}-win64.exe",
             f"olvan-update_{VERSION}_amd64.deb", f"olvan-update-{VERSION}-linux-x86_64.tar.gz"]


@pytest.fixture(scope="module")
def releases(build) -> List[Path]:
    if os.geteuid() != 0:
        cannot_run("scripts/release runs as root")
    need("git")
    tree = build / "debian/bullseye-sysroot"
    if not (tree / ".complete").exists():
        cannot_run(f"no Debian 11 tree in {tree} (scripts/test makes it)")
    work = build / "release-test"
    shutil.rmtree(work, ignore_errors=True)
    made = []
    for clone, starts in [(work / "first/olvan-update", {}),
                          (work / "second/elsewhere/olvan-update",
                           {"TZ": "Asia/Tokyo", "LANG": "ja_JP.UTF-8", "LC_ALL": "ja_JP.UTF-8"})]:
        subprocess.run(["git", "clone", "--quiet", str(REPOSITORY), str(clone)], check=True, capture_output=True)
        (clone / "build/release/debian").mkdir(parents=True)
        subprocess.run(["cp", "-al", str(tree), str(clone / "build/release/debian/")], check=True)
        out, log = clone.parent / "downloads", clone.parent / "release.log"
        env = {k: v for k, v in os.environ.items() if k != "SOURCE_DATE_EPOCH"}
        with open(log, "wb") as output:
            # The second with a umask that keeps new files from everyone else.
            ran = subprocess.run(["sh", "-c", f'umask {"022" if not starts else "077"}; exec scripts/release "$0"',
                                  str(out)], cwd=clone, env=dict(env, **starts), stdin=subprocess.DEVNULL,
                                 stdout=output, stderr=subprocess.STDOUT, timeout=2400)
        assert ran.returncode == 0, f"scripts/release failed; see {log}:\n" + log.read_text(errors="replace")[-3000:]
        made.append(out)
    return made


def test_every_download_is_named_as_its_kind_beside_its_checksum(releases):
    for out in releases:
        assert sorted(p.name for p in out.iterdir()) == sorted(DOWNLOADS + ["SHA256SUMS"])
        checked = subprocess.run(["sha256sum", "-c", "SHA256SUMS"], cwd=out, capture_output=True, text=True)
        assert checked.returncode == 0, checked.stdout + checked.stderr
        assert sorted(checked.stdout.splitlines()) == sorted(f"{name}: OK" for name in DOWNLOADS)


def test_the_deb_and_its_metainfo(releases, tmp_path):
    deb = releases[0] / f"olvan-update_{VERSION}_amd64.deb"
    check_deb_name_and_description(deb)
    check_lintian(deb)
    subprocess.run(["dpkg-deb", "-x", str(deb), str(tmp_path / "deb")], check=True)
    check_metainfo(tmp_path / f"deb/usr/share/metainfo/{APP_ID}.metainfo.xml")
    with tarfile.open(releases[0] / f"olvan-update-{VERSION}-linux-x86_64.tar.gz") as archive:
        archive.extractall(tmp_path / "tar")
    metainfo, = (tmp_path / "tar").glob(f"olvan-update-*/share/metainfo/{APP_ID}.metainfo.xml")
    check_metainfo(metainfo)


def test_two_builds_are_the_same_bytes(releases):
    first, second = releases
    differ = [name for name in DOWNLOADS if (first / name).read_bytes() != (second / name).read_bytes()]
    if differ:
        need("diffoscope")
        accounts = []
        for name in differ:
            shown = subprocess.run(["diffoscope", "--text", "-", "--max-text-report-size", "20000",
                                    str(first / name), str(second / name)], capture_output=True, text=True,
                                   timeout=600)
            accounts.append(shown.stdout[:20000])
        pytest.fail("these downloads differ between the two builds: " + ", ".join(differ) + "\n" +
                    "\n".join(accounts), pytrace=False)
    assert (first / "SHA256SUMS").read_bytes() == (second / "SHA256SUMS").read_bytes()
