/*
 * Shows the stored playlists with a status line and turns taps, held presses and the save button
 * into signals that carry a playlist's name; the dialog changes no playlist itself. The owner
 * supplies rows through setPlaylists(), which keeps them in `shown` beside the list items, and
 * later actions look their row up there. What would replace the queue or a playlist, or delete
 * one, is confirmed before its signal goes out. The status line has a lasting text and a passing
 * one, with a timer that brings the lasting one back.
 */
#include "views/playlistsdialog.h"
#include "views/fingerlist.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/fingersize.h"
#include "views/confirmdialog.h"
#include "views/endcontroltap.h"
#include "views/entrymenu.h"
#include "views/fingerlist.h"
#include "views/libraryrowdelegate.h"
#include "views/namedialog.h"
#include "views/noticetext.h"
#include "views/twolinedelegate.h"

PlaylistsDialog::PlaylistsDialog(QWidget *parent) : QDialog(parent)
{
    setModal(true);
    setWindowTitle(tr("Stored playlists"));
    auto *layout = new QVBoxLayout(this);

    // Two lines high whether or not it says anything, so that the list below stays where
    // it is while the finger is on it when a message comes or goes.
    auto *status = new NoticeText(this);
    status->setLineLimit(2);
    status->keepHeight();
    statusLine = status;
    layout->addWidget(statusLine);

    playlistList = new QListWidget(this);
    playlistList->setObjectName(QStringLiteral("korvo_playlists"));
    playlistList->setAccessibleName(tr("Stored playlists"));
    setUpFingerList(playlistList, true);
    // The arrow at each row's end opens the playlist's songs.
    playlistList->setItemDelegate(new LibraryRowDelegate(playlistList));
    endTap = new EndControlTap(playlistList);
    layout->addWidget(playlistList, 1);

    tapMenu = new EntryMenu(playlistList, tr("Stored playlist"), false);
    addAction = tapMenu->addAction(tr("Add to queue"));
    replaceAction = tapMenu->addAction(tr("Replace queue"));
    holdMenu = new EntryMenu(playlistList, tr("Stored playlist"));
    deleteAction = holdMenu->addAction(tr("Delete"));

    auto *buttons = new QDialogButtonBox(this);
    buttons->setObjectName(QStringLiteral("korvo_dialogbuttons"));
    saveButton = buttons->addButton(tr("Save queue…"), QDialogButtonBox::ActionRole);
    closeButton = buttons->addButton(QDialogButtonBox::Close);
    for (QPushButton *button : {saveButton, closeButton}) {
        button->setMinimumHeight(fingerHeight);
        // Enter in the list opens an entry's menu; it must press no button.
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    layout->addWidget(buttons);

    infoTimer.setSingleShot(true);
    infoTimer.setInterval(infoMs);

    connect(playlistList, SIGNAL(itemActivated(QListWidgetItem *)), this,
            SLOT(rowActivated(QListWidgetItem *)));
    connect(tapMenu, SIGNAL(triggered(QAction *, int)), this,
            SLOT(tapMenuTriggered(QAction *, int)));
    connect(holdMenu, SIGNAL(triggered(QAction *, int)), this,
            SLOT(holdMenuTriggered(QAction *, int)));
    connect(saveButton, SIGNAL(clicked()), this, SLOT(askToSave()));
    connect(&infoTimer, SIGNAL(timeout()), this, SLOT(restoreStatus()));
    // Close has the reject role, so a click on it arrives here as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void PlaylistsDialog::setPlaylists(const QList<PlaylistRow> &rows)
{
    // A menu still open belongs to a row of the list being replaced.
    tapMenu->menu()->close();
    holdMenu->menu()->close();
    // `shown` and the list items are filled in the same order, so a row number of the list is also
    // an index into `shown`. nameAt() depends on this; sorting or filtering only one of them would
    // make actions hit the wrong playlist.
    shown = rows;
    playlistList->clear();
    for (const PlaylistRow &row : rows) {
        auto *item = new QListWidgetItem(row.name);
        // An unknown count, -1, leaves the second line unset, while 0 is a known count and reads
        // "0 songs".
        if (row.songs >= 0) {
            const QString count = row.songs == 1 ? tr("1 song") : tr("%1 songs").arg(row.songs);
            item->setData(TwoLineDelegate::secondLineRole, count);
            item->setData(Qt::AccessibleDescriptionRole, count);
        }
        item->setData(LibraryRowDelegate::endControlRole, LibraryRowDelegate::OpenControl);
        playlistList->addItem(item);
    }
    // For a list with rows the empty text clears a lasting message such as one set while reading.
    setStatus(rows.isEmpty() ? tr("No stored playlists") : QString());
}

void PlaylistsDialog::setStatus(const QString &text)
{
    // The text is stored even while a passing message is showing; restoreStatus() then puts up the
    // latest one when the timer runs out.
    status = text;
    if (!infoTimer.isActive())
        showStatusText(text);
}

void PlaylistsDialog::showInfo(const QString &text)
{
    // `status` stays untouched here, so the lasting text survives the message.
    showStatusText(text);
    // Starting a running timer begins its interval again: a second message after 2 seconds stays
    // its full 3, until second 5.
    infoTimer.start();
}

QString PlaylistsDialog::statusText() const
{
    return statusLine->text();
}

QStringList PlaylistsDialog::names() const
{
    QStringList list;
    for (const PlaylistRow &row : shown)
        list.append(row.name);
    return list;
}

QString PlaylistsDialog::nameAt(int row) const
{
    // A row outside the list gives a null string, which the callers test with isNull() to tell it
    // from a playlist that has a name.
    if (row < 0 || row >= shown.size())
        return QString();
    return shown.at(row).name;
}

void PlaylistsDialog::rowActivated(QListWidgetItem *item)
{
    const int row = playlistList->row(item);
    const bool onArrow = endTap->take();
    // A tap on the arrow returns after the signal, so the menu does not open as well; other
    // activations fall through to the menu.
    if (onArrow && !nameAt(row).isNull()) {
        emit songsRequested(nameAt(row));
        return;
    }
    tapMenu->openBelow(row);
}

void PlaylistsDialog::tapMenuTriggered(QAction *action, int row)
{
    // The name is copied before the question is asked. If setPlaylists() replaces the rows while
    // the question is open, the signal still carries the name the user saw in it.
    const QString name = nameAt(row);
    if (name.isNull())
        return;
    if (action == addAction) {
        // Adding takes nothing out of the queue, so it goes out without a question.
        emit loadRequested(name);
    } else if (action == replaceAction) {
        if (ConfirmDialog::ask(this, tr("Replace queue"),
                               tr("Replace the queue with the playlist %1? The songs now in "
                                  "the queue are taken out of it.")
                                   .arg(name),
                               tr("Replace")))
            emit replaceRequested(name);
    }
}

void PlaylistsDialog::holdMenuTriggered(QAction *action, int row)
{
    const QString name = nameAt(row);
    if (name.isNull() || action != deleteAction)
        return;
    if (ConfirmDialog::ask(this, tr("Delete playlist"),
                           tr("Delete the playlist %1 from the server?").arg(name), tr("Delete")))
        emit deleteRequested(name);
}

void PlaylistsDialog::askToSave()
{
    const QString name = NameDialog::ask(this, tr("Save queue"), tr("Name of the playlist:"));
    if (name.isEmpty())
        return;
    // The comparison is exact and case-sensitive, against the rows last given to setPlaylists():
    // with "Rock" stored, "rock" counts as a new name and is sent with `replace` false.
    if (!names().contains(name)) {
        emit saveRequested(name, false);
        return;
    }
    if (ConfirmDialog::ask(this, tr("Replace playlist"), tr("Replace the playlist %1?").arg(name),
                           tr("Replace")))
        emit saveRequested(name, true);
}

void PlaylistsDialog::restoreStatus()
{
    showStatusText(status);
}

void PlaylistsDialog::showStatusText(const QString &text)
{
    statusLine->setText(text);
}
