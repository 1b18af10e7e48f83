"""The cover and the now-playing page of korvo on a 480x800 phone screen, without a window
manager."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from coverscreen import CoverScreen  # noqa: E402
from korvoscreen import session_per_module  # noqa: E402

WIDTH, HEIGHT = 480, 800
session_per_module(sys.modules[__name__], WIDTH, HEIGHT)


class Covers(CoverScreen, unittest.TestCase):
    WIDTH, HEIGHT = WIDTH, HEIGHT


if __name__ == "__main__":
    unittest.main()
