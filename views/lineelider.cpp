#include "views/lineelider.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>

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

QVector<LineElider::Line> LineElider::elidedLines(const QLabel *label, int width)
{
    QTextDocument document;
    document.setDefaultFont(label->font());
    if (showsRichText(label))
        document.setHtml(label->text());
    else
        document.setPlainText(label->text());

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
                    line.font = fragment.charFormat().font();
                    fontTaken = true;
                }
                line.text += parts[i];
            }
        }
        if (!fontTaken)
            line.font = block.charFormat().font();
        lines.append(line);
    }
    for (Line &line : lines)
        line.text = QFontMetrics(line.font).elidedText(line.text, Qt::ElideRight, width);
    return lines;
}

bool LineElider::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != label || event->type() != QEvent::Paint)
        return QObject::eventFilter(watched, event);
    // A text that fits is drawn by the label itself, exactly as always.
    if (label->sizeHint().width() <= label->width())
        return false;
    paint();
    return true;
}

void LineElider::paint()
{
    const QRect area = label->contentsRect().marginsRemoved(
        QMargins(label->margin(), label->margin(), label->margin(), label->margin()));
    const QVector<Line> lines = elidedLines(label, area.width());
    int height = 0;
    for (const Line &line : lines)
        height += QFontMetrics(line.font).height();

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
        const int lineHeight = QFontMetrics(line.font).height();
        painter.setFont(line.font);
        painter.drawText(QRect(area.left(), top, area.width(), lineHeight),
                         int(horizontal | Qt::AlignVCenter) | Qt::TextSingleLine, line.text);
        top += lineHeight;
    }
}
