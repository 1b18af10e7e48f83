/*
 * Asks for a name and enables OK only while the name can be taken. Each edit runs nameEdited,
 * which checks the trimmed text with refusal, shows the reason under the field and sets the
 * button. ask runs the dialog and checks the name once more before returning it.
 */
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
    refusalLine = new QLabel(this);
    refusalLine->setTextFormat(Qt::PlainText);
    refusalLine->setWordWrap(true);
    refusalLine->hide();
    layout->addWidget(refusalLine);
    layout->addStretch(1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    okButton = buttons->button(QDialogButtonBox::Ok);
    for (QAbstractButton *button : buttons->buttons())
        button->setMinimumHeight(fingerHeight);
    // The field starts empty and textChanged comes only with an edit, so the button has to start
    // disabled here.
    okButton->setEnabled(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(nameEdit, SIGNAL(textChanged(QString)), this, SLOT(nameEdited()));
    layout->addWidget(buttons);
}

QString NameDialog::name() const
{
    // Blanks at the ends go before any check, so a line break there is dropped and only one inside
    // the name is refused.
    return nameEdit->text().trimmed();
}

bool NameDialog::holdsControlCharacter(const QString &text)
{
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}

QString NameDialog::refusal(const QString &name)
{
    if (holdsControlCharacter(name))
        return tr("A name cannot hold a line break or another control character.");
    // A size of 200 still passes and 201 is refused; size() counts UTF-16 units, so an emoji can
    // count as two.
    if (name.size() > longestName)
        return tr("A name can have at most %1 characters.").arg(longestName);
    return QString();
}

void NameDialog::nameEdited()
{
    const QString why = refusal(name());
    refusalLine->setText(why);
    refusalLine->setVisible(!why.isEmpty());
    // An empty name has no refusal, so it is tested apart: OK is disabled but no reason is shown.
    okButton->setEnabled(!name().isEmpty() && why.isEmpty());
}

QString NameDialog::ask(QWidget *parent, const QString &title, const QString &prompt)
{
    NameDialog dialog(parent, title, prompt);
    // An empty name passes refusal too, and so comes back as the same empty text as a cancel.
    if (!QtopiaApplication::execDialog(&dialog, false) || !refusal(dialog.name()).isEmpty())
        return QString();
    return dialog.name();
}
