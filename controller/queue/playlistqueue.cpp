#include "controller/queue/playlistqueue.h"

#include <QListWidget>
#include <QScrollBar>

#include "controller/queue/queuedetails.h"
#include "controller/queue/queueedits.h"
#include "controller/queue/queuelistsink.h"
#include "controller/queue/queueloader.h"
#include "controller/queue/queuesongparser.h"
#include "controller/session/diagnostics.h"
#include "protocol/mpd.h"
#include "views/playlistreorder.h"

PlaylistQueue::PlaylistQueue(QListWidget *list, PlaylistMenu *menu, Requester *main,
                             Requester *side, const QIcon &currentIcon, const QIcon &otherIcon,
                             std::function<int()> markedRow, QObject *parent)
    : QObject(parent), main(main)
{
    detailsView = std::make_unique<QueueDetails>(list, &record);
    QueueDetails *shown = detailsView.get();
    sink = std::make_unique<QueueListSink>(list, currentIcon, otherIcon, std::move(markedRow),
                                           [shown] { shown->refresh(); });
    reader = std::make_unique<QueueLoader>(side, &record, sink.get());
    editor = std::make_unique<QueueEdits>(main, &record);
    reorderMode = new PlaylistReorder(list);
    editor->attachMenu(menu);
    editor->attachReorder(reorderMode);

    // A scroll brings the rows now on screen forward in the reads.
    connect(list->verticalScrollBar(), &QScrollBar::valueChanged, reader.get(),
            &QueueLoader::viewMoved);
    connect(reader.get(), &QueueLoader::fullReloadNeeded, this, &PlaylistQueue::fullReloadNeeded);
    connect(reader.get(), &QueueLoader::notice, this, &PlaylistQueue::notice);
    connect(editor.get(), &QueueEdits::notice, this, &PlaylistQueue::notice);
    connect(editor.get(), &QueueEdits::edited, this, &PlaylistQueue::edited);
}

PlaylistQueue::~PlaylistQueue() = default;

bool PlaylistQueue::followStatus(int playlistLength, long long version, int songPos, int songId)
{
    editor->setCurrentSong(songPos, songId);
    statusLength = playlistLength;
    return reader->followStatus(playlistLength, version);
}

void PlaylistQueue::readWhole(WholeReadDone done)
{
    if (!main->isReady())
        return;
    QueueListSink *filler = sink.get();
    QueueRows *rows = &record;
    // Entries of another kind are passed over with a note, as they always were.
    auto parser = std::make_shared<QueueSongParser>(
        [filler, rows](const QueueSong &song) {
            rows->append(song);
            filler->appendRow(song);
        },
        [] { Diagnostics::wrongType(); });
    QueueLoader *windows = reader.get();
    const int length = statusLength;
    Requester *link = main;
    main->request(
        [filler, rows, windows, length, link](MpdConnection *conn) {
            // Read as the blocking loop reads it, which tests no error after it: a stream
            // that breaks part-way is met by the next exchange.
            link->leaveFailureToNext();
            // The view and the record are emptied when the read goes out, not before.
            windows->wholeReadStarted();
            filler->beginRebuild();
            rows->clear();
            rows->reserve(length);
            mpdSendPlaylistInfo(conn, -1);
        },
        [parser](const MpdItem &item) { parser->take(item); },
        [this, parser, filler, done](const RequestResult &result) {
            // The song in progress counts too, as the blocking reader returns it whatever
            // ended the answer.
            const QByteArray unreadable = parser->finish();
            filler->endRebuild(main->isReady());
            done(result, result.ok() ? unreadable : QByteArray());
        });
}

void PlaylistQueue::endWholeRead(long long version)
{
    record.setVersion(version);
    detailsView->refresh();
    sink->showMarkedRow();
}

void PlaylistQueue::setDetails(bool on)
{
    detailsView->setEnabled(on);
}

void PlaylistQueue::reset()
{
    reader->reset();
    editor->reset();
    record.clear();
    reorderMode->setActive(false);
    detailsView->refresh();
}
