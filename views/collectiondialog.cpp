#include "views/collectiondialog.h"

#include <QListWidget>
#include <QMenu>
#include <QVBoxLayout>

#include "platform/qtopiaitemdelegate.h"
#include "views/entrymenu.h"
#include "views/fingerlist.h"
#include "views/qslidelabel.h"

// How long an information text stays before the line slides to blank.
static const int infoMs = 3000;

CollectionDialog::CollectionDialog(QWidget *parent)
    : QDialog(parent, Qt::WindowFlags()), infoTimer(nullptr)
{
    setModal(true);
    setWindowTitle(tr("MPD collection"));
    auto *layout = new QVBoxLayout(this);

    listWidget = new QListWidget(this);
    setUpFingerList(listWidget, false);
    listWidget->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    // The list owns its painter, so it goes with the dialog instead of outliving it.
    listWidget->setItemDelegate(new QtopiaItemDelegate(listWidget));

    infoLine = new QSlideLabel(QString(), this);

    infoTimer.setInterval(infoMs);
    infoTimer.setSingleShot(true);

    layout->addWidget(infoLine, 0);
    layout->addWidget(listWidget, 0);

    connect(listWidget, SIGNAL(itemActivated(QListWidgetItem *)), this,
            SLOT(listItemActivated(QListWidgetItem *)));
    connect(&infoTimer, SIGNAL(timeout()), this, SLOT(resetInfo()));

    // A held artist or album (not the way up, not a title) offers to add all its songs.
    entryMenu = new EntryMenu(listWidget, tr("Collection entry"));
    addAllAction = entryMenu->addAction(tr("Add all"));
    entryMenu->setRowFilter([this](int row) {
        QListWidgetItem *item = listWidget->item(row);
        return item != nullptr &&
               (this->level == 0 || (this->level == 1 && item->text() != QLatin1String("..")));
    });
    connect(entryMenu, SIGNAL(triggered(QAction *, int)), this,
            SLOT(entryMenuTriggered(QAction *, int)));

    level = 0;
}

void CollectionDialog::setList(const QStringList &items, int level)
{
    // An entry's menu still open belongs to the list being replaced.
    entryMenu->menu()->close();
    listWidget->clear();
    this->level = level;
    listWidget->addItems(items);
}

void CollectionDialog::setInfo(const QString &text)
{
    infoLine->queueText(text);
    infoTimer.start();
}

void CollectionDialog::listItemActivated(QListWidgetItem *item)
{
    // The receiver may replace the list while the signal is delivered, which deletes the item,
    // so its text is copied first.
    const QString text = item->text();
    if (level == 0)
        listedArtist = text;
    emit itemSelected(text, level + 1);
}

void CollectionDialog::resetInfo()
{
    infoLine->queueText(QString());
}

void CollectionDialog::entryMenuTriggered(QAction *action, int row)
{
    QListWidgetItem *item = listWidget->item(row);
    if (action != addAllAction || item == nullptr)
        return;
    const QString text = item->text();
    if (level == 0)
        emit addArtistRequested(text);
    else if (level == 1 && text != QLatin1String(".."))
        emit addAlbumRequested(listedArtist, text);
}
