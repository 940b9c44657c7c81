#!/usr/bin/env python3
"""What the user sees once the program starts: the window and its picture.

What the command line means, usage text included, is the unit tier's (command_line_test,
startup_test).
"""

import time

from xsession import BLACK, GREEN, WindowTest, main

INSIDE = (300, 300)  # a screen position inside the window at its start place


class Startup(WindowTest):
    def test_window_is_titled_placed_and_sized(self):
        program, window = self.x.start_program()
        self.assertEqual(self.x.windows(), [window])
        self.assertEqual(self.x.geometry(window), (50, 50, 512, 512))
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
        self.assertEqual(screen.count(GREEN), screen.crop(50, 50, 512, 512).count(GREEN))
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


if __name__ == "__main__":
    main()
