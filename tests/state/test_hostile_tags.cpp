// Tags and paths from a hostile server are shown as the text they are: markup inside them
// is never interpreted, so a song named like an image tag cannot make the label load a
// local file (an image of /dev/zero reads until memory runs out).
#include "tests/app/mainwidget_fixture.h"

#include <QTextDocument>

namespace
{

// What the label shows a reader: its text as such, or the text that its markup renders.
std::string visibleText(const QLabel *label)
{
    bool rich = label->textFormat() == Qt::RichText ||
                (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (!rich)
        return label->text().toStdString();
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText().toStdString();
}

bool contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

struct TagCase {
    const char *name;
    SongTags song;
    // Texts that must appear literally in what the label shows.
    std::vector<std::string> shown;
};

TEST_F(MainWidgetTest, MarkupInsideTagsIsShownAsText)
{
    const std::vector<TagCase> cases = {
        {"image tag in the title",
         {"a.mp3", "<img src=\"/tmp/korvo-probe.png\">Song", "Artist", "Album"},
         {"<img src=\"/tmp/korvo-probe.png\">Song", "Artist - \"Album\""}},
        {"markup in artist and album",
         {"a.mp3", "Song", "<b>Band</b> & <i>Friends</i>", "<a href=\"x\">Record</a>"},
         {"Song", "<b>Band</b> & <i>Friends</i> - \"<a href=\"x\">Record</a>\""}},
        {"entity that must stay as typed",
         {"a.mp3", "Tom &amp; Jerry", "", "&lt;3"},
         {"Tom &amp; Jerry", "\"&lt;3\""}},
        {"path that looks like markup",
         {"<img src=\"/tmp/korvo-probe.png\">.mp3", "", "", ""},
         {"<img src=\"/tmp/korvo-probe.png\">.mp3"}},
    };
    for (const TagCase &c : cases) {
        SCOPED_TRACE(c.name);
        FakeServer server;
        server.setAnswer("status", statusAnswer("play", 0, 10, 200, 1));
        server.setAnswer("currentsong", currentSongAnswer(c.song));
        server.setAnswer("playlistinfo \"-1\"", playlistAnswer({c.song}));
        server.greet().serveTable();
        server.start();
        storeServer("127.0.0.1", server.port());
        createAndConnect();
        ASSERT_TRUE(isConnected());

        std::string shown = visibleText(panel->infoLabel);
        for (const std::string &part : c.shown)
            EXPECT_TRUE(contains(shown, part)) << "shown: " << shown << "\nmissing: " << part;
        widget.reset();
    }
}

// The markup of the label's own still works: a title is big and the artist goes below it.
TEST_F(MainWidgetTest, OwnMarkupStaysRich)
{
    server.setAnswer("currentsong", currentSongAnswer({"a.mp3", "Song & Dance", "Band", ""}));
    startTableServer();
    createAndConnect();
    ASSERT_TRUE(isConnected());
    EXPECT_EQ(visibleText(panel->infoLabel), "Song & Dance\nBand");
    EXPECT_EQ(panel->infoLabel->text().left(5).toStdString(), "<big>");
}

// Tags without "<", ">" or "&" go into the label exactly as they came, double quotes included.
TEST_F(MainWidgetTest, PlainTagsAreInsertedAsTheyAre)
{
    server.setAnswer("currentsong",
                     currentSongAnswer({"a.mp3", "Say \"Hi\"", "Ana \"Ace\"", "Quote's"}));
    startTableServer();
    createAndConnect();
    ASSERT_TRUE(isConnected());
    EXPECT_EQ(panel->infoLabel->text().toStdString(),
              "<big>Say \"Hi\"</big><br />Ana \"Ace\" - \"Quote's\"");
}

} // namespace
