"""The library browser on a 480x800 phone screen, in English, German and French."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browserscreen import check  # noqa: E402
from korvoscreen import session_per_module  # noqa: E402

WIDTH, HEIGHT = 480, 800
session_per_module(sys.modules[__name__], WIDTH, HEIGHT)


class BrowserPhone(unittest.TestCase):
    def test_the_browser_sorts_fits_scrolls_and_plays_an_album_in_four_taps(self):
        check(self, session, WIDTH, HEIGHT)


if __name__ == "__main__":
    unittest.main()
