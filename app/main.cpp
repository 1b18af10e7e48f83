// The program entry: picks the main widget by program name, runs the event loop, tears down.
#include <QGuiApplication>
#include <QMetaObject>
#include <QSocketNotifier>
#include <QWidget>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include "app/apptable.h"
#include "app/translations.h"
#include "platform/qcontent.h"
#include "platform/qperformancelog.h"
#include "platform/qtopiaapplication.h"

// SIGINT and SIGTERM end the event loop like the Exit entry, so that the main widget is
// deleted (closing its connection) and the exit code stays the loop's. The two signals are
// blocked before any thread exists and read from a descriptor that the event loop watches:
// no handler ever runs, so no blocking wait of the protocol client is cut short by them.
static int blockQuitSignals()
{
    sigset_t quitSet;
    sigemptyset(&quitSet);
    sigaddset(&quitSet, SIGINT);
    sigaddset(&quitSet, SIGTERM);
    if (pthread_sigmask(SIG_BLOCK, &quitSet, nullptr) != 0)
        return -1;
    return signalfd(-1, &quitSet, SFD_CLOEXEC | SFD_NONBLOCK);
}

static void quitOnSignals(int descriptor, QObject *parent)
{
    if (descriptor < 0)
        return;
    QSocketNotifier *notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, parent);
    QObject::connect(notifier, &QSocketNotifier::activated, parent, [descriptor] {
        signalfd_siginfo info;
        while (read(descriptor, &info, sizeof info) == (ssize_t)sizeof info) {
        }
        QCoreApplication::quit();
    });
}

// Takes the source line of its call, which the warning names.
static void connectDocumentSystem(int line)
{
    if (!QContent::setDocumentSystemConnection(QContent::DocumentSystemClient))
        qWarning("WARNING: Cannot change document system connection type in file main line %d",
                 line);
}

int main(int argc, char **argv)
{
    // Every diagnostic line shows at once, also when standard output is a pipe.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    const int quitSignals = blockQuitSignals();

    const QString name = executableName(argc > 0 ? argv[0] : nullptr);
    QPerformanceLog(name) << QString("Starting main()");

    QtopiaApplication *app = new QtopiaApplication(argc, argv);
    connectDocumentSystem(__LINE__);
    // Standard output stays in English in every locale, and its error reports quote the C
    // library's texts for system errors, which the application object has just switched to
    // the user's language. The user's language still selects the translation of the window.
    setlocale(LC_MESSAGES, "C");
    installTranslations(QLocale(), translationFolders());
    // Shells match the window to its desktop entry (icon, name, task switcher) by this id.
    QGuiApplication::setDesktopFileName(QStringLiteral(KORVO_APP_ID));

    WidgetFactory factory = findApplication(applicationTable(), name);
    QWidget *widget = factory != nullptr ? factory(nullptr, Qt::WindowFlags()) : nullptr;
    if (widget == nullptr) {
        delete app;
        return -1;
    }

    QtopiaApplication::setMainWidget(widget, false);
    if (widget->metaObject()->indexOfSlot("setDocument(QString)") >= 0)
        QtopiaApplication::showMainDocumentWidget();
    else
        QtopiaApplication::showMainWidget();

    quitOnSignals(quitSignals, app);
    QPerformanceLog(name) << QString("Entering event loop");
    const int result = QtopiaApplication::exec();
    QPerformanceLog(name) << QString("Exited event loop");

    delete widget;
    QPerformanceLog(name) << QString("Exiting main");
    delete app;
    if (quitSignals >= 0)
        close(quitSignals);
    return result;
}
