#!/usr/bin/env python3
"""Frames follow the display's rate as it changes, and keep up with fast displays.

The monitor's mode is switched through RandR while the program runs, with no resize and no move:
the program hears RandR's notification on a connection of its own and takes the new rate from
the next frame on. At 144 and 240 Hz cheap frames come at 97 % of the refresh rate or more: the
deadlines keep to a schedule, so the milliseconds that GLUT's timers round each wait up to do not
add up.

freeglut reports its frame rate every half second (GLUT_FPS=500); a measurement takes the
median of the whole reports that began after the switch had settled. Runs alone (RUN_SERIAL), as
the other frame-rate tests do.
"""

import statistics
import sys
import time

from harness.window_test import WindowTest, main
from test_pacing import set_refresh_rate

REPORT_EVERY_MS = 500
SETTLE = 0.6  # after a switch: the report under way when it came counts frames of both rates
SECONDS = 2.1  # four whole reports
LEAST_SHARE = 0.97  # of the refresh rate
MOST_SHARE = 1.02
# Following a switch: near the new rate, far from the old one (before, 57 at every rate).
LEAST_SHARE_FOLLOWED = 0.9
# Cheap frames: a few points in a small window, so that what is measured is the pacing, not what
# Mesa's software renderer can draw beside other work in 4 ms.
CHEAP = (100, 2, "-geometry", "128x128+50+50")


class RefreshChanges(WindowTest):
    def rate_after(self, program, hertz):
        """Gives the monitor a mode of hertz and returns the median frame rate that follows."""
        set_refresh_rate(self.x, hertz)
        return self.rate(program, hertz)

    def rate(self, program, hertz):
        """The median frame rate from a moment on, for a display of hertz."""
        time.sleep(SETTLE)
        before = len(program.frame_rates())
        time.sleep(SECONDS)
        rates = [fps for _, _, fps in program.frame_rates()[before + 1 :]]
        self.assertGreaterEqual(len(rates), 2, program.stderr()[-500:])
        print(f"  {hertz} Hz: frames/s {rates}", file=sys.stderr)
        return statistics.median(rates)

    def best_rate(self, program, hertz):
        """The best of up to three measurements, stopping at the first that keeps up.

        Other work on a busy machine can take frames from a measurement by waking the program
        late, but never add any, so the best one shows what the pacing does; a schedule that
        falls behind (86 % at 240 Hz before) falls short in every one.
        """
        rates = []
        while len(rates) < 3 and (not rates or rates[-1] < LEAST_SHARE * hertz):
            rates.append(self.rate(program, hertz))
        return max(rates)

    def assertKeepsUpWith(self, rate, hertz, least=LEAST_SHARE):
        self.assertGreaterEqual(rate, least * hertz, f"at {hertz} Hz")
        self.assertLessEqual(rate, MOST_SHARE * hertz, f"at {hertz} Hz")

    def test_a_mode_switched_at_run_time_is_followed_without_a_resize(self):
        program, window = self.x.start_program(*CHEAP, env={"GLUT_FPS": str(REPORT_EVERY_MS)})
        self.x.wait_frames(window)
        geometry = self.x.geometry(window)
        for hertz in (30, 75, 144, 60):
            with self.subTest(hertz=hertz):
                rate = self.rate_after(program, hertz)
                self.assertKeepsUpWith(rate, hertz, LEAST_SHARE_FOLLOWED)
        self.assertEqual(self.x.geometry(window), geometry, "nothing resized or moved it")
        self.assertQuitsWithReportsOnly(program)

    def test_fast_displays_get_nearly_every_frame(self):
        for hertz in (144, 240):
            with self.subTest(hertz=hertz):
                # The mode is the display's from the start.
                set_refresh_rate(self.x, hertz)
                program, window = self.x.start_program(
                    *CHEAP, env={"GLUT_FPS": str(REPORT_EVERY_MS)}
                )
                self.x.wait_frames(window)
                self.assertKeepsUpWith(self.best_rate(program, hertz), hertz)
                self.assertQuitsWithReportsOnly(program)

    def assertQuitsWithReportsOnly(self, program):
        self.x.keys("Escape", at=(100, 100))
        self.assertEqual(program.wait(5), 0, program.stderr())
        lines = program.stderr().splitlines()
        self.assertEqual(len(program.frame_rates()), len(lines), lines)


if __name__ == "__main__":
    main()
