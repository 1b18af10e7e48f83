/*
 * Draws a check box whose text wraps, and tells layouts the height this needs. The size hints go
 * through heightForWidth(), which measures with the same textRect() and textFlags that
 * paintEvent() draws with, so the room asked for and the drawing agree. The rectangles are worked
 * out from left to right and mirrored by visualRect() for right-to-left text.
 */
#include "views/fingercheckbox.h"

#include <QFontMetrics>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "platform/fingersize.h"

// Text flags: wrapped at word boundaries, starting at the leading edge, centred vertically.
static const int textFlags = Qt::AlignLeading | Qt::AlignVCenter | Qt::TextWordWrap;

FingerCheckBox::FingerCheckBox(const QString &text, QWidget *parent) : QCheckBox(text, parent)
{
    // It may be narrower than its text on one line: the text wraps.
    QSizePolicy policy = sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QRect FingerCheckBox::indicatorRect(const QStyleOptionButton &option) const
{
    const int width = style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this);
    const int height = style()->pixelMetric(QStyle::PM_IndicatorHeight, &option, this);
    // A box 20 high in an area 48 high starts at (48 - 20) / 2 = 14.
    const QRect box(0, (option.rect.height() - height) / 2, width, height);
    return QStyle::visualRect(option.direction, option.rect, box);
}

QRect FingerCheckBox::textRect(const QStyleOptionButton &option) const
{
    const int indicator = style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this) +
                          style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
    // With a box of 20 and a spacing of 6, a width of 200 leaves the text 174, from x 26. The
    // width stays at least 1 when the widget is narrower than its box.
    const QRect text(indicator, 0, qMax(1, option.rect.width() - indicator), option.rect.height());
    return QStyle::visualRect(option.direction, option.rect, text);
}

int FingerCheckBox::textHeight(int textWidth) const
{
    // The height is left practically unbounded, so that only the width decides how many lines the
    // text takes.
    return fontMetrics()
        .boundingRect(QRect(0, 0, qMax(1, textWidth), QWIDGETSIZE_MAX), textFlags, text())
        .height();
}

int FingerCheckBox::heightForWidth(int width) const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    // Only the width matters here: textRect() derives the text's width from it, and the height is
    // not used further.
    option.rect = QRect(0, 0, width, fingerHeight);
    const int padding = fontMetrics().height() / 2;
    // Wrapped text measuring 40 in a font 20 high asks for 40 + 10 = 50, unless fingerHeight is
    // more.
    return qMax(fingerHeight, textHeight(textRect(option).width()) + padding);
}

QSize FingerCheckBox::sizeHint() const
{
    const QSize oneLine = QCheckBox::sizeHint();
    return QSize(oneLine.width(), heightForWidth(oneLine.width()));
}

QSize FingerCheckBox::minimumSizeHint() const
{
    // As narrow as its longest word allows.
    QStyleOptionButton option;
    initStyleOption(&option);
    int longestWord = 0;
    // Lines break between words, so a width below the longest word's would not hold that word.
    const QStringList words = text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &word : words)
        longestWord = qMax(longestWord, fontMetrics().horizontalAdvance(word));
    const int width = style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this) +
                      style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this) +
                      longestWord;
    return QSize(width, heightForWidth(width));
}

void FingerCheckBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The copy keeps the state flags, from which the style draws the box checked or not; only the
    // rectangle differs.
    QStyleOptionButton box = option;
    box.rect = indicatorRect(option);
    painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, box);
    painter.drawItemText(textRect(option), textFlags, option.palette, isEnabled(), option.text,
                         QPalette::WindowText);
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // Assigns the common base part alone, such as state, direction and palette, leaving the
        // option's own type as a focus rectangle.
        focus.QStyleOption::operator=(option);
        focus.rect = textRect(option);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}
