#!/usr/bin/env python3
"""A window nobody can see costs no processor time, and animates again once it is seen."""

import time

from harness.program import INSIDE
from harness.window_test import WindowTest, main

# Measured over this long, a hidden window may use under 5 % of one core.
QUIET_SECONDS = 2.0
MOST_BUSY = 0.05


class Hidden(WindowTest):
    def check_quiet_while_hidden(self, hide, show):
        program, window = self.x.start_program()
        self.x.wait_frames(window)
        hide(window)
        # Frames already asked for are drawn or dropped by then.
        time.sleep(0.3)
        before = program.cpu_seconds()
        time.sleep(QUIET_SECONDS)
        used = program.cpu_seconds() - before
        self.assertLess(used, MOST_BUSY * QUIET_SECONDS, f"{used:.2f} s of processor time")
        show(window)
        self.x.wait_frames(window)
        self.assertQuits(program, INSIDE)

    def test_unmapped(self):
        self.check_quiet_while_hidden(self.x.unmap, self.x.map)

    def test_iconified(self):
        self.check_quiet_while_hidden(self.x.iconify, self.x.map)

    def test_covered_by_another_window(self):
        screen = self.x.conn.screen()
        width, height = screen.width_in_pixels, screen.height_in_pixels
        covers = []

        def hide(window):
            # Made after the program's window, so it lies above it.
            cover = self.x.root.create_window(
                0, 0, width, height, 0, screen.root_depth, background_pixel=screen.white_pixel
            )
            covers.append(cover)
            self.x.map(cover)

        def show(window):
            self.x.unmap(covers.pop())

        self.check_quiet_while_hidden(hide, show)


if __name__ == "__main__":
    main()
