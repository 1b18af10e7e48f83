"""korvo on a 240x320 phone screen, by finger: a long notice in English and German keeps the
window and its soft keys on the screen, the label keeps the list in its place, and the
options answer a finger: the volume slider goes where it is tapped, the page scrolls, and
every switch is a finger's target."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from korvoscreen import (_atspi, extents_of, free_port, name_of,  # noqa: E402
                         session_per_module, standard_answers, states_of, wait_until)

WIDTH, HEIGHT = 240, 320
session_per_module(sys.modules[__name__], WIDTH, HEIGHT)

FINGER = 40
PLAYING_LABEL = 'Song A\nArtist - "Album"'
OUTPUTS = ("outputid: 0\noutputname: Speakers\noutputenabled: 1\n"
           "outputid: 1\noutputname: Headphones\noutputenabled: 0\nOK\n")

# The locale, the start of its time-out notice, and the names of the soft key, the notice's
# dialog and its Close button.
LANGUAGES = [
    ("English", {}, "did not answer", "Menu", "Notice", "Close"),
    ("German", {"LC_ALL": "de_DE.UTF-8"}, "hat nicht", "Menü", "Hinweis", "Schließen"),
]


def press(x, y):
    _atspi().Registry.generateMouseEvent(int(x), int(y), "abs")
    _atspi().Registry.generateMouseEvent(int(x), int(y), "b1p")


def release(x, y):
    _atspi().Registry.generateMouseEvent(int(x), int(y), "b1r")


class SmallScreen(unittest.TestCase):
    def start(self, answers, port=None, serve=True, env=None):
        server = session.fake_server(answers, port)
        if serve:
            server.start()
        self.addCleanup(server.stop)
        korvo = session.korvo(server.port, env=env)
        self.addCleanup(korvo.stop)
        return server, korvo

    def assertOnScreen(self, node):
        x, y, width, height = extents_of(node)
        self.assertGreaterEqual(x, 0, name_of(node))
        self.assertGreaterEqual(y, 0, name_of(node))
        self.assertLessEqual(x + width, WIDTH, name_of(node))
        self.assertLessEqual(y + height, HEIGHT, name_of(node))

    def test_a_long_notice_keeps_the_window_and_its_menu_key_on_the_screen(self):
        for language, env, begins, menu_key, title, close in LANGUAGES:
            with self.subTest(language):
                # Every answer comes later than the 1 s time-out.
                answers = standard_answers()
                answers["status"] = "<pause 1500>\n" + answers["status"]
                server, korvo = self.start(answers, env=env)
                try:
                    notice = wait_until(lambda: next(
                        (label for label in korvo.nodes("label")
                         if name_of(label).startswith("127.0.0.1:%d %s" % (server.port, begins))
                         and "showing" in states_of(label)), None),
                        what="the time-out notice")
                    self.assertEqual(extents_of(korvo.window()), (0, 0, WIDTH, HEIGHT))
                    menu = korvo.find("push button", menu_key)
                    playlist = korvo.find("list")
                    for node in (menu, notice, playlist):
                        self.assertOnScreen(node)
                    _, notice_y, _, notice_height = extents_of(notice)
                    _, menu_y, _, menu_height = extents_of(menu)
                    _, list_y, _, list_height = extents_of(playlist)
                    self.assertGreaterEqual(menu_height, FINGER)
                    self.assertLessEqual(list_y + list_height, notice_y)
                    self.assertLessEqual(notice_y + notice_height, menu_y)

                    # The notice is cut; a tap on it shows all of it, on the screen too.
                    korvo.click(notice)
                    dialog = korvo.find("dialog", title)
                    wait_until(lambda: extents_of(dialog) == (0, 0, WIDTH, HEIGHT),
                               what="the notice's dialog to fill the screen")
                    korvo.find("label", name_of(notice))
                    korvo.tap("push button", close)
                    wait_until(lambda: not korvo.nodes("dialog", title),
                               what="the notice's dialog to close")
                    self.assertEqual(extents_of(korvo.window()), (0, 0, WIDTH, HEIGHT))
                finally:
                    korvo.stop()
                    server.stop()

    def test_the_list_stays_in_its_place_when_the_label_gets_a_second_line(self):
        server, korvo = self.start(standard_answers(), port=free_port(), serve=False)
        korvo.wait_for_label("Not connected")
        top = extents_of(korvo.find("list"))[:2]
        label = extents_of(korvo.find("label"))
        server.start()
        korvo.tap("push button", "Retry")
        korvo.wait_for_label(PLAYING_LABEL)
        korvo.find("list item", "Song C")
        # The list's top stays; it only gets taller once the notice has gone.
        self.assertEqual(extents_of(korvo.find("label")), label)
        self.assertEqual(extents_of(korvo.find("list"))[:2], top)

    def open_options(self):
        answers = standard_answers()
        answers["outputs"] = OUTPUTS
        server, korvo = self.start(answers)
        korvo.find("list item", "Song C")
        korvo.choose("Options")
        dialog = korvo.find("dialog", "Options")
        wait_until(lambda: extents_of(dialog) == (0, 0, WIDTH, HEIGHT),
                   what="the options to fill the screen")
        return server, korvo

    def test_a_tap_on_the_volume_slider_sets_the_volume_there_once(self):
        server, korvo = self.open_options()
        x, y, width, height = extents_of(korvo.find("slider", "Volume"))
        at_x, at_y = x + width * 0.8, y + height // 2
        press(at_x, at_y)
        time.sleep(0.1)
        release(at_x, at_y)
        sent = wait_until(lambda: [line for line in server.commands()
                                   if line.startswith("setvol")],
                          what="the volume to be sent")
        self.assertEqual(len(sent), 1, sent)
        volume = int(sent[0].split('"')[1])
        self.assertLessEqual(abs(volume - 80), 5, sent)
        # It says so over the page for a moment.
        overlay = korvo.find("label", "%d%%" % volume)
        self.assertIn("showing", states_of(overlay))
        wait_until(lambda: "showing" not in states_of(overlay), what="the overlay to go")
        self.assertEqual([line for line in server.commands() if line.startswith("setvol")], sent)

    def test_the_options_scroll_by_finger_and_every_switch_is_a_fingers_target(self):
        server, korvo = self.open_options()
        switches = ("Repeat", "Random", "Speakers", "Headphones", "Reconnect automatically")
        for name in switches:
            self.assertGreaterEqual(extents_of(korvo.find("check box", name))[3], FINGER, name)

        # A drag that starts on a switch scrolls the page and toggles nothing.
        x, y, width, height = extents_of(korvo.find("check box", "Random"))
        generate = _atspi().Registry.generateMouseEvent
        generate(x + width // 2, y + height // 2, "abs")
        generate(x + width // 2, y + height // 2, "b1p")
        for step in range(1, 21):
            time.sleep(0.02)
            generate(x + width // 2, y + height // 2 - 4 * step, "abs")
        generate(x + width // 2, y + height // 2 - 80, "b1r")
        wait_until(lambda: extents_of(korvo.find("check box", "Random"))[1] < y - 20,
                   what="the page to scroll")
        time.sleep(0.5)
        self.assertEqual([line for line in server.commands() if line != "outputs"], [])
        # The switch the drag began on is drawn as it is, not held down.
        self.assertNotIn("pressed", states_of(korvo.find("check box", "Random")))

        # A switch further down, which the page held below the screen before, is now on the
        # screen (how far a flick carries depends on how long the page is), and a tap at the
        # end of its row turns it on. The playback modes show the server's state, which this
        # server keeps, so the switch is one of the window's own settings.
        korvo.wait_until_still("check box")
        below = [node for node in korvo.nodes("check box")
                 if name_of(node) not in ("Repeat", "Random", "Consume", "Single", "Speakers",
                                          "Headphones")]

        def fully_shown(node):
            x, y, width, height = extents_of(node)
            return 0 <= x and x + width <= WIDTH and 0 <= y and y + height <= HEIGHT - FINGER
        shown = [node for node in below if fully_shown(node)
                 and "checked" not in states_of(node)]
        self.assertTrue(shown, [(name_of(node), extents_of(node)) for node in below])
        switch = shown[0]
        self.assertOnScreen(switch)
        x, y, width, height = extents_of(switch)
        generate(x + width - 4, y + height - 4, "abs")
        generate(x + width - 4, y + height - 4, "b1c")
        wait_until(lambda: "checked" in states_of(switch), what="the switch to turn on")


if __name__ == "__main__":
    unittest.main()
