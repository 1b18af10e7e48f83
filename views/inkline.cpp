#include "views/inkline.h"

#include <QPainter>

// The capitals with the highest accents of the languages the lists show.
static const QString accentedCapitals = QStringLiteral("\u00c5\u00c9\u00d6\u00c2\u00d1");

int inkAscent(const QFontMetrics &metrics)
{
    // The tight outline's top lies above the baseline: it is negative.
    return qMax(metrics.ascent(), -metrics.tightBoundingRect(accentedCapitals).top() + 1);
}

int inkLineHeight(const QFontMetrics &metrics)
{
    return inkAscent(metrics) + metrics.descent();
}

void drawInkLine(QPainter *painter, const QFontMetrics &metrics, int left, int right, int top,
                 const QString &text, Qt::Alignment alignment)
{
    const int baseline = top + inkAscent(metrics);
    const int x = (alignment & Qt::AlignRight) ? right + 1 - metrics.horizontalAdvance(text) : left;
    painter->drawText(QPoint(x, baseline), text);
}
