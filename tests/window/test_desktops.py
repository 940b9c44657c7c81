#!/usr/bin/env python3
"""Under the desktops most users have (harness.desktops.DESKTOPS): the window appears, says who it
is, is decorated and drawn, keeps the refresh rate, goes full screen and back, costs nothing while
minimised, and Esc ends it.

PYTHONPATH=tests python3 tests/window/test_desktops.py PATH-TO-VORTELLE DESKTOP [unittest
options]. Set VORTELLE_NO_FRAME_RATE=1 to leave the frame rate out (a sanitized build's frames are
what the sanitizers cost). A desktop that is not installed, or a machine that refuses the
namespaces a Wayland compositor runs in, skips.
"""

import os
import sys
import time

from harness.desktops import DESKTOPS, DesktopSession, enter_namespaces
from harness.picture import BLACK, GREEN
from harness.program import exit_limit
from harness.server import SCREEN_HEIGHT, SCREEN_WIDTH
from harness.waiting import wait_until
from harness.window_test import WindowTest, main

FPS_LEAST, FPS_MOST = 50, 66
REPORT_EVERY_MS = 500
REPORTS = 2
RATE_TIMEOUT = 5  # seconds: a program that stops drawing fails here
CYCLES = 3
# Measured over this long, a minimised window may use under 5 % of one core.
QUIET_SECONDS = 1.5
MOST_BUSY = 0.05
FULL_SCREEN = (0, 0, SCREEN_WIDTH, SCREEN_HEIGHT)
# How far weston puts the window up and to the left at each w (see the README).
WESTON_DRIFT = 32


def show(what, value):
    print(f"  {what}: {value}", file=sys.stderr)


class UnderDesktop(WindowTest):
    desktop = None

    def setUp(self):
        missing = self.desktop.missing()
        if missing:
            self.skipTest(missing)
        if self.desktop.wayland:
            refused = enter_namespaces()
            if refused:
                self.skipTest(refused)
        self.x = DesktopSession(self.binary, self.desktop)
        self.addCleanup(self.x.stop)
        self.x.start()
        show(f"{self.desktop.name} ready after", f"{self.x.started_in:.2f} s")

    def inside(self, window):
        x, y, width, height = self.x.geometry(window)
        return (x + width // 2, y + height // 2)

    def key(self, window, name):
        """A key as the user types it: to the window, which has the keyboard focus."""
        if not self.desktop.focus_by_pointer and not self.x.focused(window):
            self.x.wm_activate(window)
            wait_until(lambda: self.x.focused(window), 3, "the keyboard focus")
        self.x.keys(name, at=self.inside(window))

    def frame(self, window):
        """The size of the window's frame, the top-level window the desktop put it in, and the
        window's place in it: ((width, height), (x, y))."""
        top, parent = window, window.query_tree().parent
        while parent != self.x.root:
            top, parent = parent, parent.query_tree().parent
        self.assertNotEqual(top, window, "the window is not in a frame")
        size = top.get_geometry()
        place = window.translate_coords(top, 0, 0)
        return (size.width, size.height), (-place.x, -place.y)

    def atoms(self, window, name):
        found = window.get_full_property(self.x.conn.intern_atom(name), 0)
        return [self.x.conn.get_atom_name(a) for a in found.value] if found else []

    def cardinals(self, window, name):
        found = window.get_full_property(self.x.conn.intern_atom(name), 0)
        return list(found.value) if found else None

    def test_the_program_as_a_user_of_this_desktop_sees_it(self):
        launched = time.monotonic()
        program, window = self.x.start_program(env={"GLUT_FPS": str(REPORT_EVERY_MS)})
        show("window mapped after", f"{time.monotonic() - launched:.2f} s")
        start = self.x.settled_geometry(window)
        show("its place and size", start)

        # Who it is, for the task bar, the window list and the dock.
        self.assertEqual(window.get_wm_name(), "vortelle")
        utf8 = self.x.conn.intern_atom("UTF8_STRING")
        net_name = window.get_full_property(self.x.conn.intern_atom("_NET_WM_NAME"), utf8)
        self.assertEqual(net_name.value.decode() if net_name else None, "vortelle")
        self.assertEqual(window.get_wm_class(), ("vortelle", "Vortelle"))
        self.assertEqual(self.cardinals(window, "_NET_WM_PID"), [program.pid])

        # Decorated: the desktop put the window in a frame of its own with a title bar above it.
        frame, offset = self.frame(window)
        show("frame, and the window's place in it", (frame, offset))
        self.assertGreater(offset[1], offset[0], "no title bar above the window")
        self.assertGreaterEqual(frame[0], offset[0] + start[2])
        self.assertGreaterEqual(frame[1], offset[1] + start[3])
        if self.desktop.frame_extents:
            extents = self.cardinals(window, "_NET_FRAME_EXTENTS")
            show("frame extents (left, right, top, bottom)", extents)
            self.assertIsNotNone(extents, "no _NET_FRAME_EXTENTS")
            self.assertEqual(len(extents), 4)
            self.assertGreater(extents[2], 0, "no title bar in the frame extents")

        picture = self.x.green_picture(window)
        self.assertEqual(picture.colours(), {BLACK, GREEN})
        self.assertEqual((picture.width, picture.height), start[2:])

        if not os.environ.get("VORTELLE_NO_FRAME_RATE"):
            self.check_frame_rate(program)

        self.check_full_screen_and_back(window, start)

        if self.desktop.can_minimise:
            self.check_minimised(program, window)
        else:
            show("minimised", f"not tried: {self.desktop.name} cannot minimise an X window")

        self.key(window, "Escape")
        started = time.monotonic()
        self.assertEqual(program.wait(exit_limit(1.0) + 4), 0, program.stderr())
        self.assertLess(time.monotonic() - started, exit_limit(1.0), "Esc took too long")
        self.assertEqual(program.stdout(), "")
        self.assertEqual(len(program.frame_rates()), len(program.stderr().splitlines()),
                         program.stderr())
        self.x.wait_no_window()

    def check_frame_rate(self, program):
        """Two whole reports of freeglut's, after the one the measurement began within: a frame
        that came late shows as a report over a longer time, so it counts too."""
        first = len(program.frame_rates()) + 1

        def reported():
            found = program.frame_rates()
            return found[first : first + REPORTS] if len(found) >= first + REPORTS else None

        try:
            reports = wait_until(reported, RATE_TIMEOUT, f"{REPORTS} more frame-rate reports")
        except AssertionError as e:
            raise AssertionError(f"{e}: {program.stderr()[-300:]!r}") from None
        rates = [fps for _, _, fps in reports]
        show("frames/s", rates)
        self.assertGreaterEqual(min(rates), FPS_LEAST)
        self.assertLessEqual(max(rates), FPS_MOST)

    def check_full_screen_and_back(self, window, start):
        fullscreen = lambda g: g == FULL_SCREEN
        where = start
        for cycle in range(1, CYCLES + 1):
            self.key(window, "f")
            self.x.settled_geometry(window, fullscreen)
            self.assertIn("_NET_WM_STATE_FULLSCREEN", self.atoms(window, "_NET_WM_STATE"))
            self.key(window, "w")
            back = self.x.settled_geometry(window, lambda g: not fullscreen(g))
            if self.desktop.exact_place:
                self.assertEqual(back, start, f"after {cycle} f and w")
            else:
                show(f"after {cycle} f and w", back)
                self.assertEqual(back[2:], start[2:], f"the size after {cycle} f and w")
                # weston's own fault, measured: each w puts it 32 pixels up and to the left.
                drift = (where[0] - back[0], where[1] - back[1])
                self.assertEqual(drift, (WESTON_DRIFT, WESTON_DRIFT), f"after {cycle} f and w")
                where = back
            self.assertNotIn("_NET_WM_STATE_FULLSCREEN", self.atoms(window, "_NET_WM_STATE"))
            self.x.wait_frames(window)

    def check_minimised(self, program, window):
        used = self.assertMinimisedCostsNothing(program, window, QUIET_SECONDS, MOST_BUSY)
        show(f"processor time while minimised for {QUIET_SECONDS} s", f"{used:.2f} s")
        # A fresh layout: the last one's swarms may have flown out of view by now.
        self.key(window, "0")
        self.x.wait_frames(window)


if __name__ == "__main__":
    if len(sys.argv) < 3 or sys.argv[2] not in DESKTOPS:
        sys.exit(f"usage: {sys.argv[0]} PATH-TO-VORTELLE {'|'.join(DESKTOPS)} [options]")
    UnderDesktop.desktop = DESKTOPS[sys.argv.pop(2)]
    main()
