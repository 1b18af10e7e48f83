"""korvo under a real Wayland compositor, as phone shells are: Debian's weston, headless,
with Qt's Wayland platform plugin. The main window, its menu and a group of it, a dialog,
the now-playing page and the media player on the session bus work as under X. A compositor
takes no input from its clients, so the controls are used through their accessible actions,
as a screen reader's user uses them (korvoscreen.act)."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from coverscreen import png  # noqa: E402
from korvoscreen import (session_per_module, standard_answers, states_of,  # noqa: E402
                         wait_until)

session_per_module(sys.modules[__name__], 480, 800, wayland=True)

PLAYING_LABEL = 'Song A\nArtist - "Album"'
MPRIS_NAME = "org.mpris.MediaPlayer2.korvo"
MPRIS_PATH = "/org/mpris/MediaPlayer2"
PLAYER = "org.mpris.MediaPlayer2.Player"


def media_player():
    """korvo's media player on the session bus, as a lock screen or playerctl finds it."""
    from gi.repository import Gio
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    return Gio.DBusProxy.new_sync(bus, Gio.DBusProxyFlags.NONE, None, MPRIS_NAME, MPRIS_PATH,
                                  PLAYER, None)


def player_property(name):
    from gi.repository import Gio, GLib
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    try:
        reply = bus.call_sync(MPRIS_NAME, MPRIS_PATH, "org.freedesktop.DBus.Properties", "Get",
                              GLib.Variant("(ss)", (PLAYER, name)), None,
                              Gio.DBusCallFlags.NONE, 5000, None)
    except GLib.Error:
        return None
    return reply.unpack()[0]


class Wayland(unittest.TestCase):
    def start(self):
        folder = tempfile.mkdtemp(dir=session.directory)
        with open(os.path.join(folder, "a.ogg"), "wb") as picture:
            picture.write(png(300, 300, (200, 40, 40)))
        server = session.fake_server(standard_answers(), options=["--covers", folder]).start()
        self.addCleanup(server.stop)
        korvo = session.korvo(server.port)
        self.addCleanup(korvo.stop)
        return server, korvo

    def shown(self, korvo, role, name):
        return [node for node in korvo.nodes(role, name) if "showing" in states_of(node)]

    def test_the_window_menu_dialog_page_and_media_player_work_under_wayland(self):
        server, korvo = self.start()
        self.assertEqual(session.env.get("DISPLAY"), None)

        # The main window: the song, its controls and the playlist.
        korvo.wait_for_label(PLAYING_LABEL)
        for name in ("Previous", "Stop", "Pause", "Next"):
            korvo.find("push button", name)
        korvo.find("list item", "Song C")
        korvo.click(korvo.find("push button", "Next"))
        server.wait_for_line("next")

        # The menu, a group of it, and a dialog from it, which Cancel closes.
        korvo.click(korvo.find("push button", "Menu"))
        wait_until(lambda: self.shown(korvo, "menu item", "Exit"), what="the menu")
        korvo.click(korvo.menu_entry("Options"))
        korvo.find("dialog", "Options")
        korvo.find("check box", "Repeat")
        korvo.click(korvo.find("push button", "Cancel"))
        wait_until(lambda: not korvo.nodes("dialog", "Options"), what="the dialog to close")

        # The now-playing page, from the cover, and back.
        cover = wait_until(lambda: (self.shown(korvo, "push button", "Cover") or [None])[0],
                           what="the cover")
        korvo.click(cover)
        back = wait_until(lambda: (self.shown(korvo, "push button", "Back") or [None])[0],
                          what="the now-playing page")
        korvo.click(back)
        wait_until(lambda: not self.shown(korvo, "push button", "Back"),
                   what="the main screen again")

        # The media player: the song, the state, and a pause from outside.
        wait_until(lambda: player_property("PlaybackStatus") == "Playing",
                   what="the media player to say Playing")
        metadata = player_property("Metadata")
        self.assertEqual(metadata.get("xesam:title"), "Song A")
        media_player().call_sync("PlayPause", None, 0, 5000, None)
        wait_until(lambda: any(line.startswith("pause") for line in server.commands()),
                   what="the media player's pause on the wire")
        # Besides the cover's read and the open dialog's reads of the outputs, the Next and
        # the pause were all that was sent.
        self.assertEqual([line for line in server.commands()
                          if not line.startswith(("readpicture ", "albumart ", "outputs"))],
                         ["next", "pause \"1\""])
        self.assertNotIn("Wayland connection broke", korvo.output())


if __name__ == "__main__":
    unittest.main()
