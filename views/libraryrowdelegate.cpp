/*
 * Paints a library row: the style draws the background, then the contents are placed from both
 * ends inwards. The cover at the left, then the control and the end text at the right, each cut
 * their share off area, and the one or two lines of text are shortened to what remains. That order
 * therefore decides who gives way in a narrow row. What is drawn comes from the item's roles, and
 * sizeHint() uses the same cover role to make the row tall enough.
 */
#include "views/libraryrowdelegate.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

// The sum of the room above and below the contents: paint() leaves half of it, 3 pixels, on each
// side.
static const int rowPadding = 6;
static const int textMargin = 4;
// Rows with a cover are taller, for a cover that can be made out.
static const int coverRowHeight = 52;

LibraryRowDelegate::LibraryRowDelegate(QObject *parent) : TwoLineDelegate(parent) {}

void LibraryRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // Taken now, because the text is cleared from the option before the style draws.
    const QString first = opt.text;
    const QString second = index.data(TwoLineDelegate::secondLineRole).toString();
    const QString end = index.data(endTextRole).toString();
    const int endControl = index.data(endControlRole).toInt();
    const bool withCover = index.data(coverRole).toBool();
    const QIcon cover = qvariant_cast<QIcon>(index.data(Qt::DecorationRole));
    // The style draws the background, selection and focus; the rest is drawn here.
    opt.text.clear();
    opt.icon = QIcon();
    // Without this flag the style keeps no room for an icon.
    opt.features &= ~QStyleOptionViewItem::HasDecoration;
    QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

    QRect area = opt.rect.adjusted(textMargin, rowPadding / 2, -textMargin, -rowPadding / 2);
    const QPalette::ColorRole role =
        (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
    // The pen, font and antialiasing changed below must not carry over to whatever is painted
    // next.
    painter->save();
    painter->setPen(opt.palette.color(QPalette::Active, role));
    if (withCover) {
        // The cover is a square as high as the contents: a row of 52 pixels leaves 46. In a row
        // starting at 0 it covers 4 to 49, and the text begins at 54.
        const int side = area.height();
        const QRect box(area.left(), area.top(), side, side);
        // Until a picture is set, an outline holds its place. It is one pixel smaller because
        // drawRect() draws its right and bottom lines just outside the rectangle's size.
        if (!cover.isNull())
            cover.paint(painter, box);
        else
            painter->drawRect(box.adjusted(0, 0, -1, -1));
        area.setLeft(box.right() + 1 + textMargin);
    }
    if (endControl != NoControl) {
        // QRect::right() is the last pixel inside, hence the 1 added here and for the end text
        // below.
        const QRect control(area.right() - endControlWidth + 1, area.top(), endControlWidth,
                            area.height());
        // Half the symbol's height, so that it fills half of the control's smaller side: 46 pixels
        // give 11.5, a symbol 23 high.
        const qreal half = std::min(control.width(), control.height()) / 4.0;
        const QPointF centre = QRectF(control).center();
        const QColor colour = opt.palette.color(QPalette::Active, role);
        painter->setRenderHint(QPainter::Antialiasing);
        if (endControl == PlayControl) {
            QPainterPath triangle;
            triangle.moveTo(centre.x() - half, centre.y() - half);
            triangle.lineTo(centre.x() + half, centre.y());
            triangle.lineTo(centre.x() - half, centre.y() + half);
            triangle.closeSubpath();
            painter->fillPath(triangle, colour);
        } else {
            // An arrow that says the row opens a page of its own.
            QPen pen(colour, 2.5);
            painter->setPen(pen);
            painter->drawPolyline(QPolygonF({QPointF(centre.x() - half / 2, centre.y() - half),
                                             QPointF(centre.x() + half / 2, centre.y()),
                                             QPointF(centre.x() - half / 2, centre.y() + half)}));
            painter->setPen(colour);
        }
        area.setRight(control.left() - textMargin);
    }
    const QFontMetrics firstMetrics(opt.font);
    if (!end.isEmpty()) {
        // The end text is measured and drawn whole; it is the title that is shortened.
        const int width = firstMetrics.horizontalAdvance(end);
        painter->setFont(opt.font);
        painter->drawText(QRect(area.right() - width + 1, area.top(), width, area.height()),
                          Qt::AlignRight | Qt::AlignVCenter, end);
        // Leaves two margins free before the end text: with the right edge at 200 and a width of
        // 30, the text covers 171 to 200 and the title ends at 162.
        area.setRight(area.right() - width - 2 * textMargin);
    }
    const QFont smaller = TwoLineDelegate::secondLineFont(opt.font);
    const QFontMetrics secondMetrics(smaller);
    const int textHeight = firstMetrics.height() + (second.isEmpty() ? 0 : secondMetrics.height());
    // Centres the lines together: 18 and 14 pixels in an area of 46 start 7 below its top. Lines
    // higher than the area start at its top instead of above it.
    int top = area.top() + std::max(0, (area.height() - textHeight) / 2);
    painter->setFont(opt.font);
    painter->drawText(QRect(area.left(), top, area.width(), firstMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      firstMetrics.elidedText(first, Qt::ElideRight, area.width()));
    if (!second.isEmpty()) {
        top += firstMetrics.height();
        painter->setFont(smaller);
        painter->drawText(QRect(area.left(), top, area.width(), secondMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          secondMetrics.elidedText(second, Qt::ElideRight, area.width()));
    }
    painter->restore();
}

// The cover's height is a minimum: a large font may make the row taller, and paint() then draws a
// larger cover. It goes by the role and not by the picture, so albums still without one are
// measured alike.
QSize LibraryRowDelegate::sizeHint(const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    QSize size = TwoLineDelegate::sizeHint(option, index);
    if (index.data(coverRole).toBool())
        size.setHeight(std::max(size.height(), coverRowHeight));
    return size;
}
