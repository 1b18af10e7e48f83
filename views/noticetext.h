// The notice's text: wrapped to its width on a few lines at most. A longer text ends its last
// line in "…", and a tap on it asks for the whole text.
#ifndef KORVO_VIEWS_NOTICETEXT_H
#define KORVO_VIEWS_NOTICETEXT_H

#include <QLabel>
#include <QStringList>

class NoticeText : public QLabel
{
    Q_OBJECT
public:
    explicit NoticeText(QWidget *parent = nullptr);

    // However long the text, the notice is never taller than this many lines: on a small
    // screen the window must keep room for the panel and the soft keys.
    static constexpr int maxLines = 3;
    // Fewer lines for a notice that has less room; it is never more than maxLines.
    void setLineLimit(int lines);
    // Keeps the height of the line limit whatever the text, an empty one too, so that
    // nothing below moves when a message comes or goes.
    void keepHeight();

    // The lines drawn at the width, the last one cut with "…" when the text needs more.
    QStringList shownLines(int width, bool *elided = nullptr) const;
    // Whether the text, at the label's width now, is cut.
    bool isElided() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A tap on a text that is cut.
    void wholeTextRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int textWidth(int width) const;

    bool pressedOnText = false;
    int lineLimit = maxLines;
    bool fixedLines = false;
};

#endif
