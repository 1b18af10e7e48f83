/*
 * Joins the playlist widget, a search object and a search dialog. Text typed on the playlist
 * reaches show(), which builds the dialog on first use and starts it with that text. The dialog's
 * requests go to the finder, the matches come back as rows, and a chosen row's position goes to
 * select().
 */
#include "controller/browser/findinqueue.h"

#include <QKeyEvent>
#include <QListWidget>

#include "controller/browser/queuefind.h"
#include "controller/session/requester.h"
#include "platform/qtopiaapplication.h"
#include "views/queuefinddialog.h"

FindInQueue::FindInQueue(Requester *reads, QListWidget *playlist, QWidget *window)
    : QObject(window), reads(reads), playlist(playlist), window(window),
      finder(new QueueFind(reads, this))
{
    // Key presses on the playlist now pass through eventFilter() before the widget handles them.
    playlist->installEventFilter(this);
}

void FindInQueue::connectionChanged()
{
    finder->connectionChanged();
}

void FindInQueue::show(const QString &typed)
{
    if (!reads->isReady())
        return;
    // Built and connected once; connecting again at each opening would run the slots several times
    // for one signal.
    if (view == nullptr) {
        view = new QueueFindDialog(window);
        connect(view, &QueueFindDialog::findRequested, finder, &QueueFind::find);
        connect(view, &QueueFindDialog::matchChosen, this, &FindInQueue::select);
        connect(finder, &QueueFind::failed, view, &QueueFindDialog::setStatus);
        connect(finder, &QueueFind::matchesChanged, view, [this] {
            // A match without a queue position is left out, as select() would have no row to go
            // to.
            QList<QueueMatchRow> rows;
            for (const BrowserSong &song : finder->matches())
                if (song.pos >= 0)
                    rows.append({song.pos, song.shownTitle(), song.artist});
            view->setMatches(rows);
        });
    }
    QtopiaApplication::showDialog(view, false);
    view->start(typed);
}

void FindInQueue::select(int pos)
{
    // Null for a row out of range, as when the queue has become shorter since the search.
    QListWidgetItem *item = playlist->item(pos);
    if (item == nullptr)
        return;
    // Selecting is not activating: the entry is not played.
    playlist->setCurrentRow(pos);
    playlist->scrollToItem(item, QAbstractItemView::PositionAtCenter);
}

// Letters and digits typed on the playlist start a search with them; every other key (the
// volume's "+" and "-", Enter, the arrows) keeps its meaning.
bool FindInQueue::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == playlist && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Shift and the keypad are allowed; with Ctrl or Alt held the key may be a shortcut and is
        // passed on.
        const bool plain = (key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0;
        // show() does nothing while the connection is not ready, so the key is taken only when the
        // dialog can open. Returning true then keeps it from the list's own keyboard search.
        if (plain && text.size() == 1 && text.at(0).isLetterOrNumber() && reads->isReady()) {
            show(text);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
