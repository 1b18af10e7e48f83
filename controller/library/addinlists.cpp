// Adding many songs at once in command lists of bounded size.
#include "controller/library/addinlists.h"

// Sends one list with the files from index `from` on. The callback for its answer starts the next
// list at `end`, so each call holds a single chunk and the chain stops at the first failure.
static void addFrom(Requester *requester, const QList<QByteArray> &files, int from,
                    const AddListsDone &done)
{
    // The first file is taken whatever its size. Otherwise one over the limit would leave `end` at
    // `from`, and the chain would repeat that index without end.
    int end = from;
    qsizetype bytes = 0;
    // Each file may double when escaped, plus the quotes, "add " and the line feed.
    while (end < files.size() &&
           (end == from || bytes + files.at(end).size() * 2 + 8 <= addListByteLimit)) {
        // A 100-byte name counts as 208 bytes, so 2520 of them fit into 524288.
        bytes += files.at(end).size() * 2 + 8;
        end++;
    }
    const QList<QByteArray> chunk = files.mid(from, end - from);
    requester->request(
        [chunk](MpdConnection *conn) {
            mpdBeginCommandList(conn);
            for (const QByteArray &file : chunk)
                mpdSendAddQuiet(conn, file.constData());
            mpdEndCommandList(conn);
        },
        nullptr,
        [requester, files, end, chunk, done](const RequestResult &result) {
            // Files from `end` on are not sent after a failure, and `done` does not name them.
            if (!result.ok())
                done(result, chunk);
            else if (end < files.size())
                addFrom(requester, files, end, done);
            else
                done(result, QList<QByteArray>());
        });
}

void addInLists(Requester *requester, const QList<QByteArray> &files, const AddListsDone &done)
{
    // Without this an empty command list would be sent. Here `done` runs before the call returns.
    if (files.isEmpty()) {
        done(RequestResult(), QList<QByteArray>());
        return;
    }
    addFrom(requester, files, 0, done);
}
