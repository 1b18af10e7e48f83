// The options dialog of MainWidget: playback options and outputs, and the connection settings.
#include "controller/mainwidget.h"

#include <QList>
#include <memory>

#include "controller/answers.h"
#include "controller/commandflow.h"
#include "controller/coverflow.h"
#include "controller/pollingflow.h"
#include "controller/session.h"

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

void MainWidget::showOptionsDialog()
{
    // The dialog runs modally, but the slot is reachable while it runs.
    if (optionsDialog != nullptr)
        return;
    OptionsDialog dialog(this);
    QSoftMenuBar::setLabel(&dialog, Qt::Key_Back, QSoftMenuBar::Ok, QSoftMenuBar::AnyFocus);

    // The connection settings can be changed without a connection: a password may be what
    // a connection needs first.
    const ConnectionSettings stored = readConnectionSettings();
    dialog.setReconnect(stored.reconnect);
    dialog.setTimeoutText(QString::number(stored.timeout));
    dialog.setPassword(stored.password);
    dialog.setTimeoutCheck(acceptableTimeout);
    const int storedWebPort = readCoverWebPort();
    dialog.setCoverWebPort(storedWebPort);

    connect(&dialog, SIGNAL(volumeRequested(int)), this, SLOT(setVolumeFromOptions(int)));
    connect(&dialog, SIGNAL(repeatRequested(bool)), this, SLOT(setRepeatFromOptions(bool)));
    connect(&dialog, SIGNAL(randomRequested(bool)), this, SLOT(setRandomFromOptions(bool)));
    connect(&dialog, SIGNAL(outputRequested(int, bool)), this,
            SLOT(setOutputFromOptions(int, bool)));

    // While it is open, every tick brings it up to date.
    optionsDialog = &dialog;
    outputsRefused = false;
    refreshOptions();
    const bool accepted = QtopiaApplication::execDialog(&dialog, false);
    optionsDialog = nullptr;
    if (!accepted)
        return;

    if (dialog.coverWebPort() != storedWebPort) {
        writeCoverWebPort(dialog.coverWebPort());
        coverFlow->reloadSettings();
    }
    ConnectionSettings chosen;
    chosen.reconnect = dialog.reconnect();
    chosen.timeout = dialog.timeoutText().toDouble();
    chosen.password = dialog.password();
    // Unchanged settings are not written, so that they stay absent and keep their defaults.
    if (chosen.reconnect == stored.reconnect && chosen.timeout == stored.timeout &&
        chosen.password == stored.password)
        return;
    writeConnectionSettings(chosen);
    reloadConnectionSettings();
}

void MainWidget::refreshOptions()
{
    if (optionsDialog == nullptr)
        return;
    optionsDialog->setPlaybackEnabled(connected);
    if (!connected)
        return;
    const MpdStatus &status = polling->status();
    optionsDialog->setVolume(status.volume);
    optionsDialog->setRepeat(status.repeat != 0);
    optionsDialog->setRandom(status.random != 0);
    if (outputsRefused)
        return;

    auto answer = std::make_shared<OutputAnswer>();
    serverSession->main()->request(
        mpdSendOutputs, [answer](const MpdItem &item) { answer->add(item); },
        [this, answer](const RequestResult &result) {
            if (result.refused()) {
                commands->showTransient(commands->refusalText(result));
                // A server that will not list its outputs is not asked again at every tick.
                outputsRefused = connected;
                return;
            }
            if (!result.ok() || optionsDialog == nullptr)
                return;
            QList<OptionsDialog::Output> outputs;
            for (const OutputAnswer::Output &output : answer->outputs)
                if (output.id >= 0)
                    outputs.append({output.id, QString::fromUtf8(output.name), output.enabled});
            optionsDialog->setOutputs(outputs);
        });
}

// A refused option shows the server's state again instead of the one the user chose.
void MainWidget::sendOption(std::function<void(MpdConnection *conn)> send)
{
    if (!connected)
        return;
    commands->added(std::move(send), [this](const RequestResult &result) {
        if (!result.ok())
            refreshOptions();
    });
}

void MainWidget::setVolumeFromOptions(int volume)
{
    sendOption([volume](MpdConnection *conn) { mpdSendSetVol(conn, volume); });
}

void MainWidget::setRepeatFromOptions(bool on)
{
    sendOption([on](MpdConnection *conn) { mpdSendRepeat(conn, on ? 1 : 0); });
}

void MainWidget::setRandomFromOptions(bool on)
{
    sendOption([on](MpdConnection *conn) { mpdSendRandom(conn, on ? 1 : 0); });
}

void MainWidget::setOutputFromOptions(int id, bool enabled)
{
    sendOption([id, enabled](MpdConnection *conn) {
        if (enabled)
            mpdSendEnableOutput(conn, id);
        else
            mpdSendDisableOutput(conn, id);
    });
}
