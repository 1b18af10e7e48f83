// The options dialog of MainWidget: playback options and outputs, and the connection settings.
#include "controller/mainwidget.h"

#include <QList>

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
    optionsDialog->setVolume(lastStatus.volume);
    optionsDialog->setRepeat(lastStatus.repeat != 0);
    optionsDialog->setRandom(lastStatus.random != 0);
    if (outputsRefused)
        return;

    mpdSendOutputs(connection);
    if (!checkError())
        return;
    QList<OptionsDialog::Output> outputs;
    while (MpdOutput *output = mpdNextOutput(connection)) {
        // An answer without outputs may still give one record, without an id.
        if (output->id >= 0)
            outputs.append({output->id, QString::fromUtf8(output->name ? output->name : ""),
                            output->enabled != 0});
        mpdReleaseOutput(output);
    }
    if (!finishRefusableCommand()) {
        // A server that will not list its outputs is not asked again at every tick.
        outputsRefused = connected;
        return;
    }
    optionsDialog->setOutputs(outputs);
}

// A refused option shows the server's state again instead of the one the user chose.
void MainWidget::finishOptionCommand()
{
    if (!finishUserCommand())
        refreshOptions();
}

void MainWidget::setVolumeFromOptions(int volume)
{
    if (!connected)
        return;
    mpdSendSetVol(connection, volume);
    finishOptionCommand();
}

void MainWidget::setRepeatFromOptions(bool on)
{
    if (!connected)
        return;
    mpdSendRepeat(connection, on ? 1 : 0);
    finishOptionCommand();
}

void MainWidget::setRandomFromOptions(bool on)
{
    if (!connected)
        return;
    mpdSendRandom(connection, on ? 1 : 0);
    finishOptionCommand();
}

void MainWidget::setOutputFromOptions(int id, bool enabled)
{
    if (!connected)
        return;
    if (enabled)
        mpdSendEnableOutput(connection, id);
    else
        mpdSendDisableOutput(connection, id);
    finishOptionCommand();
}
