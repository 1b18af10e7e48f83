/*
 * Turns typing, Enter, taps and menu choices into signals, and shows the results and messages
 * handed back; it neither searches nor adds songs itself. Typing and Enter meet in
 * requestSearch(), which remembers the last words asked for. The status line has two layers: a
 * lasting text kept in status, and a passing message that covers it while infoTimer runs. Row
 * numbers in the signals count within the rows last given to setResults(), so the receiver must
 * keep those in the same order.
 */
#include "views/searchdialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/fingersize.h"
#include "views/entrymenu.h"
#include "views/fingerlist.h"
#include "views/namedialog.h"
#include "views/noticetext.h"
#include "views/twolinedelegate.h"

SearchDialog::SearchDialog(QWidget *parent) : QDialog(parent)
{
    setModal(true);
    setWindowTitle(tr("Search"));
    auto *layout = new QVBoxLayout(this);

    searchField = new QLineEdit(this);
    searchField->setObjectName(QStringLiteral("korvo_searchfield"));
    searchField->setPlaceholderText(tr("Title, artist or album"));
    searchField->setAccessibleName(tr("Search for"));
    searchField->setClearButtonEnabled(true);
    searchField->setMinimumHeight(fingerHeight);
    layout->addWidget(searchField);

    // Two lines high whether or not it says anything, so that the list below stays where
    // it is while the finger is on it when a message comes or goes.
    auto *status = new NoticeText(this);
    status->setLineLimit(2);
    status->keepHeight();
    // The member is a plain QLabel, so the calls that belong to NoticeText are made through the
    // local pointer first.
    statusLine = status;
    layout->addWidget(statusLine);

    resultList = new QListWidget(this);
    resultList->setObjectName(QStringLiteral("korvo_searchresults"));
    resultList->setAccessibleName(tr("Songs found"));
    setUpFingerList(resultList, true);
    layout->addWidget(resultList, 1);

    rowMenu = new EntryMenu(resultList, tr("Found song"));
    // The three actions are kept because rowMenuTriggered() tells the choice by comparing
    // pointers.
    addAction = rowMenu->addAction(tr("Add"));
    playNowAction = rowMenu->addAction(tr("Play now"));
    playNextAction = rowMenu->addAction(tr("Play next"));

    // The dialog's own buttons, with Close, so that the platform adds no second row.
    auto *buttons = new QDialogButtonBox(this);
    buttons->setObjectName(QStringLiteral("korvo_dialogbuttons"));
    addAllButton = buttons->addButton(tr("Add all"), QDialogButtonBox::ActionRole);
    // Nothing has been found yet; setResults() enables it once a total above 0 arrives.
    addAllButton->setEnabled(false);
    closeButton = buttons->addButton(QDialogButtonBox::Close);
    for (QPushButton *button : {addAllButton, closeButton}) {
        button->setMinimumHeight(fingerHeight);
        // Enter in the field searches; it must press no button.
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    layout->addWidget(buttons);

    typingTimer.setSingleShot(true);
    typingTimer.setInterval(typingPauseMs);
    infoTimer.setSingleShot(true);
    infoTimer.setInterval(infoMs);

    connect(searchField, SIGNAL(textEdited(QString)), this, SLOT(textEdited()));
    connect(searchField, SIGNAL(returnPressed()), this, SLOT(returnPressed()));
    connect(&typingTimer, SIGNAL(timeout()), this, SLOT(typingPaused()));
    connect(&infoTimer, SIGNAL(timeout()), this, SLOT(restoreStatus()));
    connect(resultList, SIGNAL(itemActivated(QListWidgetItem *)), this,
            SLOT(rowActivated(QListWidgetItem *)));
    connect(rowMenu, SIGNAL(triggered(QAction *, int)), this,
            SLOT(rowMenuTriggered(QAction *, int)));
    connect(addAllButton, SIGNAL(clicked()), this, SIGNAL(addAllRequested()));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void SearchDialog::setResults(const QList<SearchResultRow> &rows, int total)
{
    // A menu still open belongs to a row of the results being replaced.
    rowMenu->menu()->close();
    resultList->clear();
    for (const SearchResultRow &row : rows) {
        auto *item = new QListWidgetItem(row.title);
        // The second line joins what is known: "Abba" and "Gold" give "Abba – Gold", and either
        // one alone stands without the dash.
        QString below = row.artist;
        if (!row.album.isEmpty())
            below = below.isEmpty() ? row.album : tr("%1 – %2").arg(row.artist, row.album);
        item->setData(TwoLineDelegate::secondLineRole, below);
        item->setData(Qt::AccessibleDescriptionRole, below);
        resultList->addItem(item);
    }
    // The total may exceed the rows given: 100 rows of 250 read "The first 100 of 250 songs
    // found", while 250 of 250 give the plain count.
    if (total == 0)
        setStatus(tr("No songs found"));
    else if (rows.size() < total)
        setStatus(tr("The first %1 of %2 songs found").arg(rows.size()).arg(total));
    else if (total == 1)
        setStatus(tr("1 song found"));
    else
        setStatus(tr("%1 songs found").arg(total));
    addAllButton->setEnabled(total > 0);
}

// The text is always stored but drawn only when no message is passing. With "Added" shown at 0 s
// and results at 1 s, the count waits in status and appears at 3 s, when restoreStatus() runs.
void SearchDialog::setStatus(const QString &text)
{
    status = text;
    if (!infoTimer.isActive())
        showStatusText(text);
}

// Leaves status alone, so the lasting text can return. A second message restarts the timer and
// gets its full three seconds.
void SearchDialog::showInfo(const QString &text)
{
    showStatusText(text);
    infoTimer.start();
}

void SearchDialog::showAdded(const QString &title)
{
    showInfo(tr("Added \"%1\"").arg(title));
}

void SearchDialog::showPlaying(const QString &title)
{
    showInfo(tr("Playing \"%1\"").arg(title));
}

void SearchDialog::showAllAdded()
{
    showInfo(tr("Added every song found"));
}

// Gives what is on the line now, which may be a passing message and not the lasting text.
QString SearchDialog::statusText() const
{
    return statusLine->text();
}

void SearchDialog::textEdited()
{
    typingTimer.start();
}

// Enter asks even when the words are unchanged, so a search can be repeated; the pending pause is
// dropped because its words are being asked for now.
void SearchDialog::returnPressed()
{
    typingTimer.stop();
    requestSearch(true);
}

void SearchDialog::typingPaused()
{
    requestSearch(false);
}

void SearchDialog::requestSearch(bool always)
{
    // Only the ends are trimmed; blanks between words go out as typed.
    const QString words = searchField->text().trimmed();
    if (words.isEmpty())
        return;
    // Pasted text may hold a line break, which no protocol line can carry.
    if (NameDialog::holdsControlCharacter(words)) {
        setStatus(tr("A search cannot hold a line break or another control character."));
        return;
    }
    // Compared after trimming, so a blank added at the end, or a letter deleted and typed again,
    // does not repeat the search at the next pause. Refused text returned earlier and is never
    // remembered here.
    if (!always && words == lastRequested)
        return;
    lastRequested = words;
    // Must come before setStatus(), which would otherwise only store "Searching…" while an older
    // message stayed on the line.
    infoTimer.stop();
    setStatus(tr("Searching…"));
    emit searchRequested(words);
}

void SearchDialog::rowActivated(QListWidgetItem *item)
{
    emit addRequested(resultList->row(item));
}

// The row comes from the menu, so it is checked against the list as it is now before a receiver
// uses it as an index.
void SearchDialog::rowMenuTriggered(QAction *action, int row)
{
    if (row < 0 || row >= resultList->count())
        return;
    if (action == addAction)
        emit addRequested(row);
    else if (action == playNowAction)
        emit playNowRequested(row);
    else if (action == playNextAction)
        emit playNextRequested(row);
}

void SearchDialog::restoreStatus()
{
    showStatusText(status);
}

void SearchDialog::showStatusText(const QString &text)
{
    statusLine->setText(text);
}
