// Whether the tap that activated a row of a list landed on the control at the row's end
// (LibraryRowDelegate's play control or arrow), told from where the finger lifted.
#ifndef KORVO_VIEWS_ENDCONTROLTAP_H
#define KORVO_VIEWS_ENDCONTROLTAP_H

#include <QObject>
#include <QPoint>

class QAbstractItemView;
class QWidget;

class EndControlTap : public QObject
{
public:
    // Watches the list's viewport; the object is a child of the list.
    explicit EndControlTap(QAbstractItemView *list);

    // True when the last release on the list was on a row's end control; each release is
    // told once, and an activation by key finds none.
    bool take();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The list's viewport, kept from the start: the filter may be asked while the list is
    // being destroyed, when the list can no longer be asked for it.
    QWidget *viewport;
    QPoint releasedAt;
    bool released = false;
};

#endif
