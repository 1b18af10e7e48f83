// Adding many songs at once: command lists of adds that stay within the server's size limit.
#ifndef KORVO_CONTROLLER_ADDINLISTS_H
#define KORVO_CONTROLLER_ADDINLISTS_H

#include <QByteArray>
#include <QList>
#include <functional>

#include "controller/session/requester.h"

// A server refuses a command list past its size (MPD's limit is 2 MiB), so the adds go in
// lists of at most this many bytes, each sent once the server has taken the one before.
constexpr int addListByteLimit = 512 * 1024;

// Called once: with the result of the first list that failed and the files that list held,
// or with an ok result and no files once the last list was taken.
using AddListsDone =
    std::function<void(const RequestResult &result, const QList<QByteArray> &failedFiles)>;

// Adds the files, given as the server names them, in order, with "add" lines that echo
// nothing. The caller guards `done` against its own end (a QPointer in the capture).
void addInLists(Requester *requester, const QList<QByteArray> &files, const AddListsDone &done);

#endif
