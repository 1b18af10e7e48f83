// Lyrics read from plain and LRC text, and the line sung at a moment.
#include <gtest/gtest.h>

#include "controller/lyrics/lyricstext.h"

namespace
{

// One text and what parsing it must give. The name only labels a failure.
struct Case {
    const char *what;
    const char *text;
    bool synced;
    // Each line with its start in milliseconds, or -1 where the text gives no time.
    std::vector<std::pair<qint64, std::string>> lines;
};

TEST(LyricsText, ReadsPlainAndTimedText)
{
    // Times become milliseconds, with the digits after the point read as a decimal fraction:
    // [1:02.5] is 60 + 2.5 s, so 62500, and [00:03.05] is 3050. A line with two stamps appears
    // twice, and the result is sorted by time: 10000, 20000, 30000.
    const std::vector<Case> cases = {
        {"plain",
         "\n  First line\r\nSecond line\n\n",
         false,
         {{-1, "First line"}, {-1, "Second line"}}},
        {"timed",
         "[ar:Someone]\n[00:01.50] one\n[00:03.05]two\n[1:02.5] three\n",
         true,
         {{1500, "one"}, {3050, "two"}, {62500, "three"}}},
        {"a line at two moments, out of order",
         "[00:20.00]b\n[00:10.00][00:30.00] a\n",
         true,
         {{10000, "a"}, {20000, "b"}, {30000, "a"}}},
        {"timed text on one line, as a tag comes",
         "[00:01.00] one [00:02.00] two",
         true,
         {{1000, "one"}, {2000, "two"}}},
        {"tags and empty timed lines give none", "[ti:x]\n[00:05.00]\n", false, {}},
        {"empty", "", false, {}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.what);
        const LyricsText lyrics = LyricsText::parse(QString::fromUtf8(test.text));
        EXPECT_EQ(lyrics.synced, test.synced);
        // Turned into pairs of standard types, which can be compared and printed as a whole.
        std::vector<std::pair<qint64, std::string>> lines;
        for (const LyricsText::Line &line : lyrics.lines)
            lines.push_back({line.at, line.text.toStdString()});
        EXPECT_EQ(lines, test.lines);
    }
}

TEST(LyricsText, MarksTheLineSungNow)
{
    // A line is current from its own start until the next one begins: 1999 is still before the
    // first line, 2000 is on it, and 5999 is on the second. The last line stays marked however
    // late it gets.
    const LyricsText lyrics = LyricsText::parse("[00:02.00]a\n[00:04.00]b\n[00:06.00]c");
    const std::vector<std::pair<qint64, int>> moments = {{0, -1},   {1999, -1}, {2000, 0},
                                                         {5999, 1}, {6000, 2},  {600000, 2}};
    for (const auto &moment : moments)
        EXPECT_EQ(lyrics.lineAt(moment.first), moment.second) << moment.first;
    EXPECT_EQ(LyricsText::parse("plain").lineAt(5000), -1);
}

TEST(LyricsText, AHugeTextIsCut)
{
    // 20000 lines of 9 characters, 180000 in all. The text must be cut to the limit and not thrown
    // away, hence the check that something is left.
    QString huge;
    for (int i = 0; i < 20000; i++)
        huge += QStringLiteral("la la la\n");
    const LyricsText lyrics = LyricsText::parse(huge);
    EXPECT_LE(lyrics.lines.size(), LyricsText::mostLines);
    EXPECT_FALSE(lyrics.isEmpty());
}

} // namespace
