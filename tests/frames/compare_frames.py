#!/usr/bin/python3
"""Compares two recordings of frame_recorder frame by frame, by frame number: which of the first
frames are drawn depends on nothing else, however fast either machine draws them. Fails on the
first frame that differs, saying which and whether its GL arguments or its pixels differ (or both).

compare_frames.py --frames N EXPECTED ACTUAL
"""

import argparse
import re
import sys

_LINE = re.compile(
    r"frame (?P<frame>\d+) args (?P<args>[0-9a-f]{16}) calls (?P<calls>\d+)"
    r" pixels (?P<pixels>[0-9a-f]{16}) (?P<size>\d+x\d+)"
)


def read(path):
    """The frames of a recording, in order: a list of (args, calls, pixels, size)."""
    frames = []
    with open(path) as lines:
        for number, line in enumerate(lines, 1):
            found = _LINE.fullmatch(line.rstrip("\n"))
            if not found or int(found["frame"]) != number:
                raise ValueError(f"{path}:{number}: not frame {number} of a recording: {line!r}")
            frames.append((found["args"], int(found["calls"]), found["pixels"], found["size"]))
    return frames


def first_difference(expected, actual, count):
    """None if the first count frames of both are the same, else what differs in the first
    frame that does."""
    for name, frames in (("expected", expected), ("actual", actual)):
        if len(frames) < count:
            return f"the {name} recording has {len(frames)} frames, not {count}"
    for number, (want, got) in enumerate(zip(expected[:count], actual[:count]), 1):
        differs = []
        if want[:2] != got[:2]:
            differs.append(
                f"GL arguments ({want[1]} calls hashed {want[0]}, against {got[1]} hashed {got[0]})"
            )
        if want[2:] != got[2:]:
            differs.append(
                f"pixels ({want[3]} hashed {want[2]}, against {got[3]} hashed {got[2]})"
            )
        if differs:
            return f"frame {number} differs in its " + " and its ".join(differs)
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--frames", type=int, required=True, help="how many frames must match")
    parser.add_argument("expected")
    parser.add_argument("actual")
    args = parser.parse_args()
    try:
        difference = first_difference(read(args.expected), read(args.actual), args.frames)
    except (OSError, ValueError) as e:
        sys.exit(f"compare_frames: {e}")
    if difference:
        sys.exit(f"compare_frames: {args.actual} against {args.expected}: {difference}")
    print(f"{args.frames} frames the same, GL arguments and pixels: {args.expected}, {args.actual}")


if __name__ == "__main__":
    main()
