#!/usr/bin/env python3
"""Standard output is the same, byte for byte, in a German locale as in the C locale.

Usage: check_stdout.py KORVO_BINARY

The German locale is compiled into a scratch folder (localedef, LOCPATH), so that the C
library really speaks German there: its text for a refused connection, which the error
report quotes, is then German unless the program keeps it in English. The program runs
headless once per locale in each case below, until it has reported its error and
disconnected, and is then ended with SIGTERM.
"""
import os
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

STATUS = (b"volume: 50\nrepeat: 0\nrandom: 0\nplaylist: 1\nplaylistlength: 1\nxfade: 0\n"
          b"state: play\nsong: 0\ntime: 10:200\nOK\n")
SONG = b"file: a.mp3\nTitle: Song A\nArtist: Artist\nAlbum: Album\nTime: 200\nPos: 0\nId: 10\n"


def fail(message):
    print("check_stdout: " + message, file=sys.stderr)
    sys.exit(1)


class Server:
    """A loopback MPD server for one scripted behaviour per connection: "ack" refuses every
    command, "close" answers the first status and closes the connection at the second."""

    def __init__(self, behaviour):
        self.behaviour = behaviour
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(4)
        self.port = self.listener.getsockname()[1]
        threading.Thread(target=self.serve, daemon=True).start()

    def serve(self):
        while True:
            try:
                peer, _ = self.listener.accept()
            except OSError:
                return
            threading.Thread(target=self.talk, args=(peer,), daemon=True).start()

    def talk(self, peer):
        with peer:
            peer.sendall(b"OK MPD 0.23.5\n")
            reader = peer.makefile("rb")
            statuses = 0
            for line in reader:
                command = line.rstrip(b"\n")
                if self.behaviour == "ack":
                    peer.sendall(b"ACK [4@0] {%s} you have no permission for \"%s\"\n" %
                                 (command.split(b" ")[0], command.split(b" ")[0]))
                elif command == b"status":
                    statuses += 1
                    if statuses == 2:
                        return
                    peer.sendall(STATUS)
                elif command == b"currentsong":
                    peer.sendall(SONG + b"OK\n")
                elif command.startswith(b"playlistinfo"):
                    peer.sendall(SONG + b"OK\n")
                else:
                    peer.sendall(b"OK\n")

    def close(self):
        self.listener.close()


def unused_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def run(binary, port, env):
    with tempfile.TemporaryDirectory() as config:
        os.makedirs(os.path.join(config, "Lumeth"))
        with open(os.path.join(config, "Lumeth/korvo.conf"), "w") as settings:
            settings.write("[Host]\nhostname=127.0.0.1\nport=%d\n" % port)
        env = dict(env, XDG_CONFIG_HOME=config, XDG_CACHE_HOME=os.path.join(config, "cache"),
                   QT_QPA_PLATFORM="offscreen")
        korvo = subprocess.Popen([binary], env=env, stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL)
        output = b""
        deadline = time.monotonic() + 30
        # The first line is the window's; the second "Connected==0" follows the error.
        while output.count(b"Connected==0\n") < 2 and time.monotonic() < deadline:
            chunk = os.read(korvo.stdout.fileno(), 4096)
            if not chunk:
                break
            output += chunk
        korvo.send_signal(signal.SIGTERM)
        rest, _ = korvo.communicate(timeout=30)
        return output + rest


def main():
    binary = os.path.abspath(sys.argv[1])
    base = {key: value for key, value in os.environ.items()
            if not key.startswith("LC_") and key not in ("LANG", "LANGUAGE", "LOCPATH")}
    with tempfile.TemporaryDirectory() as locales:
        made = subprocess.run(["localedef", "-i", "de_DE", "-f", "UTF-8",
                               os.path.join(locales, "de_DE.UTF-8")],
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        if made.returncode not in (0, 1) or not os.path.isdir(os.path.join(locales, "de_DE.UTF-8")):
            fail("localedef cannot make de_DE.UTF-8 (the locales package is missing?): " +
                 made.stderr.decode(errors="replace"))
        german = dict(base, LANG="de_DE.UTF-8", LANGUAGE="de", LOCPATH=locales)
        plain = dict(base, LC_ALL="C")
        probe = subprocess.run([sys.executable, "-c", "import locale, os\n"
                                "locale.setlocale(locale.LC_ALL, '')\n"
                                "print(os.strerror(111))"],
                               env=german, capture_output=True, text=True)
        if probe.returncode != 0 or probe.stdout.strip() == "Connection refused":
            fail("the C library does not speak German in the scratch locale (libc-l10n "
                 "missing?): %r" % (probe.stdout + probe.stderr))

        cases = [("a refused connection", None, b"Connection refused"),
                 ("a server that refuses every command", "ack", b"you have no permission"),
                 ("a server that closes the connection", "close", b"Connected==1\n")]
        for name, behaviour, evidence in cases:
            server = Server(behaviour) if behaviour else None
            port = server.port if server else unused_port()
            try:
                expected = run(binary, port, plain)
                got = run(binary, port, german)
            finally:
                if server:
                    server.close()
            if evidence not in expected:
                fail("%s: the C locale's output lacks %r:\n%s" % (name, evidence, expected.decode()))
            if got != expected:
                fail("%s: standard output differs in German.\nC locale:\n%s\nGerman:\n%s" %
                     (name, expected.decode(errors="replace"), got.decode(errors="replace")))
            print("check_stdout: %s: %d bytes, the same in both locales" % (name, len(expected)))


if __name__ == "__main__":
    main()
