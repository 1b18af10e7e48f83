#include "platform/qtopiaitemdelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>

#include <algorithm>

// Rows at least this tall are easy to hit with a finger on a small touch screen.
static const int minimumRowHeight = 36;
static const int rowPadding = 6;

QtopiaItemDelegate::QtopiaItemDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

void QtopiaItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // One row: icon, then the text on a single line, cut with an ellipsis where it is longer
    // than the row.
    opt.features &= ~QStyleOptionViewItem::WrapText;
    opt.textElideMode = Qt::ElideRight;
    opt.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    opt.decorationAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
}

QSize QtopiaItemDelegate::sizeHint(const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    QSize hint = QStyledItemDelegate::sizeHint(option, index);
    const int height = std::max({hint.height(), option.decorationSize.height() + rowPadding,
                                 option.fontMetrics.height() + rowPadding, minimumRowHeight});
    hint.setHeight(height);
    // A row never asks for more than the visible width, so the list never scrolls sideways;
    // long texts are elided instead.
    if (auto *view = qobject_cast<const QAbstractItemView *>(option.widget))
        hint.setWidth(qMin(hint.width(), view->viewport()->width()));
    return hint;
}
