// The options dialog: the server's playback options and outputs while connected, and the
// connection's own settings (reconnection, time-out, password) at any time.
#ifndef KORVO_CONTROLLER_OPTIONSFLOW_H
#define KORVO_CONTROLLER_OPTIONSFLOW_H

#include <QObject>
#include <functional>

#include "protocol/mpd.h"

class CommandFlow;
class OptionsDialog;
class ServerState;
class QWidget;
class Session;

class OptionsFlow : public QObject
{
    Q_OBJECT
public:
    OptionsFlow(Session *session, CommandFlow *commands, ServerState *serverState, QWidget *window,
                QObject *parent = nullptr);

    // Runs the dialog, modal to the window, to its end. Changed connection settings are
    // written, and told by connectionSettingsChanged() before it returns; a changed
    // "Remote/pauseOnSuspend" likewise by pauseOnSuspendChanged(), a changed "Covers/webPort"
    // by coverWebPortChanged(), a changed "Playlist/details" by playlistDetailsChanged(), a
    // changed "Connection/followChanges" by followChangesChanged(), and a changed
    // "Lyrics/webUrl" by lyricsWebUrlChanged().
    void show();
    // The same, with the password field in view and the keyboard's focus.
    void showAtPassword();
    bool isOpen() const { return optionsDialog != nullptr; }

public slots:
    // Brings the open dialog up to date with the last status and the outputs; after each
    // tick, and when the connection ends.
    void refresh();

signals:
    // The user set another address for the server's stream.
    void streamAddressChanged(const QString &address);
    void connectionSettingsChanged();
    void pauseOnSuspendChanged(bool allowed);
    void coverWebPortChanged();
    void playlistDetailsChanged(bool on);
    void followChangesChanged(bool on);
    void lyricsWebUrlChanged();

private slots:
    void setVolume(int volume);
    void setRepeat(bool on);
    void setRandom(bool on);
    void setConsume(bool on);
    void setSingle(bool on);
    void setCrossfade(int seconds);
    void setOutput(int id, bool enabled);

private:
    void run(bool atPassword);
    // Sends one option's command; a server that does not know it is not asked again.
    void sendOption(const char *command, std::function<void(MpdConnection *conn)> send);

    Session *session;
    CommandFlow *commands;
    ServerState *serverState;
    QWidget *window;
    // The dialog while it is open, else null.
    OptionsDialog *optionsDialog = nullptr;
    // Set when the server refused to list its outputs while the dialog is open, so that
    // the ticks stop asking.
    bool outputsRefused = false;
};

#endif
