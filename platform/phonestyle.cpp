#include "platform/phonestyle.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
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
    view->installEventFilter(this);
}

void PhoneStyle::unpolish(QWidget *widget)
{
    if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
        QScroller::ungrabGesture(view->viewport());
        view->removeEventFilter(this);
    }
    QProxyStyle::unpolish(widget);
}

bool PhoneStyle::eventFilter(QObject *watched, QEvent *event)
{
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
