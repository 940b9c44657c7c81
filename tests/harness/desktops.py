"""The desktops most users have, started headless for one test: GNOME's mutter and KDE's KWin on an
X server of their own (Xvfb), and mutter, KWin and weston as Wayland compositors, where the
program is an X client of the compositor's Xwayland.

A Wayland compositor takes the first X display it finds free for its Xwayland and must meet no
other X server's sockets, which live in /tmp and, as abstract sockets, in the network namespace.
So a test of one runs in mount and network namespaces of its own, entered by the test process
itself before anything starts: a tmpfs on /tmp without other servers' sockets and lock files,
loopback up. The compositor, its Xwayland, the program and the test's own connection all live in
there, and the namespaces go with the process.

Each desktop runs in a session of its own (setsid) with a fresh HOME and XDG_RUNTIME_DIR, and is
ended by its process group, even when the test is killed: KWin leaves a kglobalaccel5 behind that
D-Bus started, and dbus-run-session leaves the desktop running.
"""

import ctypes
import fcntl
import glob
import os
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time

from PIL import Image
from Xlib import X, error
from Xlib.display import Display

from harness.picture import Picture
from harness.program import XSessionError, _die_with_parent
from harness.server import SCREEN_HEIGHT, SCREEN_WIDTH, XSession
from harness.waiting import wait_until

_BREEZE = "/usr/lib/x86_64-linux-gnu/qt5/plugins/org.kde.kdecoration2/breezedecoration.so"
_SIZE = f"{SCREEN_WIDTH}x{SCREEN_HEIGHT}"


class Desktop:
    """One desktop: the programs it needs, whether it is a Wayland compositor, and its command
    line (a function of the Wayland socket's name)."""

    def __init__(self, name, needs, command, wayland=False, files=(), can_minimise=True,
                 exact_place=True, focus_by_pointer=False, frame_extents=True):
        self.name = name
        self.needs = needs
        self.files = files
        self.command = command
        self.wayland = wayland
        # weston's X window manager has no minimised state for an X window, and puts a window
        # that leaves full screen back 32 pixels up and to the left of where it was.
        self.can_minimise = can_minimise
        self.exact_place = exact_place
        # weston gives an X window no keyboard focus, neither on activation nor on the client's
        # own request: keys reach whichever window the pointer is in.
        self.focus_by_pointer = focus_by_pointer
        # weston draws a frame round an X window but does not say how wide it is.
        self.frame_extents = frame_extents

    def missing(self):
        """What of the desktop is not installed, as a sentence, or None."""
        gone = [n for n in self.needs if shutil.which(n) is None]
        gone += [f for f in self.files if not os.path.exists(f)]
        return f"{self.name} needs {', '.join(gone)}, not installed" if gone else None


DESKTOPS = {
    d.name: d
    for d in (
        Desktop("mutter-x11", ("mutter", "dbus-run-session"),
                lambda socket_name: ["dbus-run-session", "--", "mutter", "--x11", "--replace"]),
        # Without the Breeze decoration KWin draws no frame round a window.
        Desktop("kwin-x11", ("kwin_x11", "dbus-run-session"),
                lambda socket_name: ["dbus-run-session", "--", "kwin_x11", "--replace"],
                files=(_BREEZE,)),
        Desktop("mutter-wayland", ("mutter", "Xwayland", "dbus-run-session"),
                lambda socket_name: ["dbus-run-session", "--", "mutter", "--wayland",
                                     "--headless", "--virtual-monitor", _SIZE,
                                     f"--wayland-display={socket_name}"],
                wayland=True),
        Desktop("kwin-wayland", ("kwin_wayland", "Xwayland", "dbus-run-session"),
                lambda socket_name: ["dbus-run-session", "--", "kwin_wayland", "--virtual",
                                     "--xwayland", "--width", str(SCREEN_WIDTH), "--height",
                                     str(SCREEN_HEIGHT), "--socket", socket_name,
                                     "--no-lockscreen", "--no-global-shortcuts"],
                wayland=True, files=(_BREEZE,)),
        # The headless backend's default renderer draws nothing: pixman draws.
        Desktop("weston", ("weston", "Xwayland"),
                lambda socket_name: ["weston", "--backend=headless-backend.so", "--use-pixman",
                                     f"--width={SCREEN_WIDTH}", f"--height={SCREEN_HEIGHT}",
                                     "--xwayland", f"--socket={socket_name}", "--idle-time=0"],
                wayland=True, can_minimise=False, exact_place=False, focus_by_pointer=True,
                frame_extents=False),
    )
}

_CLONE_NEWNS = 0x00020000
_CLONE_NEWNET = 0x40000000
_MS_REC = 0x4000
_MS_PRIVATE = 1 << 18
_MS_BIND = 0x1000
_SIOCGIFFLAGS = 0x8913
_SIOCSIFFLAGS = 0x8914
_IFF_UP = 0x1
_libc = ctypes.CDLL(None, use_errno=True)
_in_namespaces = False


def _mount(source, target, kind, flags, options=None):
    encode = lambda text: None if text is None else os.fsencode(text)
    if _libc.mount(encode(source), encode(target), encode(kind), flags, encode(options)) != 0:
        raise XSessionError(f"mount {target!r}: {os.strerror(ctypes.get_errno())}")


def _bind_back(source, target):
    """Makes target what source is: a link copied, a file or directory bound over a stand-in."""
    if os.path.islink(source):
        os.symlink(os.readlink(source), target)
        return
    if os.path.isdir(source):
        os.mkdir(target)
    elif os.path.exists(source):
        open(target, "w").close()
    else:
        return  # gone since the listing
    _mount(source, target, None, _MS_BIND | _MS_REC)


def enter_namespaces():
    """Puts this process in mount and network namespaces of its own, with a /tmp that holds no X
    server's socket or lock file, and loopback up. Returns None, or why the machine refused, as a
    sentence."""
    global _in_namespaces
    if _in_namespaces:
        return None
    if _libc.unshare(_CLONE_NEWNS | _CLONE_NEWNET) != 0:
        why = os.strerror(ctypes.get_errno())
        return f"this machine refuses mount and network namespaces: {why}"
    # Mounts made here must not reach the namespace the test came from.
    _mount(None, "/", None, _MS_REC | _MS_PRIVATE)
    # The tree under test, its build or the program may themselves live in /tmp: everything there
    # but the X servers' sockets and lock files is bound into the new /tmp again.
    kept = [name for name in os.listdir("/tmp") if name != ".X11-unix" and not (
        name.startswith(".X") and name.endswith("-lock"))]
    old_tmp = os.open("/tmp", os.O_RDONLY | os.O_DIRECTORY)
    try:
        _mount("tmpfs", "/tmp", "tmpfs", 0, "mode=1777")
        for name in kept:
            _bind_back(f"/proc/self/fd/{old_tmp}/{name}", os.path.join("/tmp", name))
    finally:
        os.close(old_tmp)
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        request = struct.pack("16sH", b"lo", 0)
        flags = struct.unpack("16sH", fcntl.ioctl(s, _SIOCGIFFLAGS, request + b"\0" * 22)[:18])[1]
        fcntl.ioctl(s, _SIOCSIFFLAGS, struct.pack("16sH", b"lo", flags | _IFF_UP) + b"\0" * 22)
    # Where X servers put their sockets: mutter will not make it itself.
    os.mkdir("/tmp/.X11-unix")
    os.chmod("/tmp/.X11-unix", 0o1777)
    tempfile.tempdir = None  # the tmpfs from now on
    _in_namespaces = True
    return None


def _group_gone(group):
    try:
        os.killpg(group, 0)
    except ProcessLookupError:
        return True
    return False


class DesktopEnded(XSessionError):
    """The desktop's process ended."""


class DesktopSession(XSession):
    """An XSession whose X server is a desktop's: Xvfb with mutter or KWin managing it, or the
    Xwayland of a Wayland compositor. self.desktop says what it can do."""

    def __init__(self, binary, desktop):
        super().__init__(binary)
        self.desktop = desktop
        self.xauthority = None
        self.started_in = None  # seconds from the desktop's start until it was ready

    def start(self, timeout=20):
        home = self._home = tempfile.mkdtemp(prefix="vortelle-desktop-")
        runtime = os.path.join(home, "runtime")
        os.mkdir(runtime, 0o700)
        extra = dict(HOME=home, XDG_RUNTIME_DIR=runtime,
                     XDG_CONFIG_HOME=os.path.join(home, ".config"),
                     XDG_SESSION_TYPE="wayland" if self.desktop.wayland else "x11")
        if not self.desktop.wayland:
            super().start()
        command = self.desktop.command("vortelle-wayland")
        if self.desktop.name == "kwin-wayland":
            # Debian's kwin_wayland carries a file capability (cap_sys_resource) that exec
            # refuses to a process that may not grant it; a copy carries none.
            copy = os.path.join(home, "kwin_wayland")
            shutil.copy(shutil.which("kwin_wayland"), copy)
            command[command.index("kwin_wayland")] = copy
        env = self.env(**extra)
        if self.desktop.wayland:
            del env["DISPLAY"]
        for name in ("WAYLAND_DISPLAY", "WAYLAND_SOCKET", "DBUS_SESSION_BUS_ADDRESS"):
            env.pop(name, None)
        for attempt in (1, 2):
            try:
                self._start_desktop(command, env, runtime, timeout)
                return self
            except DesktopEnded as e:
                # mutter --wayland crashed (SIGSEGV) once in about 200 starts here, before it
                # was ready and so before the program ran; the next start is a fresh desktop.
                if attempt == 2:
                    raise
                print(f"  {str(e).splitlines()[0]} while starting: started again",
                      file=sys.stderr)
                self._clear_failed_start(runtime)

    def _start_desktop(self, command, env, runtime, timeout):
        began = time.monotonic()
        # A test killed outright (SIGKILL) runs no clean-up, and the desktop's own leader
        # (dbus-run-session) ends alone on its parent's death: a shell leads instead, and ends the
        # whole group then, as on any SIGTERM.
        leader = ["sh", "-c", 'trap "kill -KILL 0" TERM; "$@" & wait $!', "desktop", *command]
        self.window_manager = subprocess.Popen(
            leader, env=env, stdin=subprocess.DEVNULL, stdout=self._server_log,
            stderr=self._server_log, start_new_session=True,
            preexec_fn=_die_with_parent(signal.SIGTERM))
        if self.desktop.wayland:
            self._connect_to_xwayland(runtime, timeout)
        compositing = self.conn.intern_atom(f"_NET_WM_CM_S{self.conn.get_default_screen()}")

        def ready():
            self._check_running()
            return self._supporting_wm_check() and (
                self.conn.get_selection_owner(compositing) != X.NONE)

        wait_until(ready, timeout, f"{self.desktop.name} to take over the screen", interval=0.02)
        self.started_in = time.monotonic() - began

    def _clear_failed_start(self, runtime):
        """What a desktop that died while starting left: the rest of its session, and, for a
        compositor, its Xwayland's connection, sockets and lock files and mutter's cookie."""
        group = self.window_manager.pid
        try:
            os.killpg(group, signal.SIGKILL)
            wait_until(lambda: _group_gone(group), 5, "the failed desktop's processes to end")
        except ProcessLookupError:
            pass
        self.window_manager.wait()
        if not self.desktop.wayland:
            return
        self._close_connection()
        for leftover in glob.glob("/tmp/.X11-unix/X*") + glob.glob("/tmp/.X*-lock") + glob.glob(
                os.path.join(runtime, ".mutter-Xwaylandauth.*")):
            os.remove(leftover)
        self.xauthority = None
        os.environ.pop("XAUTHORITY", None)

    def _check_running(self):
        if self.window_manager.poll() is not None:
            raise DesktopEnded(f"{self.desktop.name} ended with {self.window_manager.returncode}"
                                + self._log())

    def _connect_to_xwayland(self, runtime, timeout):
        # The compositor makes the X socket itself; alone in here, it takes :0.
        def listening():
            self._check_running()
            found = sorted(glob.glob("/tmp/.X11-unix/X*"))
            return found[0] if found else None

        self.number = int(wait_until(listening, timeout, "an X socket")[len("/tmp/.X11-unix/X"):])
        if self.desktop.name == "mutter-wayland":
            # mutter's Xwayland lets in only who has the cookie it wrote there.
            self.xauthority = wait_until(
                lambda: glob.glob(os.path.join(runtime, ".mutter-Xwaylandauth.*")), timeout,
                "mutter's Xauthority file")[0]
            os.environ["XAUTHORITY"] = self.xauthority

        # weston starts its Xwayland only once a client connects, and mutter and KWin may not
        # have theirs listening yet when the socket appears.
        def connected():
            self._check_running()
            try:
                return Display(self.display)
            except Exception:
                return None

        self.conn = wait_until(connected, timeout, f"{self.desktop.name}'s Xwayland", interval=0.05)
        self.root = self.conn.screen().root

    def _log(self):
        self._server_log.seek(0)
        log = self._server_log.read().decode(errors="replace").strip()
        return f"\nthe desktop said:\n{log[-3000:]}" if log else ""

    def env(self, **extra):
        if self.xauthority is not None:
            extra.setdefault("XAUTHORITY", self.xauthority)
        return super().env(**extra)

    def _close_connection(self):
        # With the desktop gone the connection may not close cleanly.
        if self.conn is not None:
            try:
                self.conn.close()
            except Exception:
                pass
            self.conn = None

    def stop(self):
        self._close_connection()  # before the server and the desktop go
        super().stop()

    def picture(self, window=None):
        """What the program drew in its window, read from the window itself: on Xwayland a read
        of the root fails (BadMatch), and under a compositor the window's own contents are what
        the compositor shows."""
        if window is None:
            return super().picture()
        # A window is readable only while it is viewable, and a desktop that puts it in a frame
        # or maps it again on restore unmaps it for a moment: BadMatch then.
        def read():
            size = window.get_geometry()
            try:
                return size, window.get_image(0, 0, size.width, size.height, X.ZPixmap,
                                              0xFFFFFFFF)
            except error.BadMatch:
                return None

        size, image = wait_until(read, 3, "the window readable")
        if len(image.data) != size.width * size.height * 4:
            raise XSessionError(f"a window read of depth {image.depth} is not 32 bits a pixel")
        return Picture(Image.frombytes("RGB", (size.width, size.height), image.data, "raw",
                                       "BGRX", size.width * 4, 1))
