/*
 * Keeps the server button, the list dialog and the saved servers in step, and tells the window
 * when to act. The dialog hands back only row indexes, so a saved row is a position in `servers`
 * and a found row a position among the finder's servers that are not saved. A change goes into
 * `servers` first, which writes it to the settings, and only then to the views and signals, so
 * listeners find the new values stored.
 */
#include "controller/servers/serversflow.h"

#include <QCoreApplication>

#include "controller/servers/serverbrowser.h"
#include "platform/qtopiaapplication.h"
#include "views/serverdialog.h"
#include "views/serverlistdialog.h"
#include "views/serverswitcher.h"

// Host "::1" with port 6600 gives "[::1]:6600"; "attic.local" gives "attic.local:6600".
static QString addressOf(const QString &host, int port)
{
    // An IPv6 address is written in brackets, so that its colons are not read as the port's.
    if (host.contains(QLatin1Char(':')))
        return QStringLiteral("[%1]:%2").arg(host).arg(port);
    return QStringLiteral("%1:%2").arg(host).arg(port);
}

static ServerFields fieldsOf(const SavedServer &server)
{
    // The values are matched by position, so their order must follow the fields of ServerFields.
    return {server.name,     server.host,         server.port,
            server.password, server.coverWebPort, server.streamAddress};
}

static SavedServer serverOf(const ServerFields &fields)
{
    SavedServer server;
    server.name = fields.name;
    server.host = fields.host;
    server.port = fields.port;
    server.password = fields.password;
    server.coverWebPort = fields.coverWebPort;
    server.streamAddress = fields.streamAddress;
    return server;
}

ServersFlow::ServersFlow(QWidget *window)
    : QObject(window), window(window), switchButton(new ServerSwitcher(window)),
      finder(new ServerBrowser(this))
{
    // Must come before showName(): the list is empty until it is loaded, and load() leaves at
    // least one entry to be the current one.
    servers.load();
    connect(switchButton, &QPushButton::clicked, this, &ServersFlow::showList);
    connect(finder, &ServerBrowser::changed, this, &ServersFlow::refreshList);
    showName();
}

void ServersFlow::reload()
{
    servers.load();
    showName();
    refreshList();
}

void ServersFlow::addressChanged(const QString &earlierHost)
{
    servers.load();
    SavedServer server = current();
    // load() has taken the new host from the keys but kept the entry's name, so the old name can
    // still be compared. With "nas" changed to "attic", an entry named "nas" becomes "attic",
    // while one named "Living room" keeps its name.
    if (server.name == earlierHost && server.host != earlierHost &&
        servers.freeName(server.host) == server.host) {
        server.name = server.host;
        servers.replace(servers.currentIndex(), server);
        emit serversChanged();
    }
    showName();
    refreshList();
}

void ServersFlow::showName()
{
    switchButton->setServerName(current().name);
}

void ServersFlow::showList()
{
    // Options and "Set MPD host" write the current server's keys themselves.
    servers.load();
    showName();
    finder->start();
    // The QPointer turns null when the dialog is destroyed, so a later call builds and connects a
    // new one.
    if (listView == nullptr) {
        listView = new ServerListDialog(window);
        connect(listView, &ServerListDialog::savedChosen, this, &ServersFlow::savedChosen);
        connect(listView, &ServerListDialog::foundChosen, this, &ServersFlow::foundChosen);
        connect(listView, &ServerListDialog::addRequested, this, &ServersFlow::showAddDialog);
        connect(listView, &ServerListDialog::editRequested, this, &ServersFlow::editRequested);
        connect(listView, &ServerListDialog::removeRequested, this, &ServersFlow::removeRequested);
    }
    refreshList();
    QtopiaApplication::showDialog(listView, false);
}

void ServersFlow::refreshList()
{
    // reload() and addressChanged() can come here before the list was ever opened.
    if (listView == nullptr)
        return;
    QList<ServerRow> saved;
    for (int i = 0; i < servers.size(); ++i) {
        const SavedServer &server = servers.at(i);
        saved.append(
            {server.name, addressOf(server.host, server.port), i == servers.currentIndex()});
    }
    // A found server that is saved already shows once, as the saved one.
    QList<ServerRow> found;
    for (const FoundServer &server : finder->found())
        if (servers.find(server.host, server.port) < 0)
            found.append({server.name, addressOf(server.host, server.port), false});
    listView->setRows(saved, found);
}

void ServersFlow::savedChosen(int index)
{
    listView->accept();
    // Choosing the current server only closes the list and leaves the connection alone.
    if (index != servers.currentIndex())
        switchTo(index);
}

void ServersFlow::foundChosen(int index)
{
    // The row's index counts the found servers that are not saved yet.
    QList<FoundServer> unsaved;
    // This filter and its order must match refreshList(): with A, B and C found and B saved, row 1
    // is C.
    for (const FoundServer &server : finder->found())
        if (servers.find(server.host, server.port) < 0)
            unsaved.append(server);
    // The finder's servers may have changed since the rows were drawn.
    if (index < 0 || index >= unsaved.size())
        return;
    const FoundServer &chosen = unsaved.at(index);
    SavedServer server;
    server.name = servers.freeName(chosen.name);
    server.host = chosen.host;
    server.port = chosen.port;
    listView->accept();
    switchTo(servers.add(server));
}

void ServersFlow::switchTo(int index)
{
    // Moves the new server's fields into the settings keys before the window is told to connect.
    servers.setCurrent(index);
    showName();
    emit serversChanged();
    emit switchRequested();
}

bool ServersFlow::askServer(const QString &title, int index, SavedServer &server)
{
    // Without the edited entry, so that keeping its own name is no clash.
    const QList<SavedServer> others = servers.othersThan(index);
    ServerDialog dialog(
        listView != nullptr ? static_cast<QWidget *>(listView) : window, title, fieldsOf(server),
        [others](const ServerFields &fields) { return serverProblem(serverOf(fields), others); });
    if (!QtopiaApplication::execDialog(&dialog, false))
        return false;
    server = serverOf(dialog.fields());
    return true;
}

void ServersFlow::showAddDialog()
{
    SavedServer server;
    // The form opens with an empty host, whatever SavedServer starts with.
    server.host.clear();
    if (!askServer(QCoreApplication::translate("ServerDialog", "Add server"), -1, server))
        return;
    servers.add(server);
    emit serversChanged();
    refreshList();
}

void ServersFlow::editRequested(int index)
{
    if (index < 0 || index >= servers.size())
        return;
    SavedServer server = servers.at(index);
    if (!askServer(QCoreApplication::translate("ServerDialog", "Edit server"), index, server))
        return;
    // For the current server this writes its keys too, before currentEdited() is emitted.
    servers.replace(index, server);
    showName();
    emit serversChanged();
    if (index == servers.currentIndex())
        emit currentEdited();
    refreshList();
}

void ServersFlow::removeRequested(int index)
{
    // Refused for the current server, so the button's name needs no update here.
    if (!servers.remove(index))
        return;
    emit serversChanged();
    refreshList();
}
