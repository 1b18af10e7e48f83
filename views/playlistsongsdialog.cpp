/*
 * Shows the songs of one playlist and offers to queue, replace the queue with, or rename it, by
 * signals that carry the playlist's name. begin() sets that name and empties the list, then
 * setSongs() fills it and sums the lengths for the status line. rename() changes the name
 * afterwards without touching the songs. The buttons read the name when clicked, so begin() has to
 * come before they are of use.
 */
#include "views/playlistsongsdialog.h"
#include "views/fingerlist.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/fingersize.h"
#include "views/confirmdialog.h"
#include "views/durationtext.h"
#include "views/libraryrowdelegate.h"
#include "views/namedialog.h"
#include "views/twolinedelegate.h"

PlaylistSongsDialog::PlaylistSongsDialog(QWidget *parent) : QDialog(parent)
{
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    statusLine = new QLabel(this);
    statusLine->setTextFormat(Qt::PlainText);
    statusLine->setWordWrap(true);
    layout->addWidget(statusLine);

    songList = new QListWidget(this);
    songList->setObjectName(QStringLiteral("korvo_playlistsongs"));
    songList->setAccessibleName(tr("Songs of the playlist"));
    setUpFingerList(songList, true);
    songList->setItemDelegate(new LibraryRowDelegate(songList));
    layout->addWidget(songList, 1);

    auto *grid = new QGridLayout;
    auto *box = new QDialogButtonBox(this);
    box->setObjectName(QStringLiteral("korvo_dialogbuttons"));
    addButton = new QPushButton(tr("Add to queue"), this);
    replaceButton = new QPushButton(tr("Replace queue"), this);
    renameButton = new QPushButton(tr("Rename…"), this);
    closeButton = box->addButton(QDialogButtonBox::Close);
    for (QPushButton *button : {addButton, replaceButton, renameButton, closeButton}) {
        button->setMinimumHeight(fingerHeight);
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    grid->addWidget(addButton, 0, 0);
    grid->addWidget(replaceButton, 0, 1);
    grid->addWidget(renameButton, 1, 0);
    // The button box holds only Close, so it fits one cell of the two-by-two grid beside the plain
    // buttons.
    grid->addWidget(box, 1, 1);
    layout->addLayout(grid);

    connect(addButton, &QPushButton::clicked, this, [this] { emit addRequested(name); });
    connect(replaceButton, &QPushButton::clicked, this, [this] {
        if (ConfirmDialog::ask(this, tr("Replace queue"),
                               tr("Replace the queue with the playlist %1? The songs now in "
                                  "the queue are taken out of it.")
                                   .arg(name),
                               tr("Replace")))
            emit replaceRequested(name);
    });
    connect(renameButton, &QPushButton::clicked, this, [this] {
        const QString to = NameDialog::ask(this, tr("Rename playlist"), tr("New name:"));
        // An empty or unchanged name sends nothing. The dialog keeps its old name and title after
        // the signal, until rename() is called with the new one.
        if (!to.isEmpty() && to != name)
            emit renameRequested(name, to);
    });
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void PlaylistSongsDialog::begin(const QString &playlist)
{
    name = playlist;
    setWindowTitle(playlist);
    // The previous playlist's songs go at once, so they are not seen under the new title while the
    // reading lasts.
    songList->clear();
    setStatus(tr("Reading the playlist…"));
}

void PlaylistSongsDialog::rename(const QString &newName)
{
    name = newName;
    setWindowTitle(newName);
}

// Replaces the rows and works out the total as it goes. Lengths of 200, -1 and 100 give a total of
// 300 with `allKnown` false, so the status line says "3 songs" and "at least" the text for 300
// seconds.
void PlaylistSongsDialog::setSongs(const QList<PlaylistSongRow> &rows)
{
    songList->clear();
    long long total = 0;
    bool allKnown = true;
    for (const PlaylistSongRow &row : rows) {
        auto *item = new QListWidgetItem(row.title);
        if (!row.artist.isEmpty())
            item->setData(TwoLineDelegate::secondLineRole, row.artist);
        const QString length = durationText(row.seconds);
        // Without a length text the row gets neither the end text nor the accessible description.
        if (!length.isEmpty()) {
            item->setData(LibraryRowDelegate::endTextRole, length);
            item->setData(Qt::AccessibleDescriptionRole, length);
        }
        songList->addItem(item);
        // A negative length means unknown; adding it would take a second off the total for each
        // such song.
        if (row.seconds < 0)
            allKnown = false;
        else
            total += row.seconds;
    }
    const QString count = rows.size() == 1 ? tr("1 song") : tr("%1 songs").arg(rows.size());
    if (rows.isEmpty())
        setStatus(tr("The playlist is empty"));
    else
        setStatus(tr("%1, %2").arg(count, allKnown ? durationText(total)
                                                   : tr("at least %1").arg(durationText(total))));
}

void PlaylistSongsDialog::setStatus(const QString &text)
{
    statusLine->setText(text);
}

QString PlaylistSongsDialog::statusText() const
{
    return statusLine->text();
}
