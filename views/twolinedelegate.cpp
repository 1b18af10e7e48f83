/*
 * Draws a list row as the entry's text over an optional smaller one, read from the model under
 * secondLineRole. The style paints the row with its text taken out, then the lines are drawn on
 * top, each elided to the row's width less the margins. An entry without a second text has its
 * single line centred. sizeHint() counts the second line by the same test as paint(), so the two
 * have to change together.
 */
#include "views/twolinedelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>

#include <algorithm>

#include "views/inkline.h"

static const int rowPadding = 6;
// Between the text and the row's ends, which are the list's frame.
static const int textMargin = 6;

TwoLineDelegate::TwoLineDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

QFont TwoLineDelegate::secondLineFont(const QFont &font)
{
    QFont smaller = font;
    // A font set in pixels reports a point size of -1 and is scaled by its pixel size instead: 20
    // becomes 17, while 9 would become 7 and is held at 8.
    if (font.pointSizeF() > 0)
        smaller.setPointSizeF(font.pointSizeF() * 0.85);
    else
        smaller.setPixelSize(std::max(8, font.pixelSize() * 85 / 100));
    return smaller;
}

void TwoLineDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString first = opt.text;
    const QString second = index.data(secondLineRole).toString();
    // The style draws the row's background, selection and focus; the texts are drawn here.
    opt.text.clear();
    QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

    const QRect area = opt.rect.adjusted(textMargin, rowPadding / 2, -textMargin, -rowPadding / 2);
    const QFont smaller = secondLineFont(opt.font);
    const QFontMetrics firstMetrics(opt.font);
    const QFontMetrics secondMetrics(smaller);
    const QPalette::ColorRole role =
        (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
    const int textHeight =
        inkLineHeight(firstMetrics) + (second.isEmpty() ? 0 : inkLineHeight(secondMetrics));
    // Spare height is split evenly above and below: text 30 high in an area of 38 starts 4 pixels
    // down. Text taller than the area starts at its top and runs over at the bottom.
    int top = area.top() + std::max(0, (area.height() - textHeight) / 2);

    painter->save();
    painter->setPen(opt.palette.color(QPalette::Active, role));
    painter->setFont(opt.font);
    drawInkLine(painter, firstMetrics, area.left(), area.right(), top,
                firstMetrics.elidedText(first, Qt::ElideRight, area.width()));
    if (!second.isEmpty()) {
        top += inkLineHeight(firstMetrics);
        painter->setFont(smaller);
        drawInkLine(painter, secondMetrics, area.left(), area.right(), top,
                    secondMetrics.elidedText(second, Qt::ElideRight, area.width()));
    }
    painter->restore();
}

QSize TwoLineDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QFontMetrics firstMetrics(option.font);
    const QFontMetrics secondMetrics(secondLineFont(option.font));
    int height = inkLineHeight(firstMetrics) + rowPadding;
    if (!index.data(secondLineRole).toString().isEmpty())
        height += inkLineHeight(secondMetrics);
    height = std::max(height, minimumRowHeight);
    // A row never asks for more than the visible width: long texts are elided instead.
    int width =
        firstMetrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + 2 * textMargin;
    // The limit applies only when the option's widget is an item view; for another widget, or
    // none, the cast gives null and the first text's full width stands. The second text has no say
    // in the width.
    if (auto *view = qobject_cast<const QAbstractItemView *>(option.widget))
        width = std::min(width, view->viewport()->width());
    return QSize(width, height);
}
