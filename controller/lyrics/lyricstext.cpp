#include "controller/lyrics/lyricstext.h"

#include <QRegularExpression>
#include <algorithm>

int LyricsText::lineAt(qint64 ms) const
{
    if (!synced)
        return -1;
    int found = -1;
    for (int i = 0; i < lines.size() && lines[i].at <= ms; i++)
        found = i;
    return found;
}

LyricsText LyricsText::parse(const QString &text)
{
    static const QRegularExpression stamp(
        QStringLiteral("^\\[(\\d{1,3}):(\\d{1,2})(?:[.:](\\d{1,3}))?\\]"));
    static const QRegularExpression tag(QStringLiteral("^\\[[a-zA-Z#]+:[^\\]]*\\]\\s*$"));
    LyricsText lyrics;
    QList<Line> timed;
    int untimed = 0;
    // A tag's value comes on one line of the protocol: a time stamp after a blank begins a
    // line of its own there.
    static const QRegularExpression inlineStamp(
        QStringLiteral("\\s+(\\[\\d{1,3}:\\d{1,2}(?:[.:]\\d{1,3})?\\])"));
    QString cut = text.left(longestText);
    cut.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    cut.replace(inlineStamp, QStringLiteral("\n\\1"));
    const QStringList rows = cut.split(QLatin1Char('\n'));
    for (QString row : rows) {
        if (timed.size() + untimed >= mostLines)
            break;
        row = row.trimmed();
        QList<qint64> times;
        QRegularExpressionMatch match;
        while ((match = stamp.match(row)).hasMatch()) {
            const QString fraction = match.captured(3);
            qint64 ms =
                (match.captured(1).toLongLong() * 60 + match.captured(2).toLongLong()) * 1000;
            // ".5" is half a second, ".05" five hundredths, ".005" five thousandths.
            if (!fraction.isEmpty())
                ms += fraction.toLongLong() * (fraction.size() == 1   ? 100
                                               : fraction.size() == 2 ? 10
                                                                      : 1);
            times.append(ms);
            row = row.mid(match.capturedLength()).trimmed();
        }
        if (times.isEmpty()) {
            if (tag.match(row).hasMatch())
                continue;
            lyrics.lines.append({-1, row});
            untimed++;
            continue;
        }
        if (row.isEmpty())
            continue;
        for (qint64 at : times)
            timed.append({at, row});
    }
    if (!timed.isEmpty()) {
        // A song's LRC holds its timed lines alone; other lines there are left out.
        std::stable_sort(timed.begin(), timed.end(),
                         [](const Line &a, const Line &b) { return a.at < b.at; });
        lyrics.lines = timed;
        lyrics.synced = true;
        return lyrics;
    }
    // Blank lines at the ends are no lyrics.
    while (!lyrics.lines.isEmpty() && lyrics.lines.first().text.isEmpty())
        lyrics.lines.removeFirst();
    while (!lyrics.lines.isEmpty() && lyrics.lines.last().text.isEmpty())
        lyrics.lines.removeLast();
    return lyrics;
}
