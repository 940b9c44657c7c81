#!/usr/bin/env python3
"""Every way the program ends: Esc, the window manager's close, no display, no memory."""

import os
import shutil
import subprocess
import tempfile
import time

from harness.picture import BLACK
from harness.program import INSIDE, START, environment, exit_limit, proc_kib
from harness.waiting import wait_until
from harness.window_test import WindowTest, main

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
RUN_SCRIPT = os.path.join(ROOT, "scripts", "run")
RUN_CACHE = os.path.join(ROOT, "build-run", "CMakeCache.txt")  # of the run preset
LARGEST = 2**31 - 1
BODY_BYTES = 40  # ten 32-bit floats


def unused_display():
    """A display number with no server behind it."""
    for number in range(64000, 65000):
        if not os.path.exists(f"/tmp/.X11-unix/X{number}") and not os.path.exists(
            f"/tmp/.X{number}-lock"
        ):
            return f":{number}"
    raise AssertionError("every display number from 64000 on is taken")


def run_without_display(command, display, **extra):
    started = time.monotonic()
    done = subprocess.run(
        command,
        env=environment(display, **extra),
        stdin=subprocess.DEVNULL,
        capture_output=True,
        text=True,
        timeout=30,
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
        self.x.wait_geometry(window, lambda g: g[2] > START[2])
        self.assertQuits(program, INSIDE)

    def test_window_manager_close_ends_cleanly(self):
        program, window = self.x.start_program()
        self.x.green_picture(window)
        self.x.close_window(window)
        started = time.monotonic()
        self.assertEqual(program.wait(5), 0)
        self.assertLess(time.monotonic() - started, exit_limit(1.0))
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
                said = (
                    f'vortelle: cannot open the X display "{display}"'
                    if display
                    else "vortelle: no X display to open: DISPLAY is not set"
                )
                self.assertIn(said, lines[0])
                self.assertEqual(done.stdout, "")

    def test_run_script_says_there_is_no_display_before_building(self):
        # With this machine's tools, and as on a fresh machine with no xvfb-run, where the line
        # also says how to get it: there PATH holds only what the script needs before the
        # answer, so anything that went on to install or build would fail with more lines.
        bare = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, bare)
        for tool in ("bash", "dirname", "id"):
            os.symlink(shutil.which(tool), os.path.join(bare, tool))
        get_it = "sudo apt-get install xvfb xauth" if os.geteuid() else "apt-get install xvfb xauth"
        for path in (os.environ["PATH"], bare):
            with self.subTest(path=path):
                before = os.stat(RUN_CACHE).st_mtime_ns if os.path.exists(RUN_CACHE) else None
                done, took = run_without_display([RUN_SCRIPT, "200", "3"], None, PATH=path)
                self.assertNotEqual(done.returncode, 0)
                lines = done.stderr.splitlines()
                self.assertEqual(len(lines), 1, done.stderr)
                said = r"^vortelle: no X display .*, or headless as: xvfb-run -a scripts/run 200 3"
                self.assertRegex(lines[0], said)
                hint = f" (xvfb-run is not installed; get it with: {get_it})"
                if shutil.which("xvfb-run", path=path):
                    self.assertNotIn("apt-get", lines[0])
                else:
                    self.assertTrue(lines[0].endswith("scripts/run 200 3" + hint), lines[0])
                self.assertEqual(done.stdout, "")
                # The run preset's build tree is untouched: the answer comes before configuring.
                after = os.stat(RUN_CACHE).st_mtime_ns if os.path.exists(RUN_CACHE) else None
                self.assertEqual(before, after)
                self.assertLess(took, 5)

    def test_counts_beyond_this_machine_are_refused_at_start(self):
        # The unit tier refuses counts under a fixed limit, and checks the messages and the
        # counts outside 32 bits; only the real program measures the machine's own memory.
        memory_bytes = proc_kib("/proc/meminfo", "MemTotal") * 1024
        self.assertGreater(8 * LARGEST * BODY_BYTES, 4 * memory_bytes)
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
        self.x.wait_frames(window, timeout=20)
        limit = program.address_space_peak_kib() * 1024 + scene_bytes * 3 // 4
        subprocess.run(["prlimit", f"--pid={program.pid}", f"--as={limit}:unlimited"], check=True)
        # The key obtains its storage as it is handled, between two frames, and a refusal is said
        # there: the limit holds until a frame drawn after the key was read is on the screen. That
        # frame is of the fresh layout, drawn under the limit too; what Mesa maps for it is what
        # it mapped for the frames of the first layout, within the peak.
        try:
            shown = self.x.keys_shown(window, "9", at=INSIDE, timeout=20)
        finally:
            subprocess.run(
                ["prlimit", f"--pid={program.pid}", "--as=unlimited:unlimited"], check=True
            )
        self.assertTrue(program.alive())
        self.assertEqual(program.stderr(), "")
        self.assertTrue(shown.count(), "nothing drawn after the key")
        # Esc is read once the frame in progress is done, and a frame of this scene takes more
        # than a second on a busy machine: the limit grows with the frames as they come now.
        self.x.wait_frames(window, 1, timeout=20)
        started = time.monotonic()
        self.x.wait_frames(window, 2, timeout=20)
        frame = (time.monotonic() - started) / 2
        self.assertQuits(program, INSIDE, within=max(3.0, 2 * frame + 1.0))


if __name__ == "__main__":
    main()
