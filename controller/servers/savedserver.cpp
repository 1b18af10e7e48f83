// The checks a server passes before it is saved.
#include "controller/servers/savedserver.h"

#include <QCoreApplication>

// The sentences belong to the server dialog, where they are shown.
static QString sentence(const char *text)
{
    // The context must be the same "ServerDialog" as in the QT_TRANSLATE_NOOP marks below, or the
    // translation is not found.
    return QCoreApplication::translate("ServerDialog", text);
}

// The checks run in order and the first failure is the one reported.
QString serverProblem(const SavedServer &server, const QList<SavedServer> &others)
{
    if (server.name.trimmed().isEmpty())
        return sentence(QT_TRANSLATE_NOOP("ServerDialog", "The server needs a name."));
    if (server.host.trimmed().isEmpty())
        return sentence(QT_TRANSLATE_NOOP("ServerDialog", "The server needs a host."));
    if (!isValidHostName(server.host.trimmed()))
        return sentence(QT_TRANSLATE_NOOP("ServerDialog",
                                          "The host must be a name of at most 253 characters, "
                                          "without control characters."));
    if (server.port < 1 || server.port > 65535)
        return sentence(
            QT_TRANSLATE_NOOP("ServerDialog", "The port must be a number from 1 to 65535."));
    // Unlike the server's own port, 0 is accepted here.
    if (!isValidWebPort(server.coverWebPort))
        return sentence(QT_TRANSLATE_NOOP("ServerDialog",
                                          "The cover web port must be a number from 0 to 65535."));
    // The new name is trimmed and case is ignored, so " Kitchen " clashes with a saved "kitchen".
    for (const SavedServer &other : others)
        if (other.name.compare(server.name.trimmed(), Qt::CaseInsensitive) == 0)
            return sentence(
                       QT_TRANSLATE_NOOP("ServerDialog", "Another server is already called %1."))
                .arg(server.name.trimmed());
    // The empty string is the sign of success, which callers test for.
    return QString();
}
