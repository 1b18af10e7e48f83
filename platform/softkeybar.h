// The soft-key bar at the bottom of the platform window: its Menu key opens the soft-key menu.
#ifndef KORVO_PLATFORM_SOFTKEYBAR_H
#define KORVO_PLATFORM_SOFTKEYBAR_H

#include <QFrame>

class QMenu;
class QPushButton;

class SoftKeyBar : public QFrame
{
    Q_OBJECT
public:
    explicit SoftKeyBar(QWidget *parent = nullptr);

    QPushButton *menuKey() const { return menuButton; }
    // Takes a key of the main widget's (QSoftMenuBar::addKey) and shows it before the Menu
    // key, as wide as it.
    void addKey(QWidget *key);
    // The menu the Menu key opens now: that of the focused widget or its ancestors, else the
    // first menu found among the window's widgets.
    QMenu *currentMenu() const;

public slots:
    void openMenu();

private:
    QPushButton *menuButton;
};

#endif
