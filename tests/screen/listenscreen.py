"""Listening on this phone, as a person sees it on the real korvo at one screen size: the
menu's checkable entry and the now-playing page's button, in English, German and French,
on the screen and finger-sized. test_listen_*.py run it at the phone sizes.

Set KORVO_SCREEN_SHOTS to a folder to keep screenshots of what the test looked at.
"""

import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from coverscreen import COLOUR, png  # noqa: E402
from korvoscreen import extents_of, screenshot, standard_answers, states_of, wait_until  # noqa: E402

PLAYING_LABEL = 'Song A\nArtist - "Album"'
FINGER = 40

# The locale, then the menu key, the cover, the entry and the page's button, and the notice
# that an empty address gives.
LANGUAGES = [
    ("English", {"LC_ALL": "C.UTF-8", "LANGUAGE": "en"}, "Menu", "Cover", "Listen on this phone",
     "There is no stream address: set it in Options"),
    ("German", {"LC_ALL": "de_DE.UTF-8"}, "Menü", "Cover", "Auf diesem Telefon hören",
     "Es gibt keine Stream-Adresse: Sie lässt sich in den Optionen festlegen"),
    ("French", {"LC_ALL": "fr_FR.UTF-8"}, "Menu", "Pochette", "Écouter sur ce téléphone",
     "Aucune adresse de flux\u00a0: indiquez-la dans les Options"),
]


class ListenScreen:
    """A unittest.TestCase mixin; the module sets WIDTH, HEIGHT and its session."""

    WIDTH = HEIGHT = 0

    @property
    def session(self):
        return sys.modules[type(self).__module__].session

    def shot(self, name):
        folder = os.environ.get("KORVO_SCREEN_SHOTS")
        if folder:
            os.makedirs(folder, exist_ok=True)
            screenshot().save(os.path.join(folder, "%s-%dx%d.png" % (name, self.WIDTH,
                                                                     self.HEIGHT)))

    def showing(self, korvo, role, name=None):
        return [node for node in korvo.nodes(role, name) if "showing" in states_of(node)]

    def assertOnScreenAndFingerSized(self, node, what):
        x, y, width, height = extents_of(node)
        where = "%s at %s" % (what, (x, y, width, height))
        self.assertGreaterEqual(x, 0, where)
        self.assertGreaterEqual(y, 0, where)
        self.assertLessEqual(x + width, self.WIDTH, where)
        self.assertLessEqual(y + height, self.HEIGHT, where)
        self.assertGreaterEqual(height, FINGER, where)

    def test_the_menu_entry_and_the_page_button_turn_listening_on_in_every_language(self):
        folder = tempfile.mkdtemp(dir=self.session.directory)
        with open(os.path.join(folder, "a.ogg"), "wb") as picture:
            picture.write(png(300, 300, COLOUR))
        for language, env, menu, cover_name, entry, notice in LANGUAGES:
            with self.subTest(language):
                server = self.session.fake_server(standard_answers(),
                                                  options=["--covers", folder]).start()
                korvo = self.session.korvo(server.port, env=env)
                try:
                    korvo.wait_for_label(PLAYING_LABEL)
                    korvo.click(korvo.find("push button", menu))
                    item = korvo.menu_entry(entry)
                    self.assertOnScreenAndFingerSized(item, entry)
                    self.assertNotIn("checked", states_of(item))
                    self.shot("listen-menu-%s" % language.lower())
                    korvo.click(item)
                    # Without an address the notice says where to give one.
                    korvo.find("label", notice)

                    # The now-playing page shows the same, checked.
                    cover = wait_until(lambda: (self.showing(korvo, "push button", cover_name)
                                                or [None])[0], what="the cover")
                    korvo.click(cover)
                    button = wait_until(lambda: (self.showing(korvo, "check box", entry)
                                                 or [None])[0], what="the page's button")
                    self.assertOnScreenAndFingerSized(button, entry)
                    wait_until(lambda: "checked" in states_of(button), what="the button checked")
                    self.shot("listen-page-%s" % language.lower())

                    # Off from the page, and the menu follows.
                    korvo.click(button)
                    wait_until(lambda: "checked" not in states_of(button),
                               what="the button unchecked")
                    # Nothing went to the server for it.
                    self.assertEqual([line for line in server.commands()
                                      if not line.startswith(("readpicture ", "albumart "))],
                                     [])
                finally:
                    korvo.stop()
                    server.stop()
