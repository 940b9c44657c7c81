"""The base class of the window tests and the main of a test file.

Each test gets an X server of its own (harness.server.XSession); the program under test is named
on the command line.
"""

import os
import sys
import time
import unittest

from harness.program import exit_limit
from harness.server import XSession
from harness.waiting import wait_until


def binary_from_command_line():
    """The program under test: the first command-line argument or VORTELLE_BINARY.

    Removes the path from sys.argv, so that unittest sees only its own options.
    """
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        path = sys.argv.pop(1)
    else:
        path = os.environ.get("VORTELLE_BINARY", "")
    if not path or not os.access(path, os.X_OK):
        sys.exit(f"usage: {sys.argv[0]} PATH-TO-VORTELLE [unittest options] (got {path!r})")
    return os.path.abspath(path)


class WindowTest(unittest.TestCase):
    """Each test gets an X server of its own in self.x, gone when the test ends, pass or fail."""

    binary = None

    def setUp(self):
        self.x = XSession(self.binary)
        self.addCleanup(self.x.stop)
        self.x.start()

    def assertQuits(self, program, window_at, within=1.0, stderr=""):
        """Esc with the pointer at window_at ends the program within the time, with status 0,
        nothing printed but stderr, and its window gone."""
        within = exit_limit(within)
        self.x.keys("Escape", at=window_at)
        started = time.monotonic()
        try:
            status = program.wait(within + 4)
        except AssertionError as e:
            raise AssertionError(f"{e}: {self.still_running(program)}") from None
        took = time.monotonic() - started
        self.assertEqual(status, 0, program.stderr())
        self.assertLess(took, within, "Esc took too long to end the program")
        self.assertEqual(program.stderr(), stderr)
        self.assertEqual(program.stdout(), "")
        self.x.wait_no_window()

    def assertMinimisedCostsNothing(self, program, window, seconds, most_busy=0.05):
        """Minimised through its window manager, the window uses less than most_busy of a core
        for seconds; then it is restored. Returns the processor time it used."""
        self.x.wm_minimise(window)
        wait_until(lambda: self.x.wm_state(window) == 3, 3, "the window minimised")
        # Frames already asked for are drawn or dropped by then.
        time.sleep(0.3)
        before = program.cpu_seconds()
        time.sleep(seconds)
        used = program.cpu_seconds() - before
        self.assertLess(used, most_busy * seconds, f"{used:.2f} s of processor time")
        self.x.wm_activate(window)
        wait_until(lambda: self.x.wm_state(window) == 1, 3, "the window shown again")
        return used

    def still_running(self, program):
        """Where a program that did not end is: whether the key could have reached it, and
        whether it runs or waits."""
        facts = []
        try:
            focus = self.x.conn.get_input_focus().focus
            name = focus.get_wm_name() if hasattr(focus, "get_wm_name") else None
            facts.append(f"the keyboard focus on {focus!r} ({name!r})")
        except Exception as e:  # the report must not hide the failure it reports
            facts.append(f"no focus read: {e}")
        try:
            before = program.cpu_seconds()
            time.sleep(0.5)
            facts.append(f"{program.cpu_seconds() - before:.2f} s of processor in 0.5 s")
            facts.append(f"its own thread waiting in {program.main_thread_waiting_in()!r}")
        except OSError as e:
            facts.append(f"no state read: {e}")
        return ", ".join(facts)


def main():
    """Runs a test file: PYTHONPATH=tests python3 tests/window/test_x.py PATH-TO-VORTELLE
    [unittest options] (ctest sets PYTHONPATH itself)."""
    WindowTest.binary = binary_from_command_line()
    unittest.main(verbosity=2)
