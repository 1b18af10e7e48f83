"""korvo on a 480x800 phone screen without a window manager, read as a screen reader reads it."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from korvoscreen import (extents_of, free_port, is_enabled, session_per_module,  # noqa: E402
                         standard_answers, three_songs, wait_until)

WIDTH, HEIGHT = 480, 800
session_per_module(sys.modules[__name__], WIDTH, HEIGHT)


PLAYING_LABEL = 'Song A\nArtist - "Album"'
TRANSPORT = ("Previous", "Stop", "Play", "Pause", "Next")


class Phone(unittest.TestCase):
    def start(self, answers, port=None, serve=True):
        server = session.fake_server(answers, port)
        if serve:
            server.start()
        self.addCleanup(server.stop)
        korvo = session.korvo(server.port)
        self.addCleanup(korvo.stop)
        return server, korvo

    def transport(self, korvo):
        """The panel's four buttons, left to right, as (name, enabled) pairs."""
        buttons = [b for b in korvo.nodes("push button") if b.name in TRANSPORT]
        return [(b.name, is_enabled(b)) for b in buttons]

    def assertInside(self, node, area):
        x, y, width, height = extents_of(node)
        left, top, area_width, area_height = area
        self.assertGreaterEqual(x, left, node.name)
        self.assertGreaterEqual(y, top, node.name)
        self.assertLessEqual(x + width, left + area_width, node.name)
        self.assertLessEqual(y + height, top + area_height, node.name)

    def test_the_label_reads_not_connected_until_a_connect_from_the_menu_reaches_the_server(self):
        server, korvo = self.start(standard_answers(), port=free_port(), serve=False)
        korvo.wait_for_label("Not connected")
        self.assertEqual(self.transport(korvo), [("Previous", False), ("Stop", False),
                                                 ("Play", False), ("Next", False)])

        server.start()
        korvo.choose("Connect")
        korvo.wait_for_label(PLAYING_LABEL)
        self.assertEqual(server.lines()[:3], ["status", "currentsong", "playlistinfo \"-1\""])
        # The play button offers what a press does: the server plays, so it reads Pause.
        wait_until(lambda: self.transport(korvo) == [("Previous", True), ("Stop", True),
                                                     ("Pause", True), ("Next", True)],
                   what="the buttons of a playing server")
        self.assertEqual(korvo.find("list", "Playlist").childCount, 3)

    def test_a_stopped_server_leaves_only_the_stop_button_disabled_and_offers_play(self):
        server, korvo = self.start(standard_answers(state="stop"))
        korvo.find("list item", "Song C")
        self.assertEqual(self.transport(korvo), [("Previous", True), ("Stop", False),
                                                 ("Play", True), ("Next", True)])
        # Playing again renames the button at the next tick.
        server.set_answers(standard_answers(state="play"))
        wait_until(lambda: self.transport(korvo)[2] == ("Pause", True), what="Pause")
        self.assertTrue(self.transport(korvo)[1][1])

    def test_a_single_tap_on_the_third_entry_plays_it(self):
        server, korvo = self.start(standard_answers())
        korvo.tap("list item", "Song C")
        server.wait_for_line('play "2"')
        self.assertEqual(server.commands(), ['play "2"'])

    def test_the_window_fills_the_screen_without_a_window_manager(self):
        server, korvo = self.start(standard_answers())
        korvo.find("list item", "Song C")
        self.assertEqual(extents_of(korvo.window()), (0, 0, WIDTH, HEIGHT))
        for button in korvo.nodes("push button"):
            self.assertInside(button, (0, 0, WIDTH, HEIGHT))

    def test_a_300_character_title_neither_widens_the_window_nor_pushes_a_button_off(self):
        songs = three_songs()
        songs[0].update(title="T" * 300, artist="A" * 300, album="B" * 300)
        server, korvo = self.start(standard_answers(songs))
        # A screen reader still reads the whole text; only what is drawn is cut.
        korvo.wait_for_label("T" * 300 + "\n" + "A" * 300 + ' - "' + "B" * 300 + '"')
        self.assertEqual(extents_of(korvo.window()), (0, 0, WIDTH, HEIGHT))
        for node in self.transport_nodes(korvo) + [korvo.find("label")]:
            self.assertInside(node, (0, 0, WIDTH, HEIGHT))

        # A short title after it leaves the window as it was.
        server.set_answers(standard_answers())
        korvo.wait_for_label(PLAYING_LABEL)
        self.assertEqual(extents_of(korvo.window()), (0, 0, WIDTH, HEIGHT))

    def transport_nodes(self, korvo):
        return [b for b in korvo.nodes("push button") if b.name in TRANSPORT]

    def test_a_finger_drag_scrolls_the_playlist_and_plays_nothing(self):
        songs = [{"file": "s%d.ogg" % i, "title": "Song %d" % i} for i in range(60)]
        server, korvo = self.start(standard_answers(songs))
        korvo.find("list item", "Song 59")
        self.assertEqual(korvo.showing("list item")[0], "Song 0")

        korvo.drag(korvo.find("list", "Playlist"), 360)
        wait_until(lambda: korvo.showing("list item")[:1] not in (["Song 0"], ["Song 1"]),
                   what="the playlist to scroll")
        shown = korvo.wait_until_still("list item")
        # A tap after the drag plays its entry; had the drag activated one, its play would
        # have come first.
        entry = shown[3]
        korvo.tap("list item", entry)
        row = int(entry.split()[1])
        server.wait_for_line('play "%d"' % row)
        self.assertEqual(server.commands(), ['play "%d"' % row])

    def test_the_collection_dialog_fills_the_screen_and_a_tap_opens_an_artist(self):
        answers = standard_answers()
        answers["list artist"] = "Artist: Björk\nArtist: Nico\nOK\n"
        answers["list album \"Björk\""] = "Album: Post\nOK\n"
        server, korvo = self.start(answers)
        korvo.find("list item", "Song C")
        korvo.choose("Collection")
        dialog = korvo.find("dialog", "MPD collection")
        self.assertEqual(extents_of(dialog), (0, 0, WIDTH, HEIGHT))
        korvo.tap("list item", "Björk")
        korvo.find("list item", "Post")
        self.assertEqual(server.commands(), ["list artist", 'list album "Björk"'])

    def test_the_host_dialog_fills_the_screen_and_cancel_closes_it(self):
        server, korvo = self.start(standard_answers())
        korvo.find("list item", "Song C")
        korvo.choose("Set MPD host")
        dialog = korvo.find("dialog", "MPD host")
        wait_until(lambda: extents_of(dialog) == (0, 0, WIDTH, HEIGHT),
                   what="the host dialog to fill the screen")
        korvo.tap("push button", "Cancel")
        wait_until(lambda: not korvo.nodes("dialog", "MPD host"), what="the dialog to close")
        self.assertEqual(extents_of(korvo.window()), (0, 0, WIDTH, HEIGHT))

    def test_a_double_click_does_what_one_tap_does(self):
        answers = standard_answers()
        answers["list artist"] = "Artist: Björk\nArtist: Nico\nOK\n"
        answers["list album \"Björk\""] = "Album: Post\nAlbum: Debut\nOK\n"
        server, korvo = self.start(answers)
        # In the playlist: one play, then a tap plays another entry.
        korvo.double_click(korvo.find("list item", "Song C"))
        server.wait_for_line('play "2"')
        korvo.tap("list item", "Song A")
        server.wait_for_line('play "0"')
        self.assertEqual(server.commands(), ['play "2"', 'play "0"'])

        # In the collection the first click replaces the list; the second one must not
        # activate the entry that took the artist's place (the way up).
        korvo.choose("Collection")
        korvo.double_click(korvo.find("list item", "Björk"))
        korvo.find("list item", "Post")
        korvo.tap("list item", "Debut")
        server.wait_for_line('find artist "Björk" album "Debut"')
        self.assertEqual(server.commands()[2:], ["list artist", 'list album "Björk"',
                                                 'find artist "Björk" album "Debut"'])


if __name__ == "__main__":
    unittest.main()
