/*
 * Lists the saved servers, then those found on the network, then a row for adding one, and turns
 * taps and hold-menu choices into signals. Each item carries its kind and its index within its own
 * group, so a tap needs no arithmetic on list rows. Saved servers come first, so for them list row
 * and index are the same number; the menu filter, currentRow and holdMenuTriggered() rely on this.
 * The dialog changes no server itself: the receiver does, and calls setRows() to show the outcome.
 */
#include "views/serverlistdialog.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/fingersize.h"
#include "platform/qtopiaapplication.h"
#include "views/entrymenu.h"
#include "views/twolinedelegate.h"

ServerListDialog::ServerListDialog(QWidget *parent) : QDialog(parent, Qt::WindowFlags())
{
    setModal(true);
    setWindowTitle(tr("Servers"));
    auto *layout = new QVBoxLayout(this);

    list = new QListWidget(this);
    list->setObjectName(QStringLiteral("korvo_servers"));
    list->setAccessibleName(tr("Servers"));
    QtopiaApplication::setStylusOperation(list, QtopiaApplication::RightOnHold);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setResizeMode(QListView::Adjust);
    // The view does not take ownership of a delegate, so the list is made its parent and deletes
    // it.
    list->setItemDelegate(new TwoLineDelegate(list));
    layout->addWidget(list, 1);

    holdMenu = new EntryMenu(list, tr("Server"));
    editAction = holdMenu->addAction(tr("Edit…"));
    removeAction = holdMenu->addAction(tr("Remove"));
    // Reads savedCount at each call, so it stays right after setRows(). With 3 saved servers it
    // accepts rows 0 to 2 and refuses the heading at row 3 and all below.
    holdMenu->setRowFilter([this](int row) { return row >= 0 && row < savedCount; });
    // The current server cannot be removed: the window is connected to it, or about to be.
    connect(holdMenu->menu(), &QMenu::aboutToShow, this,
            [this] { removeAction->setEnabled(holdMenu->row() != currentRow); });

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    for (QAbstractButton *button : buttons->buttons()) {
        button->setMinimumHeight(fingerHeight);
        // Enter in the list chooses its row; it must press no button.
        if (auto *push = qobject_cast<QPushButton *>(button)) {
            push->setAutoDefault(false);
            push->setDefault(false);
        }
    }
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(list, SIGNAL(itemActivated(QListWidgetItem *)), this,
            SLOT(rowActivated(QListWidgetItem *)));
    connect(holdMenu, SIGNAL(triggered(QAction *, int)), this,
            SLOT(holdMenuTriggered(QAction *, int)));
}

// The list owns the item, so the returned pointer is good only until the next clear(). Kinds that
// have no group pass -1 as index.
QListWidgetItem *ServerListDialog::addRow(const QString &text, Kind kind, int index)
{
    auto *item = new QListWidgetItem(text);
    item->setData(kindRole, kind);
    item->setData(indexRole, index);
    // Enabled but not selectable: the row is not greyed out, yet cannot be picked as a choice.
    if (kind == Heading || kind == Note)
        item->setFlags(Qt::ItemIsEnabled);
    list->addItem(item);
    return item;
}

void ServerListDialog::setRows(const QList<ServerRow> &saved, const QList<ServerRow> &found)
{
    // A menu still open belongs to a row of the list being replaced.
    holdMenu->menu()->close();
    list->clear();
    savedCount = saved.size();
    // Stays -1 when no saved server is current; no row equals it, so Remove is then open to each
    // saved server.
    currentRow = -1;
    for (int i = 0; i < saved.size(); ++i) {
        const ServerRow &row = saved.at(i);
        QListWidgetItem *item = addRow(row.name, Saved, i);
        // The current one is marked in words, which a screen reader reads too, and in bold.
        const QString second =
            row.current ? tr("%1, current server").arg(row.address) : row.address;
        item->setData(TwoLineDelegate::secondLineRole, second);
        item->setData(Qt::AccessibleDescriptionRole, second);
        if (row.current) {
            QFont bold = list->font();
            bold.setBold(true);
            item->setFont(bold);
            currentRow = i;
        }
    }
    QFont italic = list->font();
    italic.setItalic(true);
    // With 2 saved servers and 3 found, the heading is row 2, the found ones rows 3 to 5 and "Add
    // server…" row 6; the first found server still carries index 0.
    addRow(tr("On the network"), Heading, -1)->setFont(italic);
    if (found.isEmpty())
        addRow(tr("No servers found on the network"), Note, -1);
    for (int i = 0; i < found.size(); ++i) {
        QListWidgetItem *item = addRow(found.at(i).name, Found, i);
        item->setData(TwoLineDelegate::secondLineRole, found.at(i).address);
        item->setData(Qt::AccessibleDescriptionRole, found.at(i).address);
    }
    addRow(tr("Add server…"), Add, -1);
    // Done last, when all rows exist; it also scrolls the current server into view.
    if (currentRow >= 0)
        list->setCurrentRow(currentRow);
}

// Only emits; whether the dialog then closes is up to the receiver.
void ServerListDialog::rowActivated(QListWidgetItem *item)
{
    const int index = item->data(indexRole).toInt();
    switch (item->data(kindRole).toInt()) {
    case Saved:
        emit savedChosen(index);
        break;
    case Found:
        emit foundChosen(index);
        break;
    case Add:
        emit addRequested();
        break;
    // Headings and notes are enabled, so they can be activated too, and do nothing.
    default:
        break;
    }
}

void ServerListDialog::holdMenuTriggered(QAction *action, int row)
{
    if (row < 0 || row >= savedCount)
        return;
    // The row serves directly as the saved index. The current server is refused here as well, so
    // keeping it does not rest on the menu entry being disabled alone.
    if (action == editAction)
        emit editRequested(row);
    else if (action == removeAction && row != currentRow)
        emit removeRequested(row);
}
