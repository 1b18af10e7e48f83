// The main window's assembly and its connection lifecycle: open, check, report, close.
#include "controller/mainwidget.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <cstdio>

#include "controller/reconnectschedule.h"
#include "controller/volumekeys.h"
#include "platform/qsoftmenubar.h"
#include "platform/qtopiaapplication.h"
#include "views/generalui.h"
#include "views/noticebar.h"
#include "views/optionsdialog.h"
#include "views/playlistmenu.h"
#include "views/progressseeker.h"

MainWidget::MainWidget(QWidget *parent, Qt::WindowFlags flags) : QStackedWidget(parent)
{
    // The base takes the parent alone; a top-level main window needs no special flags.
    Q_UNUSED(flags);

    // These two names select the settings store read below.
    QCoreApplication::setOrganizationName("Lumeth");
    QCoreApplication::setApplicationName("korvo");
    setWindowTitle("korvo");

    panel = new GeneralUI(this);
    addWidget(panel);
    setCurrentWidget(panel);
    // Not a page of the stack: it docks below the panel while it has something to say.
    notice = new NoticeBar(this);
    connect(notice->retryButton, SIGNAL(clicked()), this, SLOT(doConnect()));
    reconnectSchedule = new ReconnectSchedule(this);
    connect(reconnectSchedule, SIGNAL(countdown(int)), this, SLOT(showRetryCountdown(int)));
    connect(reconnectSchedule, SIGNAL(due()), this, SLOT(retryConnection()));

    menu = QSoftMenuBar::menuFor(panel, QSoftMenuBar::AnyFocus);
    connect(menu->addAction(tr("Connect")), SIGNAL(triggered()), this, SLOT(doConnect()));
    connect(menu->addAction(tr("Disconnect")), SIGNAL(triggered()), this, SLOT(doDisconnect()));
    connect(menu->addAction(tr("Set MPD host")), SIGNAL(triggered()), this,
            SLOT(showHostInputDialog()));
    connect(menu->addAction(tr("Collection")), SIGNAL(triggered()), this,
            SLOT(showCollectionDialog()));
    connect(menu->addAction(tr("Options")), SIGNAL(triggered()), this, SLOT(showOptionsDialog()));
    menu->addSeparator();
    connect(menu->addAction(tr("Exit")), SIGNAL(triggered()), this, SLOT(close()));

    connect(panel->prevButton, SIGNAL(clicked()), this, SLOT(prevSong()));
    connect(panel->nextButton, SIGNAL(clicked()), this, SLOT(nextSong()));
    connect(panel->playButton, SIGNAL(clicked()), this, SLOT(playPause()));
    connect(panel->stopButton, SIGNAL(clicked()), this, SLOT(stopPlayback()));
    connect(&timer, SIGNAL(timeout()), this, SLOT(updateStatus()));
    connect(panel->playlistView, SIGNAL(itemActivated(QListWidgetItem *)), this,
            SLOT(switchToSong(QListWidgetItem *)));

    // Controls on the panel's own widgets: a held press or a right-click on an entry opens
    // its menu, a tap or a drag on the progress bar seeks, and the volume keys step.
    QtopiaApplication::setStylusOperation(panel->playlistView, QtopiaApplication::RightOnHold);
    entryMenu = new PlaylistMenu(panel->playlistView);
    connect(entryMenu, SIGNAL(playRequested(int)), this, SLOT(playEntry(int)));
    connect(entryMenu, SIGNAL(removeRequested(int)), this, SLOT(removeEntry(int)));
    connect(entryMenu, SIGNAL(moveToTopRequested(int)), this, SLOT(moveEntryToTop(int)));
    connect(entryMenu, SIGNAL(clearRequested()), this, SLOT(confirmClearPlaylist()));
    seeker = new ProgressSeeker(panel->progress);
    connect(seeker, SIGNAL(seekDragged(double)), this, SLOT(showSeekTarget(double)));
    connect(seeker, SIGNAL(seekRequested(double)), this, SLOT(seekTo(double)));
    connect(new VolumeKeys(this), SIGNAL(stepped(int)), this, SLOT(stepVolumeByKey(int)));

    // Every playlist entry shares one of these two icons instead of loading its own.
    currentEntryIcon = loadIcon("media-playlist-current");
    otherEntryIcon = loadIcon("media-playlist-none");

    lastStatus = MpdStatus();
    knownPlaylistVersion = 0;
    previousState = 0;
    markedRow = -1;

    QSettings settings;
    configuredHost = settings.value("Host/hostname", "127.0.0.1").toString();
    configuredPort = settings.value("Host/port", 6600).toInt();
    connectionSettings = readConnectionSettings();

    setConnected(false);
    setServer(configuredHost, configuredPort);
    panel->infoLabel->setText(tr("Not connected"));

    // The first attempt waits for the event loop, so the window is on screen before it blocks.
    QTimer::singleShot(0, this, SLOT(doConnect()));
}

MainWidget::~MainWidget()
{
    if (connected)
        closeConnection();
}

void MainWidget::setServer(const QString &host, int port)
{
    this->host = host;
    this->port = port;
}

void MainWidget::doConnect()
{
    if (connected || attemptInProgress)
        return;
    // Connect and Retry try at once, and a failure then waits from the schedule's start.
    reconnectSchedule->stop();
    if (!automaticAttempt)
        reconnectSchedule->reset();

    puts("Trying to connect...");
    panel->infoLabel->setText(tr("Connecting to \"%1\"...").arg(host));
    // Paint the label before the open blocks the GUI thread.
    processEventsDuringAttempt();

    connection = mpdOpen(host.toUtf8().constData(), port, (float)connectionSettings.timeout);
    if (!checkError() || !sendPassword())
        return;
    failed = false;
    reconnectSchedule->reset();
    clearNotice();

    panel->infoLabel->setText(tr("Connected"));
    processEventsDuringAttempt();

    puts("Connect()");
    setConnected(true);
    updateStatus();
    timer.start(1000);
    // The first tick then rebuilds the playlist view whatever the update above did.
    knownPlaylistVersion = 0;
}

void MainWidget::doDisconnect()
{
    // The attempt that is letting events run owns the connection until it has finished.
    if (attemptInProgress)
        return;
    // The user's Disconnect ends the retries and the notice, connected or not.
    reconnectSchedule->stop();
    failed = false;
    clearNotice();
    closeConnection();
}

bool MainWidget::sendPassword()
{
    if (connectionSettings.password.isEmpty())
        return true;
    sendingPassword = true;
    mpdSendPassword(connection, connectionSettings.password.toUtf8().constData());
    finishCommand();
    sendingPassword = false;
    // A failed check has closed and released the connection.
    return connection != nullptr;
}

void MainWidget::closeConnection()
{
    if (connection == nullptr)
        return;

    mpdClose(connection);
    connection = nullptr;
    puts("Disconnect()");
    setConnected(false);
    panel->infoLabel->setText(tr("Not connected"));
}

void MainWidget::processEventsDuringAttempt()
{
    attemptInProgress = true;
    QCoreApplication::processEvents();
    attemptInProgress = false;
}

void MainWidget::setConnected(bool on)
{
    printf("Connected==%d\n", on ? 1 : 0);
    connected = on;

    if (on) {
        panel->prevButton->setEnabled(true);
        // The ticks change the stop button only when the state changes, so it starts as the
        // state last seen left it: a server still stopped after a reconnect keeps it off.
        panel->stopButton->setEnabled(previousState != MpdStateStop);
        panel->playButton->setEnabled(true);
        panel->nextButton->setEnabled(true);
        return;
    }

    // The caller has closed the connection already, or there was none.
    connection = nullptr;
    if (optionsDialog != nullptr)
        optionsDialog->setPlaybackEnabled(false);
    panel->prevButton->setEnabled(false);
    panel->stopButton->setEnabled(false);
    panel->playButton->setEnabled(false);
    panel->nextButton->setEnabled(false);
    panel->playlistView->clear();
    panel->progress->reset();
    // Without a connection there is no play state to name on the bar.
    if (seeker != nullptr) {
        seeker->setSeekable(false);
        seeker->setIdleText(QString());
    }
}

bool MainWidget::checkError()
{
    if (connection == nullptr)
        return false;
    if (connection->error == MpdErrNone)
        return true;

    printf("MPD connection error\n [error=%d, errorCode=%d, errorAt=%d]\n Reason: \"%s\"\n",
           connection->error, connection->errorCode, connection->errorAt, connection->errorText);
    const ConnectionNotice failure =
        ConnectionNotice::describe(connection, host, port, sendingPassword);
    closeConnection();
    connectionFailed(failure);
    return false;
}

void MainWidget::connectionFailed(const ConnectionNotice &failure)
{
    lastFailure = failure;
    failed = true;
    if (connectionSettings.reconnect && failure.retryable())
        reconnectSchedule->start();
    else
        showNotice(failure.text(), true);
}

void MainWidget::retryConnection()
{
    automaticAttempt = true;
    doConnect();
    automaticAttempt = false;
}

void MainWidget::showRetryCountdown(int secondsLeft)
{
    showNotice(lastFailure.retryingIn(secondsLeft), true);
}

bool MainWidget::finishRefusableCommand()
{
    if (connection == nullptr)
        return false;
    // An answer read part-way (a list of outputs) may already have ended in the refusal.
    if (connection->error == MpdErrNone)
        mpdDrainResponse(connection);
    if (connection->error == MpdErrAck) {
        // Said as a refusal that ends a connection is said, in the server's own words.
        showTransientNotice(ConnectionNotice::describe(connection, host, port, false).text());
        // The refusal is the command's whole answer: the next command may follow at once.
        mpdResetError(connection);
        return false;
    }
    return checkError();
}

bool MainWidget::finishUserCommand()
{
    if (!finishRefusableCommand())
        return false;
    dropTransientNotice();
    return true;
}

// A refusal or a missing volume control that was said before has been overtaken; a notice
// that has replaced it since stays.
void MainWidget::dropTransientNotice()
{
    if (!transientNotice.isEmpty() && notice->text() == transientNotice)
        clearNotice();
    transientNotice.clear();
}

void MainWidget::showTransientNotice(const QString &text)
{
    transientNotice = text;
    showNotice(text);
}

void MainWidget::showNotice(const QString &text, bool offerRetry)
{
    notice->showNotice(text, offerRetry);
}

void MainWidget::clearNotice()
{
    notice->clearNotice();
}

void MainWidget::reloadConnectionSettings()
{
    const bool reconnectBefore = connectionSettings.reconnect;
    connectionSettings = readConnectionSettings();
    // A longer time-out is what keeps a slow server's connection: it bounds the next wait.
    if (connected)
        mpdSetTimeout(connection, (float)connectionSettings.timeout);
    // An attempt that is letting events run decides on its own outcome.
    if (connectionSettings.reconnect == reconnectBefore || attemptInProgress || !failed)
        return;
    if (connectionSettings.reconnect && lastFailure.retryable()) {
        reconnectSchedule->reset();
        reconnectSchedule->start();
    } else if (!connectionSettings.reconnect) {
        reconnectSchedule->stop();
        showNotice(lastFailure.text(), true);
    }
}
