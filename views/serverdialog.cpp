#include "views/serverdialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "platform/fingersize.h"
#include "views/fieldlabel.h"

// A port typed into a field; -1 for none.
static int portOf(const QLineEdit *edit)
{
    bool isNumber = false;
    const int port = edit->text().trimmed().toInt(&isNumber, 10);
    return isNumber ? port : -1;
}

ServerDialog::ServerDialog(QWidget *parent, const QString &title, const ServerFields &fields,
                           Check check)
    : QDialog(parent, Qt::WindowFlags()), check(std::move(check))
{
    setWindowTitle(title);
    setModal(true);
    auto *layout = new QVBoxLayout(this);

    // The reason a refused form was kept open, above the fields and outside their scrolling,
    // so that it is seen however far the form has scrolled.
    problemLine = new QLabel(this);
    problemLine->setObjectName(QStringLiteral("korvo_serverproblem"));
    problemLine->setTextFormat(Qt::PlainText);
    problemLine->setWordWrap(true);
    problemLine->hide();
    layout->addWidget(problemLine);

    // On a small screen the form scrolls, by finger too (the phone's style gives every
    // scroll area that), and the buttons stay below it.
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(scroll);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);

    auto *form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // Each field below its label, as wide as the form: on a phone's narrow screen a field
    // beside its label would have room for a few characters only.
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    column->addLayout(form);
    column->addStretch(1);

    nameEdit = addField(form, tr("Name"), content);
    hostEdit = addField(form, tr("Host"), content);
    portEdit = addField(form, tr("Port"), content);
    portEdit->setValidator(new QIntValidator(0, 99999, portEdit));
    portEdit->setInputMethodHints(Qt::ImhDigitsOnly);
    passwordEdit = addField(form, tr("Password"), content);
    passwordEdit->setEchoMode(QLineEdit::Password);
    coverPortEdit = addField(form, tr("Cover web port"), content);
    coverPortEdit->setValidator(new QIntValidator(0, 99999, coverPortEdit));
    coverPortEdit->setInputMethodHints(Qt::ImhDigitsOnly);
    coverPortEdit->setPlaceholderText(tr("0 is off"));
    streamEdit = addField(form, tr("Stream address"), content);
    streamEdit->setInputMethodHints(Qt::ImhUrlCharactersOnly);
    streamEdit->setPlaceholderText(tr("none"));

    nameEdit->setText(fields.name);
    hostEdit->setText(fields.host);
    portEdit->setText(fields.port > 0 ? QString::number(fields.port) : QString());
    passwordEdit->setText(fields.password);
    coverPortEdit->setText(QString::number(fields.coverWebPort));
    streamEdit->setText(fields.streamAddress);

    scroll->setWidget(content);
    layout->addWidget(scroll, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    okButton = buttons->button(QDialogButtonBox::Ok);
    for (QAbstractButton *button : buttons->buttons())
        button->setMinimumHeight(fingerHeight);
    connect(buttons, &QDialogButtonBox::accepted, this, &ServerDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QLineEdit *ServerDialog::addField(QFormLayout *form, const QString &label, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setMinimumHeight(fingerHeightFor(edit));
    edit->setAccessibleName(label);
    auto *fieldLabel = new FieldLabel(label, parent);
    fieldLabel->setBuddy(edit);
    form->addRow(fieldLabel, edit);
    return edit;
}

ServerFields ServerDialog::fields() const
{
    ServerFields typed;
    typed.name = nameEdit->text().trimmed();
    typed.host = hostEdit->text().trimmed();
    typed.port = portOf(portEdit);
    typed.password = passwordEdit->text();
    typed.coverWebPort = portOf(coverPortEdit);
    typed.streamAddress = streamEdit->text().trimmed();
    return typed;
}

QString ServerDialog::problem() const
{
    return problemLine->isHidden() ? QString() : problemLine->text();
}

void ServerDialog::accept()
{
    const QString refusal = check ? check(fields()) : QString();
    if (refusal.isEmpty()) {
        QDialog::accept();
        return;
    }
    problemLine->setText(refusal);
    problemLine->setAccessibleName(refusal);
    problemLine->show();
}
