// A song's lyrics on the now-playing page: the lines, the one sung now marked and kept in
// view, or "No lyrics for this song".
#ifndef KORVO_VIEWS_LYRICSVIEW_H
#define KORVO_VIEWS_LYRICSVIEW_H

#include <QStringList>
#include <QWidget>

class QLabel;
class QListWidget;

class LyricsView : public QWidget
{
    Q_OBJECT
public:
    explicit LyricsView(QWidget *parent = nullptr);

    void setLines(const QStringList &lines);
    // No lyrics: the page says so.
    void showNone();
    // Nothing yet, while they are read.
    void showReading();
    // Marks the line sung now and scrolls it into the middle; -1 marks none.
    void markLine(int row);
    int markedLine() const { return marked; }
    bool showsNone() const;
    QStringList lines() const;

    QListWidget *list;
    QLabel *noneLabel;

private:
    int marked = -1;
};

#endif
