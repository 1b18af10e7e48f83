"""The notice that tells why korvo is not connected, read as a screen reader reads it."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from korvoscreen import (extents_of, free_port, name_of, session_per_module,  # noqa: E402
                         standard_answers, states_of, wait_until)

session_per_module(sys.modules[__name__], 480, 800)


PLAYING_LABEL = 'Song A\nArtist - "Album"'


class Notice(unittest.TestCase):
    def start(self, port=None, serve=True, settings=""):
        server = session.fake_server(standard_answers(), port)
        if serve:
            server.start()
        self.addCleanup(server.stop)
        korvo = session.korvo(server.port, settings=settings)
        self.addCleanup(korvo.stop)
        return server, korvo

    def notices(self, korvo):
        """The texts of the labels shown besides the now-playing label."""
        return [name_of(label) for label in korvo.nodes("label")[1:]
                if "showing" in states_of(label)]

    def wait_for_notice(self, korvo, starts):
        try:
            return wait_until(lambda: next((text for text in self.notices(korvo)
                                            if text.startswith(starts)), None),
                              what="a notice that begins %r" % starts)
        except Exception as error:
            raise AssertionError("%s; shown: %r" % (error, self.notices(korvo))) from None

    def test_a_refused_connection_is_named_and_retry_connects(self):
        server, korvo = self.start(port=free_port(), serve=False)
        text = self.wait_for_notice(korvo, "Cannot reach")
        self.assertEqual(text, "Cannot reach 127.0.0.1:%d: connection refused" % server.port)
        korvo.wait_for_label("Not connected")

        # Retry is a finger-sized target between the panel and the soft keys.
        retry = korvo.find("push button", "Retry")
        menu = korvo.find("push button", "Menu")
        playlist = korvo.find("list")
        _, retry_y, _, retry_height = extents_of(retry)
        _, menu_y, _, _ = extents_of(menu)
        _, list_y, _, list_height = extents_of(playlist)
        self.assertGreaterEqual(retry_height, 40)
        self.assertLessEqual(list_y + list_height, retry_y)
        self.assertLessEqual(retry_y + retry_height, menu_y)

        server.start()
        korvo.click(retry)
        korvo.wait_for_label(PLAYING_LABEL)
        wait_until(lambda: not self.notices(korvo), what="the notice to go")
        self.assertEqual([b for b in korvo.nodes("push button", "Retry")
                          if "showing" in states_of(b)], [])

    def test_with_reconnection_on_a_lost_connection_comes_back_by_itself(self):
        server, korvo = self.start(settings="[Connection]\nreconnect=true\n")
        korvo.wait_for_label(PLAYING_LABEL)

        server.set_answer("status", "<close>")
        self.wait_for_notice(korvo, "Connection lost. Retrying in")
        server.set_answer("status", standard_answers()["status"])
        korvo.wait_for_label(PLAYING_LABEL)
        wait_until(lambda: not self.notices(korvo), what="the notice to go")
        # The retry is the same connect as the first one.
        wait_until(lambda: korvo.output().count("Connect()\nConnected==1\n") == 2,
                   what="the second connect on standard output")


if __name__ == "__main__":
    unittest.main()
