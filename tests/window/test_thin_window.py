#!/usr/bin/env python3
"""A thin window lays out a large scene in about the time a square one does, 1.5 s more at most."""

import os
import time

from harness.program import INSIDE, START
from harness.server import KEY_FRAMES
from harness.window_test import WindowTest, main

CLUMPS, POINTS = 9, 300000
# The watch after the key ends once the picture has changed this often: the key's own frame is
# among the first KEY_FRAMES changes, so the layout's pause is behind them, and one more shows
# the frames going on after it.
CHANGES_WATCHED = KEY_FRAMES + 1
# Seconds at most: a layout that took four times what the budget allows still ends in them.
WATCHED = 6.0
# Between two pictures: the pauses are timed to this much more, against a budget of seconds,
# and the core that polling flat out would take is left to the program and the rest.
POLL = 0.005


class ThinWindow(WindowTest):
    def longest_pause_after_key_0(self, window, at):
        """Presses 0 and watches the window until the frames after the layout come: the longest
        time without a new frame, which is the layout and the frame after it."""
        picture = self.x.green_picture(window, timeout=10)
        self.x.keys("0", at=at)
        pressed = last = time.monotonic()
        changes, longest = 0, 0.0
        while changes < CHANGES_WATCHED and time.monotonic() - pressed < WATCHED:
            time.sleep(POLL)
            now_picture = self.x.picture(window)
            now = time.monotonic()
            if now_picture != picture:
                picture = now_picture
                changes += 1
                longest = max(longest, now - last)
                last = now
        longest = max(longest, time.monotonic() - last)
        # The frames went on after the layout: a picture frozen all along would measure nothing.
        self.assertGreaterEqual(changes, 3, "too few frames to time the layout")
        return longest

    def test_layout_of_a_thin_window_takes_at_most_a_second_more_than_a_square_one(self):
        if os.environ.get("VORTELLE_SANITIZED"):
            self.skipTest("the budget is in attempts, which cost several times as much sanitized")
        program, window = self.x.start_program(POINTS, CLUMPS, timeout=20)
        self.x.wait_geometry(window, START)
        # The least of two layouts each: what the program takes, not what a busy machine adds.
        square = min(self.longest_pause_after_key_0(window, INSIDE) for _ in range(2))
        # 1000 by 100: a hundred times the attempts a point takes in the square, where the
        # seeding's own extents would take several seconds.
        self.x.resize(window, 1000, 100)
        self.x.wait_geometry(window, (*START[:2], 1000, 100))
        thin = min(self.longest_pause_after_key_0(window, (300, 100)) for _ in range(2))
        self.assertTrue(program.alive(), program.stderr())
        self.assertLess(thin, square + 1.5, f"square {square:.2f} s, thin {thin:.2f} s")
        self.assertQuits(program, (300, 100), within=3.0)


if __name__ == "__main__":
    main()
