"""Installing the native program: cmake --install puts the program, its catalogue of Japanese
texts, its manual pages in English and Japanese, its desktop entry and icon, its AppStream
metainfo under the entry's id, its copyright and changelog below a prefix; the pages read with
man, the entry passes desktop-file-validate and the metainfo appstreamcli validate; cpack makes a
.deb of the same, under Debian's name for it, its description as Debian's policy wraps it, that
lintian passes without an error or a warning. The .tar.gz is the archive's build's
(test_archive.py); the release's downloads are test_release.py's."""

import os
import re
import subprocess

from packages import APP_ID, check_deb_name_and_description, check_lintian, check_metainfo
from support import need

INSTALLED = {"bin/olvan-update", "share/man/man1/olvan-update.1.gz", "share/man/ja/man1/olvan-update.1.gz",
             "share/locale/ja/LC_MESSAGES/olvan-update.mo", f"share/applications/{APP_ID}.desktop",
             f"share/metainfo/{APP_ID}.metainfo.xml",
             "share/doc/olvan-update/copyright", "share/doc/olvan-update/changelog.gz",
             "share/icons/hicolor/scalable/apps/olvan-update.svg", "share/icons/hicolor/48x48/apps/olvan-update.png",
             "share/icons/hicolor/128x128/apps/olvan-update.png"}


def test_installs_the_program_and_its_documents(build, tmp_path):
    need("man", "desktop-file-validate", "appstreamcli")
    prefix = tmp_path / "installed"
    subprocess.run(["cmake", "--install", str(build), "--prefix", str(prefix)], check=True,
                   capture_output=True)
    assert {str(p.relative_to(prefix)) for p in prefix.rglob("*") if p.is_file()} == INSTALLED
    program, manual = prefix / "bin/olvan-update", prefix / "share/man/man1/olvan-update.1.gz"
    assert os.access(program, os.X_OK)
    assert subprocess.run([str(program), "--version"], capture_output=True, text=True).stdout == "olvan-update 1.04\n"
    page = subprocess.run(["man", "--warnings", "-l", str(manual)], capture_output=True, text=True,
                          env=dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8"))
    assert page.returncode == 0 and not page.stderr, page.stderr
    text = re.sub(".\b", "", page.stdout)  # no overstriking
    for part in ("SYNOPSIS", "--prefix", "--list", "--yes", "--check", "FINDING THE PREFIX", "libraryfolders.vdf",
                 "THE BOXES ON THE TERMINAL", "[OK] [Cancel]", "LANGUAGE", "EXIT STATUS"):
        assert part in text, part
    japanese = subprocess.run(["man", "--warnings", "-l", str(prefix / "share/man/ja/man1/olvan-update.1.gz")],
                              capture_output=True, text=True, env=dict(os.environ, MANWIDTH="80", LC_ALL="ja_JP.UTF-8"))
    assert japanese.returncode == 0 and not japanese.stderr, japanese.stderr
    for part in ("書式", "--prefix", "プレフィックスの探し方", "[OK] [キャンセル]", "終了ステータス"):
        assert part in re.sub(".\b", "", japanese.stdout), part
    entry = prefix / f"share/applications/{APP_ID}.desktop"
    validated = subprocess.run(["desktop-file-validate", str(entry)], capture_output=True, text=True)
    assert validated.returncode == 0 and not validated.stdout + validated.stderr, validated.stdout
    fields = dict(line.split("=", 1) for line in entry.read_text(encoding="utf-8").splitlines()[1:])
    assert fields["Exec"] == "olvan-update" and fields["Terminal"] == "false" and fields["Name[ja]"]
    # The entry's icon is the program's own, in the theme's sizes that it installs.
    assert fields["Icon"] == "olvan-update" and fields["StartupNotify"] == "true"
    for size in (48, 128):
        icon = prefix / f"share/icons/hicolor/{size}x{size}/apps/olvan-update.png"
        assert icon.read_bytes()[16:24] == size.to_bytes(4, "big") * 2, icon
    check_metainfo(prefix / f"share/metainfo/{APP_ID}.metainfo.xml")


def test_packages_a_deb_that_lintian_passes(build, tmp_path):
    need("lintian", "dpkg-shlibdeps")
    subprocess.run(["cpack", "-B", str(tmp_path)], cwd=build, check=True, capture_output=True)
    deb = tmp_path / "olvan-update_1.04_amd64.deb"
    check_deb_name_and_description(deb)
    fields = subprocess.run(["dpkg-deb", "-f", str(deb), "Package", "Version", "Section", "Depends", "Recommends",
                             "Suggests"], capture_output=True, text=True, check=True).stdout
    assert fields.startswith("Package: olvan-update\nVersion: 1.04\nSection: otherosfs\nDepends: "), fields
    depends = re.search(r"Depends: (.*)", fields).group(1)
    assert {d.split()[0] for d in depends.split(", ")} == {"libc6", "libglib2.0-0", "libjansson4", "libyaml-0-2"}, \
        depends
    assert "Recommends: libgtk-3-0 | zenity | kdialog\nSuggests: libsdl2-2.0-0" in fields, fields
    contents = subprocess.run(["dpkg-deb", "-c", str(deb)], capture_output=True, text=True, check=True).stdout
    assert all(f"./usr/{path}" in contents for path in INSTALLED), contents
    check_lintian(deb)

