"""The library browser on the real korvo, at one screen size, in English, German and French:
the menu's entry opens it over the whole screen with every button on it, the artists come
sorted with case and accents aside, every row is a finger tall, a finger's drag scrolls the
list, and an album plays now in three taps after Menu (the entry, the artist, the album's play
control) with the queue before it kept. test_browser_*.py run it at the phone
sizes.

Set KORVO_SCREEN_SHOTS to a folder to keep a screenshot of each language's pages.
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from korvoscreen import (_atspi, extents_of, name_of, role_of, screenshot,  # noqa: E402
                         standard_answers, states_of, wait_until, walk)

# The language's variables, then its soft key, the menu's entry (the dialog's title), and
# Back.
LANGUAGES = [
    ("English", {"LC_ALL": "en_US.UTF-8"}, "Menu", "Library", "Back"),
    ("German", {"LC_ALL": "de_DE.UTF-8"}, "Menü", "Bibliothek", "Zurück"),
    ("French", {"LC_ALL": "fr_FR.UTF-8"}, "Menu", "Bibliothèque", "Retour"),
]

SORTED = ["beta rays", "Beta Trio", "Charlie Fox", "Émile Roux", "Emma Cole"] + \
    ["Filler %02d" % number for number in range(30)] + ["Zebra Crossing"]

ALBUM = ("file: emile/1.ogg\nTitle: Un\nArtist: Émile Roux\nAlbum: Chansons\nDate: 1999\n"
         "Track: 1\nTime: 61\n"
         "file: emile/2.ogg\nTitle: Deux\nArtist: Émile Roux\nAlbum: Chansons\nDate: 1999\n"
         "Track: 2\nTime: 65\nOK\n")

PLAY_NOW = ["command_list_ok_begin", 'addid "emile/1.ogg" "1"', 'addid "emile/2.ogg" "2"',
            "command_list_end", 'playid "41"']


def answers():
    table = standard_answers()
    # In no order, as a server that does not sort sends them.
    scrambled = ["Zebra Crossing", "Émile Roux", "beta rays", "Emma Cole"] + \
        ["Filler %02d" % number for number in reversed(range(30))] + ["Charlie Fox", "Beta Trio"]
    table["list artist"] = "".join("Artist: %s\n" % name for name in scrambled) + "OK\n"
    table['find "artist" "Émile Roux"'] = ALBUM
    table.update({"command_list_ok_begin": "", 'addid "emile/1.ogg" "1"': "",
                  'addid "emile/2.ogg" "2"': "",
                  "command_list_end": "Id: 41\nlist_OK\nId: 42\nlist_OK\nOK\n",
                  'playid "41"': "OK\n"})
    return table


def shot(name, width, height):
    folder = os.environ.get("KORVO_SCREEN_SHOTS")
    if folder:
        os.makedirs(folder, exist_ok=True)
        screenshot().save(os.path.join(folder, "browser-%dx%d-%s.png" % (width, height, name)))


def showing_rows(dialog):
    return [node for node in walk(dialog)
            if role_of(node) == "list item" and "showing" in states_of(node)]


def resting_top_row(dialog):
    """The name of the dialog's topmost row on the screen once the list has come to rest."""
    last = [None, time.monotonic()]

    def still():
        rows = sorted(showing_rows(dialog), key=lambda node: extents_of(node)[1])
        now = (name_of(rows[0]), extents_of(rows[0])[1]) if rows else None
        if now != last[0]:
            last[0], last[1] = now, time.monotonic()
            return None
        return now[0] if now and time.monotonic() - last[1] >= 0.3 else None
    return wait_until(still, what="the list to come to rest")


def check(test, session, width, height):
    for language, env, menu, entry, back in LANGUAGES:
        with test.subTest(language):
            server = session.fake_server(answers(), parallel=True).start()
            test.addCleanup(server.stop)
            korvo = session.korvo(server.port, env=env)
            test.addCleanup(korvo.stop)
            korvo.find("list item", "Song C")

            korvo.click(korvo.find("push button", menu))
            korvo.click(korvo.find("menu item", entry))
            dialog = korvo.find("dialog", entry)
            wait_until(lambda: extents_of(dialog) == (0, 0, width, height),
                       what="the browser to fill the screen")
            korvo.find("list item", "beta rays")
            wait_until(lambda: [name_of(node) for node in korvo.nodes("list item")
                                if name_of(node) in SORTED] == SORTED,
                       what="the artists in their order")
            shot(language + "-artists", width, height)
            # The tabs are check boxes to a screen reader.
            buttons = [node for node in walk(dialog)
                       if role_of(node) in ("push button", "check box")
                       and "showing" in states_of(node)]
            test.assertGreaterEqual(len(buttons), 6, [(role_of(node), name_of(node))
                                                      for node in walk(dialog)])
            for node in buttons + showing_rows(dialog):
                x, y, w, h = extents_of(node)
                test.assertGreaterEqual(x, 0, name_of(node))
                test.assertGreaterEqual(y, 0, name_of(node))
                test.assertLessEqual(x + w, width, name_of(node))
                test.assertGreaterEqual(h, 40, name_of(node))
                if role_of(node) != "list item":
                    test.assertLessEqual(y + h, height, name_of(node))
            test.assertEqual(server.main_commands(), [])

            # A finger's drag scrolls the list.
            rows = korvo.find("list", entry)
            first = resting_top_row(dialog)
            korvo.drag(rows, 120)
            test.assertNotEqual(resting_top_row(dialog), first)
            test.assertEqual(server.main_commands(), [])
            korvo.drag(rows, -2000)
            resting_top_row(dialog)

            # After Menu and the entry: the artist, then the album's play control.
            korvo.tap("list item", "Émile Roux")
            album = korvo.find("list item", "Chansons")
            shot(language + "-albums", width, height)
            x, y, w, h = extents_of(album)
            test.assertGreaterEqual(h, 40)
            _atspi().Registry.generateMouseEvent(x + w - 20, y + h // 2, "b1c")
            wait_until(lambda: 'playid "41"' in server.main_commands(),
                       what="the album to be played")
            test.assertEqual(server.main_commands(), PLAY_NOW)
            test.assertEqual([line for line in server.side_lines() if
                              not line.startswith("albumart")],
                             ["list artist", 'find "artist" "Émile Roux"'])
            test.assertNotIn("addid", korvo.output())

            # Back to the artists; then the album's page with its songs and lengths.
            korvo.tap("push button", back)
            korvo.find("list item", "beta rays")
            korvo.tap("list item", "Émile Roux")
            korvo.tap("list item", "Chansons")
            korvo.find("list item", "1. Un")
            shot(language + "-songs", width, height)
            for node in [node for node in walk(dialog)
                         if role_of(node) == "push button" and "showing" in states_of(node)]:
                x, y, w, h = extents_of(node)
                test.assertLessEqual(x + w, width, name_of(node))
                test.assertLessEqual(y + h, height, name_of(node))
                test.assertGreaterEqual(h, 40, name_of(node))
            korvo.stop()
            server.stop()
