"""The playlist entry's menu and the options dialog on a 480x800 phone screen, opened and used
by their names in the accessibility tree, as a screen reader user does."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from korvoscreen import (HOLD_SECONDS, extents_of, hold, name_of,  # noqa: E402
                         session_per_module, standard_answers, states_of, wait_until)

session_per_module(sys.modules[__name__], 480, 800)

OUTPUTS = ("outputid: 0\noutputname: Speakers\noutputenabled: 1\n"
           "outputid: 1\noutputname: Headphones\noutputenabled: 0\nOK\n")


class Controls(unittest.TestCase):
    def setUp(self):
        answers = standard_answers()
        answers["outputs"] = OUTPUTS
        self.server = session.fake_server(answers).start()
        self.addCleanup(self.server.stop)
        self.korvo = session.korvo(self.server.port)
        self.addCleanup(self.korvo.stop)
        self.korvo.find("list item", "Song C")

    def test_a_long_press_on_an_entry_opens_its_menu_and_the_lift_chooses_nothing(self):
        hold(self.korvo.find("list item", "Song C"), HOLD_SECONDS + 0.5)
        menu = self.korvo.find("popup menu", "Playlist entry")
        entries = [name_of(node) for node in self.korvo.nodes("menu item")
                   if "showing" in states_of(node)]
        for entry in ("Play", "Remove from playlist", "Move to top", "Clear playlist"):
            self.assertIn(entry, entries)
        self.assertIn("showing", states_of(menu))
        self.assertEqual(self.server.commands(), [])

        self.korvo.click(self.korvo.find("menu item", "Remove from playlist"))
        # The menu's edits name the song by its id: Song C, at position 2, has id 12.
        self.server.wait_for_line('deleteid "12"')
        self.assertEqual(self.server.commands(), ['deleteid "12"'])

    def test_the_options_dialog_opens_from_the_menu_and_sets_repeat(self):
        self.korvo.choose("Options")
        dialog = self.korvo.find("dialog", "Options")
        # Like every dialog on a phone's screen, it takes the whole screen.
        wait_until(lambda: extents_of(dialog)[2:] == (480, 800),
                   what="the dialog to fill the 480x800 screen")
        self.korvo.find("slider", "Volume")
        for switch in ("Random", "Speakers", "Headphones", "Reconnect automatically"):
            self.korvo.find("check box", switch)
        repeat = self.korvo.find("check box", "Repeat")
        self.assertNotIn("checked", states_of(repeat))

        self.korvo.click(repeat)
        self.server.wait_for_line('repeat "1"')
        # The server takes it; the dialog follows the server at every tick.
        self.server.set_answer("status",
                               self.server.answers["status"].replace("repeat: 0", "repeat: 1"))
        reads = self.server.lines().count("outputs")
        self.korvo.click(self.korvo.find("check box", "Headphones"))
        self.server.wait_for_line('enableoutput "1"')
        # Each tick ends by reading the outputs for the open dialog; after two more, one
        # whole tick has read the new status.
        wait_until(lambda: self.server.lines().count("outputs") >= reads + 2,
                   what="two ticks with the dialog open")
        wait_until(lambda: "checked" in states_of(repeat), what="Repeat to show checked")

        self.korvo.click(self.korvo.find("push button", "Cancel"))
        wait_until(lambda: not self.korvo.nodes("dialog", "Options"), what="the dialog to close")
        self.assertEqual([line for line in self.server.commands() if line != "outputs"],
                         ['repeat "1"', 'enableoutput "1"'])


if __name__ == "__main__":
    unittest.main()
