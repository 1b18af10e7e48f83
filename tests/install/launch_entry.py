#!/usr/bin/env python3
"""Starts korvo as a desktop shell would, from its desktop entry's Exec and Path, headless
and in a German locale, and checks that it reads its button icons and its German
translation from the installed data folder.

Usage: launch_entry.py ENTRY [ROOT]

ROOT, when given, is a folder that holds an extracted package: the entry's absolute paths
are taken below it. The program gets a settings file of its own that points at a loopback
port where nothing listens, so it stays disconnected. It is watched with inotify, which
needs no tracing rights: each icon counts once its file has been read. The program is then
ended with SIGTERM and must exit with status 0, its standard output starting with the
controller's first line, untranslated.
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
# The files that must be read, by folder below the data folder.
WANTED = {"pics/korvo/icons": {"media-skip-backward", "media-playback-stop",
                               "media-playback-start", "media-skip-forward"},
          "translations": {"korvo_de.qm"}}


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


# One inotify descriptor that watches the folders below the base; returns it and the folder
# of each watch.
def watch(base, folders):
    libc = ctypes.CDLL(None, use_errno=True)
    fd = libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
    watches = {}
    for folder in folders:
        path = os.path.join(base, folder)
        wd = libc.inotify_add_watch(fd, path.encode(), IN_ACCESS) if fd >= 0 else -1
        if wd < 0:
            fail("cannot watch %s: %s" % (path, os.strerror(ctypes.get_errno())))
        watches[wd] = folder
    return fd, watches


# The files read since the last call, as (folder, name) pairs.
def read_names(fd, watches):
    names = set()
    data = os.read(fd, 65536)
    offset = 0
    while offset < len(data):
        wd, mask, _, length = struct.unpack_from("iIII", data, offset)
        name = data[offset + 16:offset + 16 + length].rstrip(b"\0").decode()
        if mask & IN_ACCESS:
            names.add((watches[wd], name))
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
    wanted = {(sub, name) for sub, names in WANTED.items() for name in names}
    fd, watches = watch(folder, WANTED)

    with tempfile.TemporaryDirectory() as config:
        os.makedirs(os.path.join(config, "Lumeth"))
        with open(os.path.join(config, "Lumeth/korvo.conf"), "w") as settings:
            settings.write("[Host]\nhostname=127.0.0.1\nport=%d\n" % unused_port())
        env = {key: value for key, value in os.environ.items() if not key.startswith("LC_")}
        env.update(XDG_CONFIG_HOME=config, XDG_CACHE_HOME=os.path.join(config, "cache"),
                   QT_QPA_PLATFORM="offscreen", LANG="de_DE.UTF-8", LANGUAGE="de")
        korvo = subprocess.Popen([program], cwd=folder, env=env, stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE)
        read = set()
        deadline = time.monotonic() + 30
        while not wanted <= read and time.monotonic() < deadline:
            if korvo.poll() is not None:
                break
            if select.select([fd], [], [], 0.2)[0]:
                read |= read_names(fd, watches)
        korvo.send_signal(signal.SIGTERM)
        try:
            output, errors = korvo.communicate(timeout=30)
        except subprocess.TimeoutExpired:
            korvo.kill()
            fail("the program did not end on SIGTERM")
    missing = sorted(os.path.join(*pair) for pair in wanted - read)
    if missing or korvo.returncode != 0:
        sys.stderr.write(errors.decode(errors="replace"))
    if missing:
        fail("the program started in %s did not read %s" % (folder, missing))
    if korvo.returncode != 0:
        fail("the program ended with status %d" % korvo.returncode)
    if not output.startswith(b"Connected==0\n"):
        fail("unexpected standard output: %r" % output[:200])
    print("launch_entry: %s read %s in %s" % (program, ", ".join(sorted(os.path.join(*pair) for pair in read)), folder))


if __name__ == "__main__":
    main()
