"""A display of its own that forwards each client's connection to a real X server and can cut
them all, as a server that goes away does, at a chosen request: a repeatable way to reach each
step of a client's start-up, where killing the server after a delay hits a different step as the
machine's load changes.

The proxy reads the client's side of the protocol only as far as it needs to count requests:
the set-up block, then each request's length (with BIG-REQUESTS' longer form). Runs in a thread
of the test's process; no X library is needed.
"""

import os
import selectors
import socket
import struct
import threading

_SOCKETS = "/tmp/.X11-unix"
_QUERY_EXTENSION = 98


def _padded(length):
    return (length + 3) & ~3


class _ClientStream:
    """What a client has sent so far on one connection, cut into its set-up and requests."""

    def __init__(self):
        self.buffer = b""
        self.set_up = False
        self.order = "<"

    def next_length(self):
        """The length of the next whole unit (the set-up or a request), or None until its
        header has arrived."""
        data = self.buffer
        if not self.set_up:
            if len(data) < 12:
                return None
            self.order = "<" if data[0:1] == b"l" else ">"
            name, value = struct.unpack(self.order + "HH", data[6:10])
            return 12 + _padded(name) + _padded(value)
        if len(data) < 4:
            return None
        (length,) = struct.unpack(self.order + "H", data[2:4])
        if length == 0:
            if len(data) < 8:
                return None
            (length,) = struct.unpack(self.order + "I", data[4:8])
        return length * 4


class XProxy:
    """Listens on a display number of its own and forwards to the server of display target.

    cut_at=(connection, request): when the client's connection of that index (0 the first
    accepted) is about to send its request of that index (0 the first after the set-up; -1 its
    set-up itself), every connection is closed and the display stops listening. None forwards
    everything. requests lists (connection, request index, opcode, extension name or None) of
    each request forwarded, for finding the cut points of a client's steps.
    """

    def __init__(self, target, cut_at=None):
        self.target = os.path.join(_SOCKETS, f"X{int(str(target).lstrip(':'))}")
        self.cut_at = cut_at
        self.requests = []
        self.cut = threading.Event()
        self.number = None
        self._selector = selectors.DefaultSelector()
        self._listener = None
        self._lock_path = None
        self._pairs = []  # [client socket, server socket, stream, connection index, count]
        self._accepted = 0
        self._stop_reader, self._stop_writer = os.pipe()
        self._thread = None

    @property
    def display(self):
        return f":{self.number}"

    def start(self, first=400, last=900):
        # A display number is taken as servers take it: its lock file first, made exclusively,
        # so that an Xvfb started meanwhile with -displayfd passes over it.
        for number in range(first, last):
            lock = f"/tmp/.X{number}-lock"
            try:
                descriptor = os.open(lock, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444)
            except FileExistsError:
                continue
            os.write(descriptor, f"{os.getpid():10d}\n".encode())
            os.close(descriptor)
            path = os.path.join(_SOCKETS, f"X{number}")
            listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            try:
                if os.path.exists(path):
                    os.unlink(path)
                listener.bind(path)
            except OSError:
                listener.close()
                os.unlink(lock)
                continue
            listener.listen(16)
            self.number, self._listener, self._lock_path = number, listener, lock
            break
        else:
            raise RuntimeError("no free display number for the X proxy")
        self._selector.register(self._listener, selectors.EVENT_READ, "listen")
        self._selector.register(self._stop_reader, selectors.EVENT_READ, "stop")
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()
        return self

    def stop(self):
        if self._thread is not None:
            os.write(self._stop_writer, b"x")
            self._thread.join(5)
            self._thread = None
        self._close_all()
        os.close(self._stop_reader)
        os.close(self._stop_writer)

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    def _close_all(self):
        for client, server, *_ in self._pairs:
            for end in (client, server):
                try:
                    self._selector.unregister(end)
                except (KeyError, ValueError):
                    pass
                end.close()
        self._pairs = []
        if self._listener is not None:
            try:
                self._selector.unregister(self._listener)
            except (KeyError, ValueError):
                pass
            self._listener.close()
            self._listener = None
            try:
                os.unlink(os.path.join(_SOCKETS, f"X{self.number}"))
            except FileNotFoundError:
                pass
            os.unlink(self._lock_path)

    def _cut_now(self):
        self.cut.set()
        self._close_all()

    def _run(self):
        while True:
            for key, _ in self._selector.select():
                if key.data == "stop":
                    return
                if key.data == "listen":
                    self._accept()
                    continue
                side, pair = key.data
                # Dropped earlier in this round, with its other end.
                if pair not in self._pairs:
                    continue
                try:
                    if side == "client":
                        self._from_client(pair)
                    else:
                        self._from_server(pair)
                except OSError:  # the other end reset or closed its connection
                    self._drop(pair)
                if self.cut.is_set():
                    return

    def _accept(self):
        client, _ = self._listener.accept()
        index = self._accepted
        self._accepted += 1
        if self.cut_at == (index, -1):
            client.close()
            self._cut_now()
            return
        server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        server.connect(self.target)
        pair = [client, server, _ClientStream(), index, 0]
        self._pairs.append(pair)
        self._selector.register(client, selectors.EVENT_READ, ("client", pair))
        self._selector.register(server, selectors.EVENT_READ, ("server", pair))

    def _drop(self, pair):
        for end in pair[:2]:
            self._selector.unregister(end)
            end.close()
        self._pairs.remove(pair)

    def _from_server(self, pair):
        data = pair[1].recv(65536)
        if not data:
            self._drop(pair)
            return
        pair[0].sendall(data)

    def _from_client(self, pair):
        client, server, stream, index, _ = pair
        data = client.recv(65536)
        if not data:
            self._drop(pair)
            return
        stream.buffer += data
        out = b""
        while True:
            length = stream.next_length()
            if length is None or len(stream.buffer) < length:
                break
            unit, stream.buffer = stream.buffer[:length], stream.buffer[length:]
            if not stream.set_up:
                stream.set_up = True
                out += unit
                continue
            if self.cut_at == (index, pair[4]):
                # What was whole before the cut still reaches the server.
                if out:
                    server.sendall(out)
                self._cut_now()
                return
            name = None
            if unit[0] == _QUERY_EXTENSION and len(unit) >= 8:
                (size,) = struct.unpack(stream.order + "H", unit[4:6])
                name = unit[8 : 8 + size].decode(errors="replace")
            self.requests.append((index, pair[4], unit[0], name))
            pair[4] += 1
            out += unit
        if out:
            server.sendall(out)
