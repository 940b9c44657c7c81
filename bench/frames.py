#!/usr/bin/python3
"""What whole programs cost a frame, side by side in one Xvfb, from freeglut's report and /proc.

    bench/frames.py [options] [PROGRAM ...]

The programs (by default build/vortelle and build-reference/vortelle, the program built with
-DVORTELLE_REFERENCE_LOOPS=ON) run one after another, round after round, at 8 x 500, 9 x 20,000
and 9 x 100,000, so that a change in the machine's load falls on all of them alike. freeglut
prints a frame count once a second when GLUT_FPS is set; after a settling time each run takes
those reports for a few seconds, and the processor time of the process (all its threads) and of
its own thread from /proc. The program draws no more frames than the display shows (Xvfb
reports no refresh rate: 60 Hz), so where frames are cheap the frame rate is the display's and
what still measures the program is the processor time per frame and the share of a core it
keeps busy; where frames take longer than a period the frame rate is the program's own.

Then it measures, at 9 x 100,000, the time from the key 9 (a fresh scene of the same counts) to
the end of the first frame that draws the new layout, press after press: it polls the window's
picture, each change of picture is the end of a frame, and the new layout is told apart from the
frames of the running scene by how much of the picture it changes (see key_to_layout).

Then it finds, by bisection on the points per clump at 9 clumps, the largest scene that still
holds the display's rate in the 512 by 512 window: a median of 55 frames a second or more (60 Hz
less what GLUT's whole-millisecond timers lose, with some room).

--minute also gives the share of a core at the defaults early in the show and a minute into it.
With --bench (vortelle-bench's JSON, as for bench/table.py) it also says how much of a frame the
step takes, from the benchmark's ns per pair.

Runs on what the window tests run on (the system interpreter with python3-xlib and python3-pil):
it drives the programs through the window harness, tests/harness/.
"""
import argparse
import json
import os
import random
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests"))

from harness.program import INSIDE  # noqa: E402
from harness.server import XSession  # noqa: E402
from PIL import Image, ImageChops  # noqa: E402
from table import medians  # noqa: E402
from Xlib import X  # noqa: E402

SCENES = [(8, 500), (9, 20000), (9, 100000)]
HOLDS_DISPLAY_RATE = 55.0  # frames a second
# A frame of a new layout changes this many times as many pixels as a usual frame or more; the
# usual one is the median of the USUAL_FRAMES frames before the key.
LAYOUT_CHANGE = 1.2
USUAL_FRAMES = 4


class Run:
    """Sums of what the runs of one program at one scene measured."""

    def __init__(self):
        self.rates, self.seconds = [], 0.0
        self.cpu = self.main_cpu = 0.0
        self.faults = self.resident = 0

    def add(self, program, settle, seconds):
        time.sleep(settle)
        reports = len(program.frame_rates())
        cpu, main_cpu, faults = program.cpu_seconds(), program.main_thread_cpu_seconds(), \
            program.minor_faults()
        started = time.monotonic()
        time.sleep(seconds)
        self.seconds += time.monotonic() - started
        self.cpu += program.cpu_seconds() - cpu
        self.main_cpu += program.main_thread_cpu_seconds() - main_cpu
        self.faults += program.minor_faults() - faults
        self.resident = max(self.resident, program.resident_kib())
        # The first report counts frames from before the measurement began.
        found = program.frame_rates()[reports + 1:]
        self.rates += [fps for _, _, fps in found]
        return self

    def fps(self):
        return statistics.median(self.rates) if self.rates else float("nan")

    def per_frame(self, total):
        """total over the frames drawn, counted as the time measured at the median rate."""
        frames = self.fps() * self.seconds
        return total / frames if frames else float("nan")


def start(x, binary, clumps, points, interval_ms=1000):
    program = x.launch(points, clumps, binary=binary, env={"GLUT_FPS": str(interval_ms)})
    program.started = time.monotonic()
    x.find_window(program, timeout=30)
    return program


def measure(x, binary, clumps, points, settle, seconds):
    program = start(x, binary, clumps, points)
    try:
        return Run().add(program, settle, seconds)
    finally:
        program.stop()


class WindowPictures:
    """The pictures of a window as the program draws them, polled as fast as the server gives
    them: a change of picture is the end of a frame (its buffer swap)."""

    def __init__(self, window):
        self.window = window
        geometry = window.get_geometry()
        self.size = (geometry.width, geometry.height)
        self.last = self.grab()

    def grab(self):
        return self.window.get_image(0, 0, *self.size, X.ZPixmap, 0xFFFFFFFF).data

    def changed_share(self, before, after):
        """The share of the window's pixels that differ between two pictures."""
        first, second = (Image.frombytes("RGBX", self.size, data).convert("RGB")
                         for data in (before, after))
        differing = ImageChops.difference(first, second).convert("L").point(
            lambda value: 255 if value else 0)
        return differing.histogram()[255] / (self.size[0] * self.size[1])

    def next_change(self, deadline):
        """(when it was seen, share of pixels changed) of the next new picture, or None."""
        while time.monotonic() < deadline:
            picture = self.grab()
            if picture != self.last:
                seen = time.monotonic()
                share = self.changed_share(self.last, picture)
                self.last = picture
                return seen, share
        return None


def key_to_layout(x, binary, settle, presses):
    """Per press of the key 9 at 9 x 100,000: the seconds from the key to the end of the first
    frame that draws the new layout (None if none came within 10 s), how many frames ended
    between the key and that one, the layout's frame (from the end of the frame before it, which
    was in progress at the key) and the usual frame before the key, in seconds.

    Every frame moves the points a little, so every frame changes the picture; a new layout
    moves every point at once and changes more of it. Before each press the frames of the
    running scene set the usual change, and the layout's frame is the first after the key that
    changes LAYOUT_CHANGE times as many pixels or more. The key comes at a random moment of a
    frame, as a user's would, not just after one ends."""
    program = start(x, binary, 9, 100000)
    window = x.find_window(program, timeout=30)
    results = []
    try:
        time.sleep(settle)
        x.move_pointer(*INSIDE)
        pictures = WindowPictures(window)
        for _ in range(presses):
            usual = []
            deadline = time.monotonic() + 10.0
            while len(usual) < USUAL_FRAMES + 1:
                change = pictures.next_change(deadline)
                if change is None:
                    raise RuntimeError(f"{binary}: no frame drawn for 10 s")
                usual.append(change)
            threshold = LAYOUT_CHANGE * statistics.median(share for _, share in usual[1:])
            frame = statistics.median(b[0] - a[0] for a, b in zip(usual, usual[1:]))
            time.sleep(random.uniform(0.0, frame))
            sent = time.monotonic()
            x.keys("9")
            before, previous_end = 0, usual[-1][0]
            deadline = sent + 10.0
            while True:
                change = pictures.next_change(deadline)
                if change is None:
                    results.append((None, before, None, frame))
                    break
                if change[1] >= threshold:
                    results.append((change[0] - sent, before, change[0] - previous_end, frame))
                    break
                before, previous_end = before + 1, change[0]
    finally:
        program.stop()
    return results


def largest_holding(x, binary, least_fps, settle, seconds, low=500, high=40000):
    """The most points per clump at 9 clumps whose median frame rate is still least_fps, found
    by bisection to within 5 per cent; with the rates measured on the way."""
    tried = {}

    def holds(points):
        tried[points] = measure(x, binary, 9, points, settle, seconds).fps()
        return tried[points] >= least_fps

    if not holds(low):
        return None, tried
    while high > low * 1.05:
        middle = int((low * high) ** 0.5)
        if holds(middle):
            low = middle
        else:
            high = middle
    return low, tried


def cores_early_and_late(x, binary, seconds):
    """(own thread, whole process) shares of a core at the defaults, from 1 s on and from 60 s
    on, each over seconds."""
    program = start(x, binary, 8, 500)
    try:
        shares = []
        for begin in (1.0, 60.0):
            run = Run().add(program, max(0.0, begin - program_age(program)), seconds)
            shares.append((run.main_cpu / run.seconds, run.cpu / run.seconds, run.fps()))
        return shares
    finally:
        program.stop()


def program_age(program):
    return time.monotonic() - program.started


def step_milliseconds(bench, clumps, points):
    """ms per frame of each program's stepPoints, from the benchmark's medians: the program's on
    the widest instruction set the benchmark ran, the one dispatch picks."""
    times = medians(bench)
    pairs = clumps * clumps * points
    widest = next((name.split("/")[1] for name in times if name.startswith("stepPoints/")
                   and name.split("/")[1] != "reference"), None)
    own = times.get(f"stepPoints/{widest}/{clumps}/{points}")
    reference = times.get(f"stepPoints/reference/{clumps}/{points}")
    return [t * pairs * 1e-6 if t else None for t in (own, reference)]


def frame_rate_table(x, programs, names, arguments, bench):
    """The frame rates and processor times of every program at every scene."""
    print("| scene | program | frames/s (median) | / first | processor ms/frame, all threads"
          " | own thread | cores busy, all / own | faults/frame | resident MiB |")
    print("|---|---|---:|---:|---:|---:|---:|---:|---:|")
    for clumps, points in SCENES:
        results = [Run() for _ in programs]
        for _ in range(arguments.rounds):
            for index, binary in enumerate(programs):
                run = measure(x, binary, clumps, points, arguments.settle, arguments.seconds)
                total = results[index]
                total.rates += run.rates
                total.seconds += run.seconds
                total.cpu += run.cpu
                total.main_cpu += run.main_cpu
                total.faults += run.faults
                total.resident = max(total.resident, run.resident)
        first = None
        for name, run in zip(names, results):
            fps = run.fps()
            first = first or fps
            print(f"| {clumps} x {points:,} | {name} | {fps:.2f} | {fps / first:.2f} |"
                  f" {1000 * run.per_frame(run.cpu):.2f} |"
                  f" {1000 * run.per_frame(run.main_cpu):.2f} |"
                  f" {run.cpu / run.seconds:.2f} / {run.main_cpu / run.seconds:.2f} |"
                  f" {run.per_frame(run.faults):.0f} | {run.resident / 1024:.0f} |")
        if bench:
            for name, step, run in zip(names, step_milliseconds(bench, clumps, points),
                                       results):
                if step and run.rates:
                    frame = 1000 / run.fps()
                    print(f"|  | {name}: step {step:.1f} ms of a {frame:.1f} ms frame |"
                          f" {100 * step / frame:.0f} % | | | | | |")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("programs", nargs="*",
                        default=["build/vortelle", "build-reference/vortelle"])
    parser.add_argument("--rounds", type=int, default=2, help="runs of each program per scene")
    parser.add_argument("--settle", type=float, default=3.0, help="seconds before measuring")
    parser.add_argument("--seconds", type=float, default=5.0, help="seconds measured per run")
    parser.add_argument("--presses", type=int, default=15, help="presses of the key 9")
    parser.add_argument("--no-bisect", action="store_true", help="skip the largest scene")
    parser.add_argument("--key-only", action="store_true",
                        help="only the key 9: no frame rates, no largest scene")
    parser.add_argument("--minute", action="store_true",
                        help="also the share of a core early and a minute into the show")
    parser.add_argument("--bench", help="vortelle-bench JSON, for the step's share of a frame")
    arguments = parser.parse_args()
    for binary in arguments.programs:
        if not os.access(binary, os.X_OK):
            sys.exit(f"{binary}: no such program (build it first)")
    programs = [os.path.abspath(binary) for binary in arguments.programs]
    names = arguments.programs
    bench = json.load(open(arguments.bench)) if arguments.bench else None

    with XSession() as x:
        if not arguments.key_only:
            frame_rate_table(x, programs, names, arguments, bench)
        print()
        print("| program | key 9 to the new layout's first frame at 9 x 100,000, ms: median |"
              " fastest to slowest | quartiles | the frame in progress, from the key: slowest |"
              " the layout's frame: median, slowest | usual frame |"
              " frames ended between key and layout | presses (missed) |")
        print("|---|---:|---:|---:|---:|---:|---:|---:|---:|")
        for name, binary in zip(names, programs):
            results = key_to_layout(x, binary, arguments.settle, arguments.presses)
            found = [result for result in results if result[0] is not None]
            delays = sorted(1000 * result[0] for result in found)
            layouts = sorted(1000 * result[2] for result in found)
            waits = sorted(1000 * (result[0] - result[2]) for result in found)
            frame = statistics.median(1000 * result[3] for result in results)
            between = sorted({result[1] for result in found})
            missed = len(results) - len(found)
            if len(delays) >= 2:
                low, _, high = statistics.quantiles(delays, n=4)
                print(f"| {name} | {statistics.median(delays):.0f} |"
                      f" {delays[0]:.0f} to {delays[-1]:.0f} | {low:.0f} to {high:.0f} |"
                      f" {max(0.0, waits[-1]):.0f} |"
                      f" {statistics.median(layouts):.0f}, {layouts[-1]:.0f} | {frame:.0f} |"
                      f" {', '.join(map(str, between))} | {len(results)} ({missed}) |")
            else:
                print(f"| {name} | - | - | - | - | - | {frame:.0f} | - |"
                      f" {len(results)} ({missed}) |")
            print(f"|  | each press, ms: {', '.join(f'{d:.0f}' for d in delays)} |"
                  " | | | | | | |")
        if not arguments.no_bisect and not arguments.key_only:
            print()
            print("| program | most points per clump at 9 clumps that hold the display's rate |"
                  " frames/s there | tried (points: frames/s) |")
            print("|---|---:|---:|---|")
            for name, binary in zip(names, programs):
                points, tried = largest_holding(x, binary, HOLDS_DISPLAY_RATE,
                                                arguments.settle, arguments.seconds)
                shown = ", ".join(f"{p:,}: {fps:.1f}" for p, fps in sorted(tried.items()))
                if points:
                    print(f"| {name} | {points:,} | {tried[points]:.1f} | {shown} |")
                else:
                    print(f"| {name} | - | - | {shown} |")
        if arguments.minute:
            print()
            print("| program | cores busy at 8 x 500 from 1 s, own thread / all | frames/s |"
                  " from 60 s, own thread / all | frames/s |")
            print("|---|---:|---:|---:|---:|")
            for name, binary in zip(names, programs):
                (main1, all1, fps1), (main60, all60, fps60) = cores_early_and_late(
                    x, binary, arguments.seconds)
                print(f"| {name} | {main1:.2f} / {all1:.2f} | {fps1:.1f} |"
                      f" {main60:.2f} / {all60:.2f} | {fps60:.1f} |")


if __name__ == "__main__":
    main()
