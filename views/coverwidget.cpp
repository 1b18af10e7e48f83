/*
 * Shows an image as a tappable square that, when made by besideLabel(), sits inside a label.
 * setCover() stores the image, then place() works out the square and widens the label's margin on
 * that side; the label's resize and direction events, seen through an event filter, run place()
 * again. Painting scales the image once and keeps the result in face, which a new image or size
 * empties. Without a label, only the visibility follows the image.
 */
#include "views/coverwidget.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>

#include "platform/phonescreen.h"

// The room between the label's text and the cover.
static const int textGap = 4;

CoverWidget::CoverWidget(QWidget *parent) : QAbstractButton(parent)
{
    // The buttons and the list keep the keyboard; the cover is for the finger.
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(tr("Cover"));
    setToolTip(tr("Cover"));
    hide();
}

CoverWidget *CoverWidget::besideLabel(QLabel *label)
{
    auto *cover = new CoverWidget(label);
    cover->label = label;
    // Taken before place() first changes them: later margins are counted from these, so repeated
    // calls don't add up.
    cover->labelMargins = label->contentsMargins();
    label->installEventFilter(cover);
    cover->place();
    return cover;
}

int CoverWidget::preferredSide() const
{
    const QScreen *screen = screenOf(this);
    if (screen == nullptr || !isPhoneScreen(screen))
        return phoneSide;
    const QSize size = screen->size();
    // The shorter side counts, so turning the screen keeps the size: 720 by 1280 gives 48 * 720 /
    // 480 = 72.
    return qMax(16, qRound(phoneSide * qMin(size.width(), size.height()) / 480.0));
}

QSize CoverWidget::sizeHint() const
{
    const int side = preferredSide();
    return QSize(side, side);
}

void CoverWidget::setCover(const QImage &cover)
{
    image = cover;
    face = QPixmap();
    if (label != nullptr)
        place();
    else
        setVisible(!image.isNull());
    update();
}

// The square keeps to the label's trailing edge, centred on its height, and the label's
// lines end before it.
void CoverWidget::place()
{
    // A label 40 high cuts a side of 48 to 40; a label without height gives 0, which keeps the
    // cover hidden.
    const int side = qMin(preferredSide(), label->height());
    const bool shown = !image.isNull() && side > 0;
    QMargins margins = labelMargins;
    if (shown) {
        const bool leftToRight = label->layoutDirection() == Qt::LeftToRight;
        const int x = leftToRight ? label->width() - side : 0;
        setGeometry(x, (label->height() - side) / 2, side, side);
        if (leftToRight)
            margins.setRight(margins.right() + side + textGap);
        else
            margins.setLeft(margins.left() + side + textGap);
    }
    if (label->contentsMargins() != margins)
        label->setContentsMargins(margins);
    setVisible(shown);
    raise();
}

bool CoverWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == label &&
        (event->type() == QEvent::Resize || event->type() == QEvent::LayoutDirectionChange))
        place();
    return QAbstractButton::eventFilter(watched, event);
}

void CoverWidget::resizeEvent(QResizeEvent *event)
{
    face = QPixmap();
    QAbstractButton::resizeEvent(event);
}

void CoverWidget::paintEvent(QPaintEvent *)
{
    if (image.isNull())
        return;
    const qreal ratio = devicePixelRatioF();
    // Device pixels: at ratio 2 a square of 48 is scaled for 96, and the ratio set on the pixmap
    // draws it at 48 again.
    const QSize room = size() * ratio;
    if (face.isNull()) {
        face =
            QPixmap::fromImage(image.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        face.setDevicePixelRatio(ratio);
    }
    const QSizeF shown = QSizeF(face.size()) / ratio;
    QPainter painter(this);
    painter.drawPixmap(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2),
                       face);
    if (isDown())
        painter.fillRect(rect(), QColor(0, 0, 0, 60));
}
