"""A finger on the playlist of the real program at 480x800: drags of every length and speed
scroll it and neither play an entry nor open its menu; a hold opens the menu, whose rows, like
the soft-key menu's and the Clear question's buttons, are far enough apart for a finger."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from korvoscreen import (HOLD_SECONDS, ScreenError, _atspi, extents_of, hold, name_of,  # noqa: E402
                         session_per_module, standard_answers, states_of, wait_until)

session_per_module(sys.modules[__name__], 480, 800)

FINGER = 40

# Pixels up (negative: down), steps, and the pause after each step: a drag's length and speed.
# They go up and down in turn, so that the list keeps room to scroll both ways.
DRAGS = [
    ("a short slow one", 15, 15, 0.06),
    ("a short quick one down", -30, 3, 0.01),
    ("a flick", 200, 5, 0.01),
    ("a long even one down", -360, 30, 0.01),
    ("a long slow one", 200, 40, 0.03),
    ("a flick down", -250, 4, 0.01),
]


class Gestures(unittest.TestCase):
    def setUp(self):
        songs = [{"file": "s%d.ogg" % i, "title": "Song %d" % i} for i in range(100)]
        # The list shows the current song: it begins in the middle, with room both ways.
        self.server = session.fake_server(standard_answers(songs, current=50)).start()
        self.addCleanup(self.server.stop)
        self.korvo = session.korvo(self.server.port)
        self.addCleanup(self.korvo.stop)
        self.korvo.find("list item", "Song 50")

    def entry_top(self, name):
        """Where the entry is on the screen; None once scrolled out of the list. Read again
        should the list replace the entry's node while it is read."""
        def read():
            try:
                entry = self.korvo.find("list item", name)
                return [extents_of(entry)[1] if "showing" in states_of(entry) else None]
            except Exception:
                return None
        return wait_until(read, what="the place of %s" % name)[0]

    def menus_shown(self):
        return [menu for menu in self.korvo.nodes("popup menu") if "showing" in states_of(menu)]

    def test_drags_of_every_length_and_speed_neither_play_nor_open_a_menu(self):
        playlist = self.korvo.find("list", "Playlist")
        for name, dy, steps, pause in DRAGS:
            with self.subTest(name):
                # An entry in the middle of the screen shows how far the list moves.
                mark = self.korvo.wait_until_still("list item")[8]
                before = self.entry_top(mark)
                pressed = time.monotonic()
                self.korvo.drag(playlist, dy, steps, pause)
                # A hold would have opened the menu by now; none may come, then or later.
                wait_until(lambda: self.menus_shown() or
                           time.monotonic() - pressed > HOLD_SECONDS + 0.8,
                           what="the hold time to pass")
                self.assertEqual(self.menus_shown(), [])
                self.korvo.wait_until_still("list item")
                self.assertNotEqual(self.entry_top(mark), before, "the playlist did not scroll")
                self.assertEqual(self.menus_shown(), [])
        self.assertEqual(self.server.commands(), [])

        # A tap still plays what it is on.
        entry = self.korvo.wait_until_still("list item")[3]
        self.korvo.tap("list item", entry)
        self.server.wait_for_line('play "%d"' % int(entry.split()[1]))
        self.assertEqual(self.server.commands(), ['play "%d"' % int(entry.split()[1])])

    def test_a_tap_on_a_list_still_moving_plays_nothing(self):
        playlist = self.korvo.find("list", "Playlist")
        x, y, width, height = extents_of(playlist)
        for flick in (250, -250):
            with self.subTest(flick):
                # The finger comes down again once the list is seen flying on. On a busy
                # machine the reader may first see the list when it has already stopped:
                # then the flick is made again.
                for attempt in range(3):
                    self.korvo.drag(playlist, flick, 5, 0.01)
                    seen = wait_until(self.first_entry_place, what="an entry on the screen")
                    try:
                        wait_until(lambda: self.first_entry_place() not in (None, seen),
                                   timeout=3, what="the list to fly on")
                        break
                    except ScreenError:
                        if attempt == 2:
                            raise
                        flick = -flick
                _atspi().Registry.generateMouseEvent(x + width // 2, y + height // 2, "b1c")
                self.korvo.wait_until_still("list item")
        self.assertEqual(self.server.commands(), [])

    def first_entry_place(self):
        """The first entry on the screen and where it is, or None while the list changes its
        entries under the reader."""
        try:
            node = next(node for node in self.korvo.nodes("list item")
                        if "showing" in states_of(node))
            return name_of(node), extents_of(node)[:2]
        except Exception:
            return None

    def test_the_menus_rows_and_the_clear_questions_buttons_are_finger_sized(self):
        hold(self.korvo.find("list item", "Song 45"), HOLD_SECONDS + 0.5)
        self.korvo.find("popup menu", "Playlist entry")
        rows = [extents_of(self.korvo.find("menu item", entry))
                for entry in ("Play", "Remove from playlist", "Move to top")]
        for x, y, width, height in rows:
            self.assertGreaterEqual(height, FINGER)
        for above, below in zip(rows, rows[1:]):
            self.assertGreaterEqual(below[1] - above[1], FINGER)

        self.korvo.click(self.korvo.find("menu item", "Clear playlist"))
        self.korvo.find("dialog", "Clear playlist")
        buttons = [extents_of(self.korvo.find("push button", name)) for name in ("Clear", "Cancel")]
        for x, y, width, height in buttons:
            self.assertGreaterEqual(height, FINGER)
        self.korvo.tap("push button", "Cancel")
        wait_until(lambda: not self.korvo.nodes("dialog", "Clear playlist"),
                   what="the question to close")
        self.assertEqual(self.server.commands(), [])

        # The soft-key menu's rows too.
        self.korvo.click(self.korvo.find("push button", "Menu"))
        rows = [extents_of(self.korvo.find("menu item", entry))
                for entry in ("Connect", "Disconnect", "Set MPD host")]
        for above, below in zip(rows, rows[1:]):
            self.assertGreaterEqual(above[3], FINGER)
            self.assertGreaterEqual(below[1] - above[1], FINGER)


if __name__ == "__main__":
    unittest.main()
