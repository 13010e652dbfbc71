"""The table of cases.py with the native program, in a plain prefix: no Wine, no display. The
terminal draws no icon, so a box is compared by its buttons. Each case runs with the release
program, with the same program from the sanitized build, under AddressSanitizer and
UndefinedBehaviorSanitizer, which stop it at the first fault, and, where this runs as root, with the release program run by a
player (uid 65534, who owns the prefix), for whom the file system's permissions hold."""

import os

import pytest

from bed import check_case
from cases import CASES
from native_bed import NativePrefix
from support import SetUpError

# The programs' folder below the build (the sanitized build's, or this one's), and whether a player
# runs them.
PROGRAMS = {"release": (".", False), "sanitized": ("sanitized", False), "player": (".", True)}


@pytest.fixture(scope="module", params=PROGRAMS, ids=list(PROGRAMS))
def prefix(build, request):
    if request.param == "player" and os.geteuid() != 0:
        pytest.skip("a player's run needs root to hand the prefix over")
    folder, player = PROGRAMS[request.param]
    p = NativePrefix(build / f"e2e-native-{request.param}", build, build / folder, player)
    try:
        p.start()
    except SetUpError as error:
        pytest.fail(str(error), pytrace=False)
    yield p
    p.unmount()


@pytest.mark.parametrize("case", [c for c in CASES if not c.wine_only], ids=lambda c: c.id)
def test_case(prefix, case):
    check_case(prefix, case)
