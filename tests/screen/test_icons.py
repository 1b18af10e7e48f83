"""The transport buttons' icons on the screen of the real program: drawn when korvo is started
from a folder without icons, and greyed, with far less contrast, while the buttons are
disabled."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from korvoscreen import (extents_of, free_port, is_enabled, screenshot,  # noqa: E402
                         session_per_module, standard_answers, wait_until)

session_per_module(sys.modules[__name__], 480, 800)

BUTTONS = ("Previous", "Stop", "Next")


def grey(pixel):
    red, green, blue = pixel
    return (red * 299 + green * 587 + blue * 114) // 1000


def contrast(picture, node):
    """How far the darkest pixel of the node's middle stands from its corner's background."""
    x, y, width, height = extents_of(node)
    middle = picture.area(x + width // 4, y + height // 4, width // 2, height // 2)
    background = grey(picture.pixel(x + 2, y + 2))
    return background - min(grey(pixel) for pixel in middle)


class Icons(unittest.TestCase):
    def start(self, serve):
        server = session.fake_server(standard_answers(), free_port())
        if serve:
            server.start()
        self.addCleanup(server.stop)
        # A folder of its own, with no pics folder in it.
        elsewhere = os.path.join(session.directory, "elsewhere")
        os.makedirs(elsewhere, exist_ok=True)
        korvo = session.korvo(server.port, cwd=elsewhere)
        self.addCleanup(korvo.stop)
        return server, korvo

    def contrasts(self, korvo):
        picture = screenshot()
        return {name: contrast(picture, korvo.find("push button", name)) for name in BUTTONS}

    def test_started_elsewhere_the_buttons_show_their_icons_and_greyed_while_disabled(self):
        server, korvo = self.start(serve=False)
        korvo.wait_for_label("Not connected")
        for name in BUTTONS:
            self.assertFalse(is_enabled(korvo.find("push button", name)), name)
        disabled = self.contrasts(korvo)

        server.start()
        korvo.tap("push button", "Retry")
        korvo.find("list item", "Song C")
        wait_until(lambda: all(is_enabled(korvo.find("push button", name)) for name in BUTTONS),
                   what="the buttons to be enabled")
        enabled = wait_until(lambda: (lambda c: c if min(c.values()) > 100 else None)(
            self.contrasts(korvo)), what="dark icons on the enabled buttons")
        for name in BUTTONS:
            with self.subTest(name):
                # Drawn, but faint: at a glance apart from the enabled look.
                self.assertGreater(disabled[name], 10)
                self.assertLess(2 * disabled[name], enabled[name])


if __name__ == "__main__":
    unittest.main()
