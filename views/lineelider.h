// Paints a label's lines cut with "…" where they are wider than the label, so that a long
// text never widens the window.
#ifndef KORVO_VIEWS_LINEELIDER_H
#define KORVO_VIEWS_LINEELIDER_H

#include <QFont>
#include <QObject>
#include <QString>
#include <QVector>

class QLabel;

class LineElider : public QObject
{
    Q_OBJECT
public:
    // Watches the label's painting; the elider is a child of the label. The label's text
    // stays whole (a screen reader reads all of it); only what is drawn is cut.
    explicit LineElider(QLabel *label);

    // Draws every text itself, not only those it cuts, with its lines this far apart and
    // each as high as its ink: a descender never meets the accent of the line below.
    void setLineGap(int pixels);
    // The height that the lines of the text take in the label's font, drawn with the gap.
    static int linesHeight(const QLabel *label, const QString &text, bool richText, int gap);

    struct Line {
        QString text;
        QFont font;
    };
    // The lines the label shows for its text, each in the font of its first character, and
    // each cut with "…" to the given width.
    static QVector<Line> elidedLines(const QLabel *label, int width);
    // The same lines, uncut.
    static QVector<Line> lines(const QFont &font, const QString &text, bool richText);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paint();

    QLabel *label;
    int lineGap = 0;
    bool drawsAll = false;
};

#endif
