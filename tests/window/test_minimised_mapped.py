#!/usr/bin/env python3
"""A window minimised and kept mapped, as mutter keeps one for its overview's thumbnails, costs
no processor time, and animates again once restored.

mutter marks such a window in its properties alone: WM_STATE IconicState and
_NET_WM_STATE_HIDDEN, with no unmap and no visibility change. Here the test sets those
properties on the mapped window itself, as mutter does, with no window manager.
"""

import sys
import time

from Xlib import X, Xatom

from harness.program import INSIDE
from harness.window_test import WindowTest, main

# Measured over this long, a hidden window may use under 5 % of one core.
QUIET_SECONDS = 2.0
MOST_BUSY = 0.05
NORMAL_STATE, ICONIC_STATE = 1, 3


class MinimisedMapped(WindowTest):
    def mark(self, window, iconic, hidden):
        conn = self.x.conn
        wm_state = conn.intern_atom("WM_STATE")
        state = ICONIC_STATE if iconic else NORMAL_STATE
        window.change_property(wm_state, wm_state, 32, [state, X.NONE])
        states = [conn.intern_atom("_NET_WM_STATE_HIDDEN")] if hidden else []
        window.change_property(conn.intern_atom("_NET_WM_STATE"), Xatom.ATOM, 32, states)
        conn.sync()

    def test_marked_minimised_costs_nothing_and_animates_again_once_restored(self):
        program, window = self.x.start_program()
        self.x.wait_frames(window)
        for why, iconic, hidden in (
            ("as mutter marks it", True, True),
            ("WM_STATE alone", True, False),
            ("_NET_WM_STATE alone", False, True),
        ):
            with self.subTest(why):
                self.mark(window, iconic, hidden)
                # Frames already asked for are drawn or dropped by then.
                time.sleep(0.3)
                before = program.cpu_seconds()
                time.sleep(QUIET_SECONDS)
                used = program.cpu_seconds() - before
                print(f"  processor time while marked ({why}): {used:.2f} s in {QUIET_SECONDS} s",
                      file=sys.stderr)
                self.assertLess(used, MOST_BUSY * QUIET_SECONDS, f"{used:.2f} s of processor time")
                self.mark(window, False, False)
                self.x.wait_animating(window, INSIDE)
        self.assertQuits(program, INSIDE)


if __name__ == "__main__":
    main()
