// A row of the library browser: an optional cover, two lines of text, a text at its end (a
// song's length) and an optional play control there.
#ifndef KORVO_VIEWS_LIBRARYROWDELEGATE_H
#define KORVO_VIEWS_LIBRARYROWDELEGATE_H

#include "views/twolinedelegate.h"

class LibraryRowDelegate : public TwoLineDelegate
{
    Q_OBJECT
public:
    // The second line is TwoLineDelegate's role; these are the row's other parts.
    static constexpr int endTextRole = Qt::UserRole + 2;
    // The control at the row's end, an EndControl.
    static constexpr int endControlRole = Qt::UserRole + 3;
    enum EndControl { NoControl, PlayControl, OpenControl };
    // True for a row that keeps room for a cover (Qt::DecorationRole) at its start.
    static constexpr int coverRole = Qt::UserRole + 4;
    // The end control's width: a finger's.
    static constexpr int endControlWidth = 48;

    // True when a tap at `x` in a view `width` pixels wide lands on the end control.
    static bool onEndControl(int x, int width) { return x >= width - endControlWidth - 4; }

    explicit LibraryRowDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

#endif
