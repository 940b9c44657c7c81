#!/usr/bin/env python3
"""The program started with its standard input, output or error closed.

Closed, descriptor 2 went to the X connection, which took the lowest free number: the program's
messages were written into it, and the program hung waiting for a reply or died of an X error.
"""

import time

from harness.program import INSIDE
from harness.window_test import WindowTest, main

LARGEST = 2**31 - 1


class ClosedDescriptors(WindowTest):
    def test_help_and_refusals_end_at_once(self):
        cases = [
            (["-h"], 0),
            (["99999999999"], 1),  # beyond 32 bits
            ([LARGEST, 9], 1),  # beyond the machine's memory
        ]
        for args, status in cases:
            for closed in ((2,), (0, 1, 2)):
                with self.subTest(args=args, closed=closed):
                    program = self.x.launch(*args, closed=closed)
                    started = time.monotonic()
                    self.assertEqual(program.wait(10), status)
                    self.assertLess(time.monotonic() - started, 3)
                    self.x.wait_no_window()

    def test_runs_with_all_three_closed_and_esc_ends_it(self):
        program, window = self.x.start_program(closed=(0, 1, 2))
        self.x.wait_frames(window)
        self.assertQuits(program, INSIDE)

    def test_refused_key_with_standard_error_closed_leaves_the_program_going(self):
        program, window = self.x.start_program(LARGEST, 0, closed=(2,))
        # Refused: there is no room for 9 clumps of that many points.
        self.x.keys("9", at=INSIDE)
        time.sleep(0.3)
        self.assertTrue(program.alive())
        self.assertQuits(program, INSIDE)


if __name__ == "__main__":
    main()
