/*
 * Turns a left tap on a label into focus for its buddy, provided that the finger also lifts inside
 * the label.
 */
#include "views/fieldlabel.h"

#include <QMouseEvent>

#include "platform/fingersize.h"

FieldLabel::FieldLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setMinimumHeight(fingerHeight);
    setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
}

void FieldLabel::mousePressEvent(QMouseEvent *event)
{
    pressed = event->button() == Qt::LeftButton && buddy() != nullptr;
    // A press kept from QLabel stays accepted, so its release comes to this label too.
    if (!pressed)
        QLabel::mousePressEvent(event);
}

void FieldLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool tapped = pressed && event->button() == Qt::LeftButton &&
                        rect().contains(event->position().toPoint());
    pressed = false;
    // Checked again, as the buddy may have gone since the press.
    if (tapped && buddy() != nullptr && buddy()->isEnabled())
        buddy()->setFocus(Qt::MouseFocusReason);
    else
        QLabel::mouseReleaseEvent(event);
}
