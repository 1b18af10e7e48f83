"""What korvo draws, read pixel by pixel, at one screen size and in English, German and French:
the label's two lines, the playlist's rows with their details and the cover are whole (the
ink of every text lies inside its widget, clear of its edges and of the list's frame, and
nothing overlaps), and every entry of the menu and of its groups is on the screen in one
column. test_ink_*.py run it at the phone sizes.

Clipping shows as a missing accent or descender: a line cut at its own top or bottom still
lies inside its widget. So the rows and the label are compared with rows that have neither:
"Jóga gypsy" reaches further down than "Moon Hill", "Ölund" and "Éclair" further up than
"Band" and "Moon Hill".

Set KORVO_SCREEN_SHOTS to a folder to keep the screenshots the test reads.
"""

import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from coverscreen import SizedScreen, near, png  # noqa: E402
from korvoscreen import (_atspi, children_of, extents_of, name_of, role_of,  # noqa: E402
                         screenshot, standard_answers, states_of, status_answer, song_lines,
                         wait_until)

COVER = (200, 40, 40)
FINGER = 40
XK_ESCAPE = 0xff1b
# A pixel is ink when one of its colours is this far from the background's.
INK = 48

SONGS = [{"file": "a.ogg", "title": "Jóga gypsy",
          "artist": "Ölund and the Longest Names in the World", "album": "Quiet years"},
         {"file": "b.ogg", "title": "Moon Hill", "artist": "Band", "album": "Album"},
         {"file": "c.ogg", "title": "Éclair", "artist": "Ägypten", "album": "Album"}]
FIRST_LABEL = 'Jóga gypsy\nÖlund and the Longest Names in the World - "Quiet years"'
SECOND_LABEL = 'Moon Hill\nBand - "Album"'

# The locale, the soft key's name, the cover's name, and the summary under the list.
LANGUAGES = [
    ("English", "C.UTF-8", "Menu", "Cover", "3 songs, 10:00"),
    ("German", "de_DE.UTF-8", "Menü", "Cover", "3 Titel, 10:00"),
    ("French", "fr_FR.UTF-8", "Menu", "Pochette", "3 morceaux, 10:00"),
]


def background(picture, box):
    """The colour most of a rectangle has."""
    counts = {}
    for pixel in picture.area(*box):
        counts[pixel] = counts.get(pixel, 0) + 1
    return max(counts, key=counts.get)


def runs(values, gap=1):
    """Sorted whole numbers cut into (first, last) runs wherever more than gap-1 are missing."""
    found = []
    for value in sorted(set(values)):
        if found and value - found[-1][1] <= gap:
            found[-1][1] = value
        else:
            found.append([value, value])
    return [tuple(run) for run in found]


class Ink:
    """The ink of a rectangle of a picture against a background colour: its pixels' places."""

    def __init__(self, picture, box, background, skip=None):
        x, y, width, height = box
        self.box = box
        self.points = []
        for row in range(max(0, y), min(picture.height, y + height)):
            line = picture.rows[row]
            for column in range(max(0, x), min(picture.width, x + width)):
                if skip and skip[0] <= column < skip[0] + skip[2] and \
                        skip[1] <= row < skip[1] + skip[3]:
                    continue
                if max(abs(a - b) for a, b in zip(line[column], background)) > INK:
                    self.points.append((column, row))

    def rows(self):
        return [y for _, y in self.points]

    def columns(self, top=None, bottom=None):
        return [x for x, y in self.points
                if (top is None or y >= top) and (bottom is None or y <= bottom)]

    def without_columns(self, left, right):
        """The ink outside the columns left..right."""
        other = Ink.__new__(Ink)
        other.box = self.box
        other.points = [(x, y) for x, y in self.points if not left <= x <= right]
        return other


class InkScreen(SizedScreen):
    """A unittest.TestCase mixin; the module sets WIDTH, HEIGHT and its session."""
    # The cover's smallest side: 44 at 480x800, in proportion on other screens.
    MINIMUM_COVER = 0

    def start(self, locale):
        folder = tempfile.mkdtemp(dir=self.session.directory)
        with open(os.path.join(folder, "a.ogg"), "wb") as picture:
            picture.write(png(300, 300, COVER))
        server = self.session.fake_server(standard_answers(SONGS), options=["--covers", folder])
        server.start()
        self.addCleanup(server.stop)
        korvo = self.session.korvo(server.port, env={"LC_ALL": locale},
                                   settings="[Playlist]\ndetails=true\n")
        self.addCleanup(korvo.stop)
        return server, korvo

    # --- What the checks read

    def text_runs(self, ink, what):
        """The lines of a text's ink, top to bottom, as (top, bottom) rows: an accent a blank
        row above its letter belongs to the letter's line."""
        found = runs(ink.rows(), 2)
        self.assertTrue(found, "%s: no ink at all" % what)
        return found

    def assertClearOfEdges(self, ink, what, sides="tb", room=1):
        """No ink within `room` pixels of the box's top, bottom, left or right edge, as the
        sides name them."""
        x, y, width, height = ink.box
        rows, columns = ink.rows(), ink.columns()
        if not rows:
            return
        if "t" in sides:
            self.assertGreaterEqual(min(rows), y + room, "%s touches its top edge" % what)
        if "b" in sides:
            self.assertLessEqual(max(rows), y + height - 1 - room,
                                 "%s touches its bottom edge" % what)
        if "l" in sides:
            self.assertGreaterEqual(min(columns), x + room, "%s touches its left edge" % what)
        if "r" in sides:
            self.assertLessEqual(max(columns), x + width - 1 - room,
                                 "%s touches its right edge" % what)

    def row_text(self, picture, box, base, what):
        """The ink of a playlist row, checked clear of the row's edges and the list's frame,
        and the lines of its text with its icon left out."""
        ink = Ink(picture, box, base)
        self.assertClearOfEdges(ink, what, "tblr", 2)
        clusters = runs(ink.columns(), 3)
        # The entry's icon is a narrow patch at the leading edge, apart from the text.
        if len(clusters) > 1 and clusters[0][1] - clusters[0][0] < 26:
            ink = ink.without_columns(*clusters[0])
        lines = self.text_runs(ink, what)
        self.assertEqual(len(lines), 2, "%s: its two lines touch or overlap: %s" % (what, lines))
        top = box[1]
        return ink, [(first - top, last - top) for first, last in lines]

    def label_lines(self, picture, korvo, window):
        label = korvo.find("label")
        box = extents_of(label)
        covers = self.showing(korvo, "push button", self.cover_name)
        skip = extents_of(covers[0]) if covers else None
        ink = Ink(picture, box, window, skip)
        self.assertClearOfEdges(ink, "the label's text", "tb")
        if skip:
            # The text ends before the cover, clear of it.
            self.assertLess(max(ink.columns()), skip[0] - 1, "the label's text runs under "
                            "the cover")
        else:
            self.assertClearOfEdges(ink, "the label's text", "r")
        lines = self.text_runs(ink, "the label")
        self.assertEqual(len(lines), 2, "the label's lines touch or overlap: %s" % lines)
        return [(first - box[1], last - box[1]) for first, last in lines]

    def row_boxes(self, korvo):
        try:
            return [extents_of(korvo.find("list item", song["title"])) for song in SONGS]
        except Exception:
            return None

    # --- The checks

    def check_window(self, server, korvo, language, summary):
        korvo.wait_for_label(FIRST_LABEL)
        cover = wait_until(lambda: (self.showing(korvo, "push button", self.cover_name) or [None])[0],
                           what="the cover beside the label")
        x, y, width, height = extents_of(cover)
        wait_until(lambda: near(screenshot().pixel(x + width // 2, y + height // 2), COVER),
                   what="the cover's pixels")
        korvo.find("label", summary)
        korvo.wait_until_still("list item")
        picture = self.shot("ink-%s" % language)
        # A list makes its entries' nodes anew at times: read their places all at once.
        rows = wait_until(lambda: self.row_boxes(korvo), what="the rows' places")

        # The cover: big enough to tell albums apart, square, inside the label and the screen.
        self.assertGreaterEqual(min(width, height), self.MINIMUM_COVER)
        self.assertEqual(width, height)
        label_box = extents_of(korvo.find("label"))
        self.assertTrue(label_box[0] <= x and x + width <= label_box[0] + label_box[2] and
                        label_box[1] <= y and y + height <= label_box[1] + label_box[3],
                        "the cover %s lies outside the label %s" % ((x, y, width, height),
                                                                   label_box))
        self.assertLessEqual(x + width, self.WIDTH)

        # The label's two lines, whole, beside the cover.
        window = background(picture, label_box)
        first_label = self.label_lines(picture, korvo, window)

        # The rows on the screen: whole lines clear of the frame, the length apart from the
        # artist.
        playlist = korvo.find("list")
        lx, ly, lw, lh = extents_of(playlist)
        lines = {}
        for (rx, ry, rw, rh), song in zip(rows, SONGS):
            if ry + rh > ly + lh - 1:
                continue
            ink, found = self.row_text(picture, (rx, ry, rw, rh), background(picture, (rx, ry, rw, rh)),
                                       "the row %r" % song["title"])
            lines[song["title"]] = found
            self.assertGreaterEqual(rx, lx + 1)
            self.assertLessEqual(rx + rw, lx + lw - 1)
            details = runs(ink.columns(ry + found[1][0], ry + found[1][1]), 4)
            self.assertGreaterEqual(len(details), 2, "the row %r: its artist runs into its "
                                    "length: %s" % (song["title"], details))
            self.assertLess(details[-1][1] - details[-1][0], 40, "the row %r: no length at its "
                            "end: %s" % (song["title"], details))
        joga_title, olund = lines["Jóga gypsy"]
        moon_title, band = lines["Moon Hill"]
        what = "%s at %dx%d" % (language, self.WIDTH, self.HEIGHT)
        self.assertGreaterEqual(joga_title[1] - moon_title[1], 2,
                                "the descenders of \"Jóga gypsy\" are cut (%s)" % what)
        self.assertGreaterEqual(band[0] - olund[0], 1,
                                "the dots of \"Ölund\" are cut (%s)" % what)
        if "Éclair" in lines:
            self.assertGreaterEqual(moon_title[0] - lines["Éclair"][0][0], 2,
                                    "the accent of \"Éclair\" is cut (%s)" % what)

        # The summary under the list.
        summary_box = extents_of(korvo.find("label", summary))
        self.assertClearOfEdges(Ink(picture, summary_box, background(picture, summary_box)),
                                "the summary", "tb")

        # Another song, without a cover: the cover goes and nothing moves.
        places = [extents_of(node) for node in (korvo.find("label"), playlist)]
        server.set_answers({"status": status_answer("play", 1, 10, 200, length=3),
                            "currentsong": song_lines(SONGS[1], 1) + "OK\n"})
        korvo.wait_for_label(SECOND_LABEL)
        wait_until(lambda: not self.showing(korvo, "push button", self.cover_name),
                   what="the cover to go")
        self.assertEqual([extents_of(node) for node in (korvo.find("label"), playlist)], places)
        korvo.wait_until_still("list item")
        picture = self.shot("ink-%s-no-cover" % language)
        second_label = self.label_lines(picture, korvo, window)
        self.assertGreaterEqual(first_label[0][1] - second_label[0][1], 2,
                                "the label's descenders are cut (%s)" % what)
        self.assertGreaterEqual(second_label[1][0] - first_label[1][0], 1,
                                "the label's accents are cut (%s)" % what)
        # "Moon Hill" over "Band - "Album"": letters as tall, the title in the bigger type.
        heights = [last - first for first, last in second_label]
        self.assertGreater(heights[0], heights[1], "the title is not big (%s)" % what)

    def assertOneColumnOnScreen(self, items, what):
        self.assertTrue(items, what)
        boxes = [extents_of(item) for item in items]
        for item, (x, y, width, height) in zip(items, boxes):
            name = "%s: %r at %s" % (what, name_of(item), (x, y, width, height))
            self.assertGreaterEqual(x, 0, name)
            self.assertGreaterEqual(y, 0, name)
            self.assertLessEqual(x + width, self.WIDTH, name)
            self.assertLessEqual(y + height, self.HEIGHT, name)
            self.assertGreaterEqual(height, FINGER, name)
        self.assertEqual(len({(x, width) for x, _, width, _ in boxes}), 1,
                         "%s is not one column: %s" % (what, boxes))

    def check_menu(self, korvo, menu_key, language):
        korvo.click(korvo.find("push button", menu_key))
        korvo.find("menu item")
        wait_until(lambda: self.showing(korvo, "menu item"), what="the menu")
        top = self.showing(korvo, "menu item")
        self.assertOneColumnOnScreen(top, "the menu in %s" % language)
        groups = [item for item in top if children_of(item)]
        self.assertTrue(groups, "the menu has no groups")
        self.shot("menu-%s" % language)
        for group in groups:
            korvo.click(group)
            inner = [item for popup in children_of(group) for item in children_of(popup)
                     if role_of(item) == "menu item"]
            wait_until(lambda: all("showing" in states_of(item) for item in inner),
                       what="the group %r to open" % name_of(group))
            self.assertOneColumnOnScreen(inner, "the group %r in %s" % (name_of(group), language))
            self.shot("menu-%s-%s" % (language, name_of(group)))
            _atspi().Registry.generateKeyboardEvent(XK_ESCAPE, None, _atspi().KEY_SYM)
            wait_until(lambda: not any("showing" in states_of(item) for item in inner),
                       what="the group %r to close" % name_of(group))
        _atspi().Registry.generateKeyboardEvent(XK_ESCAPE, None, _atspi().KEY_SYM)
        wait_until(lambda: not self.showing(korvo, "menu item"), what="the menu to close")

    def test_every_text_is_whole_and_the_menu_fits_in_every_language(self):
        for language, locale, menu_key, cover, summary in LANGUAGES:
            with self.subTest(language):
                self.cover_name = cover
                server, korvo = self.start(locale)
                try:
                    self.check_window(server, korvo, language, summary)
                    self.check_menu(korvo, menu_key, language)
                finally:
                    korvo.stop()
                    server.stop()
