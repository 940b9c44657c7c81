#!/usr/bin/env python3
"""A key held down, repeated by the server: its repeats must not queue layouts ahead of Esc."""

import time

from Xlib import X

from harness.window_test import WindowTest, main

# A window as wide as the screen and 24 pixels high: there a layout of 9 clumps of 20,000 points
# takes most of a second, at least ten times the server's repeat interval (40 ms), while a frame
# of them takes a few hundredths.
GEOMETRY = (0, 0, 1280, 24)
INSIDE = (640, 12)
POINTS, CLUMPS = 20_000, 9
HOLD = 1.5  # seconds; the server starts repeating after 0.66 s


class HeldKey(WindowTest):
    def longest_frame_after(self, window, action):
        """The longest time between two pictures of the window, from a new picture at which
        action runs until two seconds later and three more pictures at least."""
        picture = self.x.next_picture(window, self.x.picture(window))
        changes = [time.monotonic()]
        action()
        while len(changes) < 4 or time.monotonic() < changes[0] + 2:
            if time.monotonic() > changes[0] + 60:
                raise AssertionError(f"the picture changed only {len(changes) - 1} times in 60 s")
            shown = self.x.picture(window)
            if shown != picture:
                changes.append(time.monotonic())
                picture = shown
        return max(b - a for a, b in zip(changes, changes[1:]))

    def test_esc_after_a_held_key_ends_within_a_layout_and_a_frame(self):
        self.assertEqual(
            self.x.conn.get_keyboard_control().global_auto_repeat, X.AutoRepeatModeOn
        )
        program, window = self.x.start_program(POINTS, CLUMPS)
        x, y, width, height = GEOMETRY
        self.x.configure(window, x=x, y=y, width=width, height=height)
        self.x.wait_geometry(window, GEOMETRY)
        self.x.wait_frames(window)
        # One layout and one frame: the longest time between two pictures after one press of 0.
        layout_and_frame = self.longest_frame_after(window, lambda: self.x.keys("0", at=INSIDE))

        # The presses that reach the window, the server's repeats among them, are counted too.
        window.change_attributes(event_mask=X.KeyPressMask)
        self.x.key_down("0", at=INSIDE)
        time.sleep(HOLD)
        self.x.key_up("0")
        self.x.keys("Escape")
        started = time.monotonic()
        status = program.wait(60)
        took = time.monotonic() - started

        presses = 0
        while self.x.conn.pending_events():
            presses += self.x.conn.next_event().type == X.KeyPress
        self.assertGreater(presses, 10, "the server did not repeat the held key")
        self.assertEqual(status, 0, program.stderr())
        self.assertEqual(program.stderr(), "")
        self.assertLess(
            took,
            1.5 * layout_and_frame + 0.5,
            f"Esc took {took:.2f} s against {layout_and_frame:.2f} s for a layout and a frame",
        )


if __name__ == "__main__":
    main()
