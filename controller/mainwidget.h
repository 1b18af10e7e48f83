// The main window and controller: owns the server connection, turns actions and ticks into
// commands.
#ifndef KORVO_CONTROLLER_MAINWIDGET_H
#define KORVO_CONTROLLER_MAINWIDGET_H

#include <QStackedWidget>
#include <QString>
#include <QStringList>
#include <functional>

#include "controller/connectionnotice.h"
#include "controller/connectionsettings.h"
#include "protocol/mpd.h"

class CollectionDialog;
class CommandFlow;
class CoverFlow;
class PollingFlow;
class Session;
struct LinkFailure;
class GeneralUI;
class NoticeBar;
class ReconnectSchedule;
class OptionsDialog;
class PlaylistMenu;
class ProgressSeeker;
class QListWidgetItem;
class QMenu;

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
    void sessionFailed(const LinkFailure &failure);
    void firstTickEnded();
    // The automatic attempt of the reconnection schedule.
    void retryConnection();
    void showRetryCountdown(int secondsLeft);
    // The window's own controls besides the panel's buttons: volume keys, seeking on the
    // progress bar, the playlist entry's menu and the options dialog.
    void stepVolumeByKey(int direction);
    void seekTo(double fraction);
    void showSeekTarget(double fraction);
    void playEntry(int row);
    void removeEntry(int row);
    void moveEntryToTop(int row);
    void confirmClearPlaylist();
    void showOptionsDialog();
    void setVolumeFromOptions(int volume);
    void setRepeatFromOptions(bool on);
    void setRandomFromOptions(bool on);
    void setOutputFromOptions(int id, bool enabled);

private:
    using Names = std::function<void(const QStringList &names)>;
    void setConnected(bool on);
    void listArtists(const Names &then);
    void listAlbums(const QString &artist, const Names &then);
    void listTitles(const QString &artist, const QString &album, const Names &then);
    // The list request and the exact find that the collection's lists and adds share.
    void listNames(int table, bool filtered, const QByteArray &filter, const char *key,
                   const Names &then);
    void findSongs(const QString &artist, const QString &album, const QString &title,
                   const std::function<void(MpdEntity *entity)> &take,
                   const std::function<void(bool found)> &then);
    void addSongs(const QString &artist, const QString &album, const QString &title,
                  const std::function<void(bool added)> &then);

    // After a failure has ended the connection or the attempt: says why, and schedules the
    // next attempt when reconnection is on.
    void connectionFailed(const ConnectionNotice &failure);
    // Brings the open options dialog up to date with the last status and the outputs.
    void refreshOptions();
    void sendOption(std::function<void(MpdConnection *conn)> send);

    QString host;
    int port = 0;
    GeneralUI *panel = nullptr;
    bool connected = false;
    QString configuredHost;
    int configuredPort = 0;
    CollectionDialog *collectionDialog = nullptr;
    QString selectedAlbum;
    QString selectedArtist;
    QMenu *menu = nullptr;
    NoticeBar *notice = nullptr;
    Session *serverSession = nullptr;
    // The polling timer, the last status and the playlist view's state live in the flow.
    PollingFlow *polling = nullptr;
    CommandFlow *commands = nullptr;
    CoverFlow *coverFlow = nullptr;
    ConnectionSettings connectionSettings;
    ReconnectSchedule *reconnectSchedule = nullptr;
    // Why the controller is disconnected, when a failure rather than the user ended it.
    ConnectionNotice lastFailure;
    bool failed = false;
    // Set while the schedule's own attempt runs: it does not restart the schedule.
    bool automaticAttempt = false;
    ProgressSeeker *seeker = nullptr;
    PlaylistMenu *entryMenu = nullptr;
    // The options dialog while it is open, else null.
    OptionsDialog *optionsDialog = nullptr;
    // Set when the server refused to list its outputs while the dialog is open, so that
    // the ticks stop asking.
    bool outputsRefused = false;
    // Set from Connect until the first tick after it has ended: the attempt owns the
    // connection until then, and Disconnect is ignored, as while a blocking open ran.
    bool attemptInProgress = false;
};

#endif
