#!/usr/bin/env python3
"""Frames come at the display's refresh rate and no faster, whatever asks for them.

Xvfb reports no refresh rate, so the program takes 60 Hz, and its buffer swap waits for nothing:
every frame the program does not draw is one that the pacing held back. freeglut prints its own
frame count every half second with GLUT_FPS=500. The deadlines keep to a schedule one period
apart, so frames come at the refresh rate (about 60 a second).

The bounds are wide enough for a machine of two cores that runs the renderer's threads beside
the program's, since the test runs alone (RUN_SERIAL):
- frames per second between 50 and 66, at rest, under a drag and through a storm of resizes;
- the program's own thread, which steps the scene and sends the vertices, uses at most half a
  core: unpaced it keeps a third of one to a whole one busy, while paced it takes 1 to 2 ms of
  each 17 ms period (0.06 to 0.1 of a core on an AMD EPYC, Zen 3), so a machine several times
  slower still passes;
- while it waits, that thread sleeps in the idle callback's wait for events (ppoll), seen from
  /proc;
- with a monitor mode of 30 Hz given to Xvfb through RandR, frames come at 26 to 33 a second;
  switched to 75 Hz and resized, at 62 to 82 (test_refresh_changes.py follows a switch with no
  resize at all);
- a scene whose frames take longer than a period (9 x 20,000) loses no frames to the pacing:
  its thread hardly ever sleeps in that wait, so its frame rate is what its frames cost.
"""

import math
import sys
import time

from Xlib.ext import randr

from harness.program import INSIDE, START
from harness.window_test import WindowTest, main

LEFT = 1
FPS_LEAST, FPS_MOST = 50, 66
MOST_MAIN_THREAD_SHARE = 0.5  # of one core
REPORT_EVERY_MS = 500
SECONDS = 1.7  # per measurement: two or three whole reports after the one it starts within
SETTLE = 0.5
EVENT_WAIT = "do_sys_poll"  # where the idle callback sleeps until an event or the deadline


def set_refresh_rate(x, hertz):
    """Gives Xvfb's one monitor a mode refreshed at hertz, as a monitor of that rate would have.

    Xvfb's own mode has no timings at all, so the program takes 60 Hz for it."""
    resources = x.root.xrandr_get_screen_resources_current()
    width, height = x.conn.screen().width_in_pixels, x.conn.screen().height_in_pixels
    name = f"{width}x{height}_{hertz}"
    timings = dict(id=0, width=width, height=height, dot_clock=width * height * hertz,
                   h_sync_start=width, h_sync_end=width, h_total=width, h_skew=0,
                   v_sync_start=height, v_sync_end=height, v_total=height,
                   name_length=len(name), flags=0)
    mode = x.root.xrandr_create_mode(timings, name).mode
    output, crtc = resources.outputs[0], resources.crtcs[0]
    x.conn.xrandr_add_output_mode(output, mode)
    reply = x.conn.xrandr_set_crtc_config(crtc, resources.config_timestamp, 0, 0, mode,
                                          randr.Rotate_0, [output])
    if reply.status != 0:
        raise AssertionError(f"the server refused a mode of {hertz} Hz: status {reply.status}")


def show(what, value):
    print(f"  {what}: {value}", file=sys.stderr)


class Pacing(WindowTest):
    def measure(self, program, action=lambda: time.sleep(0.004)):
        """Runs action over and over for SECONDS; returns the frame rates freeglut reported
        within that time (whole reports only), the share of a core that the program's own thread
        and the whole process used, and the share of samples with that thread asleep in the
        wait between frames."""
        reports_before = len(program.frame_rates())
        main_before, all_before = program.main_thread_cpu_seconds(), program.cpu_seconds()
        started = time.monotonic()
        samples = asleep = 0
        while time.monotonic() - started < SECONDS:
            action()
            samples += 1
            asleep += program.main_thread_waiting_in() == EVENT_WAIT
        took = time.monotonic() - started
        main_share = (program.main_thread_cpu_seconds() - main_before) / took
        all_share = (program.cpu_seconds() - all_before) / took
        # The first report counts frames from before the measurement began.
        rates = [fps for _, _, fps in program.frame_rates()[reports_before + 1 :]]
        self.assertGreaterEqual(len(rates), 2, f"too few reports: {program.stderr()[-500:]!r}")
        return rates, main_share, all_share, asleep / samples

    def assertQuitsWithReportsOnly(self, program, window_at):
        """Esc ends the program with status 0, and it printed nothing but freeglut's reports."""
        self.x.keys("Escape", at=window_at)
        self.assertEqual(program.wait(5), 0, program.stderr())
        lines = program.stderr().splitlines()
        self.assertEqual(len(program.frame_rates()), len(lines), lines)

    def assertRefreshRate(self, rates, what):
        show(f"frames/s {what}", rates)
        self.assertGreaterEqual(min(rates), FPS_LEAST, what)
        self.assertLessEqual(max(rates), FPS_MOST, what)

    def test_at_the_refresh_rate_at_rest_in_a_drag_and_through_resizes(self):
        program, window = self.x.start_program(env={"GLUT_FPS": str(REPORT_EVERY_MS)})
        self.x.wait_frames(window)
        time.sleep(SETTLE)

        rates, main_share, all_share, asleep = self.measure(program)
        self.assertRefreshRate(rates, "at rest")
        show("cores used, own thread / whole process", f"{main_share:.2f} / {all_share:.2f}")
        show("share of samples asleep in the wait for events", f"{asleep:.2f}")
        self.assertLessEqual(main_share, MOST_MAIN_THREAD_SHARE)
        # Unpaced, the idle callback keeps the loop from ever waiting: 0. Paced, about 0.8 here,
        # 0.45 on two cores, where the thread is often ready but not running when sampled.
        self.assertGreater(asleep, 0.1, "the program's thread should sleep between frames")

        # A fast drag: hundreds of motion events a second, each asking for a redraw.
        x, y, width, height = self.x.geometry(window)
        centre = (x + width // 2, y + height // 2)
        self.x.press(LEFT, at=centre)
        turn = [0]

        def drag():
            turn[0] += 1
            angle = turn[0] * 0.05
            self.x.move_pointer(centre[0] + int(100 * math.cos(angle)),
                                centre[1] + int(100 * math.sin(angle)))
            time.sleep(0.001)

        rates, *_ = self.measure(program, drag)
        self.x.release(LEFT)
        show("pointer events sent a second", f"{turn[0] / SECONDS:.0f}")
        self.assertGreater(turn[0] / SECONDS, 200)
        self.assertRefreshRate(rates, "in a drag")

        # A storm of resizes: GLUT asks for a redisplay at every one.
        sizes = [START[2:], (500, 480)]

        def resize():
            self.x.resize(window, *sizes[turn[0] % 2])
            turn[0] += 1
            time.sleep(0.002)

        turn[0] = 0
        rates, *_ = self.measure(program, resize)
        show("resizes a second", f"{turn[0] / SECONDS:.0f}")
        self.assertRefreshRate(rates, "through resizes")

        # Still animating after all that.
        self.x.wait_animating(window, centre)
        self.assertQuitsWithReportsOnly(program, centre)

    def test_the_monitors_own_rate_read_at_start_and_after_a_resize(self):
        set_refresh_rate(self.x, 30)
        program, window = self.x.start_program(env={"GLUT_FPS": str(REPORT_EVERY_MS)})
        self.x.wait_frames(window)
        rates, *_ = self.measure(program)
        show("frames/s at 30 Hz", rates)
        self.assertGreaterEqual(min(rates), 26)
        self.assertLessEqual(max(rates), 33)
        # Another rate, and a resize (as going full screen makes one).
        set_refresh_rate(self.x, 75)
        self.x.resize(window, 500, 500)
        time.sleep(SETTLE)
        rates, *_ = self.measure(program)
        show("frames/s at 75 Hz", rates)
        self.assertGreaterEqual(min(rates), 62)
        self.assertLessEqual(max(rates), 82)
        self.assertQuitsWithReportsOnly(program, INSIDE)

    def test_frames_longer_than_a_period_follow_each_other_at_once(self):
        program, window = self.x.start_program(
            20000, 9, env={"GLUT_FPS": str(REPORT_EVERY_MS)}, timeout=10
        )
        self.x.green_picture(window, timeout=10)
        time.sleep(SETTLE)
        rates, main_share, _, asleep = self.measure(program)
        show("frames/s at 9 x 20,000", rates)
        show("share of samples asleep in the wait for events", f"{asleep:.2f}")
        # The frames' own cost sets the rate: out of the wait, the thread spends a share
        # 1 - asleep of the time on frames. Any wait the pacing added would show as sleep here.
        frames_per_second = sum(rates) / len(rates)
        unpaced = frames_per_second / (1.0 - asleep)
        self.assertLess(frames_per_second, FPS_LEAST, "this scene should be slower than a period")
        self.assertGreaterEqual(frames_per_second, 0.9 * unpaced)
        self.assertQuitsWithReportsOnly(program, INSIDE)


if __name__ == "__main__":
    main()
