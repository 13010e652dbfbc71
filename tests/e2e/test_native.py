"""The table of cases.py with the native program, in a plain prefix: no Wine, no display. The
terminal draws no icon, so a box is compared by its buttons."""

import os

import pytest

from cases import CASES
from harness import NativePrefix, SetUpError, run_case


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
    if case.needs_mount and os.geteuid() != 0:
        pytest.skip("mounting a small tmpfs needs root")
    try:
        problems = run_case(prefix, case)
    except SetUpError as error:
        pytest.fail(str(error), pytrace=False)
    assert not problems, "\n".join(problems)
