// Answering a modal dialog in tests: the dialog runs its own event loop, so the test acts on
// it from a timer once it is up.
#ifndef KORVO_TESTS_APP_MODALDIALOG_H
#define KORVO_TESTS_APP_MODALDIALOG_H

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

// Runs `open`, which brings up a modal dialog, and `act` on that dialog once it runs. False
// when no modal dialog came up.
inline bool withModalDialog(const std::function<void()> &open,
                            const std::function<void(QDialog *)> &act)
{
    bool found = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        poll.stop();
        found = true;
        act(dialog);
        // A dialog that act() left open is closed, so the test never hangs.
        if (dialog->isVisible())
            dialog->reject();
    });
    poll.start();
    open();
    return found;
}

#endif
