// Draws the README's pictures of korvo connected to a server: the window while the server
// plays, the collection dialog at the titles of an album, just after one was chosen, and the
// options dialog, each as it fills a phone's screen.
//
// Usage: korvo_screenshots PORT OUTPUT_DIR   (run offscreen; scripts/screenshots.sh does it)
//
// The window is the one the program shows, inside the platform's window with its soft-key
// bar, connected to 127.0.0.1:PORT through settings of its own; each picture is rendered
// with QWidget::grab(), so no display and no window manager are needed.
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "controller/window/mainwidget.h"
#include "platform/qsoftmenubar.h"
#include "platform/qtopiaapplication.h"
#include "tests/app/eventloop.h"
#include "tests/app/menuentries.h"
#include "tests/app/modaldialog.h"
#include "tests/app/testapplication.h"
#include "views/collectiondialog.h"
#include "views/generalui.h"

namespace
{

// Lets the event loop run for a while, so that animations finish and everything is painted.
void settle(int ms)
{
    runUntil([] { return false; }, ms);
}

bool save(QWidget *window, const QString &path)
{
    if (!window->grab().save(path, "PNG")) {
        fprintf(stderr, "korvo_screenshots: could not write %s\n", qPrintable(path));
        return false;
    }
    fprintf(stderr, "korvo_screenshots: wrote %s\n", qPrintable(path));
    return true;
}

// The entry of the collection list at the row, or an empty text.
QString entry(QListWidget *list, int row)
{
    return list != nullptr && row < list->count() ? list->item(row)->text() : QString();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3 || atoi(argv[1]) <= 0) {
        fprintf(stderr, "usage: %s PORT OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const int port = atoi(argv[1]);
    const QString outputDir = QString::fromLocal8Bit(argv[2]);

    // Settings of its own, so that the user's stored address is neither used nor changed.
    QTemporaryDir settingsDir;
    std::unique_ptr<QtopiaApplication> app(makeTestApplication(argc, argv, settingsDir));
    {
        QSettings settings;
        settings.setValue("Host/hostname", "127.0.0.1");
        settings.setValue("Host/port", port);
    }

    auto *widget = new MainWidget;
    QtopiaApplication::setMainWidget(widget);
    QtopiaApplication::showMainWidget();
    // On the phone's screen that scripts/screenshots.sh gives the offscreen platform, the
    // window fills the screen as on the phone itself.
    QWidget *window = widget->window();
    GeneralUI *panel = widget->findChild<GeneralUI *>();

    // Connected, the playlist shown, and the song far enough along that the bar shows it.
    bool ready = runUntil(
        [&] {
            return panel->prevButton->isEnabled() && panel->playlistView->count() > 0 &&
                   panel->progress->value() >= panel->progress->maximum() / 6;
        },
        30000);
    if (!ready) {
        fprintf(stderr, "korvo_screenshots: korvo did not show a playing server on port %d\n",
                port);
        delete widget;
        return 1;
    }
    settle(300);
    QDir().mkpath(outputDir);
    bool ok = save(window, outputDir + "/korvo-playing.png");

    // Down to the titles of the first artist's first album, and choose the third title, so
    // that the information line shows it.
    // Each list arrives with the server's answer, so every step waits for the list it asked.
    widget->showCollectionDialog();
    auto *dialog = widget->findChild<CollectionDialog *>();
    auto *list = dialog != nullptr ? dialog->findChild<QListWidget *>() : nullptr;
    const auto listShows = [&](const QString &head) {
        return runUntil([&] { return list->count() > 1 && entry(list, 0) == head; }, 5000);
    };
    if (list == nullptr || !runUntil([&] { return list->count() > 0; }, 5000)) {
        fprintf(stderr, "korvo_screenshots: the collection dialog shows no artists\n");
        delete widget;
        return 1;
    }
    widget->collectionItemSelected(entry(list, 0), 1);
    listShows(QStringLiteral(".."));
    const QString album = entry(list, 1);
    widget->collectionItemSelected(album, 2);
    runUntil([&] { return entry(list, 0) == ".." && entry(list, 1) != album; }, 5000);
    const QString title = entry(list, 3);
    if (!title.isEmpty())
        widget->collectionItemSelected(title, 3);
    list->setCurrentRow(3);
    settle(1500);
    ok = save(dialog->window(), outputDir + "/korvo-collection.png") && ok;
    dialog->hide();

    // The options dialog, opened from the menu as a user does; it fills the screen too.
    QAction *options = nullptr;
    for (QAction *action : softMenuEntries(panel))
        if (action->text() == QStringLiteral("Options"))
            options = action;
    const bool shown =
        options != nullptr &&
        withModalDialog([&] { options->trigger(); },
                        [&](QDialog *optionsDialog) {
                            settle(500);
                            ok = save(optionsDialog, outputDir + "/korvo-options.png") && ok;
                        });
    if (!shown) {
        fprintf(stderr, "korvo_screenshots: the options dialog did not open\n");
        ok = false;
    }

    delete widget;
    return ok ? 0 : 1;
}
