"""The catalogue and the manual page in Japanese, held to the sources: every text of the program's
own that the sources mark (xgettext over po/POTFILES.in, which must list each file that marks
one) has its translation in po/ja.po, neither missing nor fuzzy, and the catalogue keeps no text
that the sources no longer have; the Japanese manual page names the same options as the English
one."""

import re
import subprocess
from pathlib import Path

from support import REPOSITORY, need


def entries(po: str) -> dict:
    """The entries of a .po or .pot text: msgid -> (msgstr, fuzzy)."""
    found = {}
    for block in re.split(r"\n\s*\n", po.strip()):
        lines = block.splitlines()
        fuzzy = any(line.startswith("#,") and "fuzzy" in line for line in lines)
        field, fields = None, {}
        for line in lines:
            if line.startswith("#"):
                continue
            m = re.match(r"(msgid|msgstr) (\".*\")$", line)
            if m:
                field = m.group(1)
                fields[field] = ""
                line = m.group(2)
            fields[field] += eval(line)  # a C string literal
        if fields.get("msgid"):
            found[fields["msgid"]] = (fields.get("msgstr", ""), fuzzy)
    return found


def test_every_marked_text_is_translated_in_japanese(tmp_path):
    need("xgettext")
    listed = {line.strip() for line in (REPOSITORY / "po/POTFILES.in").read_text().splitlines()
              if line.strip() and not line.startswith("#")}
    marking = {str(path.relative_to(REPOSITORY)) for path in REPOSITORY.glob("*/*.cpp")
               if re.search(r"\bN?_\(", path.read_text(encoding="utf-8"))}
    assert marking == listed, f"files that mark texts {sorted(marking)}, POTFILES.in {sorted(listed)}"
    pot = tmp_path / "olvan-update.pot"
    subprocess.run(["xgettext", "--from-code=UTF-8", "--language=C++", "--keyword=_", "--keyword=N_",
                    "--add-comments=TRANSLATORS:", "-f", "po/POTFILES.in", "-o", str(pot)],
                   cwd=REPOSITORY, check=True)
    sources = entries(pot.read_text(encoding="utf-8"))
    japanese = entries((REPOSITORY / "po/ja.po").read_text(encoding="utf-8"))
    untranslated = sorted(m for m in sources if not japanese.get(m, ("", False))[0])
    fuzzy = sorted(m for m in sources if japanese.get(m, ("", False))[1])
    obsolete = sorted(set(japanese) - set(sources))
    assert not untranslated and not fuzzy and not obsolete, (untranslated, fuzzy, obsolete)
    # Each translation keeps the printf conversions of its text, in order.
    conversions = re.compile(r"%[-.0-9]*[a-z]")
    for msgid, (msgstr, _) in japanese.items():
        assert conversions.findall(msgid) == conversions.findall(msgstr), msgid


def options(page: Path) -> set:
    return set(re.findall(r"\\-\\-([a-z]+)", page.read_text(encoding="utf-8")))


def test_the_japanese_manual_page_names_the_same_options():
    english, japanese = options(REPOSITORY / "docs/olvan-update.1"), options(REPOSITORY / "docs/ja/olvan-update.1")
    assert english == japanese and {"prefix", "yes", "check", "list", "help", "version"} <= english
