"""The "Server" switcher on the real korvo, at one screen size and in English, German and
French: its place on the soft-key bar, its list and the server form, everything on the screen
and every row at least 40 pixels high, and a switch in two taps. test_servers_*.py run it at
the phone sizes.

Set KORVO_SCREEN_SHOTS to a folder to keep the screenshots.
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from korvoscreen import (SizedScreen, _atspi, extents_of, name_of,  # noqa: E402
                         standard_answers, wait_until)

FINGER = 40
XK_END, XK_BACKSPACE, XK_ESCAPE = 0xff57, 0xff08, 0xff1b


def press(keysym):
    _atspi().Registry.generateKeyboardEvent(keysym, None, _atspi().KEY_SYM)

# The locale, then the texts: the switcher's name, the list's sentence without Avahi, its
# "Add server…", the held press's entries, the form's sentence for a missing name, OK, and
# the label of the name's field.
LANGUAGES = [
    ("en", {"LC_ALL": "C.UTF-8"}, "Server", "No servers found on the network", "Add server…",
     "Edit…", "Remove", "The server needs a name.", "OK", "Name"),
    ("de", {"LC_ALL": "de_DE.UTF-8"}, "Server", "Keine Server im Netzwerk gefunden",
     "Server hinzufügen…", "Bearbeiten…", "Entfernen", "Der Server braucht einen Namen.", "OK",
     "Name"),
    ("fr", {"LC_ALL": "fr_FR.UTF-8"}, "Serveur", "Aucun serveur trouvé sur le réseau",
     "Ajouter un serveur…", "Modifier…", "Supprimer", "Le serveur doit avoir un nom.", "OK",
     "Nom"),
]

KITCHEN_SONG = {"file": "k.ogg", "title": "Kitchen song", "artist": "Cook", "album": "Pots"}


def servers_settings(kitchen_port):
    return ("[Servers]\nsize=2\ncurrent=Study\n1\\name=Study\n2\\name=Kitchen\n"
            "2\\host=127.0.0.1\n2\\port=%d\n2\\password=pw-kitchen\n" % kitchen_port)


class ServerScreen(SizedScreen):
    """A unittest.TestCase mixin; the module sets WIDTH, HEIGHT and its session."""

    def assertOnScreen(self, node, finger=True):
        x, y, width, height = extents_of(node)
        what = "%s %r at %s" % (node.getRoleName(), name_of(node), (x, y, width, height))
        self.assertGreaterEqual(x, 0, what)
        self.assertGreaterEqual(y, 0, what)
        self.assertLessEqual(x + width, self.WIDTH, what)
        self.assertLessEqual(y + height, self.HEIGHT, what)
        if finger:
            self.assertGreaterEqual(height, FINGER, what)

    def hold(self, node):
        """A finger held on the node for a second, as a long press."""
        x, y, width, height = extents_of(node)
        generate = _atspi().Registry.generateMouseEvent
        generate(x + width // 2, y + height // 2, "abs")
        generate(x + width // 2, y + height // 2, "b1p")
        time.sleep(1.0)
        generate(x + width // 2, y + height // 2, "b1r")

    def drag_up(self, node, dy):
        """A finger put down in the middle of the node and drawn dy pixels up in steps."""
        x, y, width, height = extents_of(node)
        x, y = x + width // 2, y + height // 2
        generate = _atspi().Registry.generateMouseEvent
        generate(x, y, "abs")
        generate(x, y, "b1p")
        for step in range(1, 21):
            time.sleep(0.02)
            generate(x, y - dy * step // 20, "abs")
        generate(x, y - dy, "b1r")

    def test_the_switcher_its_list_and_the_form_fit_and_a_switch_takes_two_taps(self):
        for case in LANGUAGES:
            with self.subTest(case[0]):
                self.run_language(*case)

    def run_language(self, language, env, switcher_name, none_found, add, edit, remove,
                     no_name, ok, name_label):
        study = self.session.fake_server(standard_answers()).start()
        self.addCleanup(study.stop)
        kitchen_answers = standard_answers([KITCHEN_SONG])
        kitchen = self.session.fake_server(kitchen_answers).start()
        self.addCleanup(kitchen.stop)
        korvo = self.session.korvo(study.port, env=env, settings=servers_settings(kitchen.port))
        try:
            korvo.find("list item", "Song C")
            switcher = korvo.find("push button", switcher_name)
            menu = [node for node in korvo.nodes("push button")
                    if node is not switcher and extents_of(node)[1] == extents_of(switcher)[1]]
            # On the soft-key bar, beside Menu: the panel's widgets keep their places.
            self.assertEqual(len(menu), 1, korvo.describe())
            self.assertOnScreen(switcher)
            self.assertGreaterEqual(extents_of(switcher)[1], self.HEIGHT - 60)
            for name in ("Song A", "Song B", "Song C"):
                self.assertOnScreen(korvo.find("list item", name), finger=False)
            self.shot("servers-main-%s" % language)

            # The first tap: the list, the current server marked.
            korvo.click(switcher)
            korvo.find("list item", none_found)
            rows = [korvo.find("list item", name) for name in ("Study", "Kitchen", add)]
            rows.append(korvo.find("list item", none_found))
            for row in rows:
                self.assertOnScreen(row)
            self.shot("servers-list-%s" % language)

            # A held press on a saved server: Edit and Remove; the form refuses a missing name.
            self.hold(korvo.find("list item", "Kitchen"))
            korvo.find("menu item", remove)
            korvo.click(korvo.find("menu item", edit))
            korvo.find("text")
            ok_button = korvo.find("push button", ok)
            self.assertOnScreen(ok_button)
            # Name, host, port, cover web port and stream address; the password apart.
            fields = self.showing(korvo, "text")
            self.assertEqual(len(fields), 5)
            self.assertEqual(len(self.showing(korvo, "password text")), 1)
            # The form scrolls above the buttons: the fields in its view are whole, the
            # last comes into it under a finger drawn up.
            in_view = [field for field in fields
                       if extents_of(field)[1] < extents_of(ok_button)[1]]
            self.assertGreaterEqual(len(in_view), 2)
            for field in in_view[:-1] if len(in_view) < 5 else in_view:
                self.assertOnScreen(field)
            if len(in_view) < 5:
                self.drag_up(korvo.find("label", name_label), 120)
                wait_until(lambda: extents_of(fields[-1])[1] + FINGER
                           <= extents_of(ok_button)[1], what="the last field to scroll up")
                self.assertOnScreen(fields[-1])
            # The name emptied: the form says why it stays open, wherever it has scrolled to.
            fields[0].queryEditableText().setTextContents("")
            wait_until(lambda: fields[0].queryText().getText(0, -1) == "",
                       what="the name to be empty")
            korvo.click(ok_button)
            sentence = korvo.find("label", no_name)
            self.assertOnScreen(sentence, finger=False)
            self.shot("servers-form-%s" % language)
            press(XK_ESCAPE)
            wait_until(lambda: not self.showing(korvo, "label", no_name),
                       what="the form to close")

            # The second tap: the kitchen, with its own password, and its song on the label.
            korvo.click(korvo.find("list item", "Kitchen"))
            korvo.wait_for_label('Kitchen song\nCook - "Pots"')
            wait_until(lambda: 'password "pw-kitchen"' in kitchen.lines(),
                       what="the kitchen's password")
            self.assertNotIn('password "pw-kitchen"', study.lines())
            wait_until(lambda: korvo.nodes("list item", "Kitchen song"), what="its queue")
            self.assertEqual(korvo.nodes("list item", "Song A"), [])
            self.assertEqual(name_of(korvo.find("push button", switcher_name)), switcher_name)
            self.shot("servers-switched-%s" % language)
        finally:
            korvo.stop()
            study.stop()
            kitchen.stop()
