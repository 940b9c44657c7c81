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
the frame after it: with GLUT_FPS at 1 ms freeglut reports every frame as it is shown, and the
frame that took the key is the longest one after it.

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
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests"))

from harness.program import INSIDE  # noqa: E402
from harness.server import XSession  # noqa: E402
from table import medians  # noqa: E402

SCENES = [(8, 500), (9, 20000), (9, 100000)]
HOLDS_DISPLAY_RATE = 55.0  # frames a second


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


def key_to_frame(x, binary, settle, presses):
    """Seconds from the key 9 to the frame that shows the fresh scene, one per press."""
    program = start(x, binary, 9, 100000, interval_ms=1)
    delays = []
    try:
        time.sleep(settle)
        for _ in range(presses):
            seen = len(program.frame_rates())
            x.keys("9", at=INSIDE)
            sent = time.monotonic()
            arrivals = []  # (seconds of the frame, when its report was seen)
            while time.monotonic() - sent < 2.0:
                found = program.frame_rates()
                arrivals += [(length, time.monotonic()) for _, length, _ in found[seen:]]
                seen = len(found)
                time.sleep(0.001)
            if arrivals:
                delays.append(max(arrivals)[1] - sent)
    finally:
        program.stop()
    return delays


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


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("programs", nargs="*",
                        default=["build/vortelle", "build-reference/vortelle"])
    parser.add_argument("--rounds", type=int, default=2, help="runs of each program per scene")
    parser.add_argument("--settle", type=float, default=3.0, help="seconds before measuring")
    parser.add_argument("--seconds", type=float, default=5.0, help="seconds measured per run")
    parser.add_argument("--presses", type=int, default=5, help="presses of the key 9")
    parser.add_argument("--no-bisect", action="store_true", help="skip the largest scene")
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
        print()
        print("| program | key 9 to the next frame at 9 x 100,000, ms (median) |")
        print("|---|---:|")
        for name, binary in zip(names, programs):
            delays = key_to_frame(x, binary, arguments.settle, arguments.presses)
            median = f"{1000 * statistics.median(delays):.0f}" if delays else "-"
            print(f"| {name} | {median} |")
        if not arguments.no_bisect:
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
