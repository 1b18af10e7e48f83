"""korvo on a 480x800 phone screen without a window manager, read as a screen reader reads it."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from korvoscreen import Session, free_port, is_enabled, standard_answers  # noqa: E402

session = None


def setUpModule():
    global session
    session = Session(480, 800).start()


def tearDownModule():
    session.close()


PLAYING_LABEL = 'Song A\nArtist - "Album"'


class Phone(unittest.TestCase):
    def start(self, answers, port=None, serve=True):
        server = session.fake_server(answers, port)
        if serve:
            server.start()
        self.addCleanup(server.stop)
        korvo = session.korvo(server.port)
        self.addCleanup(korvo.stop)
        return server, korvo

    def transport_states(self, korvo):
        """Whether each of the panel's four buttons is enabled, left to right."""
        # The panel's buttons come first in the tree; the notice's Retry and the soft keys
        # follow.
        buttons = korvo.nodes("push button")[:4]
        return [is_enabled(button) for button in buttons]

    def test_the_label_reads_not_connected_until_a_connect_from_the_menu_reaches_the_server(self):
        server, korvo = self.start(standard_answers(), port=free_port(), serve=False)
        korvo.wait_for_label("Not connected")
        self.assertEqual(self.transport_states(korvo), [False] * 4)

        server.start()
        korvo.choose("Connect")
        korvo.wait_for_label(PLAYING_LABEL)
        self.assertEqual(self.transport_states(korvo), [True] * 4)
        self.assertEqual(server.lines()[:3], ["status", "currentsong", "playlistinfo \"-1\""])

    def test_a_stopped_server_leaves_only_the_stop_button_disabled(self):
        server, korvo = self.start(standard_answers(state="stop"))
        korvo.find("list item", "Song C")
        self.assertEqual(self.transport_states(korvo), [True, False, True, True])


if __name__ == "__main__":
    unittest.main()
