// The saved servers and those found on the network, as the window offers them: the "Server"
// switcher, its list, and the dialogs that add, edit and remove a server. The window does
// the switch itself when told.
#ifndef KORVO_CONTROLLER_SERVERSFLOW_H
#define KORVO_CONTROLLER_SERVERSFLOW_H

#include <QObject>
#include <QPointer>
#include <QString>

#include "controller/servers/serverlist.h"
#include "views/serverlistdialog.h"

class ServerBrowser;
class ServerSwitcher;
class QWidget;

class ServersFlow : public QObject
{
    Q_OBJECT
public:
    // Reads the saved servers at once (the keys of a single server become the first one),
    // before anything reads the current server's settings.
    explicit ServersFlow(QWidget *window);

    // The main screen's control; the window places it.
    ServerSwitcher *switcher() const { return switchButton; }
    const ServerList &list() const { return servers; }
    const SavedServer &current() const { return servers.currentServer(); }
    // Where the current server's own sound stream can be heard; empty when none is known.
    QString currentStreamAddress() const { return current().streamAddress; }
    ServerBrowser *browser() const { return finder; }
    // The list, once it has been opened; null before.
    ServerListDialog *listDialog() const { return listView; }

    // The current server's settings were changed elsewhere ("Set MPD host", Options): the
    // list reads them again.
    void reload();
    // "Set MPD host" gave the current server another host: a server still named after the
    // host it had takes the new host's name, unless another server has that name.
    void addressChanged(const QString &earlierHost);

public slots:
    // Opens the list of servers, and begins looking for servers on the network.
    void showList();
    void showAddDialog();

signals:
    // Another server is the current one: the window ends the connection to the old one and
    // connects to it.
    void switchRequested();
    // The current server's address, password or other fields changed; they apply at the
    // next connection, as "Set MPD host" does.
    void currentEdited();
    // The names or the number of servers changed.
    void serversChanged();

private slots:
    void savedChosen(int index);
    void foundChosen(int index);
    void editRequested(int index);
    void removeRequested(int index);
    void refreshList();

private:
    // Asks for a server in the form; false when the user cancelled. `index` is the entry
    // being edited, -1 for a new one.
    bool askServer(const QString &title, int index, SavedServer &server);
    void switchTo(int index);
    void showName();

    QWidget *window;
    ServerList servers;
    ServerSwitcher *switchButton;
    ServerBrowser *finder;
    QPointer<ServerListDialog> listView;
};

#endif
