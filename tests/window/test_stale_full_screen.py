#!/usr/bin/env python3
"""A window manager that dies while the window is full screen leaves _NET_WM_STATE_FULLSCREEN
on it; w, with no window manager to ask, takes the window back itself and that state off, so that
a window manager started later finds a plain window, and f and w work under it.

Under two real window managers in turn, each way round: fluxbox then openbox, openbox then
fluxbox.
"""

from Xlib import X

from harness.server import SCREEN_HEIGHT, SCREEN_WIDTH
from harness.waiting import wait_until
from harness.window_test import WindowTest, main


def full(geometry):
    return geometry[2:] == (SCREEN_WIDTH, SCREEN_HEIGHT)


class StaleFullScreen(WindowTest):
    def inside(self, window):
        x, y, width, height = self.x.geometry(window)
        return (x + width // 2, y + height // 2)

    def key(self, window, name):
        """A key typed to the window, with the keyboard focus given to it first: a window manager
        that died leaves the focus where it was, or nowhere."""
        if not self.x.focused(window):
            if self.x.window_manager is not None:
                self.x.wm_activate(window)
            else:
                window.set_input_focus(X.RevertToPointerRoot, X.CurrentTime)
                self.x.conn.sync()
            wait_until(lambda: self.x.focused(window), 3, "the keyboard focus")
        self.x.keys(name, at=self.inside(window))

    def full_screen_states(self, window):
        conn = self.x.conn
        found = window.get_full_property(conn.intern_atom("_NET_WM_STATE"), X.AnyPropertyType)
        fullscreen = conn.intern_atom("_NET_WM_STATE_FULLSCREEN")
        return [atom for atom in (found.value if found else []) if atom == fullscreen]

    def check(self, first, second):
        self.x.start_window_manager(first)
        program, window = self.x.start_program()
        start = self.x.settled_geometry(window)
        self.x.green_picture(window)
        self.key(window, "f")
        self.x.settled_geometry(window, full)
        self.assertTrue(self.full_screen_states(window), f"{first} set no full-screen state")
        self.x.kill_window_manager()
        self.key(window, "w")
        plain = self.x.settled_geometry(window, lambda g: not full(g))
        self.assertEqual(self.full_screen_states(window), [])
        self.x.start_window_manager(second)
        self.assertFalse(full(self.x.settled_geometry(window)), f"{second} made it full screen")
        self.key(window, "f")
        self.x.settled_geometry(window, full)
        self.key(window, "w")
        self.assertFalse(full(self.x.settled_geometry(window, lambda g: not full(g))))
        print(f"  inside at start {start}, after w alone {plain}")
        self.key(window, "Escape")
        self.assertEqual(program.wait(5), 0, program.stderr())

    def test_fluxbox_then_openbox(self):
        self.check("fluxbox", "openbox")

    def test_openbox_then_fluxbox(self):
        self.check("openbox", "fluxbox")


if __name__ == "__main__":
    main()
