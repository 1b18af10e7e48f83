// Command lines for the library browser's requests, written as literal lines so that nothing
// is echoed on standard output, with every argument quoted.
#ifndef KORVO_CONTROLLER_WIRELINES_H
#define KORVO_CONTROLLER_WIRELINES_H

#include <QByteArray>
#include <QList>

// A text in double quotes with its backslashes and double quotes escaped, as the server reads
// an argument.
QByteArray quotedArg(const QByteArray &text);
// The command's line with its arguments quoted and its line feed; empty when an argument
// holds a line feed or a NUL, which would end the line early and make the rest of the text a
// command of its own.
QByteArray commandLine(const QByteArray &command, const QList<QByteArray> &args);
// The lines in a command list whose commands are answered one by one ("list_OK").
QByteArray okList(const QByteArray &lines);

#endif
