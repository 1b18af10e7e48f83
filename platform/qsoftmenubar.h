// The phone platform's soft-key menu: a menu bound to a widget, opened from the soft-key bar.
#ifndef KORVO_PLATFORM_QSOFTMENUBAR_H
#define KORVO_PLATFORM_QSOFTMENUBAR_H

#include <QList>
#include <QString>

class QMenu;
class QWidget;

class QSoftMenuBar
{
public:
    enum FocusState { EditFocus = 1, NavigationFocus = 2, AnyFocus = 3 };
    enum StandardLabel { NoLabel = 0, Options = 1, Ok = 2, Cancel = 3, Back = 4 };

    // The soft-key menu of the widget, created on first use and owned by the widget. The
    // soft-key bar's Menu key (and the keyboard's Menu key or F10) opens it.
    static QMenu *menuFor(QWidget *widget, FocusState state = AnyFocus);
    // Labels a soft key of the widget; the platform shows it on the soft-key bar.
    static void setLabel(QWidget *widget, int key, StandardLabel label,
                         FocusState state = AnyFocus);
    // The label given to a key of the widget, or NoLabel.
    static StandardLabel label(QWidget *widget, int key);
    // The menu bound to the widget or its nearest ancestor, or null.
    static QMenu *activeMenu(QWidget *widget);
    // The menu bound to exactly this widget, or null; creates none.
    static QMenu *boundMenu(QWidget *widget);
    // Puts `key` on the soft-key bar, before the Menu key, while the widget is the window's
    // main widget. The key is the widget's child (hidden) until a soft-key bar takes it.
    static void addKey(QWidget *widget, QWidget *key);
    // The keys given to the widget that no soft-key bar has taken yet, in the order given.
    static QList<QWidget *> keys(QWidget *widget);
};

#endif
