"""The "Server" switcher, its list and the server form of korvo on a 240x320 phone screen,
without a window manager, in English, German and French."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from korvoscreen import session_per_module  # noqa: E402
from serverscreen import ServerScreen  # noqa: E402

WIDTH, HEIGHT = 240, 320
session_per_module(sys.modules[__name__], WIDTH, HEIGHT)


class Servers(ServerScreen, unittest.TestCase):
    WIDTH, HEIGHT = WIDTH, HEIGHT


if __name__ == "__main__":
    unittest.main()
