#!/usr/bin/env python3
"""Every way the program ends: Esc, the window manager's close, no display, no memory."""

import os
import subprocess
import time

from xsession import BLACK, WindowTest, main, wait_until

INSIDE = (300, 300)
RUN_SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "run")
LARGEST = 2**31 - 1
BODY_BYTES = 40  # ten 32-bit floats


def address_space_peak(pid):
    """VmPeak from /proc: the most address space the process has held, in bytes."""
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmPeak:"):
                return int(line.split()[1]) * 1024
    raise AssertionError(f"no VmPeak for process {pid}")


def memory_bytes():
    with open("/proc/meminfo") as info:
        for line in info:
            if line.startswith("MemTotal:"):
                return int(line.split()[1]) * 1024
    raise AssertionError("no MemTotal in /proc/meminfo")


def unused_display():
    """A display number with no server behind it."""
    for number in range(64000, 65000):
        if not os.path.exists(f"/tmp/.X11-unix/X{number}") and not os.path.exists(
            f"/tmp/.X{number}-lock"
        ):
            return f":{number}"
    raise AssertionError("every display number from 64000 on is taken")


def run_without_display(command, display):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "XAUTHORITY")}
    if display is not None:
        env["DISPLAY"] = display
    started = time.monotonic()
    done = subprocess.run(
        command, env=env, stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=30
    )
    return done, time.monotonic() - started


class Exit(WindowTest):
    def test_esc_ends_with_status_0_at_once(self):
        # Busy drawing many points, or with nothing to draw at all.
        for args, drawn in (([], True), ([2000, 9], True), ([0], False), ([200, 0], False)):
            with self.subTest(args=args):
                program, window = self.x.start_program(*args)
                if drawn:
                    self.x.wait_frames(window)
                self.assertQuits(program, INSIDE)

    def test_esc_from_full_screen(self):
        program, window = self.x.start_program()
        self.x.keys("f", at=INSIDE)
        self.x.wait_geometry(window, lambda g: g[2] > 512)
        self.assertQuits(program, INSIDE)

    def test_window_manager_close_ends_cleanly(self):
        program, window = self.x.start_program()
        self.x.green_picture(window)
        self.x.close_window(window)
        started = time.monotonic()
        self.assertEqual(program.wait(5), 0)
        self.assertLess(time.monotonic() - started, 1.0)
        self.assertEqual(program.stderr(), "")
        self.assertEqual(program.stdout(), "")
        self.x.wait_no_window()

    def test_no_display_is_said_in_one_line(self):
        for display in (None, unused_display()):
            with self.subTest(display=display):
                done, took = run_without_display([self.binary, "200", "3"], display)
                self.assertNotEqual(done.returncode, 0)
                self.assertLess(took, 5)
                lines = done.stderr.splitlines()
                self.assertEqual(len(lines), 1, done.stderr)
                self.assertIn(f"failed to open display '{display or ''}'", lines[0])
                self.assertEqual(done.stdout, "")

    def test_run_script_says_there_is_no_display_before_building(self):
        cache = os.path.join(os.path.dirname(RUN_SCRIPT), "..", "build", "CMakeCache.txt")
        before = os.stat(cache).st_mtime_ns if os.path.exists(cache) else None
        done, took = run_without_display([RUN_SCRIPT, "200", "3"], None)
        self.assertNotEqual(done.returncode, 0)
        lines = done.stderr.splitlines()
        self.assertEqual(len(lines), 1, done.stderr)
        self.assertRegex(lines[0], r"^vortelle: no X display")
        self.assertEqual(done.stdout, "")
        # It must not have touched the build tree: the answer comes before any configuring.
        after = os.stat(cache).st_mtime_ns if os.path.exists(cache) else None
        self.assertEqual(before, after)
        self.assertLess(took, 5)

    def test_counts_beyond_this_machine_are_refused_at_start(self):
        # The unit tier refuses counts under a fixed limit, and checks the messages and the
        # counts outside 32 bits; only the real program measures the machine's own memory.
        self.assertGreater(8 * LARGEST * BODY_BYTES, 4 * memory_bytes())
        refused = (
            "vortelle: cannot obtain storage for {} clumps of {} points each; try smaller counts"
        )
        cases = [
            ([LARGEST, 9], refused.format(9, LARGEST)),
            ([LARGEST], refused.format(8, LARGEST)),  # the start count of clumps
        ]
        for args, line in cases:
            with self.subTest(args=args):
                program = self.x.launch(*args)
                self.assertNotEqual(program.wait(5), 0)
                self.assertEqual(program.stderr(), line + "\n")
                self.assertEqual(program.stdout(), "")
                self.x.wait_no_window()

    def test_count_too_large_from_a_key_keeps_the_scene(self):
        program, window = self.x.start_program(LARGEST, 0)
        self.x.keys("9", at=INSIDE)
        line = (
            f"vortelle: cannot obtain storage for 9 clumps of {LARGEST} points each; "
            "keeping the current scene\n"
        )
        wait_until(lambda: program.stderr() == line, 3, "the refusal")
        self.assertTrue(program.alive())
        self.assertEqual(self.x.picture(window).colours(), {BLACK})
        self.assertQuits(program, INSIDE, stderr=line)

    def test_key_needs_no_second_scene_under_an_address_space_limit(self):
        if os.environ.get("VORTELLE_SANITIZED"):
            self.skipTest("AddressSanitizer reserves more address space than any limit leaves")
        # 9 clumps of 500,000 points: 180 MB. Once frames are drawn, the program's address space
        # is limited to its peak so far and three quarters of the scene more: room for what Mesa
        # may still map for a frame, but not for a second scene, which a key that needed the old
        # and the new scene at once would be refused for.
        points = 500_000
        scene_bytes = 9 * points * BODY_BYTES
        program, window = self.x.start_program(points, 9, timeout=20)
        picture = self.x.wait_frames(window, timeout=20)
        limit = address_space_peak(program.pid) + scene_bytes * 3 // 4
        subprocess.run(["prlimit", f"--pid={program.pid}", f"--as={limit}:unlimited"], check=True)
        self.x.keys("9", at=INSIDE)
        # The key is handled between two frames and says a refusal at once: by the second frame
        # after it (the first may have been under way) it has been answered. Mesa may find too
        # little room under the limit for the frames of a fresh layout, which is not what is
        # tested here, so the limit stays only until then, or ten seconds at most.
        answered = time.monotonic() + 10
        frames = 0
        while frames < 2 and time.monotonic() < answered and not program.stderr():
            shown = self.x.picture(window)
            if shown != picture:
                picture, frames = shown, frames + 1
            time.sleep(0.05)
        subprocess.run(["prlimit", f"--pid={program.pid}", "--as=unlimited:unlimited"], check=True)
        self.x.wait_picture(window, lambda p: p != picture and p.count(), "a new layout", 20)
        self.assertTrue(program.alive())
        self.assertEqual(program.stderr(), "")
        self.assertQuits(program, INSIDE, within=3)


if __name__ == "__main__":
    main()
