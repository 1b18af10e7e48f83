/*
 * Shows one level of the library as a list and reports what the user picks as signals; it reads no
 * library data itself. The caller fills it through setPage(), which keeps the rows in shown in the
 * same order as the list's items, so that one row number serves both. Covers are added afterwards
 * by that number through setCover(). Tabs, rows, menu entries and buttons only emit signals, and
 * the page stays as it is until the caller answers with another setPage(); a jump to a letter is
 * handled here from shown alone.
 */
#include "views/librarydialog.h"
#include "views/fingerlist.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "platform/fingersize.h"
#include "platform/qtopiaapplication.h"
#include "views/endcontroltap.h"
#include "views/entrymenu.h"
#include "views/letterpicker.h"
#include "views/libraryrowdelegate.h"
#include "views/statusline.h"
#include "views/twolinedelegate.h"

namespace
{

QPushButton *fingerButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setMinimumHeight(fingerHeight);
    // Enter in the list opens an entry; it must press no button.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

LibraryDialog::LibraryDialog(QWidget *parent) : QDialog(parent)
{
    setModal(true);
    setWindowTitle(tr("Library"));
    auto *layout = new QVBoxLayout(this);

    auto *tabs = new QHBoxLayout;
    artistsButton = fingerButton(tr("Artists"), this);
    genresButton = fingerButton(tr("Genres"), this);
    foldersButton = fingerButton(tr("Folders"), this);
    // A click flips a checkable button's mark by itself; setPage() then sets all three marks from
    // the level's tab.
    for (QPushButton *button : {artistsButton, genresButton, foldersButton}) {
        button->setCheckable(true);
        tabs->addWidget(button);
    }
    layout->addLayout(tabs);

    titleLine = new QLabel(this);
    // A title may hold characters such as "<" or "&"; as plain text they are shown and not read as
    // markup.
    titleLine->setTextFormat(Qt::PlainText);
    titleLine->setObjectName(QStringLiteral("korvo_librarytitle"));
    layout->addWidget(titleLine);

    statusLine = new StatusLine(this);
    layout->addWidget(statusLine);

    rowList = new QListWidget(this);
    rowList->setObjectName(QStringLiteral("korvo_libraryrows"));
    rowList->setAccessibleName(tr("Library"));
    setUpFingerList(rowList, true);
    // A view does not take ownership of its delegate, so the list is made its parent.
    rowList->setItemDelegate(new LibraryRowDelegate(rowList));
    endTap = new EndControlTap(rowList);
    layout->addWidget(rowList, 1);

    rowMenu = new EntryMenu(rowList, tr("Library entry"));
    playNowAction = rowMenu->addAction(tr("Play now"));
    playNextAction = rowMenu->addAction(tr("Play next"));
    addAction = rowMenu->addAction(tr("Add"));
    playlistAction = rowMenu->addAction(tr("Add to playlist…"));

    pageButtons = new QWidget(this);
    auto *grid = new QGridLayout(pageButtons);
    grid->setContentsMargins(0, 0, 0, 0);
    playNowButton = fingerButton(tr("Play now"), pageButtons);
    playNextButton = fingerButton(tr("Play next"), pageButtons);
    addButton = fingerButton(tr("Add"), pageButtons);
    playlistButton = fingerButton(tr("Add to playlist…"), pageButtons);
    grid->addWidget(playNowButton, 0, 0);
    grid->addWidget(playNextButton, 0, 1);
    grid->addWidget(addButton, 1, 0);
    grid->addWidget(playlistButton, 1, 1);
    pageButtons->hide();
    layout->addWidget(pageButtons);

    auto *buttons = new QDialogButtonBox(this);
    buttons->setObjectName(QStringLiteral("korvo_dialogbuttons"));
    backButton = fingerButton(tr("Back"), this);
    lettersButton = fingerButton(tr("A–Z"), this);
    lettersButton->setAccessibleName(tr("Jump to a letter"));
    // The action role neither accepts nor rejects, so Back and the letters leave the dialog open;
    // Close has the reject role and ends it through rejected().
    buttons->addButton(backButton, QDialogButtonBox::ActionRole);
    buttons->addButton(lettersButton, QDialogButtonBox::ActionRole);
    closeButton = buttons->addButton(QDialogButtonBox::Close);
    // The box makes this button itself, so it is given here what fingerButton() gives the others.
    closeButton->setMinimumHeight(fingerHeight);
    closeButton->setAutoDefault(false);
    layout->addWidget(buttons);

    connect(artistsButton, &QPushButton::clicked, this, [this] { emit tabChosen(ArtistsTab); });
    connect(genresButton, &QPushButton::clicked, this, [this] { emit tabChosen(GenresTab); });
    connect(foldersButton, &QPushButton::clicked, this, [this] { emit tabChosen(FoldersTab); });
    connect(rowList, SIGNAL(itemActivated(QListWidgetItem *)), this,
            SLOT(rowActivated(QListWidgetItem *)));
    connect(rowMenu, SIGNAL(triggered(QAction *, int)), this,
            SLOT(rowMenuTriggered(QAction *, int)));
    // These buttons act on the page as a whole and so send no row; the menu sends the same Action
    // values together with a row number.
    connect(playNowButton, &QPushButton::clicked, this, [this] { emit pageActionChosen(PlayNow); });
    connect(playNextButton, &QPushButton::clicked, this,
            [this] { emit pageActionChosen(PlayNext); });
    connect(addButton, &QPushButton::clicked, this, [this] { emit pageActionChosen(Add); });
    connect(playlistButton, &QPushButton::clicked, this,
            [this] { emit pageActionChosen(AddToPlaylist); });
    connect(backButton, &QPushButton::clicked, this, &LibraryDialog::backRequested);
    connect(lettersButton, &QPushButton::clicked, this, &LibraryDialog::chooseLetter);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void LibraryDialog::setPage(Tab tab, const QString &title, const QList<LibraryRow> &rows,
                            bool canGoBack, bool albumPage, int scroll)
{
    // A menu still open belongs to a row of the page being replaced.
    rowMenu->menu()->close();
    // setChecked() does not emit clicked(), so marking the tab here sends no tabChosen back to the
    // caller.
    artistsButton->setChecked(tab == ArtistsTab);
    genresButton->setChecked(tab == GenresTab);
    foldersButton->setChecked(tab == FoldersTab);
    titleLine->setText(title);
    // Set before letters() is called below, which reads the new rows from here.
    shown = rows;
    rowList->clear();
    for (const LibraryRow &row : rows) {
        auto *item = new QListWidgetItem(row.text);
        if (!row.second.isEmpty()) {
            // The delegate draws the second line from its own role; the description role hands the
            // same text to screen readers.
            item->setData(TwoLineDelegate::secondLineRole, row.second);
            item->setData(Qt::AccessibleDescriptionRole, row.second);
        }
        if (!row.end.isEmpty()) {
            item->setData(LibraryRowDelegate::endTextRole, row.end);
            item->setData(Qt::AccessibleDescriptionRole, row.end);
        }
        // One flag sets both the room for a cover and the play control, and rowActivated() relies
        // on the same flag. The room is there before any picture is, so a cover set later finds
        // its place ready.
        item->setData(LibraryRowDelegate::coverRole, row.album);
        item->setData(LibraryRowDelegate::endControlRole,
                      row.album ? LibraryRowDelegate::PlayControl : LibraryRowDelegate::NoControl);
        rowList->addItem(item);
    }
    backButton->setEnabled(canGoBack);
    // With no letter on the page the button is off, so it cannot open an empty picker.
    lettersButton->setEnabled(!letters().isEmpty());
    pageButtons->setVisible(albumPage);
    // The old level's message goes with its rows; a status meant for the new page must be set
    // after setPage().
    statusLine->clearAll();
    // The list lays its rows out before it can be scrolled.
    rowList->doItemsLayout();
    // setValue() keeps the value within the bar's range, which fits the new rows only after the
    // layout. A position beyond the end of a shorter page comes to rest at that end.
    rowList->verticalScrollBar()->setValue(scroll);
}

// The number counts rows of the page now shown, so the caller must not pass on a cover asked for
// by an earlier page. A number outside the list is ignored, and a null image leaves the row with
// its empty frame.
void LibraryDialog::setCover(int row, const QImage &cover)
{
    QListWidgetItem *item = rowList->item(row);
    if (item != nullptr)
        item->setData(Qt::DecorationRole, QIcon(QPixmap::fromImage(cover)));
}

int LibraryDialog::scrollValue() const
{
    return rowList->verticalScrollBar()->value();
}

void LibraryDialog::setStatus(const QString &text)
{
    statusLine->setStatus(text);
}

void LibraryDialog::showInfo(const QString &text)
{
    statusLine->showInfo(text);
}

QString LibraryDialog::statusText() const
{
    return statusLine->text();
}

// The button's visibility is separate from that of its panel: when setPage() shows the panel for
// an album, a button turned off here stays hidden within it.
void LibraryDialog::setPlaylistAddShown(bool on)
{
    playlistAction->setVisible(on);
    playlistButton->setVisible(on);
}

// Each letter is listed once, where it first appears, and rows without one are passed over: rows
// under B, B, none and A give B, A.
QStringList LibraryDialog::letters() const
{
    QStringList found;
    for (const LibraryRow &row : shown)
        if (!row.letter.isEmpty() && !found.contains(row.letter))
            found.append(row.letter);
    return found;
}

// The index in shown is also the item's row, as setPage() adds one item for each. A letter that no
// row has changes nothing, and a row near the list's end rises only as far as the scroll range
// allows.
void LibraryDialog::jumpTo(const QString &letter)
{
    for (int at = 0; at < shown.size(); at++)
        if (shown.at(at).letter == letter) {
            rowList->scrollToItem(rowList->item(at), QAbstractItemView::PositionAtTop);
            rowList->setCurrentRow(at);
            return;
        }
}

// No pointer to the picker is kept, because it deletes itself when it closes; its connection goes
// with it.
void LibraryDialog::chooseLetter()
{
    auto *picker = new LetterPicker(letters(), this);
    connect(picker, &LetterPicker::letterChosen, this, &LibraryDialog::jumpTo);
    QtopiaApplication::showDialog(picker, false);
}

void LibraryDialog::rowActivated(QListWidgetItem *item)
{
    const int row = rowList->row(item);
    // A tap on an album's play control plays it now; a key's activation opens the row.
    const bool onControl = endTap->take();
    // The range is tested before shown.at(row), which must not be given a bad index; row() returns
    // -1 for an item that is not in the list. A row that is no album has no play control, so it is
    // opened wherever the tap landed.
    const bool onPlay = onControl && row >= 0 && row < shown.size() && shown.at(row).album;
    if (onPlay)
        emit rowActionChosen(row, PlayNow);
    else
        emit rowOpened(row);
}

// The row is checked against the list as it is now, since it arrives as a bare number. An action
// other than the four emits nothing.
void LibraryDialog::rowMenuTriggered(QAction *action, int row)
{
    if (row < 0 || row >= rowList->count())
        return;
    if (action == playNowAction)
        emit rowActionChosen(row, PlayNow);
    else if (action == playNextAction)
        emit rowActionChosen(row, PlayNext);
    else if (action == addAction)
        emit rowActionChosen(row, Add);
    else if (action == playlistAction)
        emit rowActionChosen(row, AddToPlaylist);
}
