/*
 * Builds a modal question with an accept button and Cancel, and turns the user's choice into a yes
 * or no. The static ask() runs the dialog through the platform's execDialog and returns its result
 * as a bool; both buttons end the dialog through the button box's accepted and rejected signals.
 */
#include "views/confirmdialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/fingersize.h"
#include "platform/qtopiaapplication.h"

ConfirmDialog::ConfirmDialog(QWidget *parent, const QString &title, const QString &question,
                             const QString &acceptText)
    : QDialog(parent)
{
    setWindowTitle(title);
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    questionLabel = new QLabel(question, this);
    // Names come from the server: never read as markup.
    questionLabel->setTextFormat(Qt::PlainText);
    questionLabel->setWordWrap(true);
    layout->addWidget(questionLabel);
    layout->addStretch(1);

    auto *buttons = new QDialogButtonBox(this);
    // Empty text takes the standard OK button. Custom text needs AcceptRole, which is what makes
    // the box emit accepted for it.
    acceptButton = acceptText.isEmpty()
                       ? buttons->addButton(QDialogButtonBox::Ok)
                       : buttons->addButton(acceptText, QDialogButtonBox::AcceptRole);
    cancelButton = buttons->addButton(QDialogButtonBox::Cancel);
    for (QPushButton *button : {acceptButton, cancelButton})
        button->setMinimumHeight(fingerHeight);
    // Cancel is the default: Enter never loses anything by accident.
    cancelButton->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

bool ConfirmDialog::ask(QWidget *parent, const QString &title, const QString &question,
                        const QString &acceptText)
{
    // The dialog lives on the stack for this call only, so just the answer outlives it.
    ConfirmDialog dialog(parent, title, question, acceptText);
    return QtopiaApplication::execDialog(&dialog, false);
}
