#!/usr/bin/env python3
"""The time of day stepped back or ahead under the program (NTP at boot, a resume, a user setting
the clock) leaves its frames going: the pacing and its wait run on the monotonic clock alone.
The steps are libfaketime's, for the program alone (harness.faketime)."""

import time

from harness.faketime import SteppedTimeOfDay
from harness.program import INSIDE, START
from harness.server import SCREEN_HEIGHT, SCREEN_WIDTH
from harness.window_test import WindowTest, main

# Frames after each step, and the time they must come within.
FRAMES = 3
WITHIN = 0.5
STEPS = ("-5s", "-1h", "+0", "+3h", "+0")


class TimeOfDay(WindowTest):
    def setUp(self):
        super().setUp()
        self.clock = SteppedTimeOfDay()
        self.addCleanup(self.clock.remove)

    def frames_within(self, window, seconds):
        """How many times the picture changed within seconds from now."""
        deadline = time.monotonic() + seconds
        picture, changes = self.x.picture(window), 0
        while time.monotonic() < deadline:
            latest = self.x.picture(window)
            if latest != picture:
                picture, changes = latest, changes + 1
            time.sleep(0.005)
        return changes

    def test_frames_go_on_through_steps_of_the_time_of_day(self):
        program, window = self.x.start_program(env=self.clock.env())
        self.x.wait_frames(window)
        for offset in STEPS:
            # A fresh layout first, so that the swarms in view move from frame to frame.
            self.x.keys_shown(window, "0", at=INSIDE)
            self.clock.step(offset)
            changes = self.frames_within(window, WITHIN)
            self.assertGreaterEqual(changes, FRAMES, f"frames in {WITHIN} s after a step to {offset}")
        self.assertQuits(program, INSIDE)

    def test_a_drag_and_full_screen_right_after_steps_back(self):
        program, window = self.x.start_program(env=self.clock.env())
        self.x.wait_frames(window)
        self.clock.step("-5s")
        self.x.wait_frames(window)
        self.clock.step("-1h")
        picture = self.x.picture(window)
        self.x.drag(1, INSIDE, (INSIDE[0] + 90, INSIDE[1]), (INSIDE[0] + 180, INSIDE[1] + 40))
        self.x.next_picture(window, picture, timeout=WITHIN)
        self.x.keys("f", at=INSIDE)
        self.x.wait_geometry(window, (0, 0, SCREEN_WIDTH, SCREEN_HEIGHT), timeout=1)
        self.x.keys("w", at=INSIDE)
        self.x.wait_geometry(window, START, timeout=1)
        self.x.wait_frames(window, timeout=WITHIN)
        self.assertQuits(program, INSIDE)


if __name__ == "__main__":
    main()
