"""A time of day of the program's own, stepped by the test: libfaketime, preloaded, reads its
offset from a file at every call (FAKETIME_NO_CACHE) and leaves the monotonic clock alone.

An offset is what libfaketime takes, such as "-5s", "-1h" or "+0"; the file starts at "+0".
"""

import os
import platform
import tempfile

from harness.program import XSessionError


def _library():
    # Debian's multiarch directory of this machine's own programs.
    path = f"/usr/lib/{platform.machine()}-linux-gnu/faketime/libfaketime.so.1"
    if not os.path.exists(path):
        raise XSessionError(f"no {path}: the package libfaketime is not installed")
    return path


class SteppedTimeOfDay:
    def __init__(self):
        handle, self.path = tempfile.mkstemp(prefix="vortelle-faketime-")
        os.close(handle)
        self.step("+0")

    def env(self):
        """The environment that puts a program on this time of day."""
        extra = {
            "LD_PRELOAD": _library(),
            "FAKETIME_TIMESTAMP_FILE": self.path,
            "FAKETIME_NO_CACHE": "1",
            "FAKETIME_DONT_FAKE_MONOTONIC": "1",
        }
        if os.environ.get("VORTELLE_SANITIZED"):
            # AddressSanitizer wants to be the first library loaded, ahead of a preloaded one.
            given = os.environ.get("ASAN_OPTIONS", "")
            extra["ASAN_OPTIONS"] = ":".join(filter(None, [given, "verify_asan_link_order=0"]))
        return extra

    def step(self, offset):
        """Sets the offset from the real time of day; a reader sees the old file or the new."""
        written = self.path + ".new"
        with open(written, "w") as f:
            f.write(offset + "\n")
        os.replace(written, self.path)

    def remove(self):
        for path in (self.path, self.path + ".new"):
            if os.path.exists(path):
                os.remove(path)
