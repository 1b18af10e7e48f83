/*
 * Runs a modal prompt that ends in one playlist name. Activating a row or naming a new playlist
 * stores the name in `choice` and accepts; cancelling leaves `choice` empty. The static ask()
 * builds the dialog, runs it and reads the name back.
 */
#include "views/playlistchoicedialog.h"
#include "views/fingerlist.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/fingersize.h"
#include "platform/qtopiaapplication.h"
#include "views/namedialog.h"
#include "views/twolinedelegate.h"

PlaylistChoiceDialog::PlaylistChoiceDialog(const QStringList &names, QWidget *parent)
    : QDialog(parent)
{
    setModal(true);
    setWindowTitle(tr("Add to playlist"));
    auto *layout = new QVBoxLayout(this);
    nameList = new QListWidget(this);
    nameList->setObjectName(QStringLiteral("korvo_playlistchoice"));
    nameList->setAccessibleName(tr("Stored playlists"));
    setUpFingerList(nameList, true);
    nameList->addItems(names);
    layout->addWidget(nameList, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    // A button with the action role makes the box emit neither accepted nor rejected, so the
    // dialog stays open until the handler below has a name.
    newButton = buttons->addButton(tr("New playlist…"), QDialogButtonBox::ActionRole);
    for (QAbstractButton *button : buttons->buttons()) {
        button->setMinimumHeight(fingerHeight);
        // Enter in the list activates the row; an auto-default button could be pressed by the same
        // key.
        if (auto *push = qobject_cast<QPushButton *>(button))
            push->setAutoDefault(false);
    }
    layout->addWidget(buttons);

    connect(nameList, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        choice = item->text();
        accept();
    });
    connect(newButton, &QPushButton::clicked, this, [this] {
        const QString name = NameDialog::ask(this, tr("New playlist"), tr("Name of the playlist:"));
        // An empty name leaves the dialog open, with the stored playlists still there to choose
        // from.
        if (name.isEmpty())
            return;
        choice = name;
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString PlaylistChoiceDialog::ask(QWidget *parent, const QStringList &names)
{
    PlaylistChoiceDialog dialog(names, parent);
    if (!QtopiaApplication::execDialog(&dialog, false))
        return QString();
    return dialog.chosen();
}
