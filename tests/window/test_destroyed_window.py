#!/usr/bin/env python3
"""A window destroyed by another client (as `xdotool windowclose` does) ends the program as a
close through the window manager does: status 0, nothing printed. Shown, hidden, and under a real
window manager."""

from Xlib.display import Display

from harness.program import exit_limit
from harness.window_test import WindowTest, main


class DestroyedWindow(WindowTest):
    def destroy_from_another_client(self, window):
        other = Display(self.x.display)
        try:
            other.create_resource_object("window", window.id).destroy()
            other.sync()
        finally:
            other.close()

    def check_ends_with_status_0(self, hide=None):
        program, window = self.x.start_program()
        self.x.green_picture(window)
        if hide is not None:
            hide(window)
        self.destroy_from_another_client(window)
        self.assertEqual(program.wait(exit_limit(2)), 0, program.stderr())
        self.assertEqual(program.stderr(), "")
        self.assertEqual(program.stdout(), "")

    def test_shown(self):
        self.check_ends_with_status_0()

    def test_while_hidden(self):
        # The program sleeps without a deadline: the report on its own connection wakes it.
        self.check_ends_with_status_0(hide=self.x.unmap)

    def test_under_a_window_manager(self):
        self.x.start_window_manager("openbox")
        self.check_ends_with_status_0()


if __name__ == "__main__":
    main()
