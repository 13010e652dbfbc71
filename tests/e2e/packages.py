"""What a package of the native program must be, for the installed tree's package (test_install.py)
and the release's (test_release.py): its AppStream metainfo, the .deb's name and description, and
lintian's word on it."""

import re
import shutil
import subprocess
import tempfile
from pathlib import Path
from xml.etree import ElementTree

from support import need

# The desktop entry's id, which the metainfo's is.
APP_ID = "invalid.olvan_update.OlvanUpdate"


def check_metainfo(metainfo: Path):
    """appstreamcli passes it with no error or warning (an information, such as an id whose domain
    it does not know, may stand), it is launched by the desktop entry of its id, and it says what
    the program is in English and in Japanese."""
    need("appstreamcli")
    validated = subprocess.run(["appstreamcli", "validate", "--no-net", "--format", "yaml", str(metainfo)],
                               capture_output=True, text=True)
    severities = re.findall(r"severity: (\w+)", validated.stdout)
    assert validated.returncode == 0 and not {"error", "warning"} & set(severities), validated.stdout
    component = ElementTree.parse(metainfo).getroot()
    assert component.findtext("id") == APP_ID
    assert component.findtext("launchable[@type='desktop-id']") == f"{APP_ID}.desktop"
    japanese = "{http://www.w3.org/XML/1998/namespace}lang"
    for tag in ("name", "summary", "description/p"):
        languages = {element.get(japanese) for element in component.findall(tag)}
        assert languages == {None, "ja"}, (tag, languages)


def check_deb_name_and_description(deb: Path):
    """The .deb is named as dpkg-name names it from its control file, and its description is a
    synopsis, then paragraphs whose lines begin with one space, an empty one written " .", as
    Debian's policy asks: no line begins with more, which package managers show as preformatted
    text."""
    need("dpkg-name")
    with tempfile.TemporaryDirectory() as folder:
        copy = Path(folder) / "copy.deb"
        shutil.copyfile(deb, copy)
        subprocess.run(["dpkg-name", str(copy)], check=True, capture_output=True)
        assert [p.name for p in Path(folder).iterdir()] == [deb.name]
    control = subprocess.run(["dpkg-deb", "-f", str(deb), "Description"], capture_output=True, text=True,
                             check=True).stdout
    synopsis, *lines = control.rstrip("\n").split("\n")
    assert synopsis and synopsis[0] != " " and len(synopsis) < 80, synopsis
    assert lines and all(re.fullmatch(r" [^ ].{0,78}| \.", line) for line in lines), lines
    assert lines[0] != " ." and lines[-1] != " .", lines


def check_lintian(deb: Path):
    """lintian passes the .deb without an error or a warning."""
    need("lintian")
    lintian = subprocess.run(["lintian", "--allow-root", "--fail-on", "error,warning", str(deb)],
                             capture_output=True, text=True)
    assert lintian.returncode == 0 and not re.search(r"^[EW]: ", lintian.stdout, re.M), lintian.stdout
