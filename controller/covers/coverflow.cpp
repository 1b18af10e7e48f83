#include "controller/covers/coverflow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>

#include "controller/covers/covercache.h"
#include "controller/covers/coverfetcher.h"
#include "controller/covers/coverweb.h"
#include "controller/session/connectionsettings.h"
#include "controller/session/session.h"
#include "controller/state/serverstate.h"
#include "views/coverwidget.h"
#include "views/generalui.h"
#include "views/nowplayingview.h"
#include "views/tapfilter.h"

// Pictures are decoded no larger than the screen's longer side: the page shows no more.
static int screenSide()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return CoverFetcher::defaultMaximumSide;
    const QSize size = screen->size() * screen->devicePixelRatio();
    return qMax(1, qMax(size.width(), size.height()));
}

// A tag as one line of the page shows it; empty for none.
static QString lineText(const char *text)
{
    return text != nullptr ? QString::fromUtf8(text).simplified() : QString();
}

CoverFlow::CoverFlow(Session *session, ServerState *serverState, GeneralUI *panel,
                     QStackedWidget *stack, QObject *parent)
    : QObject(parent), session(session), serverState(serverState), panel(panel), stack(stack),
      store(new CoverCache()), fallback(new CoverWeb(this)), covers(new CoverFetcher(this))
{
    fallback->setPort(readCoverWebPort());
    covers->setCache(store.get());
    covers->setWeb(fallback);
    covers->setRequester(session->side());
    covers->setMaximumSide(screenSide());

    connect(covers, &CoverFetcher::coverChanged, this, &CoverFlow::showCover);
    connect(covers, &CoverFetcher::coverFileChanged, this, &CoverFlow::coverFileChanged);
    connect(panel->cover, &CoverWidget::clicked, this, &CoverFlow::openNowPlaying);
    // A song without a cover has its page too: a tap on the label opens it.
    connect(new TapFilter(panel->infoLabel), &TapFilter::tapped, this, [this] {
        if (this->session->isReady())
            openNowPlaying();
    });
    connect(session, &Session::connected, this, &CoverFlow::connectionOpened);
    connect(session, &Session::disconnected, this, &CoverFlow::connectionClosed);
    connect(serverState, &ServerState::statusChanged, this, &CoverFlow::statusShown);
    // The side connection goes with the session; the fetcher must not reach it after.
    connect(session, &QObject::destroyed, covers, [this] { covers->setRequester(nullptr); });
}

CoverFlow::~CoverFlow()
{
    covers->setRequester(nullptr);
    covers->setWeb(nullptr);
    covers->setCache(nullptr);
}

NowPlayingView *CoverFlow::nowPlaying() const
{
    return page;
}

QString CoverFlow::coverFile() const
{
    return covers->coverFile();
}

void CoverFlow::reloadSettings()
{
    fallback->setPort(readCoverWebPort());
}

void CoverFlow::setServerName(const QString &name)
{
    serverName = name;
    if (page != nullptr)
        page->setServerName(name);
}

// Every connection may be to another server, or to one that has changed: the cover
// commands are tried again on its side connection, which opens with the first read.
void CoverFlow::connectionOpened()
{
    covers->resetConnection(session->host(), session->port());
}

void CoverFlow::connectionClosed()
{
    covers->setSong(QString());
    feedPage();
}

void CoverFlow::statusShown()
{
    const MpdSong *song = serverState->currentSong();
    covers->setSong(song != nullptr ? QString::fromUtf8(song->file) : QString());
    feedPage();
}

void CoverFlow::showCover(const QImage &image)
{
    panel->cover->setCover(image);
    if (page != nullptr)
        page->setCover(image);
}

void CoverFlow::setListening(bool on)
{
    listening = on;
    if (page != nullptr)
        page->setListening(on);
}

void CoverFlow::openNowPlaying()
{
    if (page == nullptr) {
        page = new NowPlayingView(stack);
        connect(page, &NowPlayingView::previousClicked, this, &CoverFlow::previousClicked);
        connect(page, &NowPlayingView::stopClicked, this, &CoverFlow::stopClicked);
        connect(page, &NowPlayingView::playPauseClicked, this, &CoverFlow::playPauseClicked);
        connect(page, &NowPlayingView::nextClicked, this, &CoverFlow::nextClicked);
        connect(page, &NowPlayingView::seekRequested, this, &CoverFlow::seekRequested);
        connect(page, &NowPlayingView::backRequested, this, &CoverFlow::closeNowPlaying);
        connect(page, &NowPlayingView::listenToggled, this, &CoverFlow::listenToggled);
        stack->addWidget(page);
        emit pageOpened(page);
    }
    page->setServerName(serverName);
    page->setCover(covers->cover());
    page->setListening(listening);
    feedPage();
    showPage(page);
}

// The stack raises the page it shows, which would move it after the window's other children
// (the notice) in the order a screen reader reads them; it goes back to the first place.
void CoverFlow::showPage(QWidget *shown)
{
    stack->setCurrentWidget(shown);
    shown->lower();
}

// The page goes as it closes; the signal that closes it may come from inside it.
void CoverFlow::closeNowPlaying()
{
    if (page == nullptr)
        return;
    showPage(panel);
    stack->removeWidget(page);
    page->hide();
    page->deleteLater();
    page = nullptr;
}

void CoverFlow::feedPage()
{
    if (page == nullptr)
        return;
    // A song without a title is named by its path, as the label names it.
    const MpdSong *song = serverState->currentSong();
    if (song != nullptr)
        page->setSong(lineText(song->title != nullptr ? song->title : song->file),
                      lineText(song->artist), lineText(song->album));
    else
        page->setSong(QString(), QString(), QString());

    const MpdStatus &status = serverState->status();
    const bool connected = session->isReady();
    const bool positioned =
        connected && (status.state == MpdStatePlay || status.state == MpdStatePause);
    if (positioned)
        page->setTime(status.timeElapsed, status.timeTotal);
    else
        page->clearTime();
    page->showPlaying(connected && status.state == MpdStatePlay);

    // The buttons are usable exactly when the main screen's are.
    page->prevButton->setEnabled(panel->prevButton->isEnabled());
    page->stopButton->setEnabled(panel->stopButton->isEnabled());
    page->playButton->setEnabled(panel->playButton->isEnabled());
    page->nextButton->setEnabled(panel->nextButton->isEnabled());
}
