#!/usr/bin/env python3
"""What the user sees once the program starts: the window and its picture.

What the command line means, usage text included, is the unit tier's (command_line_test,
startup_test).
"""

import time

from harness.picture import BLACK, GREEN
from harness.program import INSIDE, START
from harness.server import SCREEN_WIDTH
from harness.window_test import WindowTest, main


class Startup(WindowTest):
    def test_window_is_titled_placed_and_sized(self):
        program, window = self.x.start_program()
        self.assertEqual(self.x.windows(), [window])
        self.assertEqual(self.x.geometry(window), START)
        self.assertQuits(program, INSIDE)

    def test_picture_is_green_on_black_and_moves(self):
        program, window = self.x.start_program()
        first = self.x.green_picture(window)
        self.assertEqual(first.colours(), {BLACK, GREEN})
        # Every later frame is the same two colours, each one different from the one before.
        later = first
        for _ in range(3):
            later = self.x.next_picture(window, later)
            self.assertEqual(later.colours(), {BLACK, GREEN})
        # Nothing is drawn outside the window.
        screen = self.x.picture()
        self.assertEqual(screen.colours(), {BLACK, GREEN})
        self.assertEqual(screen.count(GREEN), screen.crop(*START).count(GREEN))
        self.assertQuits(program, INSIDE)

    def test_no_clumps_leaves_the_window_empty_until_a_digit(self):
        program, window = self.x.start_program(200, 0)
        # Nothing to wait for in an empty picture: look at it for a while instead.
        deadline = time.monotonic() + 0.5
        while time.monotonic() < deadline:
            self.assertEqual(self.x.picture(window).colours(), {BLACK})
        self.x.keys("3", at=INSIDE)
        swarms = self.x.green_picture(window)
        self.assertEqual(swarms.colours(), {BLACK, GREEN})
        self.x.next_picture(window, swarms)
        self.assertQuits(program, INSIDE)

    def test_any_geometry_gives_a_working_window(self):
        cases = [
            ("+10+10", (10, 10, *START[2:]), "a place alone: the start-up size"),
            ("abc", START, "nothing to read: the start-up place and size"),
            ("32767x32767+0+0", (0, 0, 16384, 16384), "cut to the largest the libraries serve"),
        ]
        for value, geometry, why in cases:
            with self.subTest(value, why=why):
                # Mesa draws a window that large on every core it finds; two are plenty here.
                program, window = self.x.start_program(
                    "-geometry", value, timeout=15, env={"LP_NUM_THREADS": "2"}
                )
                self.assertEqual(self.x.geometry(window), geometry)
                inside = (geometry[0] + 100, geometry[1] + 100)
                if geometry[2] > SCREEN_WIDTH:
                    # The first layout spans 512 by 512 in the middle, far off the screen: w
                    # brings the window back to its start-up size, where it shows.
                    self.x.keys("w", at=inside)
                    self.x.wait_geometry(window, START, timeout=10)
                    inside = INSIDE
                self.x.green_picture(window, timeout=10)
                self.assertQuits(program, inside, within=2.0)


if __name__ == "__main__":
    main()
