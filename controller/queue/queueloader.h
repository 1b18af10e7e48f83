// Reads a big queue in windows on the side connection: the rows on screen first, the rest in
// the background, and after a change only the songs that were not seen before.
#ifndef KORVO_CONTROLLER_QUEUELOADER_H
#define KORVO_CONTROLLER_QUEUELOADER_H

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <utility>
#include <vector>

#include "controller/queue/queuerows.h"
#include "controller/queue/queuesink.h"
#include "controller/session/answerepoch.h"
#include "controller/session/requester.h"

class QueueLoader : public QObject
{
    Q_OBJECT
public:
    // Queues up to this length are read whole by the caller, in one "playlistinfo".
    static const int wholeReadLimit = 1000;
    // Songs per window: those for the screen, and those read in the background.
    static const int screenWindow = 200;
    static const int backgroundWindow = 500;
    // Windows asked ahead of their answers, so that the server is never idle between two.
    static const int windowsAhead = 2;
    // Rows brought up to date on the screen per turn of the event loop, so that a change
    // that touches every row of a big queue never holds the window for long.
    static const int rowsPerTurn = 4000;

    // The loader reads through `side`, keeps what it learns in `rows` and shows it through
    // `sink`; all three outlive it.
    QueueLoader(Requester *side, QueueRows *rows, QueueSink *sink, QObject *parent = nullptr);
    ~QueueLoader() override;

    // The status's playlist length and version, at every status that the caller reads.
    // True when the loader keeps the view for this queue; false when the caller's whole
    // read does: a queue of at most wholeReadLimit songs, or a server that refused the
    // windowed reads. Going from a big queue to a small one hands the view back.
    bool followStatus(int playlistLength, long long version);
    // The window's whole read is rebuilding the record and the view: what is asked now
    // would land in rows that are no longer the ones it was asked for, so it is dropped.
    // Reading goes on at the next status for whatever the whole read left unknown.
    void wholeReadStarted() { stopReading(); }
    // Forgets all it knows and stops, for a new connection. Leaves the rows and the view
    // alone; the caller empties them with the view.
    void reset();

    bool isActive() const { return phase != Phase::Idle && phase != Phase::Off; }
    // The server refused the windowed reads on this connection; reset() tries them again.
    bool isOff() const { return phase == Phase::Off; }
    // Every row is read and shown, and nothing is asked.
    bool isComplete() const;

public slots:
    // The rows on screen have changed (a scroll): rows not read yet come first.
    void viewMoved();

signals:
    // The caller's whole read must rebuild the view now: the server refused the windows.
    void fullReloadNeeded();
    // A refusal, in words for the notice.
    void notice(const QString &text);
    // Every row has been read and shown.
    void complete();

private slots:
    void showDirtyRows();

private:
    struct Window {
        int start;
        int end;
    };

    void activate(int length, long long version);
    void stopReading();
    void resizeTo(int length);
    void pump();
    bool nextWindow(Window *window) const;
    int firstToRead(int from, int to) const;
    bool readable(int row) const;
    void requestWindow(const Window &window);
    void placeSong(int fallbackPos, const QueueSong &song);
    void windowDone(const Window &window, const RequestResult &result);
    void hold();
    // Every row of the window has its song (and the queue still reaches its end).
    bool windowFilled(const Window &window) const;
    void requestChanges();
    void changesDone(const std::vector<std::pair<int, int>> &changes, long long reached,
                     const RequestResult &result);
    void turnOff(const RequestResult &result);
    void markDirty(int row);
    void checkComplete();

    Requester *side;
    QueueRows *rows;
    QueueSink *sink;

    // Where the loader stands. Only one holds at a time; what each lets through is decided in
    // pump().
    enum class Phase {
        // The caller's whole read keeps the view: a small queue, or no connection.
        Idle,
        // The server refused the windowed reads on this connection.
        Off,
        // Windows are asked as the rows need them.
        Reading,
        // The changes since the record's version are asked; windows wait for them.
        AskingChanges,
        // A window came back refused, short or empty: reading waits for the next status.
        HeldForStatus,
        // The side connection failed: reading goes on at the next status when it is ready.
        Stalled,
        // Every row is read and shown, nothing is asked, and complete() has been said.
        Complete,
    };
    Phase phase = Phase::Idle;
    int refusedWindows = 0;
    // Answers of requests made before the last reset or hand-back, or on an earlier
    // connection, are dropped.
    AnswerEpoch reads;

    // The record reflects this playlist version or a later one, row by row: the changes
    // since it, applied to the record, bring it up to date.
    long long baseVersion = -1;
    // The latest version that a status has shown.
    long long statusVersion = -1;

    std::vector<Window> windows;
    std::vector<char> asked;
    std::vector<char> dirty;
    std::vector<int> dirtyRows;
    QTimer showTimer;
};

#endif
