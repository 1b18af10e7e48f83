"""The library on a 240x320 phone screen, used through the accessibility tree: Search and
Playlists open from the menu with every button on the screen, a search typed into the field
and a tap on a song found go to the server as they should, and an album is queued in three
taps of the collection dialog."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from korvoscreen import (_atspi, extents_of, name_of, role_of, session_per_module,  # noqa: E402
                         standard_answers, states_of, wait_until, walk)

WIDTH, HEIGHT = 240, 320
session_per_module(sys.modules[__name__], WIDTH, HEIGHT)

# The platform turns a press held this long into a right-button press.
HOLD_SECONDS = 0.7

FOUND = ("file: x/blue/1.ogg\nTitle: Blue Moon\nArtist: Artist X\nAlbum: Blue\n"
         "file: x/blue/2.ogg\nTitle: Moonlight\nArtist: Artist X\nAlbum: Blue\nOK\n")


def hold(node, seconds=HOLD_SECONDS + 0.5):
    """A finger pressed on the middle of the node for a while, then lifted."""
    x, y, width, height = extents_of(node)
    registry = _atspi().Registry
    registry.generateMouseEvent(x + width // 2, y + height // 2, "b1p")
    time.sleep(seconds)
    registry.generateMouseEvent(x + width // 2, y + height // 2, "b1r")


def type_text(text):
    """Each character as a key press and release, as a phone's keyboard sends them."""
    pyatspi = _atspi()
    for character in text:
        code = ord(character)
        # Latin-1 characters are their own key symbols; others are 0x01000000 + the code.
        keysym = code if code < 0x100 else 0x01000000 + code
        pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)


class Library(unittest.TestCase):
    def start(self, answers):
        server = session.fake_server(answers, parallel=True).start()
        self.addCleanup(server.stop)
        korvo = session.korvo(server.port)
        self.addCleanup(korvo.stop)
        korvo.find("list item", "Song C")
        return server, korvo

    def open_dialog(self, korvo, entry, title):
        korvo.choose(entry)
        dialog = korvo.find("dialog", title)
        wait_until(lambda: extents_of(dialog) == (0, 0, WIDTH, HEIGHT),
                   what="the %s dialog to fill the screen" % title)
        return dialog

    def assert_buttons_on_screen(self, dialog, names):
        """Every button of the dialog lies within the screen, those named among them."""
        buttons = [node for node in walk(dialog)
                   if role_of(node) == "push button" and "showing" in states_of(node)]
        self.assertTrue(set(names) <= {name_of(button) for button in buttons},
                        [name_of(button) for button in buttons])
        for button in buttons:
            x, y, width, height = extents_of(button)
            self.assertGreaterEqual(x, 0, name_of(button))
            self.assertGreaterEqual(y, 0, name_of(button))
            self.assertLessEqual(x + width, WIDTH, name_of(button))
            self.assertLessEqual(y + height, HEIGHT, name_of(button))
            self.assertGreaterEqual(height, 40, name_of(button))

    def test_a_search_typed_into_the_field_and_a_tap_on_a_song_found(self):
        answers = standard_answers()
        answers['search any "moon"'] = FOUND
        server, korvo = self.start(answers)
        began = time.monotonic()
        dialog = self.open_dialog(korvo, "Search", "Search")
        self.assert_buttons_on_screen(dialog, ["Add all", "Close"])
        # The field has the focus as the dialog opens; the pause after typing searches.
        wait_until(lambda: "focused" in states_of(korvo.find("text", "Search for")),
                   what="the search field to take the focus")
        type_text("moon")
        korvo.find("list item", "Moonlight")
        searches = [line for line in server.lines() if line.startswith("search")]
        self.assertEqual(searches, ['search any "moon"'])
        self.assertEqual(server.main_commands(), [])
        korvo.find("label", "2 songs found")

        korvo.tap("list item", "Moonlight")
        wait_until(lambda: server.main_commands(), what="the add on the main connection")
        used = time.monotonic() - began
        self.assertEqual(server.main_commands(), ['add "x/blue/2.ogg"'])
        # Only reads on the side connection, and nothing that changes the queue.
        self.assertTrue(all(line.startswith("search") for line in server.side_lines()),
                        server.side_lines())
        korvo.find("label", 'Added "Moonlight"')
        self.assertNotIn("add", korvo.output())
        sys.stderr.write("found and queued by search in %.1f s of use\n" % used)

        korvo.tap("push button", "Close")
        wait_until(lambda: "showing" not in states_of(dialog), what="the dialog to close")

    def test_the_stored_playlists_with_their_confirms_and_the_name_dialog(self):
        answers = standard_answers()
        answers["listplaylists"] = ("playlist: road trip\nLast-Modified: 2024-01-01T00:00:00Z\n"
                                    "OK\n")
        answers['listplaylist "road trip"'] = "file: a.ogg\nfile: b.ogg\nOK\n"
        # Replacing the queue is one command list, answered at its end: the playlist is
        # loaded first, then the three songs before it go, and the first new one plays.
        answers.update({"command_list_begin": "", 'load "road trip"': "", 'delete "0:3"': "",
                        'play "0"': "", "command_list_end": "OK\n"})
        server, korvo = self.start(answers)
        dialog = self.open_dialog(korvo, "Playlists", "Stored playlists")
        korvo.find("list item", "road trip")
        self.assert_buttons_on_screen(dialog, ["Save queue…", "Close"])
        playlists = korvo.find("list", "Stored playlists")
        still = extents_of(playlists), extents_of(korvo.find("list item", "road trip"))
        self.assertEqual(server.side_lines(), ["listplaylists", 'listplaylist "road trip"'])

        # A tap offers the two loads; replacing the queue asks first.
        korvo.tap("list item", "road trip")
        korvo.tap("menu item", "Replace queue")
        confirm = korvo.find("dialog", "Replace queue")
        self.assert_buttons_on_screen(confirm, ["Replace", "Cancel"])
        korvo.tap("push button", "Replace")
        server.wait_for_line("command_list_end")
        self.assertEqual(server.main_commands(),
                         ["command_list_begin", 'load "road trip"', 'delete "0:3"', 'play "0"',
                          "command_list_end"])
        # The message that says what was done comes and goes above the list, which stays where
        # the finger left it.
        korvo.find("label", "The queue now holds the playlist road trip")
        self.assertEqual((extents_of(playlists), extents_of(korvo.find("list item", "road trip"))),
                         still)
        wait_until(lambda: not korvo.nodes("label", "The queue now holds the playlist road trip"),
                   what="the message to go")
        self.assertEqual((extents_of(playlists), extents_of(korvo.find("list item", "road trip"))),
                         still)

        # Save queue asks a name; one not in use is saved at once.
        korvo.tap("push button", "Save queue…")
        naming = korvo.find("dialog", "Save queue")
        self.assert_buttons_on_screen(naming, ["OK", "Cancel"])
        wait_until(lambda: "focused" in states_of(korvo.find("text", "Name of the playlist:")),
                   what="the name field to take the focus")
        type_text("Evening")
        korvo.tap("push button", "OK")
        server.wait_for_line('save "Evening"')
        self.assertEqual(server.main_commands()[5:], ['save "Evening"'])

    def test_an_album_is_queued_in_three_taps_of_the_collection(self):
        answers = standard_answers()
        answers["list artist"] = "Artist: Artist X\nArtist: Artist Y\nOK\n"
        answers['list album "Artist X"'] = "Album: Blue\nAlbum: Red\nOK\n"
        server, korvo = self.start(answers)
        korvo.choose("Collection")
        dialog = korvo.find("dialog", "MPD collection")
        self.assertEqual(extents_of(dialog), (0, 0, WIDTH, HEIGHT))

        korvo.tap("list item", "Artist X")                     # one
        hold(korvo.find("list item", "Blue"))                  # two
        korvo.tap("menu item", "Add all")                      # three
        server.wait_for_line('findadd "artist" "Artist X" "album" "Blue"')
        self.assertEqual(server.main_commands(),
                         ["list artist", 'list album "Artist X"',
                          'findadd "artist" "Artist X" "album" "Blue"'])
        # The albums stay listed, for the next one.
        korvo.find("list item", "Red")


if __name__ == "__main__":
    unittest.main()
