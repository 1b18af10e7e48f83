"""Drives the real korvo in a private X server and reads it as a screen reader does.

A Session starts Xvfb at a given screen size (no window manager), a private D-Bus session
bus with the accessibility bus behind it, and gives the tests two things to start inside it:
the fake MPD server program (build/korvo_fakeserver) with a scripted answer table, and
build/korvo itself, whose widgets are then found in its accessibility tree by role and name.

    with Session(480, 800) as session:
        server = session.fake_server(standard_answers())
        server.start()
        korvo = session.korvo(server.port)
        korvo.find("push button", "Next")

What korvo offers is found by role and name: korvo.find(role, name) waits for a node,
korvo.nodes(role) lists them, korvo.click(node) taps it with a real mouse event, and
korvo.choose("Connect") taps the soft-key Menu and then the entry; screenshot() reads what the
screen shows, pixel by pixel (and saves it as PNG). Popup menus are not children of the
application in the tree; they are collected from the events that show them, so find() and
nodes() see them too. korvo.output() is what korvo wrote to standard output.
Environment for korvo goes in session.korvo(port, env={...}) (the session runs it with
LC_ALL=C.UTF-8 unless that says otherwise), and the folder to start it in, the repository's
root unless told, in cwd=.

The fake server answers from a table of command line -> reply (FakeServer.set_answer changes
it while korvo runs); server.lines() are the lines received, server.commands() those besides
the ones each status tick sends. session.fake_server(answers, parallel=True) serves korvo's
side connection alongside its main one; server.main_commands() and server.side_lines() then
tell the two apart.

Every wait is bounded and polls; nothing sleeps for a fixed time. The accessibility library
binds to the session bus when it is first used, so one process holds one Session. Every
process started here gets SIGTERM if the test process dies, and close() ends the
accessibility services that the bus started.
"""

import ctypes
import os
import select
import struct
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import zlib

REPOSITORY = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# How long any one wait may take before the test fails; generous for a loaded CI machine.
TIMEOUT = float(os.environ.get("KORVO_SCREEN_TIMEOUT", "20"))


class ScreenError(Exception):
    """A wait ran out, or a helper process did not start."""


def wait_until(condition, timeout=TIMEOUT, what="the condition", interval=0.05):
    """Polls condition() until it returns a true value, which is returned."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise ScreenError("timed out after %.0f s waiting for %s" % (timeout, what))
        time.sleep(interval)


def free_port():
    """A loopback port on which nothing listens now."""
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def _binary(variable, name):
    path = os.environ.get(variable) or os.path.join(REPOSITORY, "build", name)
    if not os.access(path, os.X_OK):
        raise ScreenError("%s is not built (set %s or build it)" % (path, variable))
    return path


def status_answer(state, song=0, elapsed=0, total=0, version=1, length=3):
    """The server's answer to "status"."""
    text = ("volume: 50\nrepeat: 0\nrandom: 0\nplaylist: %d\nplaylistlength: %d\n"
            "xfade: 0\nstate: %s\n" % (version, length, state))
    if state != "stop":
        text += "song: %d\ntime: %d:%d\n" % (song, elapsed, total)
    return text + "OK\n"


def song_lines(song, pos):
    """One song of a playlist or current-song answer; song is a dict of file and tags."""
    text = "file: %s\n" % song["file"]
    for tag in ("Artist", "Title", "Album"):
        if song.get(tag.lower()):
            text += "%s: %s\n" % (tag, song[tag.lower()])
    return text + "Time: 200\nPos: %d\nId: %d\n" % (pos, pos + 10)


def three_songs():
    return [{"file": "a.ogg", "title": "Song A", "artist": "Artist", "album": "Album"},
            {"file": "b.ogg", "title": "Song B", "artist": "Artist", "album": "Album"},
            {"file": "c.ogg", "title": "Song C", "artist": "Artist", "album": "Album"}]


def standard_answers(songs=None, state="play", current=0):
    """A server that plays entry `current` of a playlist (three songs by default)."""
    songs = three_songs() if songs is None else songs
    answers = {
        "status": status_answer(state, current, 10, 200, length=len(songs)),
        "playlistinfo \"-1\"": "".join(song_lines(s, i) for i, s in enumerate(songs)) + "OK\n",
    }
    if 0 <= current < len(songs):
        answers["currentsong"] = song_lines(songs[current], current) + "OK\n"
    return answers


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
                ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


class Picture:
    """What the screen shows, as rows of (red, green, blue) pixels."""

    def __init__(self, width, height, rows):
        self.width = width
        self.height = height
        self.rows = rows

    def pixel(self, x, y):
        return self.rows[y][x]

    def area(self, x, y, width, height):
        """The pixels of a rectangle, row by row in one list."""
        return [self.rows[row][column] for row in range(max(0, y), min(self.height, y + height))
                for column in range(max(0, x), min(self.width, x + width))]

    def save(self, path):
        """Writes the picture as a PNG file."""
        raw = b"".join(b"\0" + bytes(value for pixel in row for value in pixel)
                       for row in self.rows)

        def chunk(kind, data):
            body = kind + data
            return (struct.pack(">I", len(data)) + body +
                    struct.pack(">I", zlib.crc32(body) & 0xffffffff))
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n")
            out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2,
                                                 0, 0, 0)))
            out.write(chunk(b"IDAT", zlib.compress(raw, 6)))
            out.write(chunk(b"IEND", b""))


def screenshot(display=None):
    """The whole screen of the X display (the session's by default), read with Xlib."""
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    xlib.XGetImage.restype = ctypes.POINTER(_XImage)
    xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                               ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    xlib.XDisplayWidth.argtypes = xlib.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xlib.XDestroyImage = None  # a macro in Xlib: the image's own function frees it
    xlib.XFree.argtypes = [ctypes.c_void_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    name = (display or os.environ["DISPLAY"]).encode()
    handle = xlib.XOpenDisplay(name)
    if not handle:
        raise ScreenError("cannot open the display %s" % name.decode())
    try:
        width, height = xlib.XDisplayWidth(handle, 0), xlib.XDisplayHeight(handle, 0)
        all_planes, z_pixmap = 0xffffffff, 2
        image = xlib.XGetImage(handle, xlib.XDefaultRootWindow(handle), 0, 0, width, height,
                               all_planes, z_pixmap)
        if not image:
            raise ScreenError("cannot read the screen")
        picture = image.contents
        if picture.bits_per_pixel != 32:
            raise ScreenError("%d bits per pixel are not read here" % picture.bits_per_pixel)
        data = ctypes.string_at(picture.data, picture.bytes_per_line * height)
        rows = []
        for y in range(height):
            line = data[y * picture.bytes_per_line:y * picture.bytes_per_line + 4 * width]
            # Blue, green, red and a pad byte per pixel, in the X server's (little) byte order.
            rows.append([(line[i + 2], line[i + 1], line[i]) for i in range(0, 4 * width, 4)])
        xlib.XFree(picture.data)
        xlib.XFree(ctypes.cast(image, ctypes.c_void_p))
        return Picture(width, height, rows)
    finally:
        xlib.XCloseDisplay(handle)


class FakeServer:
    """build/korvo_fakeserver: answers from a table that can change while korvo runs; options
    are more of its arguments, such as ["--covers", FOLDER]."""

    def __init__(self, directory, answers, port=None, parallel=False, options=()):
        self.directory = directory
        self.options = list(options)
        self.answers = dict(answers)
        self.port = port or free_port()
        # Every connection at once, each also recorded on its own: record_file.N.
        self.parallel = parallel
        self.answer_file = os.path.join(directory, "answers-%d" % self.port)
        self.record_file = os.path.join(directory, "received-%d" % self.port)
        self.process = None
        self._write_answers()
        open(self.record_file, "w").close()

    def _write_answers(self):
        # Written aside and renamed, so the server never reads half a table.
        partial = self.answer_file + ".new"
        with open(partial, "w", encoding="utf-8") as out:
            for line, reply in self.answers.items():
                # An empty reply is no answer at all: a line inside a command list.
                out.write("> %s\n%s" % (line, reply if reply.endswith("\n") or not reply
                                         else reply + "\n"))
        os.replace(partial, self.answer_file)

    def set_answer(self, line, reply):
        """Changes the reply to one command line; the server uses it from its next line on."""
        self.answers[line] = reply
        self._write_answers()

    def set_answers(self, answers):
        self.answers.update(answers)
        self._write_answers()

    def start(self):
        self.process = _start(
            [_binary("KORVO_FAKESERVER", "korvo_fakeserver"), "--answers", self.answer_file,
             "--record", self.record_file, "--port", str(self.port)]
            + (["--parallel"] if self.parallel else []) + self.options,
            stdout=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        if line.strip() != "port %d" % self.port:
            raise ScreenError("the fake server did not start on port %d: %r" % (self.port, line))
        return self

    def lines(self):
        """Every command line received so far, over every connection."""
        with open(self.record_file, encoding="utf-8", errors="replace") as record:
            return record.read().splitlines()

    def commands(self):
        """The received lines other than those every status tick sends."""
        polling = {"status", "currentsong", "playlistinfo \"-1\""}
        return [line for line in self.lines() if line not in polling]

    def connection_lines(self):
        """A parallel server's lines, one list per connection in the order of accepting."""
        found = []
        while os.path.exists("%s.%d" % (self.record_file, len(found) + 1)):
            with open("%s.%d" % (self.record_file, len(found) + 1), encoding="utf-8",
                      errors="replace") as record:
                found.append(record.read().splitlines())
        return found

    def main_commands(self):
        """A parallel server's lines of the connections that poll, besides the ticks' own."""
        polling = {"status", "currentsong", "playlistinfo \"-1\""}
        return [line for lines in self.connection_lines() if "status" in lines
                for line in lines if line not in polling]

    def side_lines(self):
        """A parallel server's lines of the connections that do not poll: the side ones."""
        return [line for lines in self.connection_lines() if "status" not in lines
                for line in lines]

    def wait_for_line(self, line, timeout=TIMEOUT):
        return wait_until(lambda: line in self.lines(), timeout, "the server to receive %r" % line)

    def stop(self):
        _stop(self.process)
        if self.process is not None:
            self.process.stdout.close()
        self.process = None


def _die_with_parent():
    """Run in a child before it starts: it gets SIGTERM when the test process dies."""
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


def _start(command, **options):
    return subprocess.Popen(command, preexec_fn=_die_with_parent, stdin=subprocess.DEVNULL,
                            **options)


def _stop(process, timeout=5):
    if process is None or process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


class Session:
    """Xvfb at width x height without a window manager, and a private session bus; or, with
    wayland=True, a headless Wayland compositor (weston, whose kiosk shell shows each window
    full-screen, as a phone's shell does) in the X server's place."""

    def __init__(self, width=480, height=800, wayland=False):
        self.width = width
        self.height = height
        self.wayland = wayland
        self.directory = None
        self.processes = []
        self.servers = []
        self.env = None

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *error):
        self.close()

    def start(self):
        self.directory = tempfile.mkdtemp(prefix="korvo-screen-")
        runtime = os.path.join(self.directory, "runtime")
        os.mkdir(runtime, 0o700)
        env = dict(os.environ)
        for name in ("WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS",
                     "SESSION_MANAGER", "XAUTHORITY"):
            env.pop(name, None)
        env.update({"XDG_RUNTIME_DIR": runtime, "HOME": self.directory,
                    "XDG_CONFIG_HOME": os.path.join(self.directory, "config"),
                    "XDG_CACHE_HOME": os.path.join(self.directory, "cache"),
                    "LC_ALL": "C.UTF-8"})
        # The bus starts the accessibility services on demand, detached from this process;
        # they inherit this mark, by which close() finds them.
        env["KORVO_SCREEN_SESSION"] = self.directory

        if self.wayland:
            self._start_compositor(env)
        else:
            self._start_x_server(env)

        # The bus is started with the display set, so that the accessibility services it
        # starts on demand can generate input on that display.
        read_end, write_end = os.pipe()
        bus = _start(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile",
             "--print-address=%d" % write_end],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            env=env)
        self.processes.append(bus)
        os.close(write_end)
        env["DBUS_SESSION_BUS_ADDRESS"] = self._read_line(read_end, "the session bus")

        self.env = env
        # The accessibility library reads these when it first connects.
        for name in ("DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"):
            os.environ[name] = env[name]
        if not self.wayland:
            os.environ["DISPLAY"] = env["DISPLAY"]
        return self

    def _start_compositor(self, env):
        env.pop("DISPLAY", None)
        socket_name = "korvo-%d" % os.getpid()
        log = open(os.path.join(self.directory, "weston.log"), "w")
        weston = _start(
            ["weston", "--backend=headless-backend.so", "--shell=kiosk-shell.so",
             "--socket=" + socket_name, "--width=%d" % self.width,
             "--height=%d" % self.height, "--idle-time=0"],
            stdout=log, stderr=subprocess.STDOUT, env=env)
        log.close()
        self.processes.append(weston)
        socket_path = os.path.join(env["XDG_RUNTIME_DIR"], socket_name)
        wait_until(lambda: weston.poll() is not None or os.path.exists(socket_path),
                   what="weston to open its socket")
        if weston.poll() is not None:
            with open(os.path.join(self.directory, "weston.log")) as failed:
                raise ScreenError("weston did not start:\n" + failed.read())
        env["WAYLAND_DISPLAY"] = socket_name

    def _start_x_server(self, env):
        # Xvfb writes the number of the display it took to the descriptor it is given.
        read_end, write_end = os.pipe()
        xvfb = _start(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
             "%dx%dx24" % (self.width, self.height), "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            env=env)
        self.processes.append(xvfb)
        os.close(write_end)
        env["DISPLAY"] = ":" + self._read_line(read_end, "Xvfb to take a display")

    def _read_line(self, descriptor, what):
        data = b""
        deadline = time.monotonic() + TIMEOUT
        try:
            while not data.endswith(b"\n"):
                if time.monotonic() > deadline:
                    raise ScreenError("timed out waiting for %s" % what)
                ready, _, _ = select.select([descriptor], [], [], 0.1)
                if ready:
                    chunk = os.read(descriptor, 256)
                    if not chunk:
                        raise ScreenError("%s did not start" % what)
                    data += chunk
        finally:
            os.close(descriptor)
        return data.decode().strip()

    def _stop_bus_services(self):
        if not self.directory:
            return
        pids = _marked_processes(self.directory)
        for pid in pids:
            try:
                os.kill(pid, signal.SIGTERM)
            except OSError:
                pass
        wait_until(lambda: not _marked_processes(self.directory), 5,
                   "the accessibility services to end")

    def fake_server(self, answers, port=None, parallel=False, options=()):
        """A fake server with the answer table (and more of its arguments); call start() on
        it."""
        server = FakeServer(self.directory, answers, port, parallel, options)
        self.servers.append(server)
        return server

    def korvo(self, port, host="127.0.0.1", env=None, settings="", cwd=REPOSITORY):
        """Starts build/korvo configured for the server at host:port and waits for its tree.

        settings is more of korvo's settings file, such as "[Connection]\nreconnect=true\n";
        cwd is the folder it is started in, the repository's root by default.
        """
        return Korvo(self, host, port, env or {}, settings, cwd).start()

    def close(self):
        for server in self.servers:
            server.stop()
        for process in reversed(self.processes):
            _stop(process)
        self.processes = []
        self._stop_bus_services()
        if self.directory:
            shutil.rmtree(self.directory, ignore_errors=True)
            self.directory = None


def session_per_module(module, width=480, height=800, wayland=False):
    """Gives a test module one session for all its tests: the module's setUpModule starts it
    as the module's global `session`, and its tearDownModule closes it."""

    def set_up():
        module.session = Session(width, height, wayland).start()

    def tear_down():
        module.session.close()

    module.session = None
    module.setUpModule = set_up
    module.tearDownModule = tear_down


class SizedScreen:
    """A unittest.TestCase mixin for a module that runs one session at one screen size: the
    module sets the class's WIDTH and HEIGHT and its session (session_per_module)."""

    WIDTH = HEIGHT = 0

    @property
    def session(self):
        return sys.modules[type(self).__module__].session

    def shot(self, name):
        """What the screen shows now; kept as NAME-WIDTHxHEIGHT.png in the folder that
        KORVO_SCREEN_SHOTS names, when it is set."""
        picture = screenshot()
        folder = os.environ.get("KORVO_SCREEN_SHOTS")
        if folder:
            os.makedirs(folder, exist_ok=True)
            picture.save(os.path.join(folder, "%s-%dx%d.png" % (name, self.WIDTH, self.HEIGHT)))
        return picture

    def showing(self, korvo, role, name=None):
        """The nodes with the role (and name) that are on the screen now."""
        return [node for node in korvo.nodes(role, name) if "showing" in states_of(node)]


def _marked_processes(mark):
    """Processes whose environment carries KORVO_SCREEN_SESSION=mark."""
    wanted = ("KORVO_SCREEN_SESSION=" + mark).encode()
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        try:
            with open("/proc/%s/environ" % entry, "rb") as environ:
                if wanted in environ.read().split(b"\0"):
                    found.append(int(entry))
        except OSError:
            continue
    return found


def _atspi():
    import gi
    gi.require_version("Atspi", "2.0")
    import pyatspi  # imported late: it binds to the bus named in the environment then
    return pyatspi


def _pump_events():
    """Delivers the accessibility events that have arrived to their listeners."""
    from gi.repository import GLib
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def name_of(node):
    try:
        return node.name or ""
    except Exception:
        return ""


def role_of(node):
    try:
        return node.getRoleName()
    except Exception:
        return ""


def children_of(node):
    try:
        return [node.getChildAtIndex(i) for i in range(node.childCount)]
    except Exception:
        return []


def walk(node):
    """The node and all its descendants, depth first."""
    yield node
    for child in children_of(node):
        if child is not None:
            yield from walk(child)


def states_of(node):
    pyatspi = _atspi()
    try:
        state_set = node.getState()
    except Exception:
        return set()
    return {pyatspi.stateToString(s) for s in state_set.getStates()}


def is_enabled(node):
    return "enabled" in states_of(node)


_accessibility_bus = []


def _accessibility_connection():
    """A connection of this process's own to the accessibility bus, for calls whose answer
    is not waited for."""
    if not _accessibility_bus:
        from gi.repository import Gio, GLib
        session_bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        address = session_bus.call_sync(
            "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
            GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, -1, None).unpack()[0]
        flags = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
                 Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
        _accessibility_bus.append(
            Gio.DBusConnection.new_for_address_sync(address, flags, None, None))
    return _accessibility_bus[0]


def act(node):
    """Does what a tap on the node does, through its accessible action: a button's press, a
    menu entry's choice, or the opening of a menu's group. The call is not waited for: an
    action that opens a modal dialog answers only once the dialog has closed."""
    from gi.repository import Gio, GLib
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if not names:
        raise ScreenError("%s %r has no action" % (role_of(node), name_of(node)))
    index = 0
    for wanted in ("ShowMenu", "Press", "Toggle"):
        if wanted in names:
            index = names.index(wanted)
            break
    _accessibility_connection().call(
        node.app.bus_name, node.path, "org.a11y.atspi.Action", "DoAction",
        GLib.Variant("(i)", (index,)), None, Gio.DBusCallFlags.NO_AUTO_START, -1, None, None,
        None)


def extents_of(node):
    """(x, y, width, height) on the screen."""
    pyatspi = _atspi()
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (box.x, box.y, box.width, box.height)


# The platform turns a press held this long into a right-button press.
HOLD_SECONDS = 0.7


def hold(node, seconds):
    """A finger pressed on the middle of the node for a while, then lifted."""
    x, y, width, height = extents_of(node)
    registry = _atspi().Registry
    registry.generateMouseEvent(x + width // 2, y + height // 2, "b1p")
    time.sleep(seconds)
    registry.generateMouseEvent(x + width // 2, y + height // 2, "b1r")


class Korvo:
    """build/korvo inside the session, with its accessibility tree."""

    def __init__(self, session, host, port, env, settings="", cwd=REPOSITORY):
        self.session = session
        self.cwd = cwd
        self.host = host
        self.port = port
        self.extra_env = env
        self.extra_settings = settings
        self.process = None
        self.output_file = None
        self.app = None
        # Popup menus are not children of the application in the tree; they are found
        # through the events that announce them.
        self.popups = []
        self.listener = None

    def start(self):
        config = os.path.join(self.session.directory, "config", "Lumeth")
        os.makedirs(config, exist_ok=True)
        with open(os.path.join(config, "korvo.conf"), "w") as settings:
            settings.write("[Host]\nhostname=%s\nport=%d\n" % (self.host, self.port))
            settings.write(self.extra_settings)
        env = dict(self.session.env)
        env.update({"QT_QPA_PLATFORM": "wayland" if self.session.wayland else "xcb",
                    "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
                    "QT_ACCESSIBILITY": "1"})
        env.update(self.extra_env)
        self.output_file = os.path.join(self.session.directory, "korvo-%d.out" % self.port)
        _atspi()
        from gi.repository import Atspi
        self.listener = Atspi.EventListener.new(self._shown)
        self.listener.register("object:state-changed:showing")
        with open(self.output_file, "w") as out:
            self.process = _start([_binary("KORVO_BINARY", "korvo")], cwd=self.cwd, env=env,
                                  stdout=out, stderr=subprocess.STDOUT)
        self.session.processes.append(self.process)
        self.app = wait_until(self._find_app, what="korvo in the accessibility tree")
        return self

    def _find_app(self):
        if self.process.poll() is not None:
            raise ScreenError("korvo exited with %s:\n%s" % (self.process.returncode,
                                                            self.output()))
        desktop = _atspi().Registry.getDesktop(0)
        for app in children_of(desktop):
            try:
                if app is not None and app.get_process_id() == self.process.pid:
                    # Read fresh values on every query; the tree changes all the time.
                    app.set_cache_mask(0)
                    return app
            except Exception:
                continue
        return None

    def _shown(self, event):
        try:
            if (event.detail1 and role_of(event.source) in ("popup menu", "menu", "window")
                    and event.source.get_process_id() == self.process.pid):
                self.popups.append(event.source)
        except Exception:
            pass

    def output(self):
        """Everything korvo wrote to standard output and standard error so far."""
        with open(self.output_file, encoding="utf-8", errors="replace") as out:
            return out.read()

    def nodes(self, role=None, name=None):
        """Every node of the tree with the role (and the name), in tree order."""
        _pump_events()
        self.app.clear_cache()
        self.popups = [popup for popup in self.popups if "showing" in states_of(popup)]
        roots = [self.app] + self.popups
        return [node for root in roots for node in walk(root)
                if (role is None or role_of(node) == role)
                and (name is None or name_of(node) == name)]

    def find(self, role, name=None, timeout=TIMEOUT):
        """The first node with the role and name, waiting for it to appear."""
        try:
            return wait_until(lambda: (self.nodes(role, name) or [None])[0], timeout,
                              "a %s named %r" % (role, name))
        except ScreenError as error:
            raise ScreenError("%s; the tree holds %s" % (error, self.describe())) from None

    def describe(self):
        """The tree's roles and names, for a failure's message."""
        return ", ".join("%s %r" % (role_of(node), name_of(node)) for node in self.nodes())

    def window(self):
        """The main window: the application's first top-level node."""
        return wait_until(lambda: (children_of(self.app) or [None])[0], what="the main window")

    def choose(self, entry):
        """Opens the soft-key menu with a tap on its key and taps the entry, opening the group
        that holds it first when it is in one."""
        self.click(self.find("push button", "Menu"))
        self.click(self.menu_entry(entry))

    def menu_entry(self, entry):
        """The menu item named entry of a menu that is open, on the screen: when it is in a
        group of that menu, the group's item is tapped first to open it."""
        node = self.find("menu item", entry)
        if "showing" not in states_of(node):
            # The item's menu hangs below the group's item in the tree.
            group = node.parent.parent if node.parent is not None else None
            if group is not None and role_of(group) == "menu item":
                self.click(self.menu_entry(name_of(group)))
            wait_until(lambda: any("showing" in states_of(found)
                                   for found in self.nodes("menu item", entry)),
                       what="the menu item %r on the screen" % entry)
            node = next(found for found in self.nodes("menu item", entry)
                        if "showing" in states_of(found))
        return node

    def label_text(self):
        """The now-playing label: the first label of the main window."""
        return name_of(self.find("label"))

    def wait_for_label(self, text, timeout=TIMEOUT):
        try:
            return wait_until(lambda: self.label_text() == text, timeout,
                              "the label to read %r" % text)
        except ScreenError as error:
            raise ScreenError("%s; it reads %r" % (error, self.label_text())) from None

    def click(self, node):
        """A left click at the middle of the node, as a finger tap gives it. A Wayland
        compositor takes no input from clients: there the node's own action does it, as a
        screen reader's user does."""
        if self.session.wayland:
            act(node)
            return
        x, y, width, height = extents_of(node)
        _atspi().Registry.generateMouseEvent(x + width // 2, y + height // 2, "b1c")

    def double_click(self, node):
        """A left double click at the middle of the node, as a desktop's mouse gives it."""
        x, y, width, height = extents_of(node)
        _atspi().Registry.generateMouseEvent(x + width // 2, y + height // 2, "b1d")

    def tap(self, role, name):
        """Clicks the node with the role and name, finding it again should it be replaced
        between finding and clicking (a list recreates its entries' nodes as it scrolls)."""
        def try_click():
            self.find(role, name)
            for node in self.nodes(role, name):
                try:
                    self.click(node)
                    return True
                except Exception:
                    continue
            return False
        wait_until(try_click, what="a %s named %r to tap" % (role, name))

    def drag(self, node, dy, steps=30, step_seconds=0.01):
        """A finger put down inside the node and drawn dy pixels up (negative: down) in steps,
        as a touch screen reports it; the steps' pauses give the motion its speed."""
        x, y, width, height = extents_of(node)
        at_x = x + width // 2
        at_y = y + height - 40 if dy > 0 else y + 40
        generate = _atspi().Registry.generateMouseEvent
        generate(at_x, at_y, "abs")
        generate(at_x, at_y, "b1p")
        for step in range(steps):
            time.sleep(step_seconds)
            generate(at_x, at_y - dy * (step + 1) // steps, "abs")
        generate(at_x, at_y - dy, "b1r")

    def showing(self, role):
        """The names of the nodes with the role that are on the screen now, in tree order."""
        return [name_of(node) for node in self.nodes(role) if "showing" in states_of(node)]

    def wait_until_still(self, role, still_seconds=0.3, timeout=TIMEOUT):
        """Waits until the nodes with the role on the screen stay the same, and in the same
        place to the pixel, for a while: a flicked list has come to rest (the end of a flick
        creeps on too slowly to change which entries show). Returns their names."""
        last = [None, time.monotonic()]

        def still():
            shown = [node for node in self.nodes(role) if "showing" in states_of(node)]
            try:
                now = ([name_of(node) for node in shown],
                       [extents_of(node)[:2] for node in shown[:1]])
            except Exception:
                return None
            if now != last[0]:
                last[0], last[1] = now, time.monotonic()
                return None
            return now[0] if time.monotonic() - last[1] >= still_seconds else None
        return wait_until(still, timeout, "the %ss on the screen to come to rest" % role)

    def stop(self):
        if self.listener is not None:
            self.listener.deregister("object:state-changed:showing")
            self.listener = None
        _stop(self.process)
