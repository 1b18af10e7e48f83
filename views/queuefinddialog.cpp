/*
 * Turns typed words into a request for matching songs and shows the rows that come back. Typing
 * restarts a one-shot timer and Enter skips it; both end in requestFind(), which only emits
 * findRequested, so the receiver does the finding and answers through setMatches(). The rows last
 * given are kept beside the list in the same order, and a tapped row finds its queue place by that
 * index.
 */
#include "views/queuefinddialog.h"
#include "views/fingerlist.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/fingersize.h"
#include "views/twolinedelegate.h"

QueueFindDialog::QueueFindDialog(QWidget *parent) : QDialog(parent)
{
    setModal(true);
    setWindowTitle(tr("Find in queue"));
    auto *layout = new QVBoxLayout(this);
    findField = new QLineEdit(this);
    findField->setObjectName(QStringLiteral("korvo_queuefindfield"));
    findField->setPlaceholderText(tr("Title, artist or album"));
    findField->setAccessibleName(tr("Find in queue"));
    findField->setClearButtonEnabled(true);
    findField->setMinimumHeight(fingerHeight);
    layout->addWidget(findField);

    statusLine = new QLabel(this);
    statusLine->setTextFormat(Qt::PlainText);
    statusLine->setWordWrap(true);
    statusLine->hide();
    layout->addWidget(statusLine);

    matchList = new QListWidget(this);
    matchList->setObjectName(QStringLiteral("korvo_queuematches"));
    matchList->setAccessibleName(tr("Songs in the queue"));
    setUpFingerList(matchList, true);
    layout->addWidget(matchList, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->setObjectName(QStringLiteral("korvo_dialogbuttons"));
    // Push buttons in a QDialog are auto-default, so without this Enter in the field would also
    // press Close.
    for (QAbstractButton *button : buttons->buttons()) {
        button->setMinimumHeight(fingerHeight);
        if (auto *push = qobject_cast<QPushButton *>(button))
            push->setAutoDefault(false);
    }
    layout->addWidget(buttons);

    typingTimer.setSingleShot(true);
    typingTimer.setInterval(typingPauseMs);
    // Starting a running timer restarts it: keys at 0, 200 and 300 ms ask once, at 700 ms.
    connect(findField, &QLineEdit::textEdited, this, [this] { typingTimer.start(); });
    connect(findField, &QLineEdit::returnPressed, this, [this] {
        typingTimer.stop();
        requestFind();
    });
    connect(&typingTimer, &QTimer::timeout, this, &QueueFindDialog::requestFind);
    connect(matchList, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        const int row = matchList->row(item);
        if (row < 0 || row >= shown.size())
            return;
        // The place is read before accept(), whose signals may run code that replaces the rows;
        // the receiver of matchChosen then finds the dialog already closed.
        const int pos = shown.at(row).pos;
        accept();
        emit matchChosen(pos);
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void QueueFindDialog::start(const QString &typed)
{
    findField->setText(typed);
    findField->setFocus();
    // setText() does not emit textEdited, so the timer for a text passed in is started by hand.
    if (typed.isEmpty())
        findField->selectAll();
    else
        typingTimer.start();
}

void QueueFindDialog::requestFind()
{
    // Blanks at the ends go and inner runs shrink to one, so "  dark   side " asks for "dark
    // side". Blanks alone ask nothing and leave the old matches standing.
    const QString words = findField->text().simplified();
    if (words.isEmpty())
        return;
    // Set before the signal, so that a receiver answering at once has its count stay on the line.
    setStatus(tr("Searching…"));
    emit findRequested(words);
}

void QueueFindDialog::setMatches(const QList<QueueMatchRow> &rows)
{
    // Must change together with the list, since a tap looks up its row here.
    shown = rows;
    matchList->clear();
    for (const QueueMatchRow &row : rows) {
        // Position 0 reads as "1.". The title goes in last, so a "%1" inside it is not taken for a
        // placeholder.
        auto *item = new QListWidgetItem(tr("%1. %2").arg(row.pos + 1).arg(row.title));
        if (!row.artist.isEmpty()) {
            item->setData(TwoLineDelegate::secondLineRole, row.artist);
            item->setData(Qt::AccessibleDescriptionRole, row.artist);
        }
        matchList->addItem(item);
    }
    if (rows.isEmpty())
        setStatus(tr("No song in the queue holds these words"));
    else if (rows.size() == 1)
        setStatus(tr("1 song in the queue"));
    else
        setStatus(tr("%1 songs in the queue").arg(rows.size()));
}

void QueueFindDialog::setStatus(const QString &text)
{
    statusLine->setText(text);
    statusLine->setVisible(!text.isEmpty());
}

QString QueueFindDialog::statusText() const
{
    return statusLine->text();
}
