#!/usr/bin/env python3
"""Under a real window manager: f and w bring the window's inside back, the window manager's own
requests (move, resize, minimise, close) work, and the window says who it is.

PYTHONPATH=tests python3 tests/window/test_window_managers.py PATH-TO-VORTELLE WINDOW-MANAGER
[unittest options], with a window manager named in harness.server.WINDOW_MANAGERS. Each test
starts its own server and a fresh window manager in it.
"""

import os
import socket
import sys
import time

from PIL import Image

from harness.picture import BLACK, GREEN
from harness.server import SCREEN_HEIGHT, SCREEN_WIDTH, WINDOW_MANAGERS
from harness.waiting import wait_until
from harness.window_test import WindowTest, main

ICON_DIR = os.path.join(os.path.dirname(__file__), "..", "..", "data", "icons")
CYCLES = 10
# Measured over this long, a minimised window may use under 5 % of one core.
QUIET_SECONDS = 1.5
MOST_BUSY = 0.05


class UnderWindowManager(WindowTest):
    window_manager = None

    def setUp(self):
        super().setUp()
        self.x.start_window_manager(self.window_manager)

    def start(self, *args):
        program, window = self.x.start_program(*args)
        # A window manager places the window after it is mapped, and may take a while.
        self.x.settled_geometry(window)
        self.x.green_picture(window)
        return program, window

    def inside(self, window):
        """A screen position inside the window, where it is now."""
        x, y, width, height = self.x.geometry(window)
        return (x + width // 2, y + height // 2)

    def focus(self, window):
        """The keyboard focus on the window, as a user's click would give it: a window manager
        gives a new window the focus when it gets to it, which can be after the window shows."""
        if not self.x.focused(window):
            self.x.wm_activate(window)
            wait_until(lambda: self.x.focused(window), 3, "the keyboard focus")

    def key(self, window, name):
        """A key as the user types it: to the window, which has the keyboard focus."""
        self.focus(window)
        self.x.keys(name, at=self.inside(window))

    def quits(self, program, window):
        """Esc, typed to the window, ends the program."""
        self.focus(window)
        self.assertQuits(program, self.inside(window))

    def check_cycles_return_to(self, window, where):
        full = lambda g: g[2:] == (SCREEN_WIDTH, SCREEN_HEIGHT)
        for cycle in range(CYCLES):
            self.key(window, "f")
            self.x.settled_geometry(window, full)
            self.key(window, "w")
            self.assertEqual(self.x.settled_geometry(window, lambda g: not full(g)), where,
                             f"after {cycle + 1} f and w")

    def test_f_and_w_return_the_inside_to_its_start_place(self):
        program, window = self.start()
        self.check_cycles_return_to(window, self.x.geometry(window))
        self.quits(program, window)

    def test_f_and_w_return_the_inside_to_where_the_user_moved_it(self):
        program, window = self.start()
        start = self.x.geometry(window)
        self.x.wm_move_resize(window, x=300, y=200, width=start[2], height=start[3])
        moved = self.x.settled_geometry(window, lambda g: g != start)
        self.assertNotEqual(moved[:2], start[:2])
        self.check_cycles_return_to(window, moved)
        self.quits(program, window)

    def test_minimised_costs_nothing_and_animates_again(self):
        program, window = self.start()
        self.assertMinimisedCostsNothing(program, window, QUIET_SECONDS, MOST_BUSY)
        self.x.wait_frames(window)
        self.quits(program, window)

    def test_close_by_the_window_manager_ends_with_status_0(self):
        program, window = self.start()
        self.x.wm_close(window)
        self.assertEqual(program.wait(5), 0, program.stderr())
        self.assertEqual(program.stderr(), "")
        self.assertEqual(program.stdout(), "")
        self.x.wait_no_window()

    def test_resize_by_the_window_manager_redraws_the_whole_window(self):
        program, window = self.start()
        self.x.wm_move_resize(window, x=20, y=20, width=1000, height=800)
        geometry = self.x.settled_geometry(window, lambda g: g[2:] == (1000, 800))
        picture = self.x.wait_frames(window)
        self.assertEqual((picture.width, picture.height), geometry[2:])
        self.assertEqual(picture.colours(), {BLACK, GREEN})
        # A half turn mirrors the picture about the window's centre (roughly: the perspective and
        # the motion of the scene move it by up to about 100 pixels). About the new one: a view
        # port left at the old size would mirror it about the centre of its bottom left 512 by
        # 512, 244 pixels to the left, and put it 488 pixels off.
        before = picture.centre()[0]
        x, y = self.inside(window)
        self.x.drag(1, (x, y), (x + 90, y), (x + 180, y))
        self.x.wait_picture(
            window,
            lambda p: p.count() and abs(p.centre()[0] + before) < 200,
            f"the picture mirrored about the new centre (from {before})",
        )
        self.quits(program, window)

    def test_window_says_who_it_is(self):
        program, window = self.start()
        self.assertEqual(window.get_wm_class(), ("vortelle", "Vortelle"))
        self.assertEqual(self.cardinals(window, "_NET_WM_PID"), [program.pid])
        self.assertEqual(window.get_wm_client_machine(), socket.gethostname())
        icons = self.icons(self.cardinals(window, "_NET_WM_ICON"))
        self.assertEqual(sorted(icons), [16, 32, 48, 64])
        for size, pixels in icons.items():
            self.assertEqual(pixels, self.installed_icon(size), f"the {size} pixel icon")
        if self.window_manager == "openbox":
            # openbox notes the class it saw when it took the window on: it was there by then.
            seen = window.get_full_property(self.x.conn.intern_atom("_OB_APP_CLASS"), 0)
            self.assertEqual(seen.value.decode() if seen else None, "Vortelle")
        self.quits(program, window)

    def cardinals(self, window, name):
        found = window.get_full_property(self.x.conn.intern_atom(name), 0)
        return list(found.value) if found else None

    @staticmethod
    def icons(values):
        """{size: [0xAARRGGBB, ...]} of the sizes in a _NET_WM_ICON."""
        icons, at = {}, 0
        while values and at + 2 <= len(values):
            width, height = values[at], values[at + 1]
            icons[width] = values[at + 2 : at + 2 + width * height]
            at += 2 + width * height
            if height != width:
                raise AssertionError(f"an icon of {width} by {height}")
        return icons

    @staticmethod
    def installed_icon(size):
        image = Image.open(os.path.join(ICON_DIR, f"{size}x{size}.png")).convert("RGBA")
        return [a << 24 | r << 16 | g << 8 | b for r, g, b, a in image.getdata()]


if __name__ == "__main__":
    if len(sys.argv) < 3 or sys.argv[2] not in WINDOW_MANAGERS:
        sys.exit(f"usage: {sys.argv[0]} PATH-TO-VORTELLE {'|'.join(WINDOW_MANAGERS)} [options]")
    UnderWindowManager.window_manager = sys.argv.pop(2)
    main()
