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

    struct Line {
        QString text;
        QFont font;
    };
    // The lines the label shows for its text, each in the font of its first character, and
    // each cut with "…" to the given width.
    static QVector<Line> elidedLines(const QLabel *label, int width);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paint();

    QLabel *label;
};

#endif
