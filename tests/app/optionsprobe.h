// Driving the options dialog in tests as a user does: from the menu, with taps on its switches.
#ifndef KORVO_TESTS_APP_OPTIONSPROBE_H
#define KORVO_TESTS_APP_OPTIONSPROBE_H

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QScrollArea>
#include <QTest>
#include <functional>

#include "platform/qsoftmenubar.h"
#include "tests/app/menuentries.h"
#include "tests/app/modaldialog.h"
#include "views/optionsdialog.h"

// Opens the options dialog with the "Options" entry of the panel's menu and runs `act` on it
// while it runs. False when there is no such entry or no dialog came up.
inline bool withOptionsDialog(QWidget *panel, const std::function<void(OptionsDialog *)> &act)
{
    QAction *options = nullptr;
    for (QAction *action : softMenuEntries(panel))
        if (action->text() == QStringLiteral("Options"))
            options = action;
    if (options == nullptr) {
        ADD_FAILURE() << "no Options entry";
        return false;
    }
    return withModalDialog([&] { options->trigger(); },
                           [&](QDialog *dialog) {
                               auto *optionsDialog = qobject_cast<OptionsDialog *>(dialog);
                               ASSERT_NE(optionsDialog, nullptr);
                               act(optionsDialog);
                           });
}

// The dialog's switch with this text, or null.
inline QCheckBox *switchNamed(QDialog *dialog, const QString &text)
{
    for (QCheckBox *box : dialog->findChildren<QCheckBox *>())
        if (box->text() == text)
            return box;
    ADD_FAILURE() << "no switch " << text.toStdString();
    return nullptr;
}

// A tap on a switch's box, where a finger hits it, once the switch is on the page: a switch
// added by an answer shows, and takes its place in the layout, at a later turn of the event
// loop, and a tap before that reaches whatever is under the finger instead.
inline void tap(QCheckBox *box)
{
    ASSERT_NE(box, nullptr);
    // A switch further down the page is scrolled to first, as a finger would.
    for (QWidget *up = box->parentWidget(); up != nullptr; up = up->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(up)) {
            area->ensureWidgetVisible(box);
            break;
        }
    const auto at = [box] { return QPoint(8, box->height() / 2); };
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QWidget *window = box->window();
        return box->isVisible() && window->childAt(box->mapTo(window, at())) == box;
    }));
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, at());
}

#endif
