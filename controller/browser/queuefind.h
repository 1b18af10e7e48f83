// Finding songs in the queue by words: the server's playlistsearch on the side connection,
// or, on a server without it, the queue read in windows and matched here. Nothing is added.
#ifndef KORVO_CONTROLLER_QUEUEFIND_H
#define KORVO_CONTROLLER_QUEUEFIND_H

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "controller/browser/browsersong.h"
#include "controller/session/answerepoch.h"

class Requester;
struct RequestResult;

class QueueFind : public QObject
{
    Q_OBJECT
public:
    // Matches kept for the list; a search stops once it has this many.
    static constexpr int matchLimit = 500;
    // The window of the queue read at a time where the server cannot search it.
    static constexpr int windowSize = 500;

    explicit QueueFind(Requester *reads, QObject *parent = nullptr);

    // A new connection: playlistsearch is tried again, old answers are dropped.
    void connectionChanged();
    // False once the server said it does not know playlistsearch: the queue is then read.
    bool serverSearches() const;
    const QList<BrowserSong> &matches() const { return found; }

public slots:
    // Finds the songs with every word; an empty text sends nothing.
    void find(const QString &text);

signals:
    void matchesChanged();
    // Why nothing was found, in words for the user.
    void failed(QString text);

private:
    void searchOnServer(const QString &words, const AnswerEpoch::Stamp &asked);
    void readWindow(const QStringList &words, int start, const AnswerEpoch::Stamp &asked);
    static bool matchesAll(const BrowserSong &song, const QStringList &words);

    Requester *reads;
    // A new find, or a new connection, drops the answers of the ones before.
    AnswerEpoch finds;
    QList<BrowserSong> found;
};

#endif
