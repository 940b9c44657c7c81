#!/usr/bin/python3
"""The comparison of two recordings finds the first frame that differs and says what differs."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
COMPARE = os.path.join(HERE, "compare_frames.py")


def recording(frames, changes=()):
    """The lines of a recording of so many frames; changes are (frame, field, value)."""
    fields = [
        {"args": f"{n:016x}", "calls": "4004", "pixels": f"{n * 7:016x}", "size": "512x512"}
        for n in range(1, frames + 1)
    ]
    for frame, field, value in changes:
        fields[frame - 1][field] = value
    return "".join(
        f"frame {n} args {f['args']} calls {f['calls']} pixels {f['pixels']} {f['size']}\n"
        for n, f in enumerate(fields, 1)
    )


OTHER = "00000000deadbeef"
# (what, actual recording, status, what the message must hold); the expected one has 12 frames.
CASES = [
    ("the same", recording(12), 0, "12 frames the same"),
    ("frames past those compared may differ", recording(14, [(13, "args", OTHER)]), 0, "the same"),
    ("an argument", recording(12, [(5, "args", OTHER)]), 1, "frame 5 differs in its GL arguments"),
    ("the number of calls", recording(12, [(5, "calls", "4003")]), 1, "frame 5 differs in its GL"),
    ("pixels", recording(12, [(3, "pixels", OTHER)]), 1, "frame 3 differs in its pixels"),
    ("the size", recording(12, [(3, "size", "512x511")]), 1, "frame 3 differs in its pixels"),
    (
        "the first of two",
        recording(12, [(9, "args", OTHER), (4, "pixels", OTHER)]),
        1,
        "frame 4 differs in its pixels",
    ),
    (
        "both in one frame",
        recording(12, [(2, "args", OTHER), (2, "pixels", OTHER)]),
        1,
        "frame 2 differs in its GL arguments (4004 calls hashed 0000000000000002, against 4004"
        " hashed 00000000deadbeef) and its pixels",
    ),
    ("too few frames", recording(11), 1, "the actual recording has 11 frames, not 12"),
    ("a frame missing", recording(12).replace("frame 6 ", "frame 7 "), 1, "not frame 6"),
    ("not a recording", "frame 1 args x\n", 1, "not frame 1 of a recording"),
]


class CompareFrames(unittest.TestCase):
    def test_first_difference(self):
        with tempfile.TemporaryDirectory() as work:
            expected = os.path.join(work, "expected")
            with open(expected, "w") as f:
                f.write(recording(12))
            for what, lines, status, message in CASES:
                with self.subTest(what):
                    actual = os.path.join(work, "actual")
                    with open(actual, "w") as f:
                        f.write(lines)
                    done = subprocess.run(
                        [sys.executable, COMPARE, "--frames", "12", expected, actual],
                        capture_output=True,
                        text=True,
                    )
                    self.assertEqual(done.returncode, status, done.stderr)
                    self.assertIn(message, done.stdout + done.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=1)
