#!/usr/bin/env python3
"""Start-up against what a desktop or a user can throw at it.

- A window manager that died leaves the root's _NET_SUPPORTING_WM_CHECK naming a window that is
  gone: the program starts and works, and f takes the whole screen by resizing the window itself.
  One that dies while the program runs leaves f to do the same, though GLUT, which looked at start,
  would ask the dead window manager.
- -geometry numbers beyond what X holds: sides are cut to 16384, places held to the server's
  16-bit coordinates, and the window and its WM_NORMAL_HINTS agree.
- Nothing the libraries print reaches the terminal raw: GLUT's messages name the program escaped,
  and a display that cannot be opened is said by the program, escaped, or, with no display named
  anywhere, in words that say what to do.
- -h whose text cannot be written exits 1.
- A flood of f and w costs one request a frame: it ends in the mode of the last key, and Esc
  after it ends the program at once.
- The window names its process, machine and title (_NET_WM_PID, WM_CLIENT_MACHINE, _NET_WM_NAME)
  without a window manager too, and its WM_CLASS instance follows RESOURCE_NAME or the name it was
  started by.
"""

import os
import signal
import socket
import subprocess
import tempfile
import time

from Xlib import X, Xatom
from Xlib.ext import xtest

from harness.program import INSIDE, START, environment
from harness.server import SCREEN_HEIGHT, SCREEN_WIDTH
from harness.waiting import wait_until
from harness.window_test import WindowTest, main

HOSTILE_NAME = "\x1b]0;pwned\x07\x1b[2J"
HOSTILE_NAME_SHOWN = "\\x1b]0;pwned\\x07\\x1b[2J"
# No server listens there: the display numbers the tests' servers take start from 0.
NO_SUCH_DISPLAY = ":64999"
FLOOD_KEYS = 100_001  # alternating f and w, from f to f


def run_briefly(binary, argv0, args, env, stderr=None, timeout=10):
    """Runs the program to its end with argv[0] as given: (status, standard error as bytes)."""
    with tempfile.TemporaryFile() as err:
        status = subprocess.run(
            [argv0, *args],
            executable=binary,
            env=env,
            stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL,
            stderr=stderr if stderr is not None else err,
            timeout=timeout,
        ).returncode
        err.seek(0)
        return status, err.read()


def normal_hints_place_and_size(x, window):
    """The place and size that WM_NORMAL_HINTS carries, which python-xlib reads as padding."""
    hints = window.get_full_property(Xatom.WM_NORMAL_HINTS, Xatom.WM_SIZE_HINTS).value
    signed = [v - (1 << 32) if v >= 1 << 31 else v for v in hints[1:5]]
    return tuple(signed)


class HostileStart(WindowTest):
    def test_starts_and_works_after_a_window_manager_died(self):
        # What a window manager leaves behind when it is killed: the root still names its check
        # window, which is gone.
        check = self.x.root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        self.x.conn.sync()
        gone = check.id
        check.destroy()
        self.x.conn.sync()
        self.x.root.change_property(
            self.x.conn.intern_atom("_NET_SUPPORTING_WM_CHECK"), Xatom.WINDOW, 32, [gone]
        )
        self.x.conn.sync()
        program, window = self.x.start_program()
        self.x.wait_frames(window)
        # No window manager to ask: the window takes the screen's size itself, as without one,
        # and w brings it back.
        self.x.keys("f", at=INSIDE)
        self.x.wait_geometry(window, lambda g: g[2:] == (SCREEN_WIDTH, SCREEN_HEIGHT))
        self.x.keys("w", at=INSIDE)
        self.x.wait_geometry(window, START)
        self.x.wait_frames(window)
        self.assertQuits(program, INSIDE)

    def test_full_screen_works_after_the_window_manager_dies_under_the_running_program(self):
        self.x.start_window_manager("fluxbox")
        program, window = self.x.start_program()
        self.x.wait_frames(window)
        before = self.x.settled_geometry(window)
        os.killpg(self.x.window_manager.pid, signal.SIGKILL)
        self.x.window_manager.wait()
        self.x.window_manager = None
        # The server gives the window back to the root; the focus follows the pointer again.
        inside = (before[0] + 100, before[1] + 100)
        self.x.keys("f", at=inside)
        self.x.wait_geometry(window, (0, 0, SCREEN_WIDTH, SCREEN_HEIGHT))
        self.x.keys("w", at=INSIDE)
        self.x.wait_geometry(window, before)
        self.assertQuits(program, inside)

    def test_a_flood_of_f_and_w_ends_in_the_last_ones_mode_and_leaves_esc_quick(self):
        program, window = self.x.start_program()
        self.x.wait_frames(window)
        self.x.move_pointer(*INSIDE)
        f, w = self.x._keycodes("f")[-1], self.x._keycodes("w")[-1]
        # Sent without waiting for the server between them, as fast as a stuck key or a script.
        for i in range(FLOOD_KEYS):
            key = f if i % 2 == 0 else w
            xtest.fake_input(self.x.conn, X.KeyPress, detail=key)
            xtest.fake_input(self.x.conn, X.KeyRelease, detail=key)
            if i % 1000 == 0:
                self.x.conn.flush()
        self.x.conn.sync()
        # The last key is f. Each key once cost round trips to the server: Esc then waited
        # seconds behind the flood (3 s for these keys before).
        self.x.wait_geometry(window, lambda g: g[2:] == (SCREEN_WIDTH, SCREEN_HEIGHT), timeout=5)
        self.assertQuits(program, INSIDE, within=1.0)

    def test_geometry_that_would_wrap_gives_what_it_says(self):
        cases = [
            ("2147483648x600", (*START[:2], 16384, 600), "a side of 2^31: the largest side"),
            ("4294967295x600", (*START[:2], 16384, 600), "2^32 - 1, once a side of 1"),
            ("4294967296x600", (*START[:2], 16384, 600), "2^32, once a side of 1"),
            ("+65536+65536", (32767, 32767, *START[2:]), "2^16, once at 0, 0"),
            ("+65600+65600", (32767, 32767, *START[2:]), "once at 64, 64"),
            ("+2147483647+2147483647", (32767, 32767, *START[2:]), "once at -1, -1"),
            ("600x600-65536-65536", (-32768, -32768, 600, 600), "from the far side, once 680, 424"),
        ]
        for value, geometry, why in cases:
            with self.subTest(value, why=why):
                # Mesa draws a window that large on every core it finds; two are plenty here.
                program, window = self.x.start_program(
                    "-geometry", value, timeout=15, env={"LP_NUM_THREADS": "2"}
                )
                try:
                    self.assertEqual(self.x.geometry(window), geometry)
                    self.assertEqual(normal_hints_place_and_size(self.x, window), geometry)
                    # Off the screen there is no picture to watch; it must still be running.
                    time.sleep(0.5)
                    self.assertTrue(program.alive())
                    self.assertEqual(program.stderr(), "")
                finally:
                    # Off the screen no key reaches it, so it is ended here.
                    program.stop()
                self.x.wait_no_window()

    def test_no_library_message_reaches_the_terminal_raw(self):
        binary = self.x.binary
        cases = [
            # GLUT's own message, on an option it takes, names the program.
            (HOSTILE_NAME, ["-display"], self.x.env(),
             f"freeglut ({HOSTILE_NAME_SHOWN}): -display parameter must be followed by display "
             "name\n", "GLUT's message names the program escaped"),
            ("vortelle", ["-display", NO_SUCH_DISPLAY + "\x1b[2J"], self.x.env(),
             f'vortelle: cannot open the X display "{NO_SUCH_DISPLAY}\\x1b[2J"\n',
             "a -display that cannot be opened, escaped"),
            (HOSTILE_NAME, ["-h"], environment(NO_SUCH_DISPLAY + "\x1b]0;x\x07"),
             f'vortelle: cannot open the X display "{NO_SUCH_DISPLAY}\\x1b]0;x\\x07"\n',
             "DISPLAY's, escaped, before -h, which needs a display too"),
            ("vortelle", [], environment(None),
             "vortelle: no X display to open: DISPLAY is not set; start vortelle on a desktop, "
             "or name a display with -display\n", "no display named anywhere"),
            ("vortelle", [], environment(""),
             "vortelle: no X display to open: DISPLAY is empty; start vortelle on a desktop, "
             "or name a display with -display\n", "an empty DISPLAY is said so"),
        ]
        for argv0, args, env, message, why in cases:
            with self.subTest(why):
                status, err = run_briefly(binary, argv0, args, env)
                self.assertEqual(err.decode(), message)
                self.assertNotIn(b"\x1b", err)
                self.assertNotIn(b"\x07", err)
                self.assertEqual(status, 1)

    def test_usage_that_cannot_be_written_is_a_failure(self):
        status, err = run_briefly(self.x.binary, HOSTILE_NAME, ["-h"], self.x.env())
        self.assertEqual((status, err.decode()), (0, f"{HOSTILE_NAME_SHOWN} [points] [clumps]\n"))
        with open("/dev/full", "w") as full:
            status, _ = run_briefly(self.x.binary, "vortelle", ["-h"], self.x.env(), stderr=full)
        self.assertEqual(status, 1)

    def test_the_window_names_its_process_machine_title_and_instance(self):
        cases = [
            ("vortelle", {}, "vortelle", "the name it was started by"),
            ("/usr/games/my-toy", {}, "my-toy", "the last part of a path"),
            ("/usr/games/my-toy", {"RESOURCE_NAME": "swarms"}, "swarms", "RESOURCE_NAME first"),
        ]
        utf8 = self.x.conn.intern_atom("UTF8_STRING")
        for argv0, extra, instance, why in cases:
            with self.subTest(why):
                process = subprocess.Popen(
                    [argv0], executable=self.x.binary, env=self.x.env(**extra),
                    stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                )
                try:
                    window = wait_until(lambda: self.x.windows(visible=True), 5, "the window")[0]
                    self.assertEqual(window.get_wm_class(), (instance, "Vortelle"))
                    pid = window.get_full_property(
                        self.x.conn.intern_atom("_NET_WM_PID"), Xatom.CARDINAL
                    )
                    self.assertEqual(list(pid.value), [process.pid])
                    self.assertEqual(window.get_wm_client_machine(), socket.gethostname())
                    name = window.get_full_property(self.x.conn.intern_atom("_NET_WM_NAME"), utf8)
                    self.assertEqual(name.value, b"vortelle")
                finally:
                    process.kill()
                    _, err = process.communicate()
                self.assertEqual(err, b"")
                self.x.wait_no_window()


if __name__ == "__main__":
    main()
