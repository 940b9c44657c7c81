#!/usr/bin/python3
"""Runs the program in an Xvfb of its own with the frame recorder preloaded, until it has recorded
as many frames as asked; then checks that its window shows the scene, quits it with Esc and checks
that it ended with status 0 and said nothing.

record_frames.py --recorder LIB --faketime LIB --frames N --output FILE [--emulate QEMU_CPU]
                 PROGRAM [ARGS...]

The program starts on a fake wall clock, the same start time for every run, so that every run lays
out the same scene; the monotonic clock, which paces the frames and drives GLUT's timers, stays
real. With --emulate the program is an arm64 one, run under qemu-aarch64 as that processor, on the
arm64 loader and libraries that multiarch installs in /. The libraries to preload are then handed
to the emulated loader (-E): in the host's LD_PRELOAD the host's loader would try them itself.

With --root DIR the program, the recorder and libfaketime are those installed in an arm64 root
(scripts/try-arm64-root makes one), and the program runs there through chroot.

record_frames.py --rate SECONDS --faketime LIB [--emulate QEMU_CPU] PROGRAM [ARGS...] runs the
program without the recorder for that long and prints freeglut's frame rates instead (GLUT_FPS),
one a second.
"""

import argparse
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from harness.picture import BLACK, GREEN  # noqa: E402
from harness.program import frame_rates  # noqa: E402
from harness.server import XSession  # noqa: E402
from harness.waiting import wait_until  # noqa: E402

FAKE_START = "@2024-01-01 00:00:00"


def command(args, preload):
    """The command line and the extra environment that run the program with preload."""
    env = {"FAKETIME": FAKE_START, "FAKETIME_DONT_FAKE_MONOTONIC": "1"}
    if args.root is not None:
        # The kernel runs the root's arm64 programs under qemu-user-static (binfmt_misc), which
        # reads QEMU_CPU too; the root's own env hands LD_PRELOAD to the root's own loader.
        if args.emulate is not None:
            env["QEMU_CPU"] = args.emulate
        env["LD_PRELOAD"] = ""
        preloaded = "LD_PRELOAD=" + ":".join(preload)
        return ["chroot", args.root, "/usr/bin/env", preloaded, args.program, *args.args], env
    if args.emulate is None:
        env["LD_PRELOAD"] = ":".join(preload)
        return [args.program, *args.args], env
    env["QEMU_CPU"] = args.emulate
    # Not in qemu's own environment (an empty one preloads nothing); the program's gets it from -E.
    env["LD_PRELOAD"] = ""
    emulator = ["qemu-aarch64", "-L", "/", "-E", "LD_PRELOAD=" + ":".join(preload)]
    return [*emulator, args.program, *args.args], env


def recorded(path):
    try:
        with open(path) as f:
            return f.read().splitlines()
    except FileNotFoundError:
        return []


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--recorder", help="the frame recorder built for PROGRAM")
    parser.add_argument("--faketime", required=True, help="libfaketime built for PROGRAM")
    parser.add_argument("--frames", type=int, default=12)
    parser.add_argument("--output", help="where the recorder writes a line per frame")
    parser.add_argument("--emulate", metavar="QEMU_CPU", help="run an arm64 PROGRAM as it")
    parser.add_argument("--rate", type=float, metavar="SECONDS")
    parser.add_argument(
        "--root",
        help="run PROGRAM in this arm64 root (chroot); PROGRAM, --recorder and --faketime name "
        "files there, and --output a file under it",
    )
    parser.add_argument("--timeout", type=float, default=60, help="for the window and the frames")
    parser.add_argument("program")
    parser.add_argument("args", nargs="*")
    args = parser.parse_args()
    if args.rate is None and (args.output is None or args.recorder is None):
        parser.error("--recorder and --output are needed, unless --rate is given")
    label = f"{os.path.basename(args.program)} {' '.join(args.args)}".strip()
    if args.emulate:
        label += f" (QEMU_CPU={args.emulate})"

    # In a root the libraries are named as the root has them; the output is written through it.
    where = os.path.abspath if args.root is None else str
    preload = [where(args.faketime)]
    if args.rate is None:
        preload.append(where(args.recorder))
    line, env = command(args, preload)
    if args.rate is None:
        output = os.path.abspath(args.output)
        if args.root is not None:
            output = "/" + os.path.relpath(output, os.path.abspath(args.root))
        env["VORTELLE_FRAMES_FILE"] = output
        env["VORTELLE_FRAMES_COUNT"] = str(args.frames)
        if os.path.exists(args.output):
            os.remove(args.output)
    else:
        env["GLUT_FPS"] = "1000"

    with XSession() as x:
        program = x.launch(*line[1:], binary=line[0], env=env)
        window = x.find_window(program, timeout=args.timeout)
        left, top, width, height = x.geometry(window)
        if args.rate is None:

            def done():
                if not program.alive():
                    raise AssertionError(f"{label} ended early: {program.stderr()!r}")
                return len(recorded(args.output)) >= args.frames

            wait_until(done, args.timeout, f"{args.frames} frames of {label}", interval=0.05)
        else:
            time.sleep(args.rate)
            if not program.alive():
                sys.exit(f"{label} ended early: {program.stderr()!r}")
        picture = x.green_picture(window, timeout=args.timeout)
        if not picture.colours() <= {BLACK, GREEN}:
            sys.exit(f"{label}: the window shows {len(picture.colours())} colours")
        x.keys("Escape", at=(left + width // 2, top + height // 2))
        status = program.wait(args.timeout)
        x.wait_no_window(timeout=args.timeout)
    errors = program.stderr()
    if args.rate is not None:
        rates = [fps for _, _, fps in frame_rates(errors)]
        print(f"{label}: frames a second: {' '.join(f'{r:.1f}' for r in rates)}")
        errors = "\n".join(l for l in errors.splitlines() if not frame_rates(l))
    said = errors + program.stdout()
    if status != 0 or said:
        sys.exit(f"{label} ended with status {status}, saying: {said!r}")


if __name__ == "__main__":
    main()
