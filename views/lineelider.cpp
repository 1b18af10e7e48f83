#include "views/lineelider.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>

#include "views/inkline.h"

LineElider::LineElider(QLabel *label) : QObject(label), label(label)
{
    // The label may be narrower than its text: the layout no longer grows the window for it.
    label->setMinimumWidth(1);
    label->installEventFilter(this);
}

static bool showsRichText(const QLabel *label)
{
    const Qt::TextFormat format = label->textFormat();
    return format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

void LineElider::setLineGap(int pixels)
{
    lineGap = pixels;
    drawsAll = true;
    label->update();
}

QVector<LineElider::Line> LineElider::elidedLines(const QLabel *label, int width)
{
    QVector<Line> found = lines(label->font(), label->text(), showsRichText(label));
    for (Line &line : found)
        line.text = QFontMetrics(line.font).elidedText(line.text, Qt::ElideRight, width);
    return found;
}

int LineElider::linesHeight(const QLabel *label, const QString &text, bool richText, int gap)
{
    const QVector<Line> found = lines(label->font(), text, richText);
    int height = gap * qMax(0, int(found.size()) - 1);
    for (const Line &line : found)
        height += inkLineHeight(QFontMetrics(line.font));
    return height;
}

// The fragment's font with its size, weight and slant marked as its own: a painter on the
// label would otherwise take them from the label's font, and draw a big title small.
static QFont explicitFont(const QFont &font)
{
    QFont own = font;
    if (font.pointSizeF() > 0)
        own.setPointSizeF(font.pointSizeF());
    else if (font.pixelSize() > 0)
        own.setPixelSize(font.pixelSize());
    own.setWeight(font.weight());
    own.setItalic(font.italic());
    return own;
}

QVector<LineElider::Line> LineElider::lines(const QFont &font, const QString &text, bool richText)
{
    QTextDocument document;
    document.setDefaultFont(font);
    if (richText)
        document.setHtml(text);
    else
        document.setPlainText(text);

    // Each block is a paragraph; a line break inside one is a line separator.
    QVector<Line> lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        Line line;
        bool fontTaken = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QStringList parts = fragment.text().split(QChar::LineSeparator);
            for (int i = 0; i < parts.size(); ++i) {
                if (i > 0) {
                    lines.append(line);
                    line = Line();
                    fontTaken = false;
                }
                if (!fontTaken && !parts[i].isEmpty()) {
                    line.font = explicitFont(fragment.charFormat().font());
                    fontTaken = true;
                }
                line.text += parts[i];
            }
        }
        if (!fontTaken)
            line.font = explicitFont(block.charFormat().font());
        lines.append(line);
    }
    return lines;
}

bool LineElider::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != label || event->type() != QEvent::Paint)
        return QObject::eventFilter(watched, event);
    // A text that fits is drawn by the label itself, unless the elider draws them all.
    if (!drawsAll && label->sizeHint().width() <= label->width())
        return false;
    paint();
    return true;
}

void LineElider::paint()
{
    const QRect area = label->contentsRect().marginsRemoved(
        QMargins(label->margin(), label->margin(), label->margin(), label->margin()));
    const QVector<Line> lines = elidedLines(label, area.width());
    int height = lineGap * qMax(0, int(lines.size()) - 1);
    for (const Line &line : lines)
        height += inkLineHeight(QFontMetrics(line.font));

    QPainter painter(label);
    painter.setPen(label->palette().color(
        label->isEnabled() ? QPalette::Normal : QPalette::Disabled, label->foregroundRole()));
    // Without a horizontal flag the text starts at the leading edge, as the label draws it.
    Qt::Alignment horizontal = label->alignment() & Qt::AlignHorizontal_Mask;
    if (horizontal == 0)
        horizontal = Qt::AlignLeading;
    horizontal = QStyle::visualAlignment(label->layoutDirection(), horizontal);
    int top = area.top();
    if (label->alignment() & Qt::AlignVCenter)
        top += (area.height() - height) / 2;
    else if (label->alignment() & Qt::AlignBottom)
        top += area.height() - height;
    for (const Line &line : lines) {
        const QFontMetrics metrics(line.font);
        const int lineHeight = inkLineHeight(metrics);
        painter.setFont(line.font);
        painter.drawText(QRect(area.left(), top, area.width(), lineHeight),
                         int(horizontal | Qt::AlignBottom) | Qt::TextSingleLine | Qt::TextDontClip,
                         line.text);
        top += lineHeight + lineGap;
    }
}
