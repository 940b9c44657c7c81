#!/usr/bin/env python3
"""Another client sizing the window beyond the largest side the program takes (16384), where no
window manager holds it to its size hints: the program asks for the largest size back and draws
again once the window is within it, instead of ending in an abort in xcb.

Drawn at 16384 by 16384, the program holds about 2 GiB of buffers for a moment.
"""

import sys
import time

from harness.program import INSIDE, START
from harness.window_test import WindowTest, main

LARGEST = 16384
P_MAX_SIZE = 1 << 5  # the flag of a largest size in WM_NORMAL_HINTS


class OutsideResize(WindowTest):
    def test_the_largest_x_size_is_asked_back_to_the_largest_side(self):
        program, window = self.x.start_program()
        # The hints are set as the window's size is first taken, before its first frame.
        self.x.wait_frames(window)
        hints = window.get_wm_normal_hints()
        self.assertTrue(hints.flags & P_MAX_SIZE, "no largest size in WM_NORMAL_HINTS")
        self.assertEqual((hints.max_width, hints.max_height), (LARGEST, LARGEST))
        self.x.resize(window, 32767, 32767)
        self.x.wait_geometry(window, (*START[:2], LARGEST, LARGEST), timeout=5)
        # The picture's centre lies far off the screen; a while to draw at that size instead.
        time.sleep(1)
        self.assertTrue(program.alive(), program.stderr())
        print(f"  resident at {LARGEST} by {LARGEST}: {program.resident_kib() // 1024} MiB",
              file=sys.stderr)
        self.x.keys("w", at=INSIDE)
        self.x.wait_geometry(window, START)
        self.x.wait_frames(window)
        self.assertQuits(program, INSIDE)


if __name__ == "__main__":
    main()
