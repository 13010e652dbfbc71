"""The table of cases.py with the native program, in a plain prefix: no Wine, no display. The
terminal draws no icon, so a box is compared by its buttons. Each case runs with the release
program and with the same program built under AddressSanitizer and UndefinedBehaviorSanitizer,
which stop it at the first fault."""

import pytest

from bed import check_case
from cases import CASES
from native_runner import NativePrefix
from support import SetUpError

FLAVOURS = {"release": ".", "sanitized": "sanitized"}


@pytest.fixture(scope="module", params=FLAVOURS, ids=list(FLAVOURS))
def prefix(build, request):
    p = NativePrefix(build / f"e2e-native-{request.param}", build, build / FLAVOURS[request.param])
    try:
        p.start()
    except SetUpError as error:
        pytest.fail(str(error), pytrace=False)
    yield p
    p.unmount()


@pytest.mark.parametrize("case", [c for c in CASES if not c.wine_only], ids=lambda c: c.id)
def test_case(prefix, case):
    check_case(prefix, case)
