#include "controller/queue/queueloader.h"

#include <QPointer>
#include <algorithm>

#include "controller/queue/queuesongparser.h"
#include "controller/session/refusaltext.h"
#include "protocol/mpd.h"

// Rows already read between two rows still to read are read again rather than cut the
// window in two, up to this many: a second request costs more than a few songs.
static const int rereadGap = 16;

QueueLoader::QueueLoader(Requester *side, QueueRows *rows, QueueSink *sink, QObject *parent)
    : QObject(parent), side(side), rows(rows), sink(sink), reads(side)
{
    showTimer.setSingleShot(true);
    showTimer.setInterval(0);
    connect(&showTimer, &QTimer::timeout, this, &QueueLoader::showDirtyRows);
}

QueueLoader::~QueueLoader() = default;

bool QueueLoader::followStatus(int playlistLength, long long version)
{
    if (phase == Phase::Off)
        return false;
    if (playlistLength <= wholeReadLimit) {
        if (isActive()) {
            // The caller's whole read takes over; the record no longer matches a version.
            stopReading();
            phase = Phase::Idle;
            rows->setVersion(-1);
        }
        return false;
    }
    if (!isActive()) {
        activate(playlistLength, version);
        return true;
    }
    statusVersion = version;
    if (phase == Phase::HeldForStatus || (phase == Phase::Stalled && side->isReady()))
        phase = Phase::Reading;
    if (playlistLength != rows->count())
        resizeTo(playlistLength);
    pump();
    return true;
}

void QueueLoader::reset()
{
    stopReading();
    phase = Phase::Idle;
    refusedWindows = 0;
}

bool QueueLoader::isComplete() const
{
    return isActive() && phase != Phase::AskingChanges && windows.empty() && dirtyRows.empty() &&
           baseVersion == statusVersion && rows->loadedCount() == rows->count();
}

void QueueLoader::viewMoved()
{
    if (!isActive())
        return;
    if (!dirtyRows.empty())
        showTimer.start();
    pump();
}

void QueueLoader::activate(int length, long long version)
{
    stopReading();
    phase = Phase::Reading;
    statusVersion = version;
    const int known = rows->version() >= 0 ? std::min(rows->count(), length) : 0;
    if (known > 0) {
        // The whole read left a record of its version: the changes since then are enough.
        baseVersion = rows->version();
    } else {
        rows->clear();
        sink->resizeRows(0);
        baseVersion = version;
    }
    rows->setVersion(-1);
    resizeTo(length);
    // The view is shown from the record from now on, whatever the whole read left in it.
    for (int row = 0; row < known; row++)
        markDirty(row);
    pump();
}

void QueueLoader::stopReading()
{
    reads.renew();
    // Nothing asked is awaited any more; the caller says where the loader goes from here.
    if (isActive())
        phase = Phase::Reading;
    windows.clear();
    std::fill(asked.begin(), asked.end(), 0);
    std::fill(dirty.begin(), dirty.end(), 0);
    dirtyRows.clear();
    showTimer.stop();
}

void QueueLoader::resizeTo(int length)
{
    rows->resize(length);
    sink->resizeRows(length);
    asked.resize((size_t)length, 0);
    dirty.resize((size_t)length, 0);
    if (phase == Phase::Complete)
        phase = Phase::Reading;
    sink->rowsChanged();
}

void QueueLoader::pump()
{
    if (!isActive() || phase == Phase::Stalled || phase == Phase::HeldForStatus || !side->isReady())
        return;
    if (baseVersion != statusVersion) {
        // Windows asked now would be placed by an outdated record; the changes come first.
        if (phase != Phase::AskingChanges)
            requestChanges();
        return;
    }
    if (phase == Phase::AskingChanges)
        return;
    Window window;
    while ((int)windows.size() < windowsAhead && nextWindow(&window))
        requestWindow(window);
    checkComplete();
}

bool QueueLoader::readable(int row) const
{
    return !asked[(size_t)row] && !rows->isLoaded(row);
}

int QueueLoader::firstToRead(int from, int to) const
{
    for (int row = std::max(from, 0); row <= to && row < rows->count(); row++)
        if (readable(row))
            return row;
    return -1;
}

bool QueueLoader::nextWindow(Window *window) const
{
    const int count = rows->count();
    // Every row known: nothing to look for, at each status, along a long queue.
    if (count == 0 || rows->loadedCount() == count)
        return false;
    int first = 0;
    int last = -1;
    sink->visibleRows(&first, &last);
    first = std::clamp(first, 0, count - 1);
    last = std::clamp(last, -1, count - 1);

    int size = screenWindow;
    int start = last >= first ? firstToRead(first, last) : -1;
    if (start < 0) {
        // The rest, from the screen downwards, then from the top.
        size = backgroundWindow;
        start = firstToRead(last + 1, count - 1);
        if (start < 0)
            start = firstToRead(0, count - 1);
    }
    if (start < 0)
        return false;

    int end = start + 1;
    for (int row = end; row < count && row - start < size; row++) {
        if (asked[(size_t)row])
            break;
        if (!rows->isLoaded(row))
            end = row + 1;
        else if (row - end >= rereadGap)
            break;
    }
    window->start = start;
    window->end = end;
    return true;
}

void QueueLoader::requestWindow(const Window &window)
{
    windows.push_back(window);
    for (int row = window.start; row < window.end; row++)
        asked[(size_t)row] = 1;

    QPointer<QueueLoader> self(this);
    const AnswerEpoch::Stamp asOf = reads.stamp();
    auto next = std::make_shared<int>(window.start);
    auto parser = std::make_shared<QueueSongParser>(
        [self, next](const QueueSong &song) { self->placeSong((*next)++, song); });
    const int start = window.start;
    const int end = window.end;
    side->request([start, end](MpdConnection *conn) { mpdSendPlaylistInfoRange(conn, start, end); },
                  [self, asOf, parser](const MpdItem &item) {
                      if (self && self->reads.holds(asOf))
                          parser->take(item);
                  },
                  [self, asOf, parser, window](const RequestResult &result) {
                      if (!self || !self->reads.holds(asOf))
                          return;
                      parser->finish();
                      self->windowDone(window, result);
                  });
}

void QueueLoader::placeSong(int fallbackPos, const QueueSong &song)
{
    const int row = song.pos >= 0 ? song.pos : fallbackPos;
    // A queue that shrank since the window was asked: the status has cut the rows already.
    if (row < 0 || row >= rows->count() || song.id < 0)
        return;
    const int before = rows->rowOf(song.id);
    rows->setSong(row, song);
    if (before >= 0 && before != row)
        markDirty(before);
    markDirty(row);
}

// Reading waits for the next status; a failed side connection stays the stronger reason.
void QueueLoader::hold()
{
    if (phase != Phase::Stalled)
        phase = Phase::HeldForStatus;
}

void QueueLoader::windowDone(const Window &window, const RequestResult &result)
{
    for (auto it = windows.begin(); it != windows.end(); ++it)
        if (it->start == window.start && it->end == window.end) {
            windows.erase(it);
            break;
        }
    for (int row = window.start; row < window.end && row < (int)asked.size(); row++)
        asked[(size_t)row] = 0;

    if (result.ok()) {
        refusedWindows = 0;
        // A window that came back short or empty (another client shrank the queue, or a
        // server answers a window at the queue's end with a plain OK) means the queue is not
        // what the last status said: asked again at once, it would come back the same, as
        // fast as the server answers. The next status says what the queue is now.
        if (!windowFilled(window))
            hold();
    } else if (result.refused()) {
        // A queue that shrank between the status and the window is refused too ("Bad song
        // index"): that is tried once more after the next status; a second refusal in a row,
        // or an unknown command (in the record by now), is the server's answer to windows as
        // such.
        if (!side->knows("playlistinfo") || ++refusedWindows >= 2) {
            turnOff(result);
            return;
        }
        hold();
        emit notice(tr("The server refused part of the playlist: %1").arg(refusalText(result)));
    } else {
        phase = Phase::Stalled;
    }
    pump();
}

bool QueueLoader::windowFilled(const Window &window) const
{
    if (window.end > rows->count())
        return false;
    for (int row = window.start; row < window.end; row++)
        if (!rows->isLoaded(row))
            return false;
    return true;
}

void QueueLoader::requestChanges()
{
    phase = Phase::AskingChanges;
    QPointer<QueueLoader> self(this);
    const AnswerEpoch::Stamp asOf = reads.stamp();
    const long long since = baseVersion;
    const long long reached = statusVersion;
    auto changes = std::make_shared<std::vector<std::pair<int, int>>>();
    auto parser = std::make_shared<PositionIdParser>(
        [changes](int pos, int id) { changes->emplace_back(pos, id); });
    side->request([since](MpdConnection *conn) { mpdSendPlChangesPosId(conn, since); },
                  [self, asOf, parser](const MpdItem &item) {
                      if (self && self->reads.holds(asOf))
                          parser->take(item);
                  },
                  [self, asOf, parser, changes, reached](const RequestResult &result) {
                      if (!self || !self->reads.holds(asOf))
                          return;
                      parser->finish();
                      self->changesDone(*changes, reached, result);
                  });
}

void QueueLoader::changesDone(const std::vector<std::pair<int, int>> &changes, long long reached,
                              const RequestResult &result)
{
    if (phase == Phase::AskingChanges)
        phase = Phase::Reading;
    if (result.ok()) {
        for (const auto &change : changes) {
            const int row = change.first;
            if (row >= rows->count())
                continue;
            const int before = rows->rowOf(change.second);
            if (rows->setId(row, change.second)) {
                markDirty(row);
                if (before >= 0 && before != row)
                    markDirty(before);
            }
        }
        // Rows of the record are of `reached` or later now: the server answered after it.
        baseVersion = reached;
        rows->pruneSongs();
    } else if (result.refused()) {
        if (!side->knows("plchangesposid")) {
            turnOff(result);
            return;
        }
        // The changes cannot be had: every row is read again, while it keeps showing what
        // it showed. Songs already known keep their texts.
        emit notice(tr("The server refused the playlist's changes: %1").arg(refusalText(result)));
        const int length = rows->count();
        rows->resize(0);
        rows->resize(length);
        baseVersion = reached;
    } else {
        phase = Phase::Stalled;
        return;
    }
    pump();
}

void QueueLoader::turnOff(const RequestResult &result)
{
    stopReading();
    phase = Phase::Off;
    emit notice(tr("The server cannot send the playlist in parts (%1): it is read whole")
                    .arg(refusalText(result)));
    emit fullReloadNeeded();
}

void QueueLoader::markDirty(int row)
{
    if (row < 0 || row >= (int)dirty.size() || dirty[(size_t)row])
        return;
    dirty[(size_t)row] = 1;
    dirtyRows.push_back(row);
    if (phase == Phase::Complete)
        phase = Phase::Reading;
    if (!showTimer.isActive())
        showTimer.start();
}

void QueueLoader::showDirtyRows()
{
    int budget = rowsPerTurn;
    const int count = rows->count();
    // The rows on screen first, then the others in any order.
    int first = 0;
    int last = -1;
    sink->visibleRows(&first, &last);
    for (int row = std::max(first, 0); row <= last && row < count; row++)
        if (dirty[(size_t)row]) {
            dirty[(size_t)row] = 0;
            sink->showRow(row, rows->songAt(row));
            budget--;
        }
    while (!dirtyRows.empty() && budget > 0) {
        const int row = dirtyRows.back();
        dirtyRows.pop_back();
        if (row >= count || !dirty[(size_t)row])
            continue;
        dirty[(size_t)row] = 0;
        sink->showRow(row, rows->songAt(row));
        budget--;
    }
    // Rows shown from the screen first are still in the list, their marks cleared.
    while (!dirtyRows.empty() && (dirtyRows.back() >= count || !dirty[(size_t)dirtyRows.back()]))
        dirtyRows.pop_back();
    sink->rowsChanged();
    if (!dirtyRows.empty())
        showTimer.start();
    else
        checkComplete();
}

void QueueLoader::checkComplete()
{
    if (phase == Phase::Complete || !isComplete())
        return;
    phase = Phase::Complete;
    emit complete();
}
