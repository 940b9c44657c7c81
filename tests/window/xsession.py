"""A private X server for one test, the program under test in it, and ways to look at its window.

Every test starts its own Xvfb, so tests can run side by side. Input goes through XTEST (xdotool
without --window), as a user's would; with no window manager the keyboard focus follows the
pointer, so keys are sent with the pointer inside the window. Pictures are read with xwd and
parsed here.
"""

import array
import atexit
import ctypes
import os
import re
import select
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time
import unittest

SCREEN_WIDTH = 1280
SCREEN_HEIGHT = 1024
BLACK = 0x000000
GREEN = 0x009632  # the colour the points are drawn in, (0, 150, 50)

_PR_SET_PDEATHSIG = 1
_libc = ctypes.CDLL(None, use_errno=True)


def _die_with_parent(signum):
    """For preexec_fn: a test killed by its timeout leaves no server or program behind."""
    return lambda: _libc.prctl(_PR_SET_PDEATHSIG, signum)


def _end_on_sigterm():
    # SIGTERM (as ctest sends on a timeout) unwinds through the finally blocks and atexit.
    signal.signal(signal.SIGTERM, lambda signum, frame: sys.exit(128 + signum))


_end_on_sigterm()


class XSessionError(AssertionError):
    """Something the test depends on (the server, a tool) did not work: the test fails."""


def binary_from_command_line():
    """The program under test: the first command-line argument or VORTELLE_BINARY.

    Removes the path from sys.argv, so that unittest sees only its own options.
    """
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        path = sys.argv.pop(1)
    else:
        path = os.environ.get("VORTELLE_BINARY", "")
    if not path or not os.access(path, os.X_OK):
        sys.exit(f"usage: {sys.argv[0]} PATH-TO-VORTELLE [unittest options] (got {path!r})")
    return os.path.abspath(path)


def wait_until(condition, timeout, what, interval=0.02):
    """Polls condition until it returns something true, and returns that; fails after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


class Picture:
    """An RGB picture as one 0xRRGGBB integer per pixel, row by row."""

    def __init__(self, width, height, pixels):
        self.width = width
        self.height = height
        self.pixels = pixels

    def __eq__(self, other):
        if not isinstance(other, Picture):
            return NotImplemented
        return (self.width, self.height, self.pixels) == (other.width, other.height, other.pixels)

    def colours(self):
        return set(self.pixels)

    def count(self, colour=GREEN):
        return self.pixels.count(colour)

    def crop(self, x, y, width, height):
        x0, y0 = max(x, 0), max(y, 0)
        x1, y1 = min(x + width, self.width), min(y + height, self.height)
        rows = array.array("I")
        for row in range(y0, y1):
            rows.extend(self.pixels[row * self.width + x0 : row * self.width + x1])
        return Picture(max(x1 - x0, 0), max(y1 - y0, 0), rows)

    def spots(self, colour=GREEN):
        """The (x, y) of every pixel of the colour."""
        width, pixels = self.width, self.pixels
        found, at = [], -1
        while True:
            try:
                at = pixels.index(colour, at + 1)
            except ValueError:
                return found
            found.append((at % width, at // width))

    # Medians, not means: a few points thrown far out draw long lines that would pull a mean.

    def centre(self, colour=GREEN):
        """Median position of the pixels of the colour, relative to the picture's centre."""
        spots = self.spots(colour)
        if not spots:
            return None
        return (
            _median([x for x, _ in spots]) - self.width / 2,
            _median([y for _, y in spots]) - self.height / 2,
        )

    def reach(self, colour=GREEN):
        """Median distance of the pixels of the colour from the picture's centre."""
        spots = self.spots(colour)
        if not spots:
            return 0.0
        cx, cy = self.width / 2, self.height / 2
        return _median([((x - cx) ** 2 + (y - cy) ** 2) ** 0.5 for x, y in spots])

    def __repr__(self):
        return f"<Picture {self.width}x{self.height}, {self.count(GREEN)} green>"


def _median(values):
    values = sorted(values)
    return values[len(values) // 2]


def parse_xwd(data):
    """Reads the picture out of an xwd dump of a TrueColor window or of the screen."""
    if len(data) < 100:
        raise XSessionError(f"xwd gave {len(data)} bytes, too few for a header")
    fields = struct.unpack(">25I", data[:100])
    header_size, version = fields[0], fields[1]
    width, height = fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    masks = fields[14:17]
    colour_count = fields[19]
    # A window's dump has 4 bytes per pixel, the screen's 3 (in lines as long as the window's);
    # either way least significant first.
    step = bits_per_pixel // 8
    if (
        version != 7
        or byte_order != 0
        or step not in (3, 4)
        or masks != (0xFF0000, 0x00FF00, 0x0000FF)
    ):
        raise XSessionError(f"unexpected xwd format: {fields}")
    start = header_size + 12 * colour_count
    raw = data[start : start + bytes_per_line * height]
    if len(raw) < bytes_per_line * height:
        raise XSessionError("xwd picture is cut short")
    pixels = array.array("I")
    if pixels.itemsize != 4 or sys.byteorder != "little":
        raise XSessionError("reading pictures needs a little-endian 32-bit array type")
    for row in range(height):
        line = raw[row * bytes_per_line : row * bytes_per_line + step * width]
        words = bytearray(4 * width)  # the fourth byte stays 0, whatever the server padded with
        for byte in range(3):
            words[byte::4] = line[byte::step]
        pixels.frombytes(bytes(words))
    return Picture(width, height, pixels)


class Program:
    """The program under test, started on a display, its output kept in files."""

    def __init__(self, binary, args, env, argv0=None):
        self.args = list(args)
        self._out = tempfile.TemporaryFile()
        self._err = tempfile.TemporaryFile()
        self.process = subprocess.Popen(
            [argv0 or binary, *self.args],
            executable=binary,
            env=env,
            stdin=subprocess.DEVNULL,
            stdout=self._out,
            stderr=self._err,
            preexec_fn=_die_with_parent(signal.SIGKILL),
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
        with open(f"/proc/{self.pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        raise XSessionError(f"no VmRSS for process {self.pid}")


class XSession:
    """An Xvfb server of its own, 1280 by 1024 at 24 bits, removed when the session ends."""

    def __init__(self, binary=None):
        self.binary = binary
        self.server = None
        self.number = None
        self.programs = []
        self._server_log = tempfile.TemporaryFile()

    # The server ---------------------------------------------------------------------------

    def start(self, timeout=10):
        reader, writer = os.pipe()
        try:
            # With -displayfd the server picks a free display number itself and writes it once
            # it accepts connections: no race with other tests, no wait for a socket to appear.
            self.server = subprocess.Popen(
                [
                    "Xvfb",
                    "-displayfd",
                    str(writer),
                    "-screen",
                    "0",
                    f"{SCREEN_WIDTH}x{SCREEN_HEIGHT}x24",
                    "-nolisten",
                    "tcp",
                    "-noreset",
                ],
                pass_fds=(writer,),
                stdin=subprocess.DEVNULL,
                stdout=self._server_log,
                stderr=self._server_log,
                # Terminated, the server removes its lock file and socket itself.
                preexec_fn=_die_with_parent(signal.SIGTERM),
            )
        except OSError as e:
            os.close(reader)
            os.close(writer)
            raise XSessionError(f"cannot start Xvfb: {e}") from None
        os.close(writer)
        atexit.register(self.stop)
        text = b""
        deadline = time.monotonic() + timeout
        try:
            while not text.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([reader], [], [], left)[0]:
                    raise XSessionError(f"Xvfb gave no display within {timeout} s" + self._log())
                chunk = os.read(reader, 64)
                if not chunk:
                    raise XSessionError("Xvfb ended before it gave a display" + self._log())
                text += chunk
        finally:
            os.close(reader)
        self.number = int(text)
        return self

    def _log(self):
        self._server_log.seek(0)
        log = self._server_log.read().decode(errors="replace").strip()
        return f"\nXvfb said:\n{log}" if log else ""

    def stop(self):
        for program in self.programs:
            program.stop()
        if self.server is not None and self.server.poll() is None:
            self.server.terminate()
            try:
                self.server.wait(5)
            except subprocess.TimeoutExpired:
                self.server.kill()
                self.server.wait()
        self.server = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    @property
    def display(self):
        return f":{self.number}"

    def env(self, **extra):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "XAUTHORITY")}
        env["DISPLAY"] = self.display
        env.update(extra)
        return env

    # Tools and input ----------------------------------------------------------------------

    def tool(self, *command, check=True):
        """Runs an X client on this display; returns its standard output."""
        done = subprocess.run(
            command, env=self.env(), capture_output=True, text=True, timeout=10
        )
        if check and done.returncode != 0:
            raise XSessionError(f"{' '.join(command)} failed ({done.returncode}): {done.stderr}")
        return done.stdout

    def xdotool(self, *args):
        # Sent through XTEST; xdotool's warning about a PointerRoot focus is expected here.
        return self.tool("xdotool", *[str(a) for a in args])

    def move_pointer(self, x, y):
        self.xdotool("mousemove", x, y)

    def keys(self, *names, at=None):
        """Presses keys with the pointer at the screen position at (inside the window)."""
        if at is not None:
            self.move_pointer(*at)
        self.xdotool("key", *names)

    def drag(self, button, start, *path):
        """Presses button at start, moves through path, releases at the end of the path."""
        self.move_pointer(*start)
        self.xdotool("mousedown", button)
        for point in path:
            self.move_pointer(*point)
        self.xdotool("mouseup", button)

    # The program --------------------------------------------------------------------------

    def launch(self, *args, argv0=None, binary=None, env=None):
        environment = self.env(**(env or {}))
        program = Program(binary or self.binary, [str(a) for a in args], environment, argv0)
        self.programs.append(program)
        return program

    def windows(self, name="vortelle", visible=False):
        """Ids of the windows titled exactly name."""
        command = ["xdotool", "search"] + (["--onlyvisible"] if visible else [])
        command += ["--name", f"^{re.escape(name)}$"]
        out = self.tool(*command, check=False)
        return [int(line) for line in out.split()]

    def wait_no_window(self, name="vortelle", timeout=2):
        """Waits until no window of that title is left on the server."""
        wait_until(lambda: not self.windows(name), timeout, f"no window titled {name!r}")

    def find_window(self, program, name="vortelle", timeout=5):
        """Waits until the program's window is on the screen and returns its id."""

        def mapped():
            if not program.alive():
                raise AssertionError(
                    f"vortelle ended with {program.process.returncode} before its window "
                    f"appeared: {program.stderr()!r}"
                )
            found = self.windows(name, visible=True)
            return found[0] if len(found) == 1 else None

        return wait_until(mapped, timeout, f"a window titled {name!r}")

    def start_program(self, *args, timeout=5, env=None):
        """Launches the program and waits for its window: (program, window id)."""
        program = self.launch(*args, env=env)
        return program, self.find_window(program, timeout=timeout)

    def geometry(self, window):
        """(x, y, width, height) of the window on the screen."""
        info = self.tool("xwininfo", "-id", str(window))

        def field(label):
            match = re.search(rf"^\s*{label}:\s+(-?\d+)", info, re.M)
            if not match:
                raise XSessionError(f"xwininfo shows no {label}:\n{info}")
            return int(match.group(1))

        return (
            field("Absolute upper-left X"),
            field("Absolute upper-left Y"),
            field("Width"),
            field("Height"),
        )

    def wait_geometry(self, window, wanted, timeout=3):
        """Waits until the geometry is wanted, or wanted(geometry) is true; returns it."""
        test = wanted if callable(wanted) else lambda geometry: geometry == wanted

        def reached():
            geometry = self.geometry(window)
            return geometry if test(geometry) else None

        return wait_until(reached, timeout, f"window geometry {wanted}")

    def picture(self, window=None):
        """The window's picture, or the whole screen's."""
        target = ["-id", str(window)] if window is not None else ["-root"]
        done = subprocess.run(
            ["xwd", "-silent", *target], env=self.env(), capture_output=True, timeout=10
        )
        if done.returncode != 0:
            raise XSessionError(f"xwd failed: {done.stderr.decode(errors='replace')}")
        return parse_xwd(done.stdout)

    def wait_picture(self, window, test, what, timeout=3):
        """Waits for a picture of the window for which test is true, and returns it."""

        def taken():
            picture = self.picture(window)
            return picture if test(picture) else None

        return wait_until(taken, timeout, what)

    def next_picture(self, window, previous, timeout=3):
        """Waits for a picture of the window that differs from previous, and returns it."""
        return self.wait_picture(window, lambda p: p != previous, "the picture to change", timeout)

    def green_picture(self, window, timeout=3):
        """Waits for a picture of the window with green in it."""
        return self.wait_picture(window, lambda p: p.count(GREEN), "green in the window", timeout)

    def wait_frames(self, window, count=3, timeout=3):
        """Waits until the picture has changed count times: that many frames drawn at least."""
        picture = self.picture(window)
        for _ in range(count):
            picture = self.next_picture(window, picture, timeout)
        return picture

    # Requests that a window manager would make ---------------------------------------------

    def close_window(self, window):
        """Sends WM_DELETE_WINDOW, as a window manager does when the user closes the window."""
        with XConnection(self.number) as x:
            protocols = x.intern_atom("WM_PROTOCOLS")
            delete = x.intern_atom("WM_DELETE_WINDOW")
            data = struct.pack("<5I", delete, 0, 0, 0, 0)
            event = struct.pack("<BBHII", 33, 32, 0, window, protocols) + data
            # With an empty event mask the event goes to the client that made the window.
            x.request(struct.pack("<BBHII", 25, 0, 11, window, 0) + event)
            x.sync()

    def configure_window(self, window, width, height):
        """Asks the server directly for a size; returns the X error code, or 0 if it took it."""
        with XConnection(self.number) as x:
            mask = 0x4 | 0x8  # width and height
            x.request(struct.pack("<BxHIHxxII", 12, 5, window, mask, width, height))
            return x.sync()


class XConnection:
    """Just enough of the X protocol to send what xdotool cannot (a window manager's messages)."""

    def __init__(self, number):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.settimeout(5)
        self.sock.connect(f"/tmp/.X11-unix/X{number}")
        self.sock.sendall(struct.pack("<BxHHHHxx", 0x6C, 11, 0, 0, 0))
        head = self._read(8)
        body = self._read(struct.unpack("<H", head[6:8])[0] * 4)
        if head[0] != 1:
            raise XSessionError(f"the X server refused the connection: {body!r}")
        self.errors = []

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.sock.close()

    def _read(self, n):
        data = b""
        while len(data) < n:
            chunk = self.sock.recv(n - len(data))
            if not chunk:
                raise XSessionError("the X server closed the connection")
            data += chunk
        return data

    def request(self, data):
        self.sock.sendall(data)

    def _reply(self):
        """The next reply; errors met on the way are kept in self.errors, events dropped."""
        while True:
            packet = self._read(32)
            if packet[0] == 0:
                self.errors.append(packet[1])
            elif packet[0] == 1:
                extra = struct.unpack("<I", packet[4:8])[0]
                return packet + self._read(extra * 4)

    def intern_atom(self, name):
        encoded = name.encode()
        padded = encoded + bytes(-len(encoded) % 4)
        self.request(struct.pack("<BBHHxx", 16, 0, 2 + len(padded) // 4, len(encoded)) + padded)
        return struct.unpack("<I", self._reply()[8:12])[0]

    def sync(self):
        """Waits until the server has handled every request; the first error code, or 0."""
        self.request(struct.pack("<BxH", 43, 1))  # GetInputFocus
        self._reply()
        return self.errors[0] if self.errors else 0


class WindowTest(unittest.TestCase):
    """Each test gets an X server of its own in self.x, gone when the test ends, pass or fail."""

    binary = None

    def setUp(self):
        self.x = XSession(self.binary)
        self.addCleanup(self.x.stop)
        self.x.start()

    def assertQuits(self, program, window_at, within=1.0, stderr=""):
        """Esc with the pointer at window_at ends the program within the time, with status 0,
        nothing printed but stderr, and its window gone."""
        self.x.keys("Escape", at=window_at)
        started = time.monotonic()
        status = program.wait(within + 4)
        took = time.monotonic() - started
        self.assertEqual(status, 0, program.stderr())
        self.assertLess(took, within, "Esc took too long to end the program")
        self.assertEqual(program.stderr(), stderr)
        self.assertEqual(program.stdout(), "")
        self.x.wait_no_window()


def main():
    """Runs a test file: python3 test_x.py PATH-TO-VORTELLE [unittest options]."""
    WindowTest.binary = binary_from_command_line()
    unittest.main(verbosity=2)
