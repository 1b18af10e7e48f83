#include "platform/softkeybar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>

#include "platform/qsoftmenubar.h"

// Tall enough to hit with a finger on a small touch screen.
static const int softKeyHeight = 44;

SoftKeyBar::SoftKeyBar(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    menuButton = new QPushButton(tr("Menu"), this);
    menuButton->setObjectName(QStringLiteral("softkey_menu"));
    menuButton->setMinimumHeight(softKeyHeight);
    menuButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    menuButton->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(menuButton);
    connect(menuButton, &QPushButton::clicked, this, &SoftKeyBar::openMenu);

    // The phone's Menu key, and F10 on a desktop keyboard, open the same menu.
    for (const QKeySequence &key : {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::Key_F10)}) {
        auto *shortcut = new QShortcut(key, parent ? parent : this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, &SoftKeyBar::openMenu);
    }
}

void SoftKeyBar::addKey(QWidget *key)
{
    auto *row = static_cast<QHBoxLayout *>(layout());
    key->setParent(this);
    key->setMinimumHeight(softKeyHeight);
    row->insertWidget(row->indexOf(menuButton), key, 1);
    row->setStretchFactor(menuButton, 1);
    key->show();
}

QMenu *SoftKeyBar::currentMenu() const
{
    QWidget *top = window();
    QWidget *focus = QApplication::focusWidget();
    if (focus && top->isAncestorOf(focus)) {
        if (QMenu *menu = QSoftMenuBar::activeMenu(focus))
            return menu;
    }
    // Nothing focused carries a menu: offer the first one bound inside the window, which is
    // the main widget's (or its page's).
    const auto widgets = top->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (qobject_cast<QMenu *>(widget))
            continue;
        if (QMenu *menu = QSoftMenuBar::boundMenu(widget))
            return menu;
    }
    return nullptr;
}

void SoftKeyBar::openMenu()
{
    QMenu *menu = currentMenu();
    if (!menu || menu->isEmpty())
        return;
    const QPoint corner = menuButton->mapToGlobal(QPoint(0, 0));
    menu->popup(QPoint(corner.x(), corner.y() - menu->sizeHint().height()));
}
