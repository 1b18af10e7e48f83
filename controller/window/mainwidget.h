// The main window and controller: owns the session with the server and the flows that turn
// actions and ticks into its requests; its slots are a thin front that forwards to them.
#ifndef KORVO_CONTROLLER_MAINWIDGET_H
#define KORVO_CONTROLLER_MAINWIDGET_H

#include <QStackedWidget>
#include <QString>

#include "controller/session/connectionsettings.h"

class ChangeFollower;
class CollectionFlow;
class FindInQueue;
class LibraryBrowser;
class CommandFlow;
class CoverFlow;
class FeedbackOverlay;
class LibraryMenu;
class LyricsFlow;
class ListenFlow;
class GeneralUI;
class HostFlow;
class MprisBridge;
class NoticeBar;
class NoticeFlow;
class OptionsFlow;
class PlaylistEditor;
class PlaylistMenu;
class PlaylistQueue;
class PollingFlow;
class ProgressSeeker;
class QAction;
class QListWidgetItem;
class QMenu;
class ServerState;
class ServersFlow;
class Session;
class SleepTimer;
class StatusDisplay;
class WindowPresence;

class MainWidget : public QStackedWidget
{
    Q_OBJECT
public:
    MainWidget(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    virtual ~MainWidget();

    void setServer(const QString &host, int port);
    // The session with the server: its main and side connections.
    Session *session() const { return serverSession; }
    // The current song's cover and the full-screen now-playing page.
    CoverFlow *covers() const { return coverFlow; }
    // Following the server's change notices instead of polling, when the settings ask for it.
    ChangeFollower *follower() const { return changes; }
    // The menu's sleep timer.
    SleepTimer *sleepTimer() const { return sleep; }
    // The lyrics on the now-playing page.
    LyricsFlow *lyrics() const { return lyricsFlow; }
    // The saved servers, those found on the network, and the "Server" switcher.
    ServersFlow *servers() const { return serverList; }
    // The one-line notice between the panel and the soft keys, optionally with Retry.
    void showNotice(const QString &text, bool offerRetry = false);
    void clearNotice();

public slots:
    void prevSong();
    void nextSong();
    void stopPlayback();
    void playPause();
    void switchToSong(QListWidgetItem *item);
    void volumeUp();
    void volumeDown();
    void updateStatus();
    void updatePlaylist();
    void clearPlaylist();
    void addToPlaylist(QString artist, QString album, QString title);
    void doConnect();
    void doDisconnect();
    void showHostInputDialog();
    void showCollectionDialog();
    void collectionItemSelected(QString str, int role);
    // Reads the connection's settings again; a change of reconnection or of the time-out
    // applies at once, the password at the next connect.
    void reloadConnectionSettings();

private slots:
    void sessionConnected();
    void sessionDisconnected();
    void firstTickEnded();
    void addressChosen(const QString &host, int port);
    // The window's own controls besides the panel's buttons: volume keys, seeking on the
    // progress bar and the options dialog.
    void stepVolumeByKey(int direction);
    void seekTo(double fraction);
    void showSeekTarget(double fraction);
    void showOptionsDialog();
    void showPasswordOption();
    // Another server is the current one: the old one's connection ends, and nothing of it
    // stays on screen, before the new one's begins.
    void switchServer();
    // The current server's fields were edited: they apply at the next connection.
    void currentServerEdited();
    void showServerName();
    // "Listen on this phone", from the menu or the now-playing page.
    void setListening(bool on);

private:
    void setConnected(bool on);
    void buildMenu();
    // An entry at the end of the menu or of one of its groups, its triggered() wired to the
    // slot of this window when one is given.
    QAction *addEntry(QMenu *group, const QString &text, const char *slot = nullptr);
    void wirePanel();
    void buildFlows();
    void buildListening();

    QString host;
    int port = 0;
    GeneralUI *panel = nullptr;
    bool connected = false;
    QString configuredHost;
    int configuredPort = 0;
    QMenu *menu = nullptr;
    NoticeBar *notice = nullptr;
    ProgressSeeker *seeker = nullptr;
    // What a volume key asked for, shown over the window for a moment.
    FeedbackOverlay *feedback = nullptr;
    // The volume the keys asked for last, while their overlay shows: a key pressed again
    // steps on from it rather than from a status that may not have caught up yet.
    int keyVolume = -1;
    PlaylistMenu *entryMenu = nullptr;
    Session *serverSession = nullptr;
    // The last status and current song; the panel painted from them; the tick that reads them.
    ServerState *serverState = nullptr;
    StatusDisplay *display = nullptr;
    PollingFlow *polling = nullptr;
    CommandFlow *commands = nullptr;
    // The collection dialog and the artist and album chosen in it live in the flow.
    CollectionFlow *collection = nullptr;
    OptionsFlow *options = nullptr;
    PlaylistEditor *editor = nullptr;
    // The record of each row's song, the windowed reads of big queues and the edits by id.
    PlaylistQueue *queue = nullptr;
    NoticeFlow *notices = nullptr;
    HostFlow *hostFlow = nullptr;
    // Search, the stored playlists and the collection's Add all.
    LibraryMenu *library = nullptr;
    // The menu's entries of the library, which turn off on a server that lacks them.
    QAction *searchEntry = nullptr;
    QAction *playlistsEntry = nullptr;
    // The library browser, sorted for people, and its menu entry.
    LibraryBrowser *browser = nullptr;
    QAction *browserEntry = nullptr;
    // Find in queue: the menu's entry, or typing on the playlist.
    FindInQueue *queueFinder = nullptr;
    QAction *findEntry = nullptr;
    // The server's stream played on this device, and the menu's entry that turns it on.
    ListenFlow *listen = nullptr;
    QAction *listenEntry = nullptr;
    // The media player on the session bus: lock screens, media keys, playerctl.
    MprisBridge *mpris = nullptr;
    // The current song's cover and the full-screen now-playing page.
    CoverFlow *coverFlow = nullptr;
    ChangeFollower *changes = nullptr;
    WindowPresence *presence = nullptr;
    SleepTimer *sleep = nullptr;
    LyricsFlow *lyricsFlow = nullptr;
    ConnectionSettings connectionSettings;
    ServersFlow *serverList = nullptr;
    // The current server's name as the switcher shows it, and the name of the server the
    // session goes to, which a switch changes a moment later.
    QString switcherName;
    QString sessionServerName;
    // A switch asked for while an attempt was deciding; it follows once the attempt has.
    bool switchPending = false;
    // What the notice says once the new server's first tick has ended, when a switch cut
    // off commands given to the old one.
    QString droppedNotice;
};

#endif
