// The main window's assembly, its connection lifecycle, and the slots that forward to the
// flows.
#include "controller/window/mainwidget.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>

#include "controller/browser/findinqueue.h"
#include "controller/browser/librarybrowser.h"
#include "controller/covers/coverflow.h"
#include "controller/library/collectionflow.h"
#include "controller/library/librarymenu.h"
#include "controller/library/playlisteditor.h"
#include "controller/listen/listenflow.h"
#include "controller/listen/sleepinhibitor.h"
#include "controller/listen/streamplayer.h"
#include "controller/lyrics/lyricsflow.h"
#include "controller/notice/noticeflow.h"
#include "controller/queue/playlistqueue.h"
#include "controller/queue/queueedits.h"
#include "controller/remote/commandflow.h"
#include "controller/remote/hostflow.h"
#include "controller/remote/mprisbridge.h"
#include "controller/remote/optionsflow.h"
#include "controller/remote/sleeptimer.h"
#include "controller/remote/volumekeys.h"
#include "controller/servers/serversflow.h"
#include "controller/session/diagnostics.h"
#include "controller/session/session.h"
#include "controller/state/changefollower.h"
#include "controller/state/localclock.h"
#include "controller/state/pollingflow.h"
#include "controller/state/serverstate.h"
#include "controller/state/statusdisplay.h"
#include "controller/window/windowpresence.h"
#include "platform/qsoftmenubar.h"
#include "platform/qtopiaapplication.h"
#include "views/feedbackoverlay.h"
#include "views/generalui.h"
#include "views/noticebar.h"
#include "views/nowplayingview.h"
#include "views/playlistmenu.h"
#include "views/progressseeker.h"
#include "views/serverswitcher.h"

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
    // The saved servers are read first: the keys of a single server become the first one
    // before anything reads the current server's settings.
    serverList = new ServersFlow(this);
    // The switcher stands on the soft-key bar, beside Menu, so that the panel's widgets keep
    // their places.
    QSoftMenuBar::addKey(this, serverList->switcher());
    buildMenu();
    wirePanel();
    buildFlows();

    const ServerAddress stored = readServerAddress();
    configuredHost = stored.host;
    configuredPort = stored.port;
    connectionSettings = readConnectionSettings();
    serverSession->setTimeout(connectionSettings.timeout);
    notices->setReconnect(connectionSettings.reconnect, false);

    connect(serverList, &ServersFlow::switchRequested, this, &MainWidget::switchServer);
    connect(serverList, &ServersFlow::currentEdited, this, &MainWidget::currentServerEdited);
    connect(serverList, &ServersFlow::serversChanged, this, &MainWidget::showServerName);
    showServerName();
    sessionServerName = serverList->current().name;

    setConnected(false);
    setServer(configuredHost, configuredPort);
    panel->infoLabel->setText(tr("Not connected"));

    // The first attempt waits for the event loop, so the window is on screen before it.
    QTimer::singleShot(0, this, SLOT(doConnect()));
}

// The menu has two levels, so that each of its menus fits a 240x320 screen in one column:
// seven finger-sized rows at most. The top keeps the original entries in their order, with
// the library browser among them, so that an album plays in three taps after Menu (Library,
// the artist, the album's play control); every other added entry is one line of "More".
void MainWidget::buildMenu()
{
    menu = QSoftMenuBar::menuFor(panel, QSoftMenuBar::AnyFocus);
    addEntry(menu, tr("Connect"), SLOT(doConnect()));
    addEntry(menu, tr("Disconnect"), SLOT(doDisconnect()));
    addEntry(menu, tr("Set MPD host"), SLOT(showHostInputDialog()));
    addEntry(menu, tr("Collection"), SLOT(showCollectionDialog()));
    browserEntry = addEntry(menu, tr("Library"));

    QMenu *more = menu->addMenu(tr("More"));
    searchEntry = addEntry(more, tr("Search"));
    playlistsEntry = addEntry(more, tr("Playlists"));
    findEntry = addEntry(more, tr("Find in queue"));
    listenEntry = addEntry(more, tr("Listen on this phone"));
    listenEntry->setCheckable(true);
    connect(listenEntry, &QAction::triggered, this, &MainWidget::setListening);
    addEntry(more, tr("Options"), SLOT(showOptionsDialog()));
    // The now-playing page of every song, with a cover or without.
    connect(more->addAction(tr("Now playing")), &QAction::triggered, this, [this] {
        if (serverSession->isReady())
            coverFlow->openNowPlaying();
    });
    QMenu *sleepMenu = more->addMenu(tr("Sleep timer"));
    const std::pair<const char *, int> sleepChoices[] = {
        {QT_TR_NOOP("After this song"), SleepTimer::AfterThisSong},
        {QT_TR_NOOP("In 15 minutes"), SleepTimer::In15Minutes},
        {QT_TR_NOOP("In 30 minutes"), SleepTimer::In30Minutes},
        {QT_TR_NOOP("In 60 minutes"), SleepTimer::In60Minutes},
        {QT_TR_NOOP("Off"), SleepTimer::Off}};
    for (const auto &choice : sleepChoices) {
        const auto chosen = (SleepTimer::Choice)choice.second;
        connect(sleepMenu->addAction(tr(choice.first)), &QAction::triggered, this,
                [this, chosen] { sleep->choose(chosen); });
    }

    menu->addSeparator();
    addEntry(menu, tr("Exit"), SLOT(close()));
}

QAction *MainWidget::addEntry(QMenu *group, const QString &text, const char *slot)
{
    QAction *entry = group->addAction(text);
    if (slot != nullptr)
        connect(entry, SIGNAL(triggered()), this, slot);
    return entry;
}

// The panel's buttons and list, and the controls on its own widgets: a held press or a
// right-click on an entry opens its menu, a tap or a drag on the progress bar seeks, and the
// volume keys step.
void MainWidget::wirePanel()
{
    connect(panel->prevButton, SIGNAL(clicked()), this, SLOT(prevSong()));
    connect(panel->nextButton, SIGNAL(clicked()), this, SLOT(nextSong()));
    connect(panel->playButton, SIGNAL(clicked()), this, SLOT(playPause()));
    connect(panel->stopButton, SIGNAL(clicked()), this, SLOT(stopPlayback()));
    connect(panel->playlistView, SIGNAL(itemActivated(QListWidgetItem *)), this,
            SLOT(switchToSong(QListWidgetItem *)));

    QtopiaApplication::setStylusOperation(panel->playlistView, QtopiaApplication::RightOnHold);
    entryMenu = new PlaylistMenu(panel->playlistView);
    seeker = new ProgressSeeker(panel->progress);
    connect(seeker, SIGNAL(seekDragged(double)), this, SLOT(showSeekTarget(double)));
    connect(seeker, SIGNAL(seekRequested(double)), this, SLOT(seekTo(double)));
    connect(new VolumeKeys(this), SIGNAL(stepped(int)), this, SLOT(stepVolumeByKey(int)));
    feedback = new FeedbackOverlay(this);
}

// The session and the flows that talk to it, each wired to what it serves.
void MainWidget::buildFlows()
{
    serverSession = new Session(this);
    connect(serverSession, &Session::connected, this, &MainWidget::sessionConnected);
    connect(serverSession, &Session::disconnected, this, &MainWidget::sessionDisconnected);

    notices = new NoticeFlow(serverSession, notice, this);
    connect(notices, &NoticeFlow::retryDue, this, &MainWidget::doConnect);
    connect(notice->retryButton, SIGNAL(clicked()), this, SLOT(doConnect()));
    connect(notice->passwordButton, SIGNAL(clicked()), this, SLOT(showPasswordOption()));

    // The display paints each status first, and the tick's own follower comes second, before
    // every other reader of the state.
    serverState = new ServerState(this);
    display = new StatusDisplay(serverState, panel, seeker, this);
    polling = new PollingFlow(serverSession, serverState, this);
    connect(polling, &PollingFlow::tickEnded, this, &MainWidget::firstTickEnded);
    commands = new CommandFlow(serverSession, notice, this);
    sleep = new SleepTimer(serverSession, polling, commands, this);
    changes = new ChangeFollower(serverSession, polling, this);
    changes->setEnabled(readFollowChanges());
    presence = new WindowPresence(this, this);
    connect(presence, &WindowPresence::hiddenChanged, changes, &ChangeFollower::setHidden);
    connect(changes, &ChangeFollower::refused, commands, [this](const RequestResult &result) {
        commands->showTransient(tr("%1. korvo asks the server every second instead.")
                                    .arg(commands->refusalText(result)));
    });
    library = new LibraryMenu(serverSession, commands, serverState, this);
    // Between notices the song's time moves on by the phone's clock.
    connect(changes->clock(), &LocalClock::moved, display, &StatusDisplay::showElapsed);
    library->setEntries(searchEntry, playlistsEntry);
    mpris = new MprisBridge(serverSession, serverState, commands, this, this);
    mpris->publish();
    // The current song's cover, beside the label and on the now-playing page, whose controls
    // work as the main screen's; its file is the lock screen's art.
    coverFlow = new CoverFlow(serverSession, serverState, panel, this, this);
    connect(coverFlow, &CoverFlow::coverFileChanged, mpris, &MprisBridge::setArtPath);
    connect(coverFlow, &CoverFlow::previousClicked, this, &MainWidget::prevSong);
    connect(coverFlow, &CoverFlow::stopClicked, this, &MainWidget::stopPlayback);
    connect(coverFlow, &CoverFlow::playPauseClicked, this, &MainWidget::playPause);
    connect(coverFlow, &CoverFlow::nextClicked, this, &MainWidget::nextSong);
    connect(coverFlow, &CoverFlow::seekRequested, this, &MainWidget::seekTo);
    lyricsFlow = new LyricsFlow(serverSession, polling, this);
    connect(coverFlow, &CoverFlow::pageOpened, lyricsFlow, &LyricsFlow::attach);

    browser = new LibraryBrowser(
        serverSession->main(), serverSession->side(),
        [this] { return serverState->currentPosition(); }, this, this);
    browser->setCoverCache(coverFlow->cache());
    connect(browserEntry, &QAction::triggered, browser, &LibraryBrowser::show);
    connect(browser, &LibraryBrowser::availabilityChanged, browserEntry, &QAction::setEnabled);
    connect(browser, &LibraryBrowser::notice, commands,
            [this](const QString &text) { commands->showTransient(text); });
    connect(browser, &LibraryBrowser::succeeded, commands, &CommandFlow::dropTransient);
    queueFinder = new FindInQueue(serverSession->side(), panel->playlistView, this);
    connect(findEntry, &QAction::triggered, queueFinder, [this] { queueFinder->show(); });
    connect(serverSession, &Session::connected, browser, [this] {
        browser->connectionChanged(serverSession->host() + ":" +
                                   QString::number(serverSession->port()));
        queueFinder->connectionChanged();
    });

    collection = new CollectionFlow(serverSession, this, this);
    connect(collection, &CollectionFlow::dialogBuilt, library, &LibraryMenu::bindCollection);
    hostFlow = new HostFlow(this, this);
    connect(hostFlow, &HostFlow::chosen, this, &MainWidget::addressChosen);

    options = new OptionsFlow(serverSession, commands, serverState, this, this);
    connect(serverState, &ServerState::statusChanged, options, &OptionsFlow::refresh);
    connect(options, &OptionsFlow::connectionSettingsChanged, this,
            &MainWidget::reloadConnectionSettings);
    connect(options, &OptionsFlow::pauseOnSuspendChanged, mpris, &MprisBridge::setPauseOnSuspend);
    connect(options, &OptionsFlow::coverWebPortChanged, coverFlow, &CoverFlow::reloadSettings);
    connect(options, &OptionsFlow::followChangesChanged, changes, &ChangeFollower::setEnabled);
    connect(options, &OptionsFlow::lyricsWebUrlChanged, lyricsFlow, &LyricsFlow::reloadSettings);
    connect(options, &OptionsFlow::coverWebPortChanged, serverList, &ServersFlow::reload);

    editor = new PlaylistEditor(serverSession, commands, panel->playlistView, this, this);
    connect(entryMenu, SIGNAL(clearRequested()), editor, SLOT(confirmClear()));
    // The entry menu's edits act on the song it was opened on, by its id, through the queue.
    queue = new PlaylistQueue(
        panel->playlistView, entryMenu, serverSession->main(), serverSession->side(),
        display->currentIcon(), display->otherIcon(), [this] { return display->markedRow(); },
        this);
    queue->setDetails(readPlaylistDetails());
    polling->setQueue(queue);
    connect(queue, &PlaylistQueue::fullReloadNeeded, this, &MainWidget::updatePlaylist);
    queue->edits()->setRefusalWords(
        [this](const RequestResult &result) { return commands->refusalText(result); });
    connect(queue, &PlaylistQueue::notice, commands,
            [this](const QString &text) { commands->showTransient(text); });
    connect(queue, &PlaylistQueue::edited, commands, &CommandFlow::dropTransient);
    connect(options, &OptionsFlow::playlistDetailsChanged, queue, &PlaylistQueue::setDetails);
    buildListening();
}

// The server's stream on this device follows the server's play state from each status.
void MainWidget::buildListening()
{
    auto *player = new StreamPlayer(this);
    player->setVolume(readStreamVolume());
    listen = new ListenFlow(player, new SleepInhibitor(this), this);
    listen->setAddress(readStreamUrl());
    connect(serverState, &ServerState::statusChanged, listen,
            [this] { listen->followServer(serverState->status().state); });
    connect(serverSession, &Session::disconnected, listen,
            [this] { listen->followServer(MpdStateUnknown); });
    connect(options, &OptionsFlow::streamAddressChanged, listen, &ListenFlow::setAddress);
    connect(options, &OptionsFlow::streamAddressChanged, serverList, &ServersFlow::reload);
    connect(coverFlow, &CoverFlow::listenToggled, this, &MainWidget::setListening);
    connect(listen, &ListenFlow::notice, commands, [this](const QString &text) {
        if (text.isEmpty())
            commands->dropTransient();
        else
            commands->showTransient(text);
    });
    connect(listen, &ListenFlow::listeningChanged, this, [this](bool on) {
        listenEntry->setChecked(on);
        coverFlow->setListening(on);
    });
    setListening(readListening());
}

void MainWidget::setListening(bool on)
{
    if (on != readListening())
        writeListening(on);
    listenEntry->setChecked(on);
    coverFlow->setListening(on);
    listen->setListening(on);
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
    if (serverSession->state() != Session::State::Disconnected ||
        serverSession->attempt() != Session::Attempt::None)
        return;
    notices->attemptStarting();

    serverSession->setServer(host, port);
    serverSession->setPassword(connectionSettings.password);
    serverSession->setTimeout(connectionSettings.timeout);
    serverSession->open();
    panel->infoLabel->setText(tr("Connecting to \"%1\"...").arg(host));
}

void MainWidget::sessionConnected()
{
    queue->reset();
    panel->infoLabel->setText(tr("Connected"));
    setConnected(true);
    changes->connectionMade();
    polling->start();
}

void MainWidget::firstTickEnded()
{
    // The last tick of a connection that a switch closed ends while the next attempt runs.
    if (!serverSession->isReady())
        return;
    serverSession->settle();
    if (!droppedNotice.isEmpty()) {
        commands->showTransient(droppedNotice);
        droppedNotice.clear();
    }
    if (switchPending)
        QTimer::singleShot(0, this, &MainWidget::switchServer);
}

void MainWidget::doDisconnect()
{
    // The attempt owns the connection until it has finished.
    if (serverSession->attempt() != Session::Attempt::None)
        return;
    // The user's Disconnect ends the retries and the notice, connected or not.
    notices->userDisconnected();
    serverSession->close();
}

void MainWidget::sessionDisconnected()
{
    queue->reset();
    setConnected(false);
    panel->infoLabel->setText(tr("Not connected"));
    droppedNotice.clear();
    if (switchPending)
        QTimer::singleShot(0, this, &MainWidget::switchServer);
}

void MainWidget::setConnected(bool on)
{
    Diagnostics::connectedState(on);
    connected = on;

    if (on) {
        panel->prevButton->setEnabled(true);
        // The ticks change the stop button only when the state changes, so it starts as the
        // state last seen left it: a server still stopped after a reconnect keeps it off.
        panel->stopButton->setEnabled(serverState->previousPlayState() != MpdStateStop);
        panel->playButton->setEnabled(true);
        panel->nextButton->setEnabled(true);
        return;
    }

    panel->prevButton->setEnabled(false);
    panel->stopButton->setEnabled(false);
    panel->playButton->setEnabled(false);
    panel->nextButton->setEnabled(false);
    panel->playlistView->clear();
    panel->progress->reset();
    // Without a connection there is no play state to name on the bar.
    serverState->connectionEnded();
    display->clear();
    options->refresh();
}

void MainWidget::showNotice(const QString &text, bool offerRetry)
{
    notices->show(text, offerRetry);
}

void MainWidget::clearNotice()
{
    notices->clear();
}

void MainWidget::reloadConnectionSettings()
{
    const QString earlierPassword = connectionSettings.password;
    connectionSettings = readConnectionSettings();
    // A longer time-out is what keeps a slow server's connection: it bounds the next wait.
    serverSession->setTimeout(connectionSettings.timeout);
    const bool attempting = serverSession->attempt() != Session::Attempt::None;
    notices->setReconnect(connectionSettings.reconnect, attempting);
    if (connectionSettings.password != earlierPassword)
        notices->passwordChanged(attempting);
    // The password and the cover web port are the current server's.
    serverList->reload();
}

// The dialogs' slots: each flow builds and runs its own dialog.

void MainWidget::showHostInputDialog()
{
    hostFlow->show(configuredHost, configuredPort);
}

void MainWidget::addressChosen(const QString &host, int port)
{
    const QString earlierHost = configuredHost;
    configuredHost = host;
    configuredPort = port;
    setServer(configuredHost, configuredPort);
    serverList->addressChanged(earlierHost);
}

void MainWidget::switchServer()
{
    // The attempt under way owns the connection until it has decided.
    if (serverSession->attempt() != Session::Attempt::None) {
        switchPending = true;
        return;
    }
    switchPending = false;
    const SavedServer &server = serverList->current();
    const bool dropsCommands = commands->commandsUnderWay() > 0 && serverSession->isReady();
    // As the user's Disconnect: the old server's retries and notice end with it.
    notices->userDisconnected();
    serverSession->close();
    library->forgetServer();
    collection->forgetServer();
    browser->reset();
    // Said once the new server's first tick has ended; an attempt that fails says why instead.
    if (dropsCommands)
        droppedNotice = tr("A command for %1 was dropped on the switch to %2")
                            .arg(sessionServerName, server.name);

    sessionServerName = server.name;
    configuredHost = server.host;
    configuredPort = server.port;
    setServer(configuredHost, configuredPort);
    connectionSettings = readConnectionSettings();
    coverFlow->reloadSettings();
    // The new server's own stream, if it has one.
    listen->setAddress(serverList->currentStreamAddress());
    showServerName();
    doConnect();
}

void MainWidget::currentServerEdited()
{
    const SavedServer &server = serverList->current();
    configuredHost = server.host;
    configuredPort = server.port;
    setServer(configuredHost, configuredPort);
    reloadConnectionSettings();
    coverFlow->reloadSettings();
    listen->setAddress(serverList->currentStreamAddress());
    showServerName();
}

// The title names the server once there is another to tell it from; with one it stays
// the program's name.
void MainWidget::showServerName()
{
    switcherName = serverList->current().name;
    setWindowTitle(serverList->list().size() > 1 ? tr("%1 - korvo").arg(switcherName)
                                                 : QStringLiteral("korvo"));
    coverFlow->setServerName(switcherName);
}

void MainWidget::showCollectionDialog()
{
    collection->show();
}

void MainWidget::collectionItemSelected(QString str, int role)
{
    collection->itemSelected(str, role);
}

void MainWidget::addToPlaylist(QString artist, QString album, QString title)
{
    collection->addToPlaylist(artist, album, title);
}

void MainWidget::showOptionsDialog()
{
    options->show();
}

void MainWidget::showPasswordOption()
{
    options->showAtPassword();
}
