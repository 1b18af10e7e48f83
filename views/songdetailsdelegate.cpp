/*
 * Paints a playlist row in two lines: the title from the model, and under it the artist at the
 * left and the length at the right, asked of the source callback at each painting. paint() lets
 * the style draw the row without text, then places both lines itself. sizeHint() adds up the same
 * line heights, gap and padding, so a change to the layout in one has to be matched in the other.
 */
#include "views/songdetailsdelegate.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>

#include "views/durationtext.h"
#include "views/inkline.h"
#include "views/twolinedelegate.h"

static const int rowPadding = 6;
static const int lineGap = 1;
static const int lengthGap = 8;
// Between the end of a row's text and the list's frame.
static const int frameGap = 6;

SongDetailsDelegate::SongDetailsDelegate(Source source, QObject *parent)
    : QtopiaItemDelegate(parent), source(std::move(source))
{
}

QFont SongDetailsDelegate::detailsFont(const QFont &font)
{
    return TwoLineDelegate::secondLineFont(font);
}

void SongDetailsDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.features &= ~QStyleOptionViewItem::WrapText;
    opt.decorationAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    // Asked for while the option still holds its text and icon, since the style works the
    // rectangle out from them; clearing the text first could change the answer.
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
    const QString title = opt.text;

    // The style draws the row's background, selection, focus and icon; the two lines of
    // text are drawn here.
    opt.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

    const bool selected = opt.state & QStyle::State_Selected;
    const QPalette::ColorGroup group =
        opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    const QColor colour =
        opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);

    const QFont small = detailsFont(opt.font);
    const QFontMetrics titleMetrics(opt.font);
    const QFontMetrics smallMetrics(small);
    // The text keeps off the list's frame: the length ends a little before it.
    const int left = textRect.left();
    const int right = textRect.right() - frameGap;
    const int width = right - left + 1;
    const int block = inkLineHeight(titleMetrics) + lineGap + inkLineHeight(smallMetrics);
    // The two lines are centred as one block: in a row 44 high, a block of 30 starts 7 pixels
    // down. In a row too low for the block, the title stays 3 pixels below the row's top instead
    // of rising above it.
    const int titleTop = opt.rect.top() + qMax(rowPadding / 2, (opt.rect.height() - block) / 2);
    const int detailsTop = titleTop + inkLineHeight(titleMetrics) + lineGap;

    painter->save();
    painter->setPen(colour);
    painter->setFont(opt.font);
    drawInkLine(painter, titleMetrics, left, right, titleTop,
                titleMetrics.elidedText(title, Qt::ElideRight, width));

    Details details;
    // With an empty source or a false answer only the title is drawn. It keeps the place it has
    // above a details line, so it does not jump when the details arrive.
    if (source && source(index.row(), &details)) {
        painter->setFont(small);
        QColor soft = colour;
        soft.setAlphaF(0.75);
        painter->setPen(soft);
        const QString length = durationText(details.seconds);
        const int lengthWidth = length.isEmpty() ? 0 : smallMetrics.horizontalAdvance(length);
        if (!length.isEmpty())
            drawInkLine(painter, smallMetrics, left, right, detailsTop, length, Qt::AlignRight);
        // The length is served first and the artist gets the rest. At a width of 200, a length 30
        // wide leaves 162 after the gap; without a length the artist has all 200.
        const int artistWidth = width - lengthWidth - (lengthWidth ? lengthGap : 0);
        drawInkLine(painter, smallMetrics, left, right, detailsTop,
                    smallMetrics.elidedText(details.artist, Qt::ElideRight, artistWidth));
    }
    painter->restore();
}

QSize SongDetailsDelegate::sizeHint(const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    QSize hint = QtopiaItemDelegate::sizeHint(option, index);
    // Every row is as tall as two lines, so that all rows are alike, whatever they hold.
    const int twoLines = inkLineHeight(option.fontMetrics) + lineGap +
                         inkLineHeight(QFontMetrics(detailsFont(option.font))) + rowPadding;
    hint.setHeight(std::max(hint.height(), twoLines));
    return hint;
}
