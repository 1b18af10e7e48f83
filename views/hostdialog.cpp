#include "views/hostdialog.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QLineEdit>

#include "platform/fingersize.h"
#include "platform/qsoftmenubar.h"

// The texts keep the main window's translation context, where they have always been.
HostDialog::HostDialog(QWidget *parent, const QString &host, int port)
    : QDialog(parent, Qt::WindowFlags())
{
    setWindowTitle(QCoreApplication::translate("MainWidget", "MPD host"));
    QSoftMenuBar::setLabel(this, Qt::Key_Back, QSoftMenuBar::Ok, QSoftMenuBar::AnyFocus);

    hostEdit = new QLineEdit(this);
    portEdit = new QLineEdit(this);
    // Up to five digits; nothing but digits can be typed.
    portEdit->setInputMask(QStringLiteral("00009"));

    // A finger must be able to hit both fields on a small touch screen: they are as tall as
    // the dialog's buttons, or two lines of text with a large font, and take the form's width.
    const int height = fingerHeightFor(hostEdit);
    hostEdit->setMinimumHeight(height);
    portEdit->setMinimumHeight(height);

    QFormLayout *layout = new QFormLayout(this);
    layout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    layout->addRow(QCoreApplication::translate("MainWidget", "Host"), hostEdit);
    layout->addRow(QCoreApplication::translate("MainWidget", "Port"), portEdit);

    hostEdit->setText(host);
    portEdit->setText(QString::number(port));
}

QString HostDialog::hostText() const
{
    return hostEdit->text().trimmed();
}

QString HostDialog::portText() const
{
    return portEdit->text().trimmed();
}
