"""korvo on a 240x320 phone screen, told what happened: a server that needs a password says
so and leads to the password, without trying again by itself; a volume key shows the volume
it asked for over the window; and a volume key that the server refuses keeps the
connection."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from korvoscreen import (_atspi, extents_of, name_of, session_per_module,  # noqa: E402
                         standard_answers, states_of, wait_until)

WIDTH, HEIGHT = 240, 320
session_per_module(sys.modules[__name__], WIDTH, HEIGHT)

PLAYING_LABEL = 'Song A\nArtist - "Album"'
NO_PERMISSION = 'ACK [4@0] {status} you don\'t have permission for "status"'
PLUS = 0x2b


def press_key(keysym):
    pyatspi = _atspi()
    pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)


class Feedback(unittest.TestCase):
    def start(self, answers, settings=""):
        server = session.fake_server(answers).start()
        self.addCleanup(server.stop)
        korvo = session.korvo(server.port, settings=settings)
        self.addCleanup(korvo.stop)
        return server, korvo

    def showing(self, korvo, role, name=None):
        return [node for node in korvo.nodes(role, name) if "showing" in states_of(node)]

    def test_a_server_that_needs_a_password_says_so_and_is_not_tried_again(self):
        answers = standard_answers()
        answers["status"] = NO_PERMISSION
        server, korvo = self.start(answers, settings="[Connection]\nreconnect=true\n")
        notice = "127.0.0.1:%d needs a password: you don't have permission for \"status\"" % (
            server.port)
        wait_until(lambda: self.showing(korvo, "label", notice),
                   what="the notice that names the password")
        korvo.wait_for_label("Not connected")
        retry = self.showing(korvo, "push button", "Retry")
        password = self.showing(korvo, "push button", "Password")
        self.assertEqual((len(retry), len(password)), (1, 1))
        for button in retry + password:
            _, y, _, height = extents_of(button)
            self.assertGreaterEqual(height, 40)
            self.assertLessEqual(y + height, extents_of(korvo.find("push button", "Menu"))[1])
        # Retrying would have made two more connections by now, after waits of 1 and 2 s.
        # Nothing is waited for: this is the time in which nothing may happen.
        time.sleep(3.5)
        self.assertEqual(server.lines().count("status"), 1)
        self.assertEqual(korvo.output().count("Trying to connect..."), 1)

        # The button leads to the password field, on the screen and ready for typing.
        korvo.click(password[0])
        dialog = korvo.find("dialog", "Options")
        wait_until(lambda: extents_of(dialog) == (0, 0, WIDTH, HEIGHT),
                   what="the options to fill the screen")
        field = wait_until(lambda: next((node for node in korvo.nodes("password text")
                                         if "focused" in states_of(node)), None),
                           what="the password field to have the focus")
        x, y, width, height = extents_of(field)
        self.assertGreaterEqual(y, 0)
        self.assertLessEqual(y + height, HEIGHT)
        # Looking at the options tries nothing either.
        self.assertEqual(korvo.output().count("Trying to connect..."), 1)

    def test_a_volume_key_shows_the_volume_it_asked_for_over_the_window(self):
        server, korvo = self.start(standard_answers())
        korvo.wait_for_label(PLAYING_LABEL)
        korvo.find("list item", "Song C")
        playlist = extents_of(korvo.find("list"))
        label = extents_of(korvo.find("label"))
        press_key(PLUS)
        overlay = wait_until(lambda: (self.showing(korvo, "label", "55%") or [None])[0],
                             what="the overlay with the new volume")
        x, y, width, height = extents_of(overlay)
        self.assertTrue(0 <= x and x + width <= WIDTH and 0 <= y and y + height <= HEIGHT)
        server.wait_for_line("volume +5")
        # Over the window, not in its layout.
        self.assertEqual(extents_of(korvo.find("list")), playlist)
        self.assertEqual(extents_of(korvo.find("label")), label)
        wait_until(lambda: not self.showing(korvo, "label", "55%"), what="the overlay to go")

    def test_a_refused_volume_key_keeps_the_connection(self):
        answers = standard_answers()
        answers["volume +5"] = "ACK [52@0] {volume} problems setting volume"
        server, korvo = self.start(answers)
        korvo.wait_for_label(PLAYING_LABEL)
        press_key(PLUS)
        notice = "127.0.0.1:%d refused: problems setting volume" % server.port
        wait_until(lambda: self.showing(korvo, "label", notice), what="the refusal's notice")
        # The ticks go on over the same connection: another status comes after the refusal.
        after = server.lines().count("status")
        wait_until(lambda: server.lines().count("status") > after, what="the next tick")
        korvo.wait_for_label(PLAYING_LABEL)
        self.assertNotIn("Disconnect()", korvo.output())
        self.assertEqual(korvo.output().count("Connect()"), 1)
        self.assertEqual(self.showing(korvo, "push button", "Retry"), [])


if __name__ == "__main__":
    unittest.main()
