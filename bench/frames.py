#!/usr/bin/env python3
"""Frames per second of whole programs, side by side in one Xvfb, from freeglut's own report.

    bench/frames.py [options] [PROGRAM ...]

The programs (by default build/vortelle and build-reference/vortelle, the program built with
-DVORTELLE_REFERENCE_LOOPS=ON) run one after another, round after round, at 8 x 500, 9 x 20,000
and 9 x 100,000, so that a change in the machine's load falls on all of them alike. freeglut
prints a frame count once a second when GLUT_FPS is set; after a settling time each run takes
those reports for a few seconds. For each program and scene the script prints the median frames
per second over every report of every round, the ratio to the first program, the page faults per
frame and the resident memory at the end of the run.

Then it measures, at 9 x 100,000, the time from the key 9 (a fresh scene of the same counts) to
the frame after it: with GLUT_FPS at 1 ms freeglut reports every frame as it is shown, and the
frame that took the key is the longest one after it.

With --bench (vortelle-bench's JSON, as for bench/table.py) it also says how much of a frame the
step takes, from the benchmark's ns per pair.
"""
import argparse
import json
import os
import re
import select
import signal
import statistics
import subprocess
import sys
import time

SCENES = [(8, 500), (9, 20000), (9, 100000)]
REPORT = re.compile(rb"freeglut.*?: (\d+) frames in ([\d.]+) seconds = ([\d.]+) FPS")


class Server:
    """A private Xvfb on a display number it picks itself."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten",
             "tcp"], pass_fds=(write_end,), stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            self.display = ":" + pipe.readline().strip()

    def close(self):
        self.process.terminate()
        self.process.wait()


class Program:
    """One run of a program, with freeglut's reports read as they come."""

    def __init__(self, binary, clumps, points, display, interval_ms):
        env = dict(os.environ, DISPLAY=display, GLUT_FPS=str(interval_ms))
        self.process = subprocess.Popen([binary, str(points), str(clumps)], env=env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.pending = b""

    def reports(self, until):
        """(arrival time, frames, seconds) of each report until the monotonic time until."""
        found = []
        while True:
            left = until - time.monotonic()
            if left <= 0:
                return found
            ready, _, _ = select.select([self.process.stderr], [], [], left)
            if not ready:
                continue
            chunk = os.read(self.process.stderr.fileno(), 65536)
            if not chunk:
                return found
            arrived = time.monotonic()
            self.pending += chunk
            *lines, self.pending = self.pending.split(b"\n")
            for line in lines:
                match = REPORT.search(line)
                if match:
                    found.append((arrived, int(match[1]), float(match[2])))

    def counters(self):
        """Minor page faults so far and resident memory in KiB."""
        with open(f"/proc/{self.process.pid}/stat") as stat:
            # The fields after the command name, which is in parentheses.
            faults = int(stat.read().rsplit(")", 1)[1].split()[7])
        with open(f"/proc/{self.process.pid}/status") as status:
            resident = next(int(line.split()[1]) for line in status if line.startswith("VmRSS"))
        return faults, resident

    def close(self):
        self.process.send_signal(signal.SIGTERM)
        self.process.wait()
        self.process.stderr.close()


def measure(binary, clumps, points, display, settle, seconds):
    program = Program(binary, clumps, points, display, 1000)
    try:
        program.reports(time.monotonic() + settle)
        faults_before, _ = program.counters()
        found = program.reports(time.monotonic() + seconds)
        faults_after, resident = program.counters()
    finally:
        program.close()
    frames = sum(count for _, count, _ in found)
    rates = [count / length for _, count, length in found if length > 0]
    return rates, frames, faults_after - faults_before, resident


def key_to_frame(binary, display, settle, presses):
    """Seconds from the key 9 to the frame that shows the fresh scene, one per press."""
    program = Program(binary, 9, 100000, display, 1)
    delays = []
    try:
        program.reports(time.monotonic() + settle)
        # Without a window manager the keyboard goes to the window under the pointer.
        subprocess.run(["xdotool", "mousemove", "300", "300"], env=dict(os.environ, DISPLAY=display),
                       check=True)
        for _ in range(presses):
            subprocess.run(["xdotool", "key", "9"], env=dict(os.environ, DISPLAY=display),
                           check=True)
            sent = time.monotonic()
            found = program.reports(sent + 2.0)
            if found:
                arrived, _, _ = max(found, key=lambda report: report[2])
                delays.append(arrived - sent)
    finally:
        program.close()
    return delays


def step_milliseconds(bench, clumps, points):
    """ms per frame of each program's stepPoints, from the benchmark's medians."""
    times = {}
    for run in bench["benchmarks"]:
        if run.get("run_type") == "aggregate" and run.get("aggregate_name") != "median":
            continue
        times[run.get("run_name", run["name"])] = 1e9 / run["items_per_second"]
    pairs = clumps * clumps * points
    own = times.get(f"stepPoints/own/{clumps}/{points}")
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
    parser.add_argument("--bench", help="vortelle-bench JSON, for the step's share of a frame")
    arguments = parser.parse_args()
    for binary in arguments.programs:
        if not os.access(binary, os.X_OK):
            sys.exit(f"{binary}: no such program (build it first)")
    bench = json.load(open(arguments.bench)) if arguments.bench else None

    server = Server()
    try:
        print("| scene | program | frames/s (median) | / first | faults/frame | resident MiB |")
        print("|---|---|---:|---:|---:|---:|")
        for clumps, points in SCENES:
            results = [([], 0, 0, 0) for _ in arguments.programs]
            for _ in range(arguments.rounds):
                for index, binary in enumerate(arguments.programs):
                    rates, frames, faults, resident = measure(binary, clumps, points,
                                                              server.display, arguments.settle,
                                                              arguments.seconds)
                    old = results[index]
                    results[index] = (old[0] + rates, old[1] + frames, old[2] + faults,
                                       max(old[3], resident))
            first = None
            for binary, (rates, frames, faults, resident) in zip(arguments.programs, results):
                median = statistics.median(rates) if rates else float("nan")
                first = first or median
                per_frame = faults / frames if frames else float("nan")
                print(f"| {clumps} x {points:,} | {binary} | {median:.2f} | {median / first:.2f} |"
                      f" {per_frame:.0f} | {resident / 1024:.0f} |")
            if bench:
                milliseconds = step_milliseconds(bench, clumps, points)
                for binary, step, result in zip(arguments.programs, milliseconds, results):
                    rates = result[0]
                    if step and rates:
                        frame = 1000 / statistics.median(rates)
                        print(f"|  | {binary}: step {step:.1f} ms of a {frame:.1f} ms frame |"
                              f" {100 * step / frame:.0f} % | | | |")
        print()
        print("| program | key 9 to the next frame at 9 x 100,000, ms (median) |")
        print("|---|---:|")
        for binary in arguments.programs:
            delays = key_to_frame(binary, server.display, arguments.settle, arguments.presses)
            median = f"{1000 * statistics.median(delays):.0f}" if delays else "-"
            print(f"| {binary} | {median} |")
    finally:
        server.close()


if __name__ == "__main__":
    main()
