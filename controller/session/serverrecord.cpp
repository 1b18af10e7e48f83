/*
 * Keeps the first refusal of each unknown command until begin() forgets them all and moves the
 * epoch on.
 */
#include "controller/session/serverrecord.h"

#include <QList>

void ServerRecord::begin()
{
    unknown.clear();
    current++;
}

void ServerRecord::learn(const char *lines, const RequestResult &refusal)
{
    QByteArray command = refusal.ackCommand();
    // A refusal without an index (-1) counts as naming the first command.
    if (command.isEmpty())
        command = commandWord(QByteArray(lines), qMax(refusal.ackAt, 0));
    learnCommand(command, refusal);
}

void ServerRecord::learnCommand(const QByteArray &command, const RequestResult &refusal)
{
    if (!command.isEmpty() && !unknown.contains(command))
        unknown.insert(command, refusal);
}

// For "command_list_begin\nstatus\nidle player\ncommand_list_end\n", index 1 gives "idle". An
// index past the end gives an empty word, which learnCommand() ignores.
QByteArray ServerRecord::commandWord(const QByteArray &lines, int index)
{
    QList<QByteArray> commands = lines.split('\n');
    if (!commands.isEmpty() && commands.front().startsWith("command_list_"))
        commands.removeFirst();
    if (index >= commands.size())
        return QByteArray();
    const QByteArray line = commands.at(index);
    const qsizetype space = line.indexOf(' ');
    return space < 0 ? line : line.left(space);
}
