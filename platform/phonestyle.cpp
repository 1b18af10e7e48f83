#include "platform/phonestyle.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScroller>
#include <QScrollerProperties>
#include <QStyleOption>

#include "platform/fingersize.h"
#include "platform/phonescreen.h"

// Margins and spacing of layouts on a phone's screen, where four 48-pixel buttons in a row
// must fit a screen 240 pixels wide.
static const int phoneLayoutMargin = 4;

// Room added beside a menu row's text.
static const int menuItemExtraWidth = 24;
// A disabled icon: its grey moved this far toward the background, at this opacity.
static const int disabledBlendPercent = 55;
static const int disabledOpacityPercent = 60;

PhoneStyle::PhoneStyle() : QProxyStyle() {}

int PhoneStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                          QStyleHintReturn *returnData) const
{
    // A single tap on a list entry activates it, as a finger expects; a double tap is a
    // desktop's gesture.
    if (hint == SH_ItemView_ActivateItemOnSingleClick)
        return 1;
    // A menu taller than the screen stays one column and scrolls, rather than spreading into
    // columns whose last one may begin beyond the screen's edge.
    if (hint == SH_Menu_Scrollable)
        return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

int PhoneStyle::pixelMetric(PixelMetric metric, const QStyleOption *option,
                            const QWidget *widget) const
{
    switch (metric) {
    case PM_LayoutLeftMargin:
    case PM_LayoutTopMargin:
    case PM_LayoutRightMargin:
    case PM_LayoutBottomMargin:
    case PM_LayoutHorizontalSpacing:
    case PM_LayoutVerticalSpacing:
        if (isPhoneScreen(widget ? screenOf(widget) : QGuiApplication::primaryScreen()))
            return phoneLayoutMargin;
        break;
    default:
        break;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QSize PhoneStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                   const QWidget *widget) const
{
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    switch (type) {
    case CT_MenuItem: {
        auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        if (item && item->menuItemType == QStyleOptionMenuItem::Separator)
            break;
        // Rows a finger tells apart, and room beside the text for the thumb.
        result.setHeight(qMax(result.height(), fingerHeight));
        result.setWidth(result.width() + menuItemExtraWidth);
        break;
    }
    case CT_PushButton:
    case CT_CheckBox:
    case CT_RadioButton:
    case CT_LineEdit:
    case CT_ComboBox:
        result.setHeight(qMax(result.height(), fingerHeight));
        break;
    default:
        break;
    }
    return result;
}

QRect PhoneStyle::subElementRect(SubElement element, const QStyleOption *option,
                                 const QWidget *widget) const
{
    // A switch answers to a tap anywhere on it, its text included, not only on its box and
    // the text's own outline.
    if ((element == SE_CheckBoxClickRect || element == SE_RadioButtonClickRect) && option)
        return option->rect;
    return QProxyStyle::subElementRect(element, option, widget);
}

QPixmap PhoneStyle::generatedIconPixmap(QIcon::Mode mode, const QPixmap &pixmap,
                                        const QStyleOption *option) const
{
    if (mode != QIcon::Disabled)
        return QProxyStyle::generatedIconPixmap(mode, pixmap, option);
    // Grey, drawn toward the background and faded, so that a disabled button is told from an
    // enabled one at a glance, whatever colour its icon has.
    const QColor background = (option ? option->palette : QGuiApplication::palette())
                                  .color(QPalette::Disabled, QPalette::Window);
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(line[x]);
            const auto toward = [&](int target) {
                return grey + (target - grey) * disabledBlendPercent / 100;
            };
            line[x] =
                qRgba(toward(background.red()), toward(background.green()),
                      toward(background.blue()), qAlpha(line[x]) * disabledOpacityPercent / 100);
        }
    }
    QPixmap result = QPixmap::fromImage(image);
    result.setDevicePixelRatio(pixmap.devicePixelRatio());
    return result;
}

// Moves shorter than the drag distance are a finger's wobble, longer ones a drag: the scroller
// starts just where a press stops being a tap or a hold (StylusFilter).
static QScroller *grabFingerScrolling(QWidget *viewport)
{
    QScroller::grabGesture(viewport, QScroller::LeftMouseButtonGesture);
    QScroller *scroller = QScroller::scroller(viewport);
    QScrollerProperties properties = scroller->scrollerProperties();
    const QPointF pixelsPerMeter = scroller->pixelPerMeter();
    const qreal perMeter = qMin(pixelsPerMeter.x(), pixelsPerMeter.y());
    if (perMeter > 0)
        properties.setScrollMetric(QScrollerProperties::DragStartDistance,
                                   QApplication::startDragDistance() / perMeter);
    // The press reaches what is under the finger at once, so that a tap is answered without
    // delay; what becomes a drag is told apart afterwards.
    properties.setScrollMetric(QScrollerProperties::MousePressEventDelay, 0);
    scroller->setScrollerProperties(properties);
    return scroller;
}

void PhoneStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
        // A finger drag moves the list by its content and flicks it on, as a touch list does.
        // The press reaches the list at once: a list that holds presses back until the finger
        // shows what it does (the platform's stylus mode) decides on taps, holds and drags.
        grabFingerScrolling(view->viewport());
        return;
    }
    if (auto *area = qobject_cast<QScrollArea *>(widget)) {
        // A page of controls scrolls the same way; a slider takes its own drags. A control
        // that a drag began on has had its press, and is let go once the page moves, away
        // from itself, so that it does not click.
        QScroller *scroller = grabFingerScrolling(area->viewport());
        const QPointer<QWidget> viewport = area->viewport();
        connect(scroller, &QScroller::stateChanged, this, [this, viewport](QScroller::State state) {
            if (state == QScroller::Dragging && viewport && pagePress &&
                viewport->isAncestorOf(pagePress))
                letGo(pagePress);
        });
    }
}

void PhoneStyle::unpolish(QWidget *widget)
{
    if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
        QScroller::ungrabGesture(view->viewport());
    } else if (auto *area = qobject_cast<QScrollArea *>(widget)) {
        QScroller::ungrabGesture(area->viewport());
    }
    QProxyStyle::unpolish(widget);
}

void PhoneStyle::polish(QApplication *application)
{
    QProxyStyle::polish(application);
    // Watched before the lists' scrollers see them, which take a double click for a press.
    application->installEventFilter(this);
}

void PhoneStyle::unpolish(QApplication *application)
{
    application->removeEventFilter(this);
    QProxyStyle::unpolish(application);
}

// The viewport of a list, which receives its mouse events.
static bool isListViewport(QObject *object)
{
    if (!object->isWidgetType())
        return false;
    auto *view = qobject_cast<QAbstractItemView *>(object->parent());
    return view != nullptr && view->viewport() == object;
}

// A slider on a finger-scrolled page, under the point of the page's viewport.
static bool sliderAt(QWidget *viewport, const QPointF &pos)
{
    for (QWidget *child = viewport->childAt(pos.toPoint()); child && child != viewport;
         child = child->parentWidget())
        if (qobject_cast<QAbstractSlider *>(child))
            return true;
    return false;
}

// A release away from everything, which ends a press without a click.
void PhoneStyle::letGo(QWidget *widget)
{
    pagePress = nullptr;
    const QPointF away(-QWIDGETSIZE_MAX, -QWIDGETSIZE_MAX);
    QMouseEvent release(QEvent::MouseButtonRelease, away, away, Qt::LeftButton, Qt::NoButton,
                        QGuiApplication::keyboardModifiers());
    QApplication::sendEvent(widget, &release);
    // The page's scroller takes the mouse's events while it drags, that release among them:
    // a switch the drag began on is drawn up again here, as it is.
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        button->setDown(false);
}

bool PhoneStyle::eventFilter(QObject *watched, QEvent *event)
{
    // The widget a press went to: the first that sees it, before copies of it go on to its
    // ancestors, which carry the same time.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && mouse->timestamp() != pressTimestamp) {
            pressTimestamp = mouse->timestamp();
            pagePress = static_cast<QWidget *>(watched);
        }
    } else if (event->type() == QEvent::MouseButtonRelease && watched == pagePress) {
        pagePress = nullptr;
    }
    // A drag that begins on a slider moves the slider, not the page: the page's scroller is
    // refused before it starts. (Seen here, as the application's filter, before the page.)
    if (event->type() == QEvent::ScrollPrepare && watched->isWidgetType() &&
        qobject_cast<QScrollArea *>(watched->parent())) {
        auto *prepare = static_cast<QScrollPrepareEvent *>(event);
        if (sliderAt(static_cast<QWidget *>(watched), prepare->startPos())) {
            prepare->ignore();
            return true;
        }
        return false;
    }
    // A double click is a desktop's habit: its first click has activated the entry already,
    // so its second click does nothing. Otherwise it would activate again, or, where the first
    // click replaced the list, activate whatever entry took its place. The second press has
    // reached the list; its release is moved away from every entry, which ends the press as a
    // drag that leaves the list would.
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton &&
            isListViewport(watched)) {
            secondClickOf = watched;
            return true;
        }
        break;
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (watched != secondClickOf || mouse->button() != Qt::LeftButton)
            break;
        secondClickOf = nullptr;
        const QPointF away(-QWIDGETSIZE_MAX, -QWIDGETSIZE_MAX);
        QMouseEvent release(QEvent::MouseButtonRelease, away, away, Qt::LeftButton,
                            mouse->buttons(), mouse->modifiers());
        QApplication::sendEvent(watched, &release);
        return true;
    }
    default:
        break;
    }
    // The phone's Select key activates the current entry, as Enter does.
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Select) {
        auto *view = qobject_cast<QAbstractItemView *>(watched);
        if (view != nullptr && view->currentIndex().isValid()) {
            emit view->activated(view->currentIndex());
            return true;
        }
    }
    return QProxyStyle::eventFilter(watched, event);
}
