// The saved servers, kept in the settings file. The current server's fields are the keys of
// a single server ("Host/hostname", "Host/port", "Host/password", "Covers/webPort",
// "Stream/url"), which the rest of korvo reads and writes as it always did; the group
// "Servers" holds the others whole, the current one by its name, and which is current.
// So each value is stored once, and with one server the file is as it was.
#ifndef KORVO_CONTROLLER_SERVERLIST_H
#define KORVO_CONTROLLER_SERVERLIST_H

#include <QList>
#include <QString>

#include "controller/servers/savedserver.h"

class ServerList
{
public:
    // Reads the list. Before there is a list, the keys of a single server are the first
    // server, named after its host; nothing is written until the list changes. An entry
    // that cannot be read (no name, no host, a port that is no number, a name taken twice)
    // is left out with a line on standard error, and the list is written again without it.
    void load();

    const QList<SavedServer> &servers() const { return entries; }
    int size() const { return entries.size(); }
    const SavedServer &at(int index) const { return entries.at(index); }
    int currentIndex() const { return current; }
    const SavedServer &currentServer() const { return entries.at(current); }
    // The index of the server with this host and port, or -1.
    int find(const QString &host, int port) const;
    // The list without the entry at `index` (-1 for none): what a name must differ from.
    QList<SavedServer> othersThan(int index) const;

    // Each change is written to the file at once. add() returns the new entry's index.
    int add(const SavedServer &server);
    void replace(int index, const SavedServer &server);
    // The current server cannot be removed.
    bool remove(int index);
    // The old current server's keys go to its entry, and the new one's into the keys.
    void setCurrent(int index);

    // A name like `name` that no saved server has: the name itself, or with " (2)", " (3)"...
    QString freeName(const QString &name) const;

private:
    // Writes the group; with `withCurrent` the current server's fields into its keys too.
    void save(bool withCurrent) const;

    QList<SavedServer> entries;
    int current = 0;
};

#endif
