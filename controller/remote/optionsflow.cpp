/*
 * Fills a modal dialog from the stored settings and the server's last status, then stores what the
 * user changed. While the dialog runs, its playback signals go through sendOption() to the server
 * at once, so cancelling does not take them back. The stored settings wait until the dialog is
 * accepted; each group is compared with what was read at the start, written if different, and then
 * announced by a signal. The optionsDialog pointer ties the two halves together: refresh() and the
 * late answer to the outputs request do nothing while it is null.
 */
#include "controller/remote/optionsflow.h"

#include <QList>
#include <memory>

#include "controller/remote/commandflow.h"
#include "controller/session/connectionsettings.h"
#include "controller/session/session.h"
#include "controller/state/answers.h"
#include "controller/state/serverstate.h"

#include "platform/qsoftmenubar.h"
#include "platform/qtopiaapplication.h"
#include "views/optionsdialog.h"

// A time-out as typed: a number of seconds within the accepted range.
static bool acceptableTimeout(const QString &text)
{
    bool isNumber = false;
    const double seconds = text.toDouble(&isNumber);
    return isNumber && isValidTimeout(seconds);
}

// A host as a URL names it: an IPv6 address in brackets.
static QString streamHost(const QString &host)
{
    // A colon cannot occur in a host name or an IPv4 address, so it marks an IPv6 address:
    // "fe80::1" becomes "[fe80::1]", which keeps its colons apart from the one before the port.
    return host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(host) : host;
}

OptionsFlow::OptionsFlow(Session *session, CommandFlow *commands, ServerState *serverState,
                         QWidget *window, QObject *parent)
    : QObject(parent), session(session), commands(commands), serverState(serverState),
      window(window)
{
}

void OptionsFlow::show()
{
    run(false);
}

void OptionsFlow::showAtPassword()
{
    run(true);
}

void OptionsFlow::run(bool atPassword)
{
    // The dialog runs modally, but the slot is reachable while it runs.
    if (optionsDialog != nullptr)
        return;
    OptionsDialog dialog(window);
    QSoftMenuBar::setLabel(&dialog, Qt::Key_Back, QSoftMenuBar::Ok, QSoftMenuBar::AnyFocus);

    // The connection settings can be changed without a connection: a password may be what
    // a connection needs first.
    const ConnectionSettings stored = readConnectionSettings();
    // The values read here also serve as the baseline for the comparisons after the dialog closes,
    // which is why each is kept in a constant.
    dialog.setReconnect(stored.reconnect);
    dialog.setTimeoutText(QString::number(stored.timeout));
    dialog.setPassword(stored.password);
    dialog.setTimeoutCheck(acceptableTimeout);
    const int storedWebPort = readCoverWebPort();
    dialog.setCoverWebPort(storedWebPort);
    if (atPassword)
        dialog.openAtPassword();
    const bool storedPauseOnSuspend = readPauseOnSuspend();
    dialog.setPauseOnSuspend(storedPauseOnSuspend);
    const bool storedPlaylistDetails = readPlaylistDetails();
    dialog.setPlaylistDetails(storedPlaylistDetails);
    const bool storedFollowChanges = readFollowChanges();
    dialog.setFollowChanges(storedFollowChanges);
    const QString storedLyricsUrl = readLyricsWebUrl();
    dialog.setLyricsWebUrl(storedLyricsUrl);
    const QString storedStream = readStreamUrl();
    dialog.setStreamAddress(storedStream);

    // These fire during execDialog() below, one command for each change, and do not wait for the
    // dialog to be accepted.
    connect(&dialog, SIGNAL(volumeRequested(int)), this, SLOT(setVolume(int)));
    connect(&dialog, SIGNAL(repeatRequested(bool)), this, SLOT(setRepeat(bool)));
    connect(&dialog, SIGNAL(randomRequested(bool)), this, SLOT(setRandom(bool)));
    connect(&dialog, SIGNAL(consumeRequested(bool)), this, SLOT(setConsume(bool)));
    connect(&dialog, SIGNAL(singleRequested(bool)), this, SLOT(setSingle(bool)));
    connect(&dialog, SIGNAL(crossfadeRequested(int)), this, SLOT(setCrossfade(int)));
    connect(&dialog, SIGNAL(outputRequested(int, bool)), this, SLOT(setOutput(int, bool)));

    // While it is open, every tick brings it up to date.
    optionsDialog = &dialog;
    // A refusal counts for one opening of the dialog only; the next opening asks for the outputs
    // again.
    outputsRefused = false;
    // Must follow the assignment of optionsDialog, since refresh() returns at once while it is
    // null. Called before the dialog runs, so that it need not wait for the next tick to show the
    // status.
    refresh();
    // This call runs its own event loop, so ticks, answers and further calls to show() can arrive
    // before it returns.
    const bool accepted = QtopiaApplication::execDialog(&dialog, false);
    // The dialog lives on this stack frame, so the pointer is cleared on both ways out, accepted
    // or not. An outputs answer that comes later then finds null instead of a destroyed dialog.
    optionsDialog = nullptr;
    if (!accepted)
        return;

    if (dialog.coverWebPort() != storedWebPort) {
        // Written before the signal, which carries no value: a slot that reads the setting back
        // gets the new port.
        writeCoverWebPort(dialog.coverWebPort());
        emit coverWebPortChanged();
    }
    // Like the connection settings, written only when changed.
    if (dialog.pauseOnSuspend() != storedPauseOnSuspend) {
        writePauseOnSuspend(dialog.pauseOnSuspend());
        emit pauseOnSuspendChanged(dialog.pauseOnSuspend());
    }
    if (dialog.playlistDetails() != storedPlaylistDetails) {
        writePlaylistDetails(dialog.playlistDetails());
        emit playlistDetailsChanged(dialog.playlistDetails());
    }
    if (dialog.followChanges() != storedFollowChanges) {
        writeFollowChanges(dialog.followChanges());
        emit followChangesChanged(dialog.followChanges());
    }
    if (dialog.lyricsWebUrl() != storedLyricsUrl) {
        writeLyricsWebUrl(dialog.lyricsWebUrl());
        emit lyricsWebUrlChanged();
    }
    if (dialog.streamAddress() != storedStream) {
        writeStreamUrl(dialog.streamAddress());
        emit streamAddressChanged(dialog.streamAddress());
    }
    // These three are written as one record: a change to the password alone also writes the
    // reconnection and the time-out, and sends one signal for all of them.
    ConnectionSettings chosen;
    chosen.reconnect = dialog.reconnect();
    chosen.timeout = dialog.timeoutText().toDouble();
    chosen.password = dialog.password();
    // Unchanged settings are not written, so that they stay absent and keep their defaults.
    if (chosen.reconnect == stored.reconnect && chosen.timeout == stored.timeout &&
        chosen.password == stored.password)
        return;
    writeConnectionSettings(chosen);
    emit connectionSettingsChanged();
}

void OptionsFlow::refresh()
{
    if (optionsDialog == nullptr)
        return;
    const bool connected = session->isReady();
    // Runs on every refresh, so a connection lost or regained while the dialog is open switches
    // the playback part off or on.
    optionsDialog->setPlaybackEnabled(connected);
    if (!connected)
        return;
    const MpdStatus &status = serverState->status();
    optionsDialog->setVolume(status.volume);
    optionsDialog->setRepeat(status.repeat != 0);
    optionsDialog->setRandom(status.random != 0);
    // When the command is marked as unknown, -1 is passed in place of a state, so that a missing
    // feature is kept apart from 0, which means off.
    optionsDialog->setConsume(commands->knows("consume") ? status.consume : -1);
    optionsDialog->setSingle(commands->knows("single") ? status.single : -1);
    // A server names the crossfade only while there is one.
    optionsDialog->setCrossfade(commands->knows("crossfade") ? qMax(status.xfade, 0) : -1);
    if (outputsRefused)
        return;

    // refresh() returns before the answer arrives, so both callbacks share ownership of the
    // collected outputs and keep them alive until the request is done.
    auto answer = std::make_shared<OutputAnswer>();
    session->main()->request(
        mpdSendOutputs, [answer](const MpdItem &item) { answer->add(item); },
        [this, answer](const RequestResult &result) {
            if (result.refused()) {
                // Shown as a passing notice; the outputs already in the dialog are left as they
                // are.
                commands->showTransient(commands->refusalText(result));
                // A server that will not list its outputs is not asked again at every tick.
                outputsRefused = session->isReady();
                return;
            }
            // Covers a request that failed without a refusal, and a dialog closed while the answer
            // was on its way.
            if (!result.ok() || optionsDialog == nullptr)
                return;
            answer->finish();
            QList<OptionsDialog::Output> outputs;
            bool streams = false;
            for (const OutputAnswer::Output &output : answer->outputs) {
                // An output without a valid id could not be named in enableoutput or
                // disableoutput, so it is left out of the list; its plugin still counts for the
                // stream suggestion.
                if (output.id >= 0)
                    outputs.append({output.id, QString::fromUtf8(output.name), output.enabled});
                streams = streams || output.plugin == "httpd";
            }
            optionsDialog->setOutputs(outputs);
            // MPD's httpd output streams on port 8000 unless its configuration says otherwise.
            optionsDialog->setStreamSuggestion(
                streams ? QStringLiteral("http://%1:8000/").arg(streamHost(session->host()))
                        : QString());
        });
}

// A refused option shows the server's state again instead of the one the user chose.
void OptionsFlow::sendOption(const char *command, std::function<void(MpdConnection *conn)> send)
{
    // Without a ready session the choice is dropped, not queued for the next connection.
    if (!session->isReady())
        return;
    // On failure refresh() draws from the status last read; it does not ask the server for a new
    // one.
    commands->feature(command, std::move(send), [this](const RequestResult &result) {
        if (!result.ok())
            refresh();
    });
}

void OptionsFlow::setVolume(int volume)
{
    sendOption("setvol", [volume](MpdConnection *conn) { mpdSendSetVol(conn, volume); });
}

void OptionsFlow::setRepeat(bool on)
{
    sendOption("repeat", [on](MpdConnection *conn) { mpdSendRepeat(conn, on ? 1 : 0); });
}

void OptionsFlow::setRandom(bool on)
{
    sendOption("random", [on](MpdConnection *conn) { mpdSendRandom(conn, on ? 1 : 0); });
}

void OptionsFlow::setConsume(bool on)
{
    // The word has to match the one refresh() gives to knows(), or the control would not follow
    // what is known about the command.
    sendOption("consume", [on](MpdConnection *conn) { mpdSendConsume(conn, on ? 1 : 0); });
}

void OptionsFlow::setSingle(bool on)
{
    // Sends only 0 or 1; the value 2, the server's oneshot mode, is sent by the sleep timer.
    sendOption("single", [on](MpdConnection *conn) { mpdSendSingle(conn, on ? 1 : 0); });
}

void OptionsFlow::setCrossfade(int seconds)
{
    sendOption("crossfade", [seconds](MpdConnection *conn) { mpdSendCrossfade(conn, seconds); });
}

void OptionsFlow::setOutput(int id, bool enabled)
{
    // Switching on and off are two commands on the wire, so each is passed under its own word.
    sendOption(enabled ? "enableoutput" : "disableoutput", [id, enabled](MpdConnection *conn) {
        if (enabled)
            mpdSendEnableOutput(conn, id);
        else
            mpdSendDisableOutput(conn, id);
    });
}
