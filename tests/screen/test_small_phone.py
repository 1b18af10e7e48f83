"""korvo on a 240x320 phone screen without a window manager: everything stays on the screen."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from korvoscreen import extents_of, session_per_module, standard_answers, three_songs  # noqa: E402

WIDTH, HEIGHT = 240, 320
session_per_module(sys.modules[__name__], WIDTH, HEIGHT)


class SmallPhone(unittest.TestCase):
    def test_the_window_and_its_four_buttons_fit_the_screen_even_with_a_300_character_title(self):
        songs = three_songs()
        songs[0].update(title="T" * 300, artist="A" * 300)
        server = session.fake_server(standard_answers(songs)).start()
        self.addCleanup(server.stop)
        korvo = session.korvo(server.port)
        self.addCleanup(korvo.stop)
        korvo.find("list item", "Song C")

        self.assertEqual(extents_of(korvo.window()), (0, 0, WIDTH, HEIGHT))
        buttons = [korvo.find("push button", name) for name in ("Previous", "Stop", "Pause",
                                                                 "Next", "Menu")]
        for button in buttons + [korvo.find("label")]:
            x, y, width, height = extents_of(button)
            self.assertGreaterEqual(x, 0, button.name)
            self.assertLessEqual(x + width, WIDTH, button.name)
            self.assertLessEqual(y + height, HEIGHT, button.name)
        # The icons are 48 pixels wide; no button is narrower than its icon.
        for button in buttons[:4]:
            self.assertGreaterEqual(extents_of(button)[2], 48, button.name)


if __name__ == "__main__":
    unittest.main()
