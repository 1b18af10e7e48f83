#include "controller/queue/playlistqueue.h"

#include <QListWidget>
#include <QScrollBar>

#include "controller/queue/queuedetails.h"
#include "controller/queue/queueedits.h"
#include "controller/queue/queuelistsink.h"
#include "controller/queue/queueloader.h"
#include "protocol/mpd.h"
#include "views/playlistreorder.h"

PlaylistQueue::PlaylistQueue(QListWidget *list, PlaylistMenu *menu, Requester *main,
                             Requester *side, const QIcon &currentIcon, const QIcon &otherIcon,
                             std::function<int()> markedRow, QObject *parent)
    : QObject(parent)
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
    return reader->followStatus(playlistLength, version);
}

void PlaylistQueue::beginWholeRead()
{
    record.clear();
}

void PlaylistQueue::addWholeReadSong(const MpdSong *song)
{
    record.append(QueueSong::fromSong(song));
}

void PlaylistQueue::endWholeRead(long long version)
{
    record.setVersion(version);
    detailsView->refresh();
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
