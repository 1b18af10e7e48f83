/*
 * Draws a label's text wrapped to a limited number of lines, the last one cut with "…" when more
 * text remains. shownLines does the wrapping for painting, for isElided and, unless the height is
 * fixed, for heightForWidth, so that the drawn lines, the height and the answer to a tap agree. A
 * left press on a cut text is remembered, and its release inside the label emits
 * wholeTextRequested.
 */
#include "views/noticetext.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QTextLayout>

// The width the label asks for, in average characters: the bar gives it what Retry leaves.
static const int preferredCharacters = 24;

NoticeText::NoticeText(QWidget *parent) : QLabel(parent)
{
    // Texts may quote the server's own words, which must never be read as markup.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

int NoticeText::textWidth(int width) const
{
    const QMargins margins = contentsMargins();
    // At least 1, so that a label narrower than its own margins still gives the text layout a
    // positive width.
    return qMax(1, width - margins.left() - margins.right() - 2 * margin());
}

// A number and its unit ("2 s", "30 %") stay on one line: the space between them does not
// break.
static QString withUnitsKept(const QString &text)
{
    // The lookahead refuses a unit that only begins a longer word: "2 s" and "30 MB" are kept
    // together, while "2 songs" keeps its ordinary space.
    static const QRegularExpression numberAndUnit(
        QStringLiteral("(\\d) (s|ms|min|h|%|[kMG]?B|[KMG]iB)(?![\\w])"));
    QString kept = text;
    kept.replace(numberAndUnit, QStringLiteral("\\1\u00a0\\2"));
    return kept;
}

QStringList NoticeText::shownLines(int width, bool *elided) const
{
    const QString whole = withUnitsKept(text());
    const int available = textWidth(width);
    QTextLayout layout(whole, font());
    QTextOption option;
    // A word wider than the line is broken inside rather than running out of the label.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    bool cut = false;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width has to be set before the line's start and length are used: it decides how much
        // text the line takes.
        line.setLineWidth(available);
        // With a limit of 3, two lines are taken as wrapped; the third finds two in the list and
        // ends the loop.
        if (lines.size() == lineLimit - 1) {
            // The last line that fits takes the rest of the text, cut where it is too long.
            const QString rest = whole.mid(line.textStart()).simplified();
            const QString last = fontMetrics().elidedText(rest, Qt::ElideRight, available);
            // elidedText returns a text that fits unchanged, so a difference means that something
            // was cut off.
            cut = last != rest;
            lines.append(last);
            break;
        }
        // The wrapped line can include the blank it broke at, which is trimmed off.
        lines.append(whole.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    if (elided)
        *elided = cut;
    return lines;
}

bool NoticeText::isElided() const
{
    bool elided = false;
    shownLines(width(), &elided);
    return elided;
}

void NoticeText::setLineLimit(int lines)
{
    // A limit of 0 becomes 1 and a limit of 5 becomes 3. The cast passes qBound a temporary
    // instead of a reference to maxLines, which before C++17 would need a definition of its own.
    lineLimit = qBound(1, lines, int(maxLines));
    updateGeometry();
}

void NoticeText::keepHeight()
{
    fixedLines = true;
    updateGeometry();
}

int NoticeText::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    // A fixed height counts the limit whatever the text; otherwise at least one line is counted.
    const int lines = fixedLines ? lineLimit : qMax(1, int(shownLines(width).size()));
    return lines * fontMetrics().lineSpacing() + margins.top() + margins.bottom() + 2 * margin();
}

QSize NoticeText::sizeHint() const
{
    const QMargins margins = contentsMargins();
    const int width = preferredCharacters * fontMetrics().averageCharWidth() + margins.left() +
                      margins.right() + 2 * margin();
    // The height belongs to this preferred width; a layout that gives another width asks
    // heightForWidth again.
    return QSize(width, heightForWidth(width));
}

QSize NoticeText::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    const int lines = fixedLines ? lineLimit : 1;
    return QSize(fontMetrics().averageCharWidth() + margins.left() + margins.right(),
                 lines * fontMetrics().lineSpacing() + margins.top() + margins.bottom());
}

void NoticeText::paintEvent(QPaintEvent *)
{
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    // Takes the full width, since shownLines removes the margins itself; passing the area's width
    // would remove them twice.
    const QStringList lines = shownLines(width());
    const int lineHeight = fontMetrics().lineSpacing();
    // Centres the lines as one block: two lines of 20 pixels in an area 60 high start 10 below its
    // top.
    int top = area.top() + (area.height() - int(lines.size()) * lineHeight) / 2;
    QPainter painter(this);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Normal : QPalette::Disabled, foregroundRole()));
    const int flags = int(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft)) |
                      Qt::AlignVCenter | Qt::TextSingleLine;
    for (const QString &line : lines) {
        painter.drawText(QRect(area.left(), top, area.width(), lineHeight), flags, line);
        top += lineHeight;
    }
}

void NoticeText::mousePressEvent(QMouseEvent *event)
{
    pressedOnText = event->button() == Qt::LeftButton && isElided();
    if (!pressedOnText)
        QLabel::mousePressEvent(event);
}

void NoticeText::mouseReleaseEvent(QMouseEvent *event)
{
    const bool tapped = pressedOnText && event->button() == Qt::LeftButton &&
                        rect().contains(event->position().toPoint());
    // Cleared before the signal, so that whatever it opens finds no press still pending. A release
    // outside the label clears it too, without a request.
    pressedOnText = false;
    if (tapped)
        emit wholeTextRequested();
    else
        QLabel::mouseReleaseEvent(event);
}
