"""The table of cases.py with the native program, in a plain prefix: no Wine, no display. The
terminal draws no icon, so a box is compared by its buttons."""


import pytest

from cases import CASES
from harness import NativePrefix, SetUpError, check_case


@pytest.fixture(scope="module")
def prefix(build):
    p = NativePrefix(build / "e2e-native", build)
    try:
        p.start()
    except SetUpError as error:
        pytest.fail(str(error), pytrace=False)
    yield p
    p.unmount()


@pytest.mark.parametrize("case", [c for c in CASES if not c.wine_only], ids=lambda c: c.id)
def test_case(prefix, case):
    check_case(prefix, case)
