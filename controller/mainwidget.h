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
    void setConnected(bool on);
    bool checkError();
    QStringList listArtists();
    QStringList listAlbums(const QString &artist);
    QStringList listTitles(const QString &artist, const QString &album);
    // The list request and the exact find that the collection's lists and adds share.
    QStringList listNames(int table, const char *filter, char *(*next)(MpdConnection *));
    bool submitFind(const QString &artist, const QString &album, const QString &title);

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
    void showProgressText();
    bool canSeek() const;
    // Finishes a command of the window's own controls. A refusal by the server (an ACK)
    // leaves the exchange in step, so it shows the server's message and keeps the
    // connection; any other failure ends it as checkError() does. True when it succeeded.
    bool finishRefusableCommand();
    // finishRefusableCommand() for a command the user gave: once one succeeds, the notice
    // of an earlier refusal is out of date.
    bool finishUserCommand();
    // A notice about one of the window's own commands, which the next command that
    // succeeds takes away again.
    void showTransientNotice(const QString &text);
    void dropTransientNotice();
    // Brings the open options dialog up to date with the last status and the outputs.
    void refreshOptions();
    void finishOptionCommand();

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
    ProgressSeeker *seeker = nullptr;
    PlaylistMenu *entryMenu = nullptr;
    // The options dialog while it is open, else null.
    OptionsDialog *optionsDialog = nullptr;
    // Set when the server refused to list its outputs while the dialog is open, so that
    // the ticks stop asking.
    bool outputsRefused = false;
    // The notice that showTransientNotice() put up last, while it may still be shown.
    QString transientNotice;

    // Set while doConnect() lets events run; Connect and Disconnect are ignored then.
    bool attemptInProgress = false;
    // The two playlist icons, loaded once and shared by every entry.
    QIcon currentEntryIcon;
    QIcon otherEntryIcon;
};

#endif
