#include "views/playlistreorder.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QScroller>
#include <QScrollerProperties>

#include "platform/fingersize.h"
#include "views/reorderhandles.h"

// While a dragged row is held this near the list's top or bottom edge, the list scrolls.
static const int scrollEdge = 32;
static const int scrollIntervalMs = 30;

PlaylistReorder::PlaylistReorder(QListWidget *list)
    : QObject(list), list(list), viewport(list->viewport())
{
    setObjectName(QStringLiteral("korvo_playlistreorder"));
    scroller.setInterval(scrollIntervalMs);
    connect(&scroller, &QTimer::timeout, this, &PlaylistReorder::scrollStep);
}

PlaylistReorder::~PlaylistReorder()
{
    if (active)
        qApp->removeEventFilter(this);
}

void PlaylistReorder::setActive(bool on)
{
    if (on == active)
        return;
    active = on;
    if (on) {
        makeBar();
        modeBar->show();
        handles = new ReorderHandles(list);
        handles->show();
        handles->raise();
        connect(list->verticalScrollBar(), &QScrollBar::valueChanged, this,
                &PlaylistReorder::refresh);
        passPresses(true);
        // Watched before the list's scroller and its held-press menu see the presses, so
        // that a press on a handle takes the row instead of scrolling or opening the menu.
        qApp->installEventFilter(this);
    } else {
        endDrag(false);
        passPresses(false);
        qApp->removeEventFilter(this);
        disconnect(list->verticalScrollBar(), &QScrollBar::valueChanged, this,
                   &PlaylistReorder::refresh);
        delete handles;
        handles = nullptr;
        modeBar->hide();
    }
    emit activeChanged(on);
}

void PlaylistReorder::makeBar()
{
    if (modeBar != nullptr)
        return;
    QWidget *parent = list->parentWidget();
    modeBar = new QFrame(parent != nullptr ? parent : list);
    modeBar->setObjectName(QStringLiteral("korvo_reorderbar"));
    modeBar->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    auto *layout = new QHBoxLayout(modeBar);
    hint = new QLabel(tr("Drag a song by its handle"), modeBar);
    hint->setWordWrap(true);
    layout->addWidget(hint, 1);
    done = new QPushButton(tr("Done"), modeBar);
    done->setMinimumHeight(fingerHeight);
    layout->addWidget(done, 0);
    connect(done, &QPushButton::clicked, this, [this] { setActive(false); });

    auto *box = parent != nullptr ? qobject_cast<QBoxLayout *>(parent->layout()) : nullptr;
    if (box != nullptr && box->indexOf(list) >= 0)
        box->insertWidget(box->indexOf(list), modeBar);
    else
        modeBar->setGeometry(0, 0, list->width(), modeBar->sizeHint().height());
}

bool PlaylistReorder::inHandle(const QPoint &pos) const
{
    const int width = list->viewport()->width();
    return pos.x() >= width - ReorderHandles::handleWidth() && pos.x() < width;
}

int PlaylistReorder::rowAt(int y) const
{
    const int height = list->viewport()->height();
    QModelIndex index;
    if (y <= 0)
        index = list->indexAt(QPoint(1, 1));
    else if (y >= height)
        index = list->indexAt(QPoint(1, height - 2));
    else
        index = list->indexAt(QPoint(1, y));
    if (index.isValid())
        return index.row();
    // Below the last row, or at the top of an empty stretch.
    return y <= 0 ? 0 : list->count() - 1;
}

void PlaylistReorder::follow(int y)
{
    fingerY = y;
    toRow = rowAt(y);
    handles->showDrag(fromRow, toRow);
    const int height = list->viewport()->height();
    if (y < scrollEdge || y > height - scrollEdge) {
        if (!scroller.isActive())
            scroller.start();
    } else {
        scroller.stop();
    }
}

void PlaylistReorder::scrollStep()
{
    if (fromRow < 0) {
        scroller.stop();
        return;
    }
    QScrollBar *bar = list->verticalScrollBar();
    const int step = qMax(4, list->sizeHintForRow(0) / 2);
    bar->setValue(bar->value() + (fingerY < scrollEdge ? -step : step));
    follow(fingerY);
}

void PlaylistReorder::refresh()
{
    if (handles == nullptr)
        return;
    handles->setGeometry(list->viewport()->geometry());
    handles->update();
}

// A finger scroller that holds presses back until it knows they are no drag would keep them
// from this object too, so that a handle could only scroll: in the mode it lets them through
// at once, and takes back its own delay after it.
void PlaylistReorder::passPresses(bool on)
{
    QWidget *area = list->viewport();
    if (!QScroller::hasScroller(area))
        return;
    QScroller *finger = QScroller::scroller(area);
    QScrollerProperties properties = finger->scrollerProperties();
    if (on) {
        pressDelay = properties.scrollMetric(QScrollerProperties::MousePressEventDelay);
        properties.setScrollMetric(QScrollerProperties::MousePressEventDelay, 0.0);
    } else if (pressDelay.isValid()) {
        properties.setScrollMetric(QScrollerProperties::MousePressEventDelay, pressDelay);
        pressDelay = QVariant();
    }
    finger->setScrollerProperties(properties);
}

// The list's finger scrolling sees every press and move before any event filter does, and
// would take the drag for a scroll: the viewport stops listening to it while a row is held.
void PlaylistReorder::holdScroller()
{
    QWidget *area = list->viewport();
    if (!QScroller::hasScroller(area))
        return;
    heldGesture = QScroller::grabbedGesture(area);
    if (heldGesture == Qt::GestureType(0))
        return;
    area->ungrabGesture(heldGesture);
    QScroller::scroller(area)->stop();
    scrollerHeld = true;
}

void PlaylistReorder::releaseScroller()
{
    if (!scrollerHeld)
        return;
    scrollerHeld = false;
    // As QScroller grabs it: the same gesture type, without flags.
    list->viewport()->grabGesture(heldGesture);
}

void PlaylistReorder::endDrag(bool move)
{
    scroller.stop();
    releaseScroller();
    const int from = fromRow;
    const int to = toRow;
    fromRow = -1;
    toRow = -1;
    if (handles != nullptr)
        handles->showDrag(-1, -1);
    // Rows may have gone while the finger held one.
    if (move && from >= 0 && to >= 0 && from != to && from < list->count() && to < list->count())
        emit moveRequested(from, to);
}

bool PlaylistReorder::eventFilter(QObject *watched, QEvent *event)
{
    if (!active)
        return false;
    const QEvent::Type type = event->type();
    if (type == QEvent::Resize && (watched == list || watched == viewport)) {
        refresh();
        return false;
    }
    if ((watched == modeBar || watched == hint) && type == QEvent::MouseButtonRelease) {
        // The bar is the mode's header: a tap anywhere on it ends the mode.
        setActive(false);
        return true;
    }
    if (watched == list && type == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        setActive(false);
        return true;
    }
    if (watched != viewport)
        return false;
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (fromRow >= 0)
            return true;
        const QPoint pos = mouse->position().toPoint();
        if (mouse->button() != Qt::LeftButton || !inHandle(pos))
            return false;
        const QModelIndex index = list->indexAt(pos);
        if (!index.isValid())
            return false;
        fromRow = index.row();
        toRow = fromRow;
        fingerY = pos.y();
        holdScroller();
        emit dragStarted(fromRow);
        handles->showDrag(fromRow, toRow);
        return true;
    }
    case QEvent::MouseMove:
        if (fromRow < 0)
            return false;
        follow(static_cast<QMouseEvent *>(event)->position().toPoint().y());
        return true;
    case QEvent::MouseButtonRelease:
        if (fromRow < 0)
            return false;
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            follow(static_cast<QMouseEvent *>(event)->position().toPoint().y());
            endDrag(true);
        }
        return true;
    default:
        return false;
    }
}
