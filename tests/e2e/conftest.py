"""The options and the reporting of the end-to-end tests: --build names the native build folder,
whose programs, records and driven Windows builds the tests run. A run in which every test was
skipped, for want of what it needs, exits 77, which CTest reports as skipped."""

import sys
from pathlib import Path

import pytest

# The bed and the tables here, and what the tests share with the demo and the measurements.
sys.path.insert(0, str(Path(__file__).resolve().parent))
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "shared"))

from support import SKIPPED  # noqa: E402
from wine_bed import wine_kind  # noqa: E402


def pytest_addoption(parser):
    parser.addoption("--build", type=Path, required=True, help="the native build folder")


@pytest.fixture(scope="session")
def build(request) -> Path:
    return request.config.getoption("--build").resolve()


def pytest_report_header(config):
    if any(name in str(arg) for arg in config.args for name in ("test_wine", "test_running_game")):
        return wine_kind().describe(config.getoption("--build"))
    return None


OUTCOMES = {"passed": 0, "failed": 0, "skipped": 0}


def pytest_runtest_logreport(report):
    if report.when == "call" or report.outcome != "passed":
        OUTCOMES[report.outcome] += 1


def pytest_sessionfinish(session, exitstatus):
    if OUTCOMES["skipped"] and not OUTCOMES["passed"] and not OUTCOMES["failed"] and exitstatus == 0:
        session.exitstatus = SKIPPED
