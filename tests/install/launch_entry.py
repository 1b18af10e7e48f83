#!/usr/bin/env python3
"""Starts korvo as a desktop shell would, from its desktop entry's Exec and Path, headless,
and checks that it reads its button icons from the installed data folder.

Usage: launch_entry.py ENTRY [ROOT]

ROOT, when given, is a folder that holds an extracted package: the entry's absolute paths
are taken below it. The program gets a settings file of its own that points at a loopback
port where nothing listens, so it stays disconnected. It is watched with inotify, which
needs no tracing rights: each icon counts once its file has been read. The program is then
ended with SIGTERM and must exit with status 0, its standard output starting with the
controller's first line.
"""
import ctypes
import os
import select
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time

IN_ACCESS = 0x001
BUTTON_ICONS = {"media-skip-backward", "media-playback-stop", "media-playback-start",
                "media-skip-forward"}


def fail(message):
    print("launch_entry: " + message, file=sys.stderr)
    sys.exit(1)


def entry_keys(path):
    keys = {}
    group = None
    with open(path, encoding="utf-8") as entry:
        for line in entry:
            line = line.rstrip("\n")
            if line.startswith("["):
                group = line
            elif group == "[Desktop Entry]" and "=" in line:
                key, value = line.split("=", 1)
                keys[key] = value
    return keys


def unused_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def watch(folder):
    libc = ctypes.CDLL(None, use_errno=True)
    fd = libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
    if fd < 0 or libc.inotify_add_watch(fd, folder.encode(), IN_ACCESS) < 0:
        fail("cannot watch %s: %s" % (folder, os.strerror(ctypes.get_errno())))
    return fd


def read_names(fd):
    names = set()
    data = os.read(fd, 65536)
    offset = 0
    while offset < len(data):
        _, mask, _, length = struct.unpack_from("iIII", data, offset)
        name = data[offset + 16:offset + 16 + length].rstrip(b"\0").decode()
        if mask & IN_ACCESS:
            names.add(name)
        offset += 16 + length
    return names


def main():
    if len(sys.argv) not in (2, 3):
        fail("usage: launch_entry.py ENTRY [ROOT]")
    root = sys.argv[2] if len(sys.argv) == 3 else ""
    keys = entry_keys(sys.argv[1])
    for key in ("Exec", "Path"):
        if not keys.get(key, "").startswith("/"):
            fail("the entry's %s is not an absolute path: %r" % (key, keys.get(key)))
    program = root + keys["Exec"].split()[0]
    folder = root + keys["Path"]
    icons = os.path.join(folder, "pics/korvo/icons")
    fd = watch(icons)

    with tempfile.TemporaryDirectory() as config:
        os.makedirs(os.path.join(config, "Lumeth"))
        with open(os.path.join(config, "Lumeth/korvo.conf"), "w") as settings:
            settings.write("[Host]\nhostname=127.0.0.1\nport=%d\n" % unused_port())
        env = dict(os.environ, XDG_CONFIG_HOME=config, QT_QPA_PLATFORM="offscreen")
        korvo = subprocess.Popen([program], cwd=folder, env=env, stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE)
        read = set()
        deadline = time.monotonic() + 30
        while not BUTTON_ICONS <= read and time.monotonic() < deadline:
            if korvo.poll() is not None:
                break
            if select.select([fd], [], [], 0.2)[0]:
                read |= read_names(fd)
        korvo.send_signal(signal.SIGTERM)
        try:
            output, errors = korvo.communicate(timeout=30)
        except subprocess.TimeoutExpired:
            korvo.kill()
            fail("the program did not end on SIGTERM")
    missing = sorted(BUTTON_ICONS - read)
    if missing or korvo.returncode != 0:
        sys.stderr.write(errors.decode(errors="replace"))
    if missing:
        fail("the program started from %s did not read the icons %s" % (folder, missing))
    if korvo.returncode != 0:
        fail("the program ended with status %d" % korvo.returncode)
    if not output.startswith(b"Connected==0\n"):
        fail("unexpected standard output: %r" % output[:200])
    print("launch_entry: %s read %s from %s" % (program, sorted(read), icons))


if __name__ == "__main__":
    main()
