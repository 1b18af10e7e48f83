// The main window and controller: owns the server connection, turns actions and ticks into
// commands.
#ifndef KORVO_CONTROLLER_MAINWIDGET_H
#define KORVO_CONTROLLER_MAINWIDGET_H

#include <QIcon>
#include <QStackedWidget>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "controller/connectionnotice.h"
#include "controller/connectionsettings.h"
#include "protocol/mpd.h"

class CollectionDialog;
class GeneralUI;
class NoticeBar;
class ReconnectSchedule;
class QListWidgetItem;
class QMenu;

class MainWidget : public QStackedWidget
{
    Q_OBJECT
public:
    MainWidget(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    virtual ~MainWidget();

    void setServer(const QString &host, int port);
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
    // Reads the connection's settings again; a change of reconnection applies at once, the
    // time-out and the password at the next connect.
    void reloadConnectionSettings();

private slots:
    // The automatic attempt of the reconnection schedule.
    void retryConnection();
    void showRetryCountdown(int secondsLeft);

private:
    void setConnected(bool on);
    bool checkError();
    QStringList listArtists();
    QStringList listAlbums(const QString &artist);
    QStringList listTitles(const QString &artist, const QString &album);

    // Closes and releases the connection; the Disconnect slot and the error check share it.
    void closeConnection();
    // Lets pending events run while an attempt is in progress, with Connect and Disconnect
    // refused meanwhile.
    void processEventsDuringAttempt();
    // Sends the configured password right after the greeting; false when the attempt ended.
    bool sendPassword();
    // After a failure has ended the connection or the attempt: says why, and schedules the
    // next attempt when reconnection is on.
    void connectionFailed(const ConnectionNotice &failure);
    // Reads the rest of a command's answer and tests for errors once more.
    void finishCommand();
    void showSong(const MpdSong *song);
    void moveCurrentMark(int row);
    void showProgress();
    void showPlayState();

    QString host;
    int port = 0;
    MpdConnection *connection = nullptr;
    bool connected = false;
    GeneralUI *panel = nullptr;
    MpdStatus lastStatus = {};
    int previousState = 0;
    int markedRow = -1;
    QTimer timer;
    long long knownPlaylistVersion = 0;
    QString configuredHost;
    int configuredPort = 0;
    CollectionDialog *collectionDialog = nullptr;
    QString selectedAlbum;
    QString selectedArtist;
    QMenu *menu = nullptr;
    NoticeBar *notice = nullptr;
    ConnectionSettings connectionSettings;
    ReconnectSchedule *reconnectSchedule = nullptr;
    // Why the controller is disconnected, when a failure rather than the user ended it.
    ConnectionNotice lastFailure;
    bool failed = false;
    // Set while the password command is exchanged, so that its refusal names the password.
    bool sendingPassword = false;
    // Set while the schedule's own attempt runs: it does not restart the schedule.
    bool automaticAttempt = false;

    // Set while doConnect() lets events run; Connect and Disconnect are ignored then.
    bool attemptInProgress = false;
    // The two playlist icons, loaded once and shared by every entry.
    QIcon currentEntryIcon;
    QIcon otherEntryIcon;
};

#endif
