"""The program under test as a process: started with the environment and descriptors a test asks
for, its output kept, its memory and processor time read from /proc. No X server is needed here.
"""

import ctypes
import os
import re
import signal
import subprocess
import tempfile

# Where the program puts its window on a screen with no window manager: (x, y, width, height).
START = (50, 50, 512, 512)
INSIDE = (300, 300)  # inside the window at its start place, and when it covers the screen

_PR_SET_PDEATHSIG = 1
_libc = ctypes.CDLL(None, use_errno=True)
_CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


class XSessionError(AssertionError):
    """Something the test depends on (the server, a request) did not work: the test fails."""


def _die_with_parent(signum):
    """For preexec_fn: a test killed by its timeout leaves no server or program behind."""
    return lambda: _libc.prctl(_PR_SET_PDEATHSIG, signum)


def environment(display=None, **extra):
    """This process's environment with display as its X display (none if None), and extra."""
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "XAUTHORITY")}
    if display is not None:
        env["DISPLAY"] = display
    env.update(extra)
    return env


def proc_kib(path, field):
    """A field given in kB in a /proc file such as /proc/PID/status or /proc/meminfo, in KiB."""
    with open(path) as lines:
        for line in lines:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    raise XSessionError(f"no {field} in {path}")


class Program:
    """The program under test, started on a display, its output kept in files."""

    def __init__(self, binary, args, env, closed=()):
        """closed: standard descriptors (0, 1, 2) that the program starts without."""
        self.args = list(args)
        self._out = tempfile.TemporaryFile()
        self._err = tempfile.TemporaryFile()
        die = _die_with_parent(signal.SIGKILL)

        def prepare():
            die()
            for descriptor in closed:
                os.close(descriptor)

        self.process = subprocess.Popen(
            [binary, *self.args],
            env=env,
            stdin=subprocess.DEVNULL,
            stdout=self._out,
            stderr=self._err,
            preexec_fn=prepare,
        )
        self.pid = self.process.pid

    def alive(self):
        return self.process.poll() is None

    def wait(self, timeout):
        """The exit status; fails if the process is still running after timeout seconds."""
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(
                f"vortelle {' '.join(self.args)} still running after {timeout} s"
            ) from None

    def stop(self):
        if self.alive():
            self.process.kill()
            self.process.wait()

    def _read(self, f):
        f.seek(0)
        return f.read().decode(errors="replace")

    def stdout(self):
        return self._read(self._out)

    def stderr(self):
        return self._read(self._err)

    def resident_kib(self):
        """VmRSS from /proc, in KiB."""
        return proc_kib(f"/proc/{self.pid}/status", "VmRSS")

    def address_space_peak_kib(self):
        """VmPeak from /proc: the most address space the process has held, in KiB."""
        return proc_kib(f"/proc/{self.pid}/status", "VmPeak")

    def cpu_seconds(self):
        """User and system time the process has used so far, all its threads, in seconds."""
        return _stat_cpu_seconds(f"/proc/{self.pid}/stat")

    def main_thread_cpu_seconds(self):
        """The same for the program's own thread alone, without the renderer's threads."""
        return _stat_cpu_seconds(f"/proc/{self.pid}/task/{self.pid}/stat")

    def main_thread_waiting_in(self):
        """The kernel function the program's own thread sleeps in, "0" while it runs."""
        with open(f"/proc/{self.pid}/task/{self.pid}/wchan") as wchan:
            return wchan.read().strip()

    def minor_faults(self):
        """Minor page faults so far, all threads."""
        return int(_stat_fields(f"/proc/{self.pid}/stat")[7])

    def frame_rates(self):
        """Every frame-rate report that freeglut has printed so far (with GLUT_FPS set): a list of
        (frames, seconds, frames per second)."""
        return frame_rates(self.stderr())


_FRAME_RATE = re.compile(r"freeglut.*?: (\d+) frames in ([\d.]+) seconds = ([\d.]+) FPS")


def frame_rates(text):
    """The (frames, seconds, frames per second) of each freeglut frame-rate report in text."""
    return [(int(m[1]), float(m[2]), float(m[3])) for m in _FRAME_RATE.finditer(text)]


def _stat_fields(path):
    with open(path) as stat:
        # The command name in parentheses may hold spaces; the fields come after it.
        return stat.read().rpartition(")")[2].split()


def _stat_cpu_seconds(path):
    """User and system time from a stat file of /proc, in seconds (clock-tick steps)."""
    fields = _stat_fields(path)
    return (int(fields[11]) + int(fields[12])) / _CLOCK_TICKS


def exit_limit(seconds):
    """A limit on the wall-clock time the program takes to end, as meant for the plain build.

    Sanitized, the program needs several times the processor time to end: LeakSanitizer checks
    the whole process before the display closes, and once a mouse button has been used it finds
    the block libXi keeps for the event and symbolizes its stack to match it to the suppression
    (0.18 s in all, against 0.05 s without buttons and 0.02 s plain). On two busy cores that time
    waits for a core, past a second at times: the limit is three times as long.
    """
    return seconds * 3 if os.environ.get("VORTELLE_SANITIZED") else seconds
