#!/usr/bin/env python3
"""A minute of seeded random real input against 9 swarms of 2,000 points.

The program must stay alive and keep drawing after every burst, end with status 0 at Esc, and
hold its memory: resident size after the first 10 seconds may grow by less than 1 MiB. The
first burst goes through every kind of event once (full screen, 1 by 1, every key), so that
whatever the libraries keep at their largest is in place before the first sample.

Memory is sampled after every burst, always in the same state (256 by 256, fresh layout, a few
frames drawn). Mesa frees the window's buffers some frames after it is done with them, so a
sample holds one or two more or fewer of them: samples scatter by whole buffers, 260 KiB each
at that size (they would be 1 MiB each at 512 by 512, as large as the bound). The least sample
of the 10 seconds after settling is compared with the least of the last 10 seconds: a leak
lifts every sample, the least one too.

Mesa allocates buffers the size of the window at every resize. With glibc's default the
threshold above which it maps such buffers apart moves up with the largest one freed; from then
on they are carved out of the heap, and how much of it stays resident depends on the order of
sizes: up to a few MiB more or less from one minute to the next, with nothing lost. The program
fixes that threshold itself at start-up (256 KiB, with a trim threshold of 64 MiB), so that
window-sized buffers are always mapped apart from the heap and what is measured is the
program's own use of memory; the window takes its sizes from a fixed round (SIZES). Under
AddressSanitizer, which holds freed memory back on purpose, the memory bound is not checked: the
build says so through VORTELLE_SANITIZED=1.

VORTELLE_SOAK_SEED picks another stream, VORTELLE_SOAK_SECONDS another length (60 at least).
"""

import itertools
import os
import random
import sys
import time

from harness.picture import GREEN
from harness.program import START
from harness.server import SCREEN_HEIGHT, SCREEN_WIDTH
from harness.window_test import WindowTest, main

LEFT, RIGHT = 1, 3
SEED = int(os.environ.get("VORTELLE_SOAK_SEED", "20240611"))
SECONDS = max(60, int(os.environ.get("VORTELLE_SOAK_SECONDS", "60")))
SETTLE_SECONDS = 10
MOST_BURSTS = 2000  # only a bound for the loop: the minute ends it first
KNOWN_KEYS = list("0123456789") + ["f", "w"]
OTHER_KEYS = ["F", "W", "a", "z", "space", "Return", "Tab", "BackSpace", "Delete", "Up", "F1",
              "shift+0", "ctrl+f", "KP_5"]
# The camera distance is kept where a fresh layout is always in view, so that the check after
# a burst can tell a live program from one whose scene is merely out of sight.
NEAREST, FARTHEST = -700, -2500
# From 1 by 1 to the whole screen, thin both ways, taken in turn. Mesa's buffers follow the
# window's size; with sizes that come round again the allocator settles within the first burst,
# where sizes never seen before would make its heap creep on without anything being lost.
SIZES = [(1, 1), (2, 3), (3, 3), (1, 700), (900, 1), (37, 61), (200, 150), (640, 480),
         (SCREEN_WIDTH, 300), (300, SCREEN_HEIGHT), (SCREEN_WIDTH, SCREEN_HEIGHT)]
PROBE_SIZE = (256, 256)


class Soak(WindowTest):
    def setUp(self):
        super().setUp()
        self.random = random.Random(SEED)
        self.camera = -1500  # what the right drags have made of the camera distance
        self.saved = START  # the geometry that w goes back to
        self.full_screen = False  # whether GLUT counts the window as full screen
        self.sizes = itertools.cycle(SIZES)
        self.program, self.window = self.x.start_program(2000, 9)

    def visible_point(self):
        """A random screen position inside the window (and on the screen)."""
        x, y, width, height = self.x.geometry(self.window)
        left, top = max(x, 0), max(y, 0)
        right, bottom = min(x + width, SCREEN_WIDTH), min(y + height, SCREEN_HEIGHT)
        if left >= right or top >= bottom:
            # Full screen puts the window at minus its place; shrunk there, it is off the
            # screen altogether. Bring it back as a user would.
            self.move()
            return self.visible_point()
        return self.random.randrange(left, right), self.random.randrange(top, bottom)

    def move(self):
        x, y = self.random.randrange(SCREEN_WIDTH // 2), self.random.randrange(SCREEN_HEIGHT // 2)
        self.x.move(self.window, x, y)
        self.x.wait_geometry(self.window, lambda g: g[:2] == (x, y))

    def anywhere(self):
        return self.random.randrange(SCREEN_WIDTH), self.random.randrange(SCREEN_HEIGHT)

    def left_drag(self):
        path = [self.anywhere() for _ in range(self.random.randint(1, 4))]
        self.x.drag(LEFT, self.visible_point(), *path)

    def right_drag(self):
        # Only the last position counts: the camera moves by its height over the press.
        start = self.visible_point()
        lowest = max(FARTHEST - self.camera, -start[1])
        highest = min(NEAREST - self.camera, SCREEN_HEIGHT - 1 - start[1])
        shift = self.random.randint(lowest, highest)
        path = [self.anywhere() for _ in range(self.random.randint(0, 3))]
        end = (self.random.randrange(SCREEN_WIDTH), start[1] + shift)
        self.x.drag(RIGHT, start, *path, end)
        self.camera += shift

    def key(self, name=None):
        name = name or self.random.choice(KNOWN_KEYS + OTHER_KEYS)
        at = self.visible_point()
        before = self.x.geometry(self.window)
        self.x.keys(name, at=at)
        # For f and w the program moves the window itself, some time after the key. The next
        # event must go where the window is then, so wait until it has got there.
        if name == "f" and before[2] < SCREEN_WIDTH:
            self.saved = before
            if not self.full_screen:
                # GLUT ignores a second full-screen request until w has ended the first, even
                # if the window was resized in between.
                self.full_screen = True
                self.x.wait_geometry(self.window, lambda g: g[2:] == (SCREEN_WIDTH, SCREEN_HEIGHT))
        elif name == "w":
            self.full_screen = False
            # Back at the saved place; the size is GLUT's to choose when it leaves full screen.
            self.x.wait_geometry(self.window, lambda g: g[:2] == self.saved[:2])
        if name in ("f", "w"):
            # GLUT may follow the move with a resize of its own: wait for the window to rest.
            recent = []

            def resting(geometry):
                recent[:] = (recent + [geometry])[-5:]
                return len(recent) == 5 and len(set(recent)) == 1

            self.x.wait_geometry(self.window, resting)

    def resize(self):
        self.x.resize(self.window, *next(self.sizes))

    def first_burst(self):
        self.key("f")
        for _ in range(3 * len(SIZES)):
            self.resize()
        self.left_drag()
        self.right_drag()
        for name in KNOWN_KEYS + OTHER_KEYS:
            self.key(name)
        self.x.resize(self.window, 1, 1)
        for name in "0123456789":
            self.key(name)
        self.key("w")

    def random_burst(self):
        events = [self.left_drag, self.right_drag, self.key, self.key, self.resize, self.move]
        for _ in range(self.random.randint(3, 12)):
            self.random.choice(events)()

    def check_alive_and_drawing(self, burst):
        self.assertTrue(self.program.alive(), f"ended in burst {burst}: {self.program.stderr()}")
        # Back to a window large enough to show a fresh layout; then the picture must move.
        self.x.resize(self.window, *PROBE_SIZE)
        self.x.move(self.window, 50, 50)
        self.x.wait_geometry(self.window, (50, 50, *PROBE_SIZE), timeout=5)
        # Pictures of a fresh layout, which is in view, not of the frames before the key was read.
        self.x.wait_animating(self.window, (100, 100), timeout=5)
        picture = self.x.wait_picture(
            self.window,
            lambda p: p.count(GREEN),
            f"green after burst {burst} (camera at {self.camera})",
            timeout=5,
        )
        self.x.next_picture(self.window, picture, timeout=5)

    def test_a_minute_of_random_input(self):
        started = time.monotonic()
        samples = []  # (seconds since the start, resident KiB)
        burst = 0
        while burst < MOST_BURSTS and time.monotonic() - started < SECONDS:
            if burst == 0:
                self.first_burst()
            else:
                self.random_burst()
            self.check_alive_and_drawing(burst)
            samples.append((time.monotonic() - started, self.program.resident_kib()))
            burst += 1
        took = time.monotonic() - started
        self.assertGreaterEqual(took, SECONDS, "ran out of bursts")
        settled = [kib for at, kib in samples if SETTLE_SECONDS <= at < 2 * SETTLE_SECONDS]
        final = [kib for at, kib in samples if at >= took - SETTLE_SECONDS]
        every = [kib for _, kib in samples]
        print(
            f"\nseed {SEED}: {burst} bursts in {took:.0f} s; least resident KiB from "
            f"{SETTLE_SECONDS} s on {min(settled)}, in the last {SETTLE_SECONDS} s {min(final)}; "
            f"over all {min(every)} to {max(every)}",
            file=sys.stderr,
        )
        if os.environ.get("VORTELLE_SANITIZED") != "1":
            self.assertLess(min(final) - min(settled), 1024, "resident memory grew by 1 MiB")
        self.assertQuits(self.program, (100, 100))


if __name__ == "__main__":
    main()
