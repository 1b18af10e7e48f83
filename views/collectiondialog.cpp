#include "views/collectiondialog.h"

#include <QListWidget>
#include <QVBoxLayout>

#include "platform/qtopiaapplication.h"
#include "platform/qtopiaitemdelegate.h"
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
    QtopiaApplication::setStylusOperation(listWidget, QtopiaApplication::RightOnHold);
    listWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listWidget->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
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

    level = 0;
}

void CollectionDialog::setList(const QStringList &items, int level)
{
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
    emit itemSelected(text, level + 1);
}

void CollectionDialog::resetInfo()
{
    infoLine->queueText(QString());
}
