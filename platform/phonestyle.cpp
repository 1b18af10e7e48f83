#include "platform/phonestyle.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScroller>
#include <QScrollerProperties>

#include "platform/phonescreen.h"

// Margins and spacing of layouts on a phone's screen, where four 48-pixel buttons in a row
// must fit a screen 240 pixels wide.
static const int phoneLayoutMargin = 4;

PhoneStyle::PhoneStyle() : QProxyStyle() {}

int PhoneStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                          QStyleHintReturn *returnData) const
{
    // A single tap on a list entry activates it, as a finger expects; a double tap is a
    // desktop's gesture.
    if (hint == SH_ItemView_ActivateItemOnSingleClick)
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

void PhoneStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    auto *view = qobject_cast<QAbstractItemView *>(widget);
    if (view == nullptr)
        return;
    // A finger drag moves the list by its content and flicks it on, as a touch list does.
    QWidget *viewport = view->viewport();
    QScroller::grabGesture(viewport, QScroller::LeftMouseButtonGesture);
    QScrollerProperties properties = QScroller::scroller(viewport)->scrollerProperties();
    // The press reaches the list at once, so a tap and a held press behave as without
    // scrolling; once the finger moves far enough to scroll, the list gets a release away
    // from every entry, which activates nothing.
    properties.setScrollMetric(QScrollerProperties::MousePressEventDelay, 0);
    QScroller::scroller(viewport)->setScrollerProperties(properties);
}

void PhoneStyle::unpolish(QWidget *widget)
{
    if (auto *view = qobject_cast<QAbstractItemView *>(widget))
        QScroller::ungrabGesture(view->viewport());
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

bool PhoneStyle::eventFilter(QObject *watched, QEvent *event)
{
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
