#include "views/feedbackoverlay.h"

#include <QEvent>
#include <QPainter>

// Room around the text, and how round the corners are.
static const int padding = 12;
static const int cornerRadius = 8;
// The text is this much larger than the window's.
static const qreal fontScale = 1.6;
static const int backgroundAlpha = 210;

FeedbackOverlay::FeedbackOverlay(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("korvo_feedback"));
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    // Never in the way of a finger, and never the keyboard's focus.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    QFont larger = font();
    larger.setPointSizeF(larger.pointSizeF() * fontScale);
    larger.setBold(true);
    setFont(larger);
    setContentsMargins(padding, padding / 2, padding, padding / 2);
    timer.setSingleShot(true);
    timer.setInterval(shownMs);
    connect(&timer, &QTimer::timeout, this, &QWidget::hide);
    parent->installEventFilter(this);
    hide();
}

void FeedbackOverlay::showText(const QString &text)
{
    setText(text);
    place();
    show();
    raise();
    timer.start();
}

void FeedbackOverlay::showVolume(int percent)
{
    showText(tr("%1%").arg(percent));
}

void FeedbackOverlay::showPhoneVolume(int percent)
{
    showText(tr("Phone %1%").arg(percent));
}

void FeedbackOverlay::showRepeat(bool on)
{
    showText(on ? tr("Repeat on") : tr("Repeat off"));
}

void FeedbackOverlay::showRandom(bool on)
{
    showText(on ? tr("Random on") : tr("Random off"));
}

void FeedbackOverlay::place()
{
    // Not in any layout: it takes the size of its text, and the parent's widgets stay put.
    const QWidget *parent = parentWidget();
    const QSize size = sizeHint().boundedTo(parent->size());
    setGeometry(
        QRect(QPoint((parent->width() - size.width()) / 2, (parent->height() - size.height()) / 2),
              size));
}

bool FeedbackOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && !isHidden())
        place();
    return QLabel::eventFilter(watched, event);
}

void FeedbackOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The window's colours the other way round, the background a little see-through: it
    // stands out over the list and the buttons alike.
    painter.setPen(Qt::NoPen);
    QColor background = palette().color(QPalette::WindowText);
    background.setAlpha(backgroundAlpha);
    painter.setBrush(background);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius,
                            cornerRadius);
    painter.setPen(palette().color(QPalette::Window));
    painter.setFont(font());
    painter.drawText(contentsRect(), Qt::AlignCenter, text());
}
