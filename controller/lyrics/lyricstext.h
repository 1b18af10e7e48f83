// A song's lyrics as lines, with their times when the text is LRC ("[01:23.45] words"), and
// the line that is sung at a moment of the song.
#ifndef KORVO_CONTROLLER_LYRICSTEXT_H
#define KORVO_CONTROLLER_LYRICSTEXT_H

#include <QList>
#include <QString>

struct LyricsText {
    struct Line {
        // Milliseconds into the song, -1 for a line without a time.
        qint64 at = -1;
        QString text;
    };

    // The most lines kept of a text: lyrics are far shorter, and a hostile text is cut.
    static constexpr int mostLines = 5000;
    static constexpr int longestText = 256 * 1024;

    QList<Line> lines;
    // Every line has its time, in order: the lines scroll with the song.
    bool synced = false;

    bool isEmpty() const { return lines.isEmpty(); }
    // The line sung at this moment, -1 before the first; -1 for lyrics without times.
    int lineAt(qint64 ms) const;

    // Reads plain or LRC text. A line may carry several times ("[00:10.00][01:10.00] la"),
    // and is then sung at each; LRC's tags ("[ar:Artist]") and empty timed lines give no line.
    static LyricsText parse(const QString &text);
};

#endif
