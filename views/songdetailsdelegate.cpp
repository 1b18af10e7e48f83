#include "views/songdetailsdelegate.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>

#include "views/durationtext.h"
#include "views/twolinedelegate.h"

static const int rowPadding = 6;
static const int lineGap = 1;
static const int lengthGap = 8;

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
    const int block = titleMetrics.height() + lineGap + smallMetrics.height();
    const int top = textRect.top() + (textRect.height() - block) / 2;
    const QRect titleLine(textRect.left(), top, textRect.width(), titleMetrics.height());
    const QRect detailsLine(textRect.left(), titleLine.bottom() + 1 + lineGap, textRect.width(),
                            smallMetrics.height());

    painter->save();
    painter->setPen(colour);
    painter->setFont(opt.font);
    painter->drawText(titleLine, Qt::AlignLeft | Qt::AlignVCenter,
                      titleMetrics.elidedText(title, Qt::ElideRight, titleLine.width()));

    Details details;
    if (source && source(index.row(), &details)) {
        painter->setFont(small);
        QColor soft = colour;
        soft.setAlphaF(0.75);
        painter->setPen(soft);
        const QString length = durationText(details.seconds);
        const int lengthWidth = length.isEmpty() ? 0 : smallMetrics.horizontalAdvance(length);
        if (!length.isEmpty())
            painter->drawText(detailsLine, Qt::AlignRight | Qt::AlignVCenter, length);
        QRect artistLine = detailsLine;
        artistLine.setRight(detailsLine.right() - lengthWidth - (lengthWidth ? lengthGap : 0));
        painter->drawText(
            artistLine, Qt::AlignLeft | Qt::AlignVCenter,
            smallMetrics.elidedText(details.artist, Qt::ElideRight, artistLine.width()));
    }
    painter->restore();
}

QSize SongDetailsDelegate::sizeHint(const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    QSize hint = QtopiaItemDelegate::sizeHint(option, index);
    // Every row is as tall as two lines, so that all rows are alike, whatever they hold.
    const int twoLines = option.fontMetrics.height() + lineGap +
                         QFontMetrics(detailsFont(option.font)).height() + rowPadding;
    hint.setHeight(std::max(hint.height(), twoLines));
    return hint;
}
