/*
 * Doubles the font's height: 25 pixels give 50, 15 give 40.
 */
#include "platform/fingersize.h"

#include <QWidget>

int fingerHeightFor(const QWidget *widget)
{
    return qMax(fingerHeight, 2 * widget->fontMetrics().height());
}
