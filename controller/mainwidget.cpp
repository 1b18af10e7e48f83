// The main window's assembly and its connection lifecycle: open, report, close.
#include "controller/mainwidget.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>

#include "controller/commandflow.h"
#include "controller/coverflow.h"
#include "controller/diagnostics.h"
#include "controller/pollingflow.h"
#include "controller/reconnectschedule.h"
#include "controller/session.h"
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

    serverSession = new Session(this);
    connect(serverSession, &Session::connected, this, &MainWidget::sessionConnected);
    connect(serverSession, &Session::disconnected, this, &MainWidget::sessionDisconnected);
    connect(serverSession, &Session::failed, this, &MainWidget::sessionFailed);
    polling = new PollingFlow(serverSession, panel, seeker, this);
    connect(polling, &PollingFlow::tickEnded, this, &MainWidget::firstTickEnded);
    connect(polling, &PollingFlow::statusShown, this, &MainWidget::refreshOptions);
    commands = new CommandFlow(serverSession, notice, this);
    // The full-screen now-playing page's controls work as the main screen's.
    coverFlow = new CoverFlow(serverSession, polling, panel, this, this);
    connect(coverFlow, &CoverFlow::previousClicked, this, &MainWidget::prevSong);
    connect(coverFlow, &CoverFlow::stopClicked, this, &MainWidget::stopPlayback);
    connect(coverFlow, &CoverFlow::playPauseClicked, this, &MainWidget::playPause);
    connect(coverFlow, &CoverFlow::nextClicked, this, &MainWidget::nextSong);
    connect(coverFlow, &CoverFlow::seekRequested, this, &MainWidget::seekTo);

    const ServerAddress stored = readServerAddress();
    configuredHost = stored.host;
    configuredPort = stored.port;
    connectionSettings = readConnectionSettings();
    serverSession->setTimeout(connectionSettings.timeout);

    setConnected(false);
    setServer(configuredHost, configuredPort);
    panel->infoLabel->setText(tr("Not connected"));

    // The first attempt waits for the event loop, so the window is on screen before it.
    QTimer::singleShot(0, this, SLOT(doConnect()));
}

MainWidget::~MainWidget()
{
    if (connected)
        serverSession->close();
}

void MainWidget::setServer(const QString &host, int port)
{
    this->host = host;
    this->port = port;
}

void MainWidget::doConnect()
{
    if (serverSession->state() != Session::State::Disconnected || attemptInProgress)
        return;
    // Connect and Retry try at once, and a failure then waits from the schedule's start.
    reconnectSchedule->stop();
    if (!automaticAttempt)
        reconnectSchedule->reset();

    serverSession->setServer(host, port);
    serverSession->setPassword(connectionSettings.password);
    serverSession->setTimeout(connectionSettings.timeout);
    attemptInProgress = true;
    serverSession->open();
    panel->infoLabel->setText(tr("Connecting to \"%1\"...").arg(host));
}

void MainWidget::sessionConnected()
{
    failed = false;
    reconnectSchedule->reset();
    clearNotice();
    panel->infoLabel->setText(tr("Connected"));
    setConnected(true);
    polling->start();
}

void MainWidget::firstTickEnded()
{
    attemptInProgress = false;
}

void MainWidget::doDisconnect()
{
    // The attempt owns the connection until it has finished.
    if (attemptInProgress)
        return;
    // The user's Disconnect ends the retries and the notice, connected or not.
    reconnectSchedule->stop();
    failed = false;
    clearNotice();
    serverSession->close();
}

void MainWidget::sessionDisconnected()
{
    attemptInProgress = false;
    setConnected(false);
    panel->infoLabel->setText(tr("Not connected"));
}

void MainWidget::sessionFailed(const LinkFailure &failure)
{
    connectionFailed(
        ConnectionNotice::describe(failure, serverSession->host(), serverSession->port()));
}

void MainWidget::setConnected(bool on)
{
    Diagnostics::connectedState(on);
    connected = on;

    if (on) {
        panel->prevButton->setEnabled(true);
        // The ticks change the stop button only when the state changes, so it starts as the
        // state last seen left it: a server still stopped after a reconnect keeps it off.
        panel->stopButton->setEnabled(polling->previousPlayState() != MpdStateStop);
        panel->playButton->setEnabled(true);
        panel->nextButton->setEnabled(true);
        return;
    }

    if (optionsDialog != nullptr)
        optionsDialog->setPlaybackEnabled(false);
    panel->prevButton->setEnabled(false);
    panel->stopButton->setEnabled(false);
    panel->playButton->setEnabled(false);
    panel->nextButton->setEnabled(false);
    panel->playlistView->clear();
    panel->progress->reset();
    // Without a connection there is no play state to name on the bar.
    polling->clearDisplay();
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
    serverSession->setTimeout(connectionSettings.timeout);
    // An attempt under way decides on its own outcome.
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
