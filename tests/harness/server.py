"""A private X server for one test, the program under test in it, and ways to look at its window.

Every test starts its own Xvfb, so tests can run side by side. Input goes through XTEST, as a
user's would; with no window manager the keyboard focus follows the pointer, so keys are sent
with the pointer inside the window. What a window manager would do (move, resize, unmap, close)
is asked of the server directly, or, with a real window manager started in the session
(start_window_manager), of that window manager, as a pager or task bar asks it. Pictures are
what the screen shows where the window is, read from the root window.

Runs on Debian's python3-xlib and python3-pil, which live in the system interpreter.
"""

import atexit
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from PIL import Image
from Xlib import X, XK, error
from Xlib.display import Display
from Xlib.ext import xtest
from Xlib.protocol import event

from harness.picture import GREEN, Picture
from harness.program import Program, XSessionError, _die_with_parent, environment
from harness.waiting import wait_until

SCREEN_WIDTH = 1280
SCREEN_HEIGHT = 1024
# Picture changes after a key until one is sure to carry its effect (XSession.keys_shown).
KEY_FRAMES = 3

_ICONIC_STATE = 3  # WM_STATE's value for a window that its window manager has iconified
_FROM_PAGER = 2  # the source of an EWMH request: a pager or task bar, on the user's behalf

# The window managers the tests run under, each as its command line. xfwm4 needs a D-Bus session,
# and its compositor is a setting of its own.
WINDOW_MANAGERS = {
    "fluxbox": ["fluxbox"],
    "openbox": ["openbox"],
    "xfwm4": ["dbus-run-session", "xfwm4", "--compositor=off"],
    "xfwm4-compositor": ["dbus-run-session", "xfwm4", "--compositor=on"],
}
_MODIFIERS = {"shift": "Shift_L", "ctrl": "Control_L", "alt": "Alt_L"}


def _end_on_sigterm():
    # SIGTERM (as ctest sends on a timeout) unwinds through the finally blocks and atexit.
    signal.signal(signal.SIGTERM, lambda signum, frame: sys.exit(128 + signum))


_end_on_sigterm()


def _end_group(process):
    """Ends a process started in a session of its own, and whatever it started there."""
    if process.poll() is not None:
        return
    try:
        os.killpg(process.pid, signal.SIGTERM)
        process.wait(5)
    except ProcessLookupError:
        process.wait()
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()


class XSession:
    """An Xvfb server of its own, 1280 by 1024 at 24 bits, removed when the session ends.

    Windows are python-xlib Window objects on self.conn; positions are on the screen (the root
    window) unless said otherwise.
    """

    def __init__(self, binary=None):
        self.binary = binary
        self.server = None
        self.number = None
        self.conn = None
        self.programs = []
        self._server_log = tempfile.TemporaryFile()
        self.window_manager = None
        self._home = None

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
        self.conn = Display(self.display)
        if not self.conn.has_extension("XTEST"):
            raise XSessionError("the X server has no XTEST extension" + self._log())
        self.root = self.conn.screen().root
        return self

    def _log(self):
        self._server_log.seek(0)
        log = self._server_log.read().decode(errors="replace").strip()
        return f"\nXvfb said:\n{log}" if log else ""

    def stop(self):
        for program in self.programs:
            program.stop()
        if self.window_manager is not None:
            _end_group(self.window_manager)
            self.window_manager = None
        if self._home is not None:
            # xfwm4's settings daemon may still write there for a moment after it was ended.
            deadline = time.monotonic() + 2
            while os.path.exists(self._home) and time.monotonic() < deadline:
                shutil.rmtree(self._home, ignore_errors=True)
                time.sleep(0.05)
            self._home = None
        if self.conn is not None:
            self.conn.close()
            self.conn = None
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
        return environment(self.display, **extra)

    # A real window manager -------------------------------------------------------------------

    def start_window_manager(self, name, timeout=15):
        """Starts a window manager of WINDOW_MANAGERS in this server, with a home of its own so
        that no settings of the user's or of an earlier test come in, and waits until it has taken
        over the screen (and, for a compositor, the compositing too)."""
        self._home = home = tempfile.mkdtemp(prefix="vortelle-wm-")
        self.window_manager = subprocess.Popen(
            WINDOW_MANAGERS[name],
            env=self.env(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config")),
            stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
            start_new_session=True,
            preexec_fn=_die_with_parent(signal.SIGTERM),
        )
        compositing = self.conn.intern_atom(f"_NET_WM_CM_S{self.conn.get_default_screen()}")

        def ready():
            if self.window_manager.poll() is not None:
                raise XSessionError(f"{name} ended with {self.window_manager.returncode}")
            if not self._supporting_wm_check():
                return False
            return "compositor" not in name or self.conn.get_selection_owner(compositing) != X.NONE

        wait_until(ready, timeout, f"{name} to take over the screen", interval=0.05)
        return self

    def kill_window_manager(self):
        """Kills the window manager as a crash would (SIGKILL), and waits until the server has
        closed its connection: its check window is gone and its frames have let go of the
        windows, which the server puts back on the root."""
        os.killpg(self.window_manager.pid, signal.SIGKILL)
        self.window_manager.wait()
        self.window_manager = None
        wait_until(lambda: not self._supporting_wm_check(), 5, "the window manager's check gone")

    def _supporting_wm_check(self):
        # A window manager names a window of its own on the root and on that window itself.
        check = self.conn.intern_atom("_NET_SUPPORTING_WM_CHECK")
        found = self.root.get_full_property(check, X.AnyPropertyType)
        if not found or not found.value:
            return False
        window = self.conn.create_resource_object("window", found.value[0])
        try:
            own = window.get_full_property(check, X.AnyPropertyType)
        except error.BadWindow:
            return False
        return bool(own and own.value and own.value[0] == found.value[0])

    def _ask_window_manager(self, window, name, *data):
        """Sends an EWMH or ICCCM request about the window to its window manager, by the root."""
        values = list(data) + [0] * (5 - len(data))
        message = event.ClientMessage(
            window=window, client_type=self.conn.intern_atom(name), data=(32, values)
        )
        self.root.send_event(
            message, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask
        )
        self.conn.sync()

    def wm_move_resize(self, window, x=None, y=None, width=None, height=None):
        """Asks the window manager to move or resize the window as a user would, its frame's top
        left corner to x, y."""
        flags, values = 0, []
        for bit, value in enumerate((x, y, width, height)):
            if value is not None:
                flags |= 1 << (8 + bit)
            values.append(value or 0)
        north_west = 1
        self._ask_window_manager(
            window, "_NET_MOVERESIZE_WINDOW", north_west | flags | _FROM_PAGER << 12, *values
        )

    def wm_minimise(self, window):
        self._ask_window_manager(window, "WM_CHANGE_STATE", _ICONIC_STATE)

    def wm_activate(self, window):
        """Asks the window manager to show the window, raised and with the keyboard focus."""
        self._ask_window_manager(window, "_NET_ACTIVE_WINDOW", _FROM_PAGER, X.CurrentTime)

    def wm_close(self, window):
        """Asks the window manager to close the window, as its close button does."""
        self._ask_window_manager(window, "_NET_CLOSE_WINDOW", X.CurrentTime, _FROM_PAGER)

    def focused(self, window):
        return self.conn.get_input_focus().focus == window

    def wm_state(self, window):
        """The window's WM_STATE as its window manager set it (1 normal, 3 iconic), or None."""
        state = self.conn.intern_atom("WM_STATE")
        found = window.get_full_property(state, state)
        return found.value[0] if found and found.value else None

    def settled_geometry(self, window, wanted=None, still=0.3, timeout=5):
        """The window's geometry once it has stayed the same for still seconds (and, with wanted,
        passes wanted(geometry)): what a window manager's moves and resizes ended in."""

        def settled():
            geometry = self.geometry(window)
            if geometry != settled.last:
                settled.last, settled.since = geometry, time.monotonic()
            elif time.monotonic() - settled.since >= still and (wanted is None or wanted(geometry)):
                return geometry
            return None

        settled.last, settled.since = None, time.monotonic()
        return wait_until(settled, timeout, "the window to settle")

    # Input, through XTEST -----------------------------------------------------------------

    def _fake(self, event_type, detail=0, x=0, y=0):
        xtest.fake_input(self.conn, event_type, detail=detail, x=x, y=y)
        # Handled by the server before the next request of any client, the program's too.
        self.conn.sync()

    def move_pointer(self, x, y):
        self._fake(X.MotionNotify, x=x, y=y)

    def press(self, button, at=None):
        """Presses a pointer button (1 left, 3 right), first moving the pointer to at."""
        if at is not None:
            self.move_pointer(*at)
        self._fake(X.ButtonPress, button)

    def release(self, button, at=None):
        if at is not None:
            self.move_pointer(*at)
        self._fake(X.ButtonRelease, button)

    def drag(self, button, start, *path):
        """Presses button at start, moves through path, releases at the end of the path."""
        self.press(button, at=start)
        for point in path:
            self.move_pointer(*point)
        self.release(button)

    def _keycodes(self, name):
        """The keycodes to hold down, in order, for a name such as "f", "F", "KP_5" or "ctrl+f"."""
        *modifiers, key = name.split("+")
        held = [_MODIFIERS[m] for m in modifiers]
        keysym = XK.string_to_keysym(key)
        found = keysym != X.NoSymbol and list(self.conn.keysym_to_keycodes(keysym))
        if not found:
            raise XSessionError(f"no key gives {key!r}")
        keycode, level = min(found, key=lambda pair: pair[1])
        # The second level of a key is its shifted one: "F" is shift and the f key.
        if level % 2 and "Shift_L" not in held:
            held.append("Shift_L")
        return [self.conn.keysym_to_keycode(XK.string_to_keysym(m)) for m in held] + [keycode]

    def key_down(self, name, at=None):
        """Presses a key and keeps it down: the server repeats it as it would a held key."""
        if at is not None:
            self.move_pointer(*at)
        for code in self._keycodes(name):
            self._fake(X.KeyPress, code)

    def key_up(self, name):
        for code in reversed(self._keycodes(name)):
            self._fake(X.KeyRelease, code)

    def keys(self, *names, at=None):
        """Presses and releases keys in turn, with the pointer at the screen position at."""
        if at is not None:
            self.move_pointer(*at)
        for name in names:
            self.key_down(name)
            self.key_up(name)

    # The program and its windows ------------------------------------------------------------

    def launch(self, *args, binary=None, env=None, closed=()):
        environment = self.env(**(env or {}))
        program = Program(binary or self.binary, [str(a) for a in args], environment, closed)
        self.programs.append(program)
        return program

    def windows(self, name="vortelle", visible=False):
        """The windows titled exactly name, at any depth."""
        found, unseen = [], [self.root]
        while unseen:
            try:
                children = unseen.pop().query_tree().children
            except error.BadWindow:  # gone since its parent was read
                continue
            for window in children:
                try:
                    titled = window.get_wm_name() == name
                    shown = not visible or window.get_attributes().map_state == X.IsViewable
                except error.BadWindow:
                    continue
                if titled and shown:
                    found.append(window)
                unseen.append(window)
        return found

    def wait_no_window(self, name="vortelle", timeout=2):
        """Waits until no window of that title is left on the server."""
        wait_until(lambda: not self.windows(name), timeout, f"no window titled {name!r}")

    def find_window(self, program, name="vortelle", timeout=5):
        """Waits until the program's window is on the screen and returns it."""

        def mapped():
            if not program.alive():
                raise AssertionError(
                    f"vortelle ended with {program.process.returncode} before its window "
                    f"appeared: {program.stderr()!r}"
                )
            found = self.windows(name, visible=True)
            return found[0] if len(found) == 1 else None

        return wait_until(mapped, timeout, f"a window titled {name!r}")

    def start_program(self, *args, timeout=5, env=None, closed=()):
        """Launches the program and waits for its window: (program, window)."""
        program = self.launch(*args, env=env, closed=closed)
        return program, self.find_window(program, timeout=timeout)

    def geometry(self, window):
        """(x, y, width, height) of the window's inside on the screen."""
        size = window.get_geometry()
        place = self.root.translate_coords(window, 0, 0)
        return (place.x, place.y, size.width, size.height)

    def wait_geometry(self, window, wanted, timeout=3):
        """Waits until the geometry is wanted, or wanted(geometry) is true; returns it."""
        test = wanted if callable(wanted) else lambda geometry: geometry == wanted

        def reached():
            geometry = self.geometry(window)
            return geometry if test(geometry) else None

        return wait_until(reached, timeout, f"window geometry {wanted}")

    # Requests that a window manager would make ---------------------------------------------

    def configure(self, window, check=True, **fields):
        """Asks the server directly for a place or size (x, y, width, height).

        Returns the X error code, 0 if the server took it; with check an error fails the test.
        """
        caught = error.CatchError()
        window.configure(onerror=caught, **fields)
        self.conn.sync()
        code = caught.get_error().code if caught.get_error() else 0
        if check and code:
            raise XSessionError(f"the server refused {fields} with error {code}")
        return code

    def move(self, window, x, y):
        self.configure(window, x=x, y=y)

    def resize(self, window, width, height):
        self.configure(window, width=width, height=height)

    def unmap(self, window):
        window.unmap()
        self.conn.sync()

    def map(self, window):
        window.map()
        self.conn.sync()

    def iconify(self, window):
        """Does what a window manager does to iconify a window: marks it iconic and unmaps it."""
        state = self.conn.intern_atom("WM_STATE")
        window.change_property(state, state, 32, [_ICONIC_STATE, X.NONE])
        self.unmap(window)

    def close_window(self, window):
        """Sends WM_DELETE_WINDOW, as a window manager does when the user closes the window."""
        protocols = self.conn.intern_atom("WM_PROTOCOLS")
        delete = self.conn.intern_atom("WM_DELETE_WINDOW")
        message = event.ClientMessage(
            window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0])
        )
        # With an empty event mask the event goes to the client that made the window.
        window.send_event(message, event_mask=0)
        self.conn.sync()

    # Pictures -------------------------------------------------------------------------------

    def picture(self, window=None):
        """The part of the screen that the window covers (clipped to the screen), or the whole
        screen.

        Only that rectangle is read from the root, on this session's own connection: a whole
        screen read each time, on a connection opened for it, cost a poller a third of a core.
        """
        screen = self.root.get_geometry()
        x, y, width, height = (0, 0, screen.width, screen.height) if window is None else (
            self.geometry(window))
        x0, y0 = max(x, 0), max(y, 0)
        x1, y1 = max(min(x + width, screen.width), x0), max(min(y + height, screen.height), y0)
        size = (x1 - x0, y1 - y0)
        if not size[0] or not size[1]:
            return Picture(Image.new("RGB", size))
        # The root's contents, every window on it included, as the screen shows them.
        image = self.root.get_image(x0, y0, *size, X.ZPixmap, 0xFFFFFFFF)
        if len(image.data) != size[0] * size[1] * 4:
            raise XSessionError(f"a screen read of depth {image.depth} is not 32 bits a pixel")
        return Picture(Image.frombytes("RGB", size, image.data, "raw", "BGRX", size[0] * 4, 1))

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

    def keys_shown(self, window, *names, at=None, timeout=3):
        """Presses and releases keys in turn (as keys does) and returns a picture drawn after the
        program handled them all, for a scene that moves from frame to frame.

        The program reads its events between frames, and the keys that lay the scene out act as
        the next frame begins; a picture that merely differs from the one before the keys may
        still be older than that. Once the keys have reached the program's connection, two more
        frames may reach the screen without them: the one being drawn, and one that the program
        had sent before it that the server had not yet put up. The third change carries them.
        """
        self.keys(*names, at=at)
        return self.wait_frames(window, KEY_FRAMES, timeout)

    def wait_animating(self, window, at, timeout=3):
        """Shows that the program still animates however long it has run: re-seeds it (key 0)
        and returns a picture drawn after that.

        Left alone, the swarms of most layouts fly out of view within seconds (at the defaults,
        59 of 70 layouts tried had nothing left in the window within 30 s, the first after 4.8 s,
        the median after 13 s), and a window with nothing in view never changes, frames or not.
        A fresh layout is in view.
        """
        return self.keys_shown(window, "0", at=at, timeout=timeout)
