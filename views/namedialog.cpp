#include "views/namedialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/fingersize.h"
#include "platform/qtopiaapplication.h"

NameDialog::NameDialog(QWidget *parent, const QString &title, const QString &prompt)
    : QDialog(parent)
{
    setWindowTitle(title);
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(prompt, this);
    label->setWordWrap(true);
    layout->addWidget(label);
    nameEdit = new QLineEdit(this);
    nameEdit->setMinimumHeight(fingerHeight);
    nameEdit->setAccessibleName(prompt);
    label->setBuddy(nameEdit);
    layout->addWidget(nameEdit);
    layout->addStretch(1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    okButton = buttons->button(QDialogButtonBox::Ok);
    for (QAbstractButton *button : buttons->buttons())
        button->setMinimumHeight(fingerHeight);
    okButton->setEnabled(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(nameEdit, SIGNAL(textChanged(QString)), this, SLOT(nameEdited()));
    layout->addWidget(buttons);
}

QString NameDialog::name() const
{
    return nameEdit->text().trimmed();
}

void NameDialog::nameEdited()
{
    okButton->setEnabled(!name().isEmpty());
}

QString NameDialog::ask(QWidget *parent, const QString &title, const QString &prompt)
{
    NameDialog dialog(parent, title, prompt);
    if (!QtopiaApplication::execDialog(&dialog, false))
        return QString();
    return dialog.name();
}
