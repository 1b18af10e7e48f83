// The current song's cover on the screen: read through the side connection, the cache and
// the web fallback, shown beside the now-playing label, and the full-screen now-playing page
// that a tap on it opens.
#ifndef KORVO_CONTROLLER_COVERFLOW_H
#define KORVO_CONTROLLER_COVERFLOW_H

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class CoverCache;
class CoverFetcher;
class CoverWeb;
class GeneralUI;
class NowPlayingView;
class ServerState;
class QStackedWidget;
class Session;

// Owns the fetcher, its cache and its web fallback, and the now-playing page. The page is a
// page of the stack only while it is open: a closed one would still be read out, with a
// second set of transport buttons, by screen readers. Its controls come out as this flow's
// signals, which the window connects to the same slots as the main screen's controls.
class CoverFlow : public QObject
{
    Q_OBJECT
public:
    CoverFlow(Session *session, ServerState *serverState, GeneralUI *panel, QStackedWidget *stack,
              QObject *parent = nullptr);
    ~CoverFlow() override;

    // The page's "Listen on this phone" shows this.
    void setListening(bool on);
    // The now-playing page while it is open, else null.
    NowPlayingView *nowPlaying() const;
    CoverFetcher *fetcher() const { return covers; }
    CoverCache *cache() const { return store.get(); }
    CoverWeb *web() const { return fallback; }
    // The cache's file of the current song's cover, empty while it has none: the art that
    // the lock screen names.
    QString coverFile() const;

    // Reads the current server's cover web port ("Covers/webPort") again.
    void reloadSettings();
    // The name of the server, for the now-playing page.
    void setServerName(const QString &name);

    // Opens the page, as a tap on the cover does.
    void openNowPlaying();
    // The main screen again, as the page's Back does.
    void closeNowPlaying();

signals:
    // The current song's cover file changed; empty when it has none.
    void coverFileChanged(const QString &path);
    // The page's controls.
    void previousClicked();
    void stopClicked();
    void playPauseClicked();
    void nextClicked();
    void seekRequested(double fraction);
    // The page was made, as it opens; it lives until it closes.
    void pageOpened(NowPlayingView *page);
    void listenToggled(bool on);

private:
    void connectionOpened();
    void connectionClosed();
    void statusShown();
    void showCover(const QImage &image);
    void showPage(QWidget *shown);
    // The page's song, time, play state and buttons as the main screen shows them.
    void feedPage();

    Session *session;
    QString serverName;
    ServerState *serverState;
    GeneralUI *panel;
    QStackedWidget *stack;
    std::unique_ptr<CoverCache> store;
    CoverWeb *fallback;
    CoverFetcher *covers;
    QPointer<NowPlayingView> page;
    bool listening = false;
};

#endif
