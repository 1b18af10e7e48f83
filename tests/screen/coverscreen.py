"""The cover on the real korvo, at one screen size: read from build/korvo_fakeserver --covers,
drawn beside the label, and a tap on it opens the full-screen now-playing page, whose
controls work and whose Back returns. test_covers_*.py run it at the phone sizes.

Set KORVO_SCREEN_SHOTS to a folder to keep the screenshots the test reads its pixels from.
"""

import os
import struct
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from korvoscreen import (SizedScreen, _atspi, extents_of, name_of, screenshot,  # noqa: E402
                         standard_answers, states_of, wait_until)

PLAYING_LABEL = 'Song A\nArtist - "Album"'
COLOUR = (200, 40, 40)
TRANSPORT = ("Previous", "Stop", "Pause", "Next")
XK_ESCAPE = 0xff1b


def png(width, height, colour):
    """A PNG file of one colour."""
    row = b"\0" + bytes(colour) * width

    def chunk(kind, data):
        body = kind + data
        return (struct.pack(">I", len(data)) + body +
                struct.pack(">I", zlib.crc32(body) & 0xffffffff))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(row * height)) + chunk(b"IEND", b""))


def text_of(node):
    """What a label says: its text where it offers one, else its name."""
    try:
        return node.queryText().getText(0, -1)
    except NotImplementedError:
        return name_of(node)


def near(pixel, colour, tolerance=24):
    return all(abs(a - b) <= tolerance for a, b in zip(pixel, colour))


class CoverScreen(SizedScreen):
    """A unittest.TestCase mixin; the module sets WIDTH, HEIGHT and its session."""

    def middle(self, picture, node):
        x, y, width, height = extents_of(node)
        return picture.pixel(x + width // 2, y + height // 2)

    def assertInside(self, node, area):
        x, y, width, height = extents_of(node)
        left, top, area_width, area_height = area
        what = "%s %r at %s" % (node.getRoleName(), name_of(node), (x, y, width, height))
        self.assertGreaterEqual(x, left, what)
        self.assertGreaterEqual(y, top, what)
        self.assertLessEqual(x + width, left + area_width, what)
        self.assertLessEqual(y + height, top + area_height, what)

    def start_playing(self, with_cover):
        """The fake server with its covers folder, the song's picture in it or not, and korvo
        connected to it, showing the song."""
        folder = tempfile.mkdtemp(dir=self.session.directory)
        if with_cover:
            with open(os.path.join(folder, "a.ogg"), "wb") as picture:
                picture.write(png(300, 300, COLOUR))
        server = self.session.fake_server(standard_answers(), options=["--covers", folder])
        server.start()
        self.addCleanup(server.stop)
        korvo = self.session.korvo(server.port)
        self.addCleanup(korvo.stop)
        korvo.wait_for_label(PLAYING_LABEL)
        return server, korvo

    def test_the_cover_shows_a_tap_opens_the_page_everything_fits_and_back_returns(self):
        screen = (0, 0, self.WIDTH, self.HEIGHT)
        server, korvo = self.start_playing(with_cover=True)

        # The cover, drawn at the label's trailing edge.
        cover = wait_until(lambda: (self.showing(korvo, "push button", "Cover") or [None])[0],
                           what="the cover beside the label")
        wait_until(lambda: near(self.middle(screenshot(), cover), COLOUR),
                   what="the cover's pixels")
        self.shot("cover")
        label = korvo.find("label")
        self.assertInside(cover, extents_of(label))
        self.assertInside(cover, screen)
        self.assertEqual(korvo.label_text(), PLAYING_LABEL)
        self.assertIn('readpicture "a.ogg" "0"', server.lines())

        main_screen = korvo.describe()

        # A tap opens the page: the cover as large as fits, the song, the time, the bar, the
        # four buttons and Back, all on the screen.
        korvo.click(cover)
        back = wait_until(lambda: (self.showing(korvo, "push button", "Back") or [None])[0],
                          what="the now-playing page")
        for name in TRANSPORT:
            buttons = self.showing(korvo, "push button", name)
            self.assertEqual(len(buttons), 1, name)
            self.assertInside(buttons[0], screen)
        self.assertInside(back, screen)
        self.assertEqual(self.showing(korvo, "push button", "Cover"), [])
        for role in ("label", "progress bar"):
            for node in self.showing(korvo, role):
                self.assertInside(node, screen)
        texts = [text_of(node) for node in self.showing(korvo, "label")]
        for text in ("Song A", "Artist", "Album", "0:10", "3:20"):
            self.assertIn(text, texts)
        page_cover = [node for node in korvo.nodes(name="Cover")
                      if "showing" in states_of(node)]
        self.assertEqual(len(page_cover), 1)
        picture = self.shot("now-playing")
        self.assertTrue(near(self.middle(picture, page_cover[0]), COLOUR))
        # Larger than the small one, and square within its room.
        self.assertGreater(extents_of(page_cover[0])[3], extents_of(cover)[3])

        # Its buttons send what the main screen's send.
        korvo.click(self.showing(korvo, "push button", "Next")[0])
        server.wait_for_line("next")

        # Back returns to the main screen, and so does the back key.
        korvo.click(back)
        wait_until(lambda: not self.showing(korvo, "push button", "Back"),
                   what="the main screen again")
        cover = wait_until(lambda: (self.showing(korvo, "push button", "Cover") or [None])[0],
                           what="the cover again")
        korvo.wait_for_label(PLAYING_LABEL)
        # A screen reader finds the main screen as it was: the page has gone from the tree.
        wait_until(lambda: korvo.describe() == main_screen, what="the main screen's tree")
        korvo.click(cover)
        wait_until(lambda: self.showing(korvo, "push button", "Back"), what="the page again")
        _atspi().Registry.generateKeyboardEvent(XK_ESCAPE, None, _atspi().KEY_SYM)
        wait_until(lambda: not self.showing(korvo, "push button", "Back"),
                   what="the back key to return")
        # Besides the covers' reads on the side connection, Next was all that was sent.
        self.assertEqual([line for line in server.commands()
                          if not line.startswith(("readpicture ", "albumart "))], ["next"])

    def test_a_song_without_a_cover_has_its_page_from_a_tap_on_the_label(self):
        screen = (0, 0, self.WIDTH, self.HEIGHT)
        # A covers folder without the song's picture: the server has none to give.
        server, korvo = self.start_playing(with_cover=False)
        wait_until(lambda: 'readpicture "a.ogg" "0"' in server.lines(),
                   what="the cover to be asked for")
        self.assertEqual(self.showing(korvo, "push button", "Cover"), [])

        label = korvo.find("label")
        x, y, width, height = extents_of(label)
        _atspi().Registry.generateMouseEvent(x + width // 4, y + height // 2, "b1c")
        back = wait_until(lambda: (self.showing(korvo, "push button", "Back") or [None])[0],
                          what="the now-playing page")
        self.assertInside(back, screen)
        for role, name in [("push button", name) for name in TRANSPORT] + [
                ("check box", "Lyrics")]:
            buttons = self.showing(korvo, role, name)
            self.assertEqual(len(buttons), 1, name)
            self.assertInside(buttons[0], screen)
        texts = [text_of(node) for node in self.showing(korvo, "label")]
        for text in ("Song A", "Artist", "Album"):
            self.assertIn(text, texts)
        # A neutral square stands in the cover's room.
        page_cover = [node for node in korvo.nodes(name="Cover") if "showing" in states_of(node)]
        self.assertEqual(len(page_cover), 1)
        picture = self.shot("now-playing-without-cover")
        red, green, blue = self.middle(picture, page_cover[0])[:3]
        self.assertLessEqual(max(red, green, blue) - min(red, green, blue), 12)
        korvo.click(back)
        wait_until(lambda: not self.showing(korvo, "push button", "Back"),
                   what="the main screen again")
