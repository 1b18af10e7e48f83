/*
 * Lays the given letters out as a grid of buttons. A tapped one sends its letter in letterChosen
 * and then accepts the dialog, which deletes itself as it closes.
 */
#include "views/letterpicker.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/fingersize.h"

LetterPicker::LetterPicker(const QStringList &letters, QWidget *parent) : QDialog(parent)
{
    setModal(true);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Jump to a letter"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    grid->setSpacing(2);
    // Five to a row fit a phone's narrowest screen, each a finger wide.
    const int columns = 5;
    for (int at = 0; at < letters.size(); at++) {
        auto *button = new QPushButton(letters.at(at), this);
        button->setMinimumSize(fingerHeight, fingerHeight);
        button->setAutoDefault(false);
        const QString letter = letters.at(at);
        // The letter is captured by value: the lambda runs long after this loop's variables are
        // gone.
        connect(button, &QPushButton::clicked, this, [this, letter] {
            emit letterChosen(letter);
            accept();
        });
        // Row and column follow from the running index: the eighth letter, at 7, goes to row 1,
        // column 2.
        grid->addWidget(button, at / columns, at % columns);
    }
    layout->addLayout(grid);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    for (QAbstractButton *button : buttons->buttons())
        button->setMinimumHeight(fingerHeight);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}
