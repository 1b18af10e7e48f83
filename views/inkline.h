// The room one line of text takes in a list row, measured from its ink: accents above
// capitals ("Ö", "É") and descenders ("g", "y") included.
#ifndef KORVO_VIEWS_INKLINE_H
#define KORVO_VIEWS_INKLINE_H

#include <QFontMetrics>
#include <QRect>
#include <QString>

class QPainter;

// Above the baseline: the font's ascent, or the ink of accented capitals where a font draws
// them higher.
int inkAscent(const QFontMetrics &metrics);
// The line's whole height: inkAscent and the font's descent.
int inkLineHeight(const QFontMetrics &metrics);
// Draws the text on one line whose top is `top`, from `left` (or, with Qt::AlignRight, ending
// at `right`), unclipped: the line's room is inkLineHeight, which the row has made for it.
void drawInkLine(QPainter *painter, const QFontMetrics &metrics, int left, int right, int top,
                 const QString &text, Qt::Alignment alignment = Qt::AlignLeft);

#endif
