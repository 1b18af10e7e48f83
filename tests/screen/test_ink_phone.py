"""The ink of korvo's texts and its cover on a 480x800 phone screen, in English, German and
French, without a window manager (inkscreen.py)."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from inkscreen import InkScreen  # noqa: E402
from korvoscreen import session_per_module  # noqa: E402

WIDTH, HEIGHT = 480, 800
session_per_module(sys.modules[__name__], WIDTH, HEIGHT)


class Ink(InkScreen, unittest.TestCase):
    WIDTH, HEIGHT = WIDTH, HEIGHT
    MINIMUM_COVER = 44


if __name__ == "__main__":
    unittest.main()
