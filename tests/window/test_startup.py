#!/usr/bin/env python3
"""What the user sees once the program starts: the window, its picture, the usage text."""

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

    def test_usage_names_the_program_as_started(self):
        for argv0 in (self.binary, "prog", "./some where/vortelle"):
            with self.subTest(argv0=argv0):
                program = self.x.launch("-h", argv0=argv0)
                self.assertEqual(program.wait(5), 0)
                self.assertEqual(program.stderr(), f"{argv0} [points] [clumps]\n")
                self.assertEqual(program.stdout(), "")

    def test_usage_only_for_exactly_minus_h(self):
        # Neither of these is the help option; both start the program with its window.
        for args in (["-H"], ["-h", "3"]):
            with self.subTest(args=args):
                program, window = self.x.start_program(*args)
                self.assertQuits(program, INSIDE)
                self.assertEqual(self.x.windows(), [])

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
