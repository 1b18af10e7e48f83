#include "controller/remote/hostflow.h"

#include <QLineEdit>

#include "controller/session/connectionsettings.h"
#include "platform/qtopiaapplication.h"
#include "views/hostdialog.h"

HostFlow::HostFlow(QWidget *window, QObject *parent) : QObject(parent), window(window) {}

void HostFlow::show(const QString &host, int port)
{
    HostDialog dialog(window, host, port);
    dialog.hostEdit->setMaxLength(longestHostName);
    if (!QtopiaApplication::execDialog(&dialog, false))
        return;

    const QString hostText = dialog.hostText();
    const QString portText = dialog.portText();
    // Without a host there is no address to store; the port alone is not taken either. A
    // pasted control character makes no host name either.
    if (!isValidHostName(hostText))
        return;
    const ServerAddress chosenAddress = {hostText,
                                         portText.isEmpty() ? port : portText.toInt(nullptr, 10)};
    writeServerAddress(chosenAddress);
    emit chosen(chosenAddress.host, chosenAddress.port);
}
