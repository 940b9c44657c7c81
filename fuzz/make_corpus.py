#!/usr/bin/env python3
"""Writes the seed corpus of command_line_fuzz into fuzz/corpus/, one file per seed.

Each seed is a window extent and the arguments after the program name, encoded as the fuzz
target reads them: width and height as little-endian signed 32-bit integers, then every argument
ended by a NUL byte. Run it again after changing the list; the files are committed.
"""
import pathlib
import struct

INT_MAX, INT_MIN = 2**31 - 1, -(2**31)

# (file name, width, height, arguments)
SEEDS = [
    ("no-arguments", 512, 512, []),
    ("points", 512, 512, ["200"]),
    ("points-and-clumps", 512, 512, ["200", "3"]),
    ("help", 512, 512, ["-h"]),
    ("help-with-clumps", 512, 512, ["-h", "3"]),
    ("help-upper-case", 512, 512, ["-H"]),
    ("help-double-dash", 512, 512, ["--h"]),
    ("not-a-number", 512, 512, ["abc"]),
    ("digits-then-letters", 512, 512, ["12abc", "2x"]),
    ("surplus-arguments", 512, 512, ["1", "2", "3"]),
    ("zero-points", 512, 512, ["0"]),
    ("zero-clumps", 512, 512, ["200", "0"]),
    ("zero-both", 512, 512, ["0", "0"]),
    ("negative-points", 512, 512, ["-5", "4"]),
    ("negative-clumps", 512, 512, ["40", "-3"]),
    ("signs-and-spaces", 640, 480, ["  +7", "\t-0"]),
    ("white-space-of-every-kind", 512, 512, [" \t\n\v\f\r12", "\r\n3 "]),
    ("sign-without-digits", 512, 512, ["- 3", "+"]),
    ("two-signs", 512, 512, ["+-3", "--4"]),
    ("empty-argument", 512, 512, [""]),
    ("two-empty-arguments", 512, 512, ["", ""]),
    ("leading-zeros", 512, 512, ["0000000000000000000000000000012", "-00000000003"]),
    ("limits-of-32-bits", 512, 512, [str(INT_MAX), str(INT_MIN)]),
    ("one-past-the-top", 512, 512, [str(INT_MAX + 1)]),
    ("one-past-the-bottom", 512, 512, ["3", str(INT_MIN - 1)]),
    # Digits after a magnitude of exactly 2^31, the most a reading can track exactly.
    ("the-bottom-and-a-digit", 512, 512, [str(INT_MIN) + "0"]),
    ("the-top-and-a-digit", 512, 512, ["7", str(INT_MAX) + "1"]),
    ("beyond-64-bits", 512, 512, ["99999999999999999999999", "5"]),
    ("far-below-the-bottom", 512, 512, ["5", "-99999999999999999999"]),
    ("huge-points", 512, 512, ["2000000000", "9"]),
    ("huge-clumps", 512, 512, ["500", str(INT_MAX)]),
    ("huge-both", 512, 512, [str(INT_MAX), str(INT_MAX)]),
    ("a-million-points", 512, 512, ["1000000", "9"]),
    ("many-clumps-no-points", 512, 512, ["0", "100000"]),
    ("window-zero", 0, 0, ["30", "2"]),
    ("window-negative", -1, -512, ["30", "2"]),
    ("window-below-six", 5, 700, ["30", "2"]),
    ("window-six", 6, 6, ["30", "2"]),
    ("window-narrow-and-tall", 6, INT_MAX, ["3", "1"]),
    ("window-wide-and-flat", INT_MAX, 6, ["3", "1"]),
    ("window-extremes", INT_MIN, INT_MAX, ["30", "2"]),
    ("window-huge", INT_MAX, INT_MAX, ["300", "9"]),
    ("window-landscape", 1920, 1080, ["100", "4"]),
]


def encode(width, height, arguments):
    data = struct.pack("<ii", width, height)
    for argument in arguments:
        data += argument.encode() + b"\0"
    return data


def main():
    corpus = pathlib.Path(__file__).resolve().parent / "corpus"
    corpus.mkdir(exist_ok=True)
    for old in corpus.iterdir():
        old.unlink()
    for name, width, height, arguments in SEEDS:
        (corpus / name).write_bytes(encode(width, height, arguments))


if __name__ == "__main__":
    main()
