"""The Windows program on a Windows of another language, as many players run it: a Wine prefix for
each ANSI code page that a player's system may have (Wine takes it from the locale): Japanese (932),
Western European (1252), Simplified Chinese (936), Korean (949), and Windows' UTF-8 setting
(65001), with a Japanese font linked where the language has none, as Windows links its own. In each,
the boxes must say exactly what they say on a Japanese Windows (read from Wine's traces, in
Unicode), and a game installed in a folder of any of these names must be patched."""

import subprocess

import pytest

from cases import CONFIRM, FINISHED, replaced
from support import SetUpError
from wine_bed import booted

# The locale, and the ANSI code page that Wine takes from it.
LANGUAGES = [("ja_JP.UTF-8", 932), ("en_US.UTF-8", 1252), ("zh_CN.UTF-8", 936), ("ko_KR.UTF-8", 949),
             ("hi_IN.UTF-8", 65001)]

# The install folder as the registry names it, and where it is below drive C:.
FOLDERS = [
    ("C:\\Games\\Olvan", "Games/Olvan"),
    ("C:\\ゲーム\\オルバン", "ゲーム/オルバン"),
    # 表 is 0x95 0x5C in code page 932: its second byte is a backslash's.
    ("C:\\ゲーム表", "ゲーム表"),
    ("C:\\Jeux\\Olvan é", "Jeux/Olvan é"),
    ("C:\\게임\\Olvan", "게임/Olvan"),
]


def locales() -> set:
    listed = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.lower().split()
    return {name.replace("utf8", "utf-8") for name in listed}


@pytest.fixture(scope="module", params=LANGUAGES, ids=[f"cp{page}" for _, page in LANGUAGES])
def wine(build, request):
    locale, code_page = request.param
    lacking = [] if locale.lower() in locales() else [f"the {locale} locale"]

    def takes_the_code_page(prefix):
        said = subprocess.run(prefix.player + prefix.wine + [str(prefix.windows / "ansi_code_page.exe")],
                              env=prefix.env, capture_output=True, text=True, timeout=60).stdout.strip()
        if said != str(code_page):
            raise SetUpError(f"Wine took the ANSI code page {said!r} from {locale}, not {code_page}")
    with booted(build, f"e2e-wine-cp{code_page}", locale, lacking, takes_the_code_page) as prefix:
        prefix.code_page = code_page
        yield prefix


@pytest.mark.parametrize("data_dir, below", FOLDERS, ids=["ascii", "japanese", "trail-5c", "accented", "hangul"])
def test_the_boxes_read_and_the_game_is_patched(wine, build, data_dir, below):
    wine.fresh_drive()
    wine.install(folder=below, data_dir=data_dir)
    wine.hand_over(wine.drive_c)

    def picture(index: int, window: str):
        # What a player on a Western Windows sees: kept for a look, beside the build.
        if wine.code_page == 1252 and below == "ゲーム/オルバン" and index == 0:
            subprocess.run(["import", "-window", window, str(build / "wine-cp1252-confirmation.png")],
                           env=wine.env, capture_output=True, timeout=30)

    shown, code = wine.run_image(wine.windows / "olvan-update.exe", [], [], on_box=picture)
    boxes = [(caption, text, answer) for _, caption, _, text, answer in shown]
    expected = [(box.caption, box.text, 1) for box in (CONFIRM, FINISHED)]
    assert code == 0 and boxes == expected, shown
    problems = replaced(below)(wine)
    assert not problems, problems
