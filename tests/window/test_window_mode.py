#!/usr/bin/env python3
"""Keys f and w: full screen and back to the saved window."""

from harness.program import INSIDE, START
from harness.server import SCREEN_HEIGHT, SCREEN_WIDTH
from harness.window_test import WindowTest, main


class WindowMode(WindowTest):
    def wait_full_screen(self, window):
        """Waits until the window is as large as the screen; returns its geometry."""
        return self.x.wait_geometry(window, lambda g: g[2:] == (SCREEN_WIDTH, SCREEN_HEIGHT))

    def test_f_fills_the_screen_and_w_restores(self):
        program, window = self.x.start_program(300, 2)
        self.x.keys("f", at=INSIDE)
        full = self.wait_full_screen(window)
        # The second f finds the window as wide as the screen and must not save that geometry.
        self.x.keys_shown(window, "f", at=INSIDE)
        self.assertEqual(self.x.geometry(window), full)
        self.x.keys("w", at=INSIDE)
        self.x.wait_geometry(window, START)
        # The window is drawn at its new size, not only moved.
        picture = self.x.green_picture(window)
        self.assertEqual((picture.width, picture.height), START[2:])
        self.x.next_picture(window, picture)
        self.assertQuits(program, INSIDE)

    def test_f_saves_where_the_window_was_moved(self):
        program, window = self.x.start_program(300, 2)
        self.x.move(window, 200, 120)
        self.x.resize(window, 400, 300)
        self.x.wait_geometry(window, (200, 120, 400, 300))
        self.x.keys("f", at=INSIDE)
        self.wait_full_screen(window)
        self.x.keys("w", at=INSIDE)
        self.x.wait_geometry(window, (200, 120, 400, 300))
        self.assertQuits(program, INSIDE)

    def test_w_before_any_f_goes_to_the_start_place_and_size(self):
        program, window = self.x.start_program(300, 2)
        self.x.move(window, 300, 200)
        self.x.resize(window, 700, 400)
        self.x.wait_geometry(window, (300, 200, 700, 400))
        self.x.keys("w", at=(400, 300))
        self.x.wait_geometry(window, START)
        self.assertQuits(program, INSIDE)

    def test_f_on_a_window_as_wide_as_the_screen_does_nothing(self):
        program, window = self.x.start_program(300, 2)
        self.x.resize(window, SCREEN_WIDTH, 300)
        self.x.wait_geometry(window, (*START[:2], SCREEN_WIDTH, 300))
        self.x.keys_shown(window, "f", at=INSIDE)
        self.assertEqual(self.x.geometry(window), (*START[:2], SCREEN_WIDTH, 300))
        # Nothing was saved either: w still knows only the start geometry.
        self.x.keys("w", at=INSIDE)
        self.x.wait_geometry(window, START)
        self.assertQuits(program, INSIDE)

    def test_full_screen_window_covers_the_screen(self):
        # Without a window manager freeglut's own full screen moves the window by minus its own
        # position (it takes that for the offset into a frame), so a window at (50, 50) ended up
        # at (-50, -50); the program now takes the screen itself where no window manager runs.
        program, window = self.x.start_program(300, 2)
        self.x.keys("f", at=INSIDE)
        self.wait_full_screen(window)
        self.assertEqual(self.wait_full_screen(window), (0, 0, SCREEN_WIDTH, SCREEN_HEIGHT))

    def test_f_after_the_window_was_resized_from_full_screen(self):
        # freeglut keeps counting its full-screen window as full screen after it was resized by
        # other means, so it ignored the next full-screen request; without a window manager the
        # program no longer asks freeglut, so the next f takes the screen again.
        program, window = self.x.start_program(300, 2)
        self.x.keys("f", at=INSIDE)
        self.wait_full_screen(window)
        self.x.resize(window, 300, 300)
        self.x.move(window, 100, 100)
        self.x.wait_geometry(window, (100, 100, 300, 300))
        self.x.keys("f", at=(200, 200))
        self.wait_full_screen(window)


if __name__ == "__main__":
    main()
