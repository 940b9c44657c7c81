#!/usr/bin/env python3
"""An X server that goes away, lacks GLX, or a process short of descriptors or stack.

- The server gone at each step of start-up (cut by a proxy of its socket at a chosen request,
  harness.x_proxy) and killed under the running program: status 1 within 5 s and one line that
  names the display escaped, never a signal or a hang.
- A server without GLX is said in one escaped line before GLUT would print the name raw.
- GLUT's own errors are printed escaped, and one that comes of a full descriptor table says so.
- A small hard stack limit still shows the window.

The display is named as `unix/ESC]0;pwned BEL:N`, which opens display N: the libraries would print
that name raw.
"""

import os
import re
import resource
import signal
import subprocess
import tempfile
import time

from harness.program import INSIDE, exit_limit
from harness.server import XSession
from harness.window_test import WindowTest, main
from harness.x_proxy import XProxy

HOSTILE_HOST = "unix/\x1b]0;pwned\x07"
HOSTILE_HOST_SHOWN = "unix/\\x1b]0;pwned\\x07"
SANITIZED = bool(os.environ.get("VORTELLE_SANITIZED"))
ASAN_STACK_WARNING = re.compile(
    r"\A==\d+==WARNING: ASan doesn't fully support makecontext/swapcontext functions and may "
    r"produce false positives in some cases!\n"
    r"==\d+==WARNING: ASan is ignoring requested __asan_handle_no_return: [^\n]*\n"
    r"False positive error reports may follow\n"
    r"For details see https://github.com/google/sanitizers/issues/189\n\Z"
)
# Within this the program has said so and ended, whatever step the server went away at.
GONE_WITHIN = 5


def hostile(display):
    return HOSTILE_HOST + display


def lost_line(display):
    return f'vortelle: lost the connection to the X display "{HOSTILE_HOST_SHOWN}{display}"\n'


def ignored_signals(pid):
    """The mask of signals the process ignores, bit n - 1 for signal n."""
    with open(f"/proc/{pid}/status") as status:
        return next(int(line.split()[1], 16) for line in status if line.startswith("SigIgn:"))


def run_to_end(binary, env, timeout=GONE_WITHIN, limits=()):
    """Runs the program to its end: (status, seconds taken, standard error). limits are
    (resource, value) pairs set as hard and soft limits in the program's process."""

    def prepare():
        for which, value in limits:
            resource.setrlimit(which, (value, value))

    with tempfile.TemporaryFile() as err:
        started = time.monotonic()
        process = subprocess.Popen(
            ["vortelle"], executable=binary, env=env, stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=err, preexec_fn=prepare,
        )
        try:
            status = process.wait(timeout + 5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
            status = "still running"
        took = time.monotonic() - started
        err.seek(0)
        return status, took, err.read().decode(errors="replace")


def start_up_requests(binary, x):
    """Every request of a start-up through the first frames, as the proxy saw them."""
    with XProxy(x.number) as proxy:
        program = x.launch(binary=binary, env={"DISPLAY": hostile(proxy.display)})
        try:
            x.wait_frames(x.find_window(program))
        finally:
            program.stop()
        return list(proxy.requests)


def cut_points(requests):
    """(where, why) of each step of start-up to cut the server at, found in one uncut run's
    requests: connection 0 is the program's own, 1 GLUT's."""

    def first(connection, test):
        found = (
            (c, i) for c, i, opcode, name in requests if c == connection and test(opcode, name)
        )
        return next(found, None)

    create_window, map_window, create_gc = 1, 8, 55
    created = first(1, lambda opcode, _: opcode == create_window)
    mapped = first(1, lambda opcode, _: opcode == map_window)
    drawn = [(c, i) for c, i, opcode, _ in requests if c == 1 and opcode == create_gc]
    drawn = next((p for p in drawn if created and p[1] > created[1]), None)
    return [
        ((0, 0), "the own connection's first request, in Xlib's set-up"),
        (first(0, lambda _, name: name == "GLX"), "the own connection's question for GLX"),
        ((1, -1), "GLUT's connection refused: GLUT's error"),
        (first(1, lambda _, name: name == "GLX"), "glutInit's first GLX request"),
        (first(1, lambda _, name: name == "MIT-SHM"),
         "the GL driver's MIT-SHM query through xcb, which read a null reply and crashed"),
        (first(0, lambda _, name: name == "RANDR"), "the own connection's RandR"),
        (created, "glutCreateWindow, where GLUT's error hid the cause"),
        (drawn, "the GL driver's GC for the window, where freeglut's exit handler hung"),
        (mapped, "the window mapped"),
        ((1, mapped[1] + 40) if mapped else None, "the first frames"),
    ]


class ServerGone(WindowTest):
    def test_the_server_gone_at_each_step_of_start_up_is_one_line_and_status_one(self):
        points = cut_points(start_up_requests(self.x.binary, self.x))
        for where, why in points:
            with self.subTest(why, where=where):
                self.assertIsNotNone(where, "start-up made no request of this step")
                with XProxy(self.x.number, cut_at=where) as proxy:
                    status, took, err = run_to_end(
                        self.x.binary, self.x.env(DISPLAY=hostile(proxy.display))
                    )
                    self.assertTrue(proxy.cut.is_set(), "the program never reached the cut")
                self.assertEqual((status, err), (1, lost_line(proxy.display)))
                self.assertLess(took, GONE_WITHIN)

    def test_the_own_connection_refused_is_said_in_the_programs_words(self):
        with XProxy(self.x.number, cut_at=(0, -1)) as proxy:
            status, _, err = run_to_end(self.x.binary, self.x.env(DISPLAY=hostile(proxy.display)))
        self.assertEqual(
            (status, err),
            (1, f'vortelle: cannot open the X display "{HOSTILE_HOST_SHOWN}{proxy.display}"\n'),
        )

    def test_a_server_killed_under_the_running_program(self):
        for run in range(3):
            with self.subTest(run=run), XSession(self.x.binary) as x:
                program = x.launch(env={"DISPLAY": hostile(x.display)})
                x.wait_frames(x.find_window(program))
                # The server closes the connections one by one: a write that finds the program's
                # closed must fail and be said, not end the process with SIGPIPE (it did at times).
                self.assertTrue(ignored_signals(program.pid) & 1 << (signal.SIGPIPE - 1))
                # As `kill` does: the server closes every connection and removes its files.
                x.server.terminate()
                started = time.monotonic()
                try:
                    status = program.wait(GONE_WITHIN + 5)
                    self.assertEqual((status, program.stderr()), (1, lost_line(x.display)))
                    self.assertLess(time.monotonic() - started, GONE_WITHIN)
                finally:
                    x.server.wait()
                    # The session's connection went with the server.
                    x.conn = None

    def test_a_server_without_glx_is_said_before_glut_starts(self):
        with XSession(self.x.binary, options=("-extension", "GLX")) as x:
            status, _, err = run_to_end(x.binary, x.env(DISPLAY=hostile(x.display)))
        self.assertEqual(
            (status, err),
            (1, f'vortelle: the X display "{HOSTILE_HOST_SHOWN}{x.display}" has no GLX '
                "extension, which vortelle draws with\n"),
        )

    def test_glut_errors_are_escaped_and_a_full_descriptor_table_is_said(self):
        display = hostile(self.x.display)
        full = "vortelle: no file descriptor is free: the process may hold at most {} (ulimit -n)\n"
        cases = [
            (4, f"freeglut (vortelle): failed to open display '{HOSTILE_HOST_SHOWN}"
                f"{self.x.display}'\n" + full.format(4),
             "the own connection took the last descriptor: GLUT's connection fails"),
            (5, "freeglut (vortelle):  ERROR:  Internal error <FBConfig with necessary "
                "capabilities not found> in function fgOpenWindow\n" + full.format(5),
             "the GL driver finds no descriptor for its files"),
        ]
        for descriptors, message, why in cases:
            with self.subTest(why):
                status, _, err = run_to_end(
                    self.x.binary, self.x.env(DISPLAY=display),
                    limits=[(resource.RLIMIT_NOFILE, descriptors)],
                )
                self.assertEqual((status, err), (1, message))

    def test_a_small_hard_stack_limit_still_shows_the_window(self):
        # Below about 24 KiB the process faults before main, in a library's initialiser.
        for limit in (24000, 32768):
            with self.subTest(stack=limit):
                program = self.x.launch(
                    f"--stack={limit}:{limit}", "--", self.x.binary, binary="/usr/bin/prlimit"
                )
                window = self.x.find_window(program, timeout=10)
                self.x.wait_frames(window, timeout=10)
                self.x.keys("Escape", at=INSIDE)
                self.assertEqual(program.wait(exit_limit(1.0) + 4), 0, program.stderr())
                # AddressSanitizer cannot follow the switch to the program's own stack, and warns
                # of it (the last lines at exit); a report of its own would change the status.
                said = program.stderr()
                if SANITIZED and ASAN_STACK_WARNING.match(said):
                    said = ""
                self.assertEqual(said, "")
                self.x.wait_no_window()


if __name__ == "__main__":
    main()
