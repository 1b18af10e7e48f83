/*
 * Builds protocol text in layers: quotedArg wraps one argument, commandLine joins such arguments
 * into a finished line, and okList frames finished lines, relying on each to bring its own line
 * feed.
 */
#include "controller/browser/wirelines.h"

QByteArray quotedArg(const QByteArray &text)
{
    QByteArray quoted;
    quoted.reserve(text.size() + 2);
    quoted.append('"');
    for (const char ch : text) {
        // The backslash goes in ahead of the character it escapes, so a"b becomes "a\"b".
        if (ch == '"' || ch == '\\')
            quoted.append('\\');
        quoted.append(ch);
    }
    quoted.append('"');
    return quoted;
}

QByteArray commandLine(const QByteArray &command, const QList<QByteArray> &args)
{
    QByteArray line = command;
    for (const QByteArray &arg : args) {
        if (arg.contains('\n') || arg.contains('\0'))
            return QByteArray();
        line += ' ' + quotedArg(arg);
    }
    return line + '\n';
}

QByteArray okList(const QByteArray &lines)
{
    return "command_list_ok_begin\n" + lines + "command_list_end\n";
}
