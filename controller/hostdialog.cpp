// The server address dialog of MainWidget: asks for host and port and stores them.
#include "controller/mainwidget.h"

#include <QDialog>
#include <QFormLayout>
#include <QLineEdit>

#include "controller/connectionsettings.h"
#include "platform/qsoftmenubar.h"
#include "platform/qtopiaapplication.h"

// The smallest height, in pixels, of something to be tapped with a finger.
static const int fingerTargetHeight = 40;

void MainWidget::showHostInputDialog()
{
    QDialog dialog(this, Qt::WindowFlags());
    dialog.setWindowTitle(tr("MPD host"));
    QSoftMenuBar::setLabel(&dialog, Qt::Key_Back, QSoftMenuBar::Ok, QSoftMenuBar::AnyFocus);

    QLineEdit *hostEdit = new QLineEdit(&dialog);
    QLineEdit *portEdit = new QLineEdit(&dialog);
    // Up to five digits; nothing but digits can be typed.
    portEdit->setInputMask(QStringLiteral("00009"));

    // A finger must be able to hit both fields on a small touch screen: they are as tall as
    // the dialog's buttons, or two lines of text with a large font, and take the form's width.
    const int fingerHeight = qMax(fingerTargetHeight, 2 * hostEdit->fontMetrics().height());
    hostEdit->setMinimumHeight(fingerHeight);
    portEdit->setMinimumHeight(fingerHeight);

    QFormLayout *layout = new QFormLayout(&dialog);
    layout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    layout->addRow(tr("Host"), hostEdit);
    layout->addRow(tr("Port"), portEdit);

    hostEdit->setText(configuredHost);
    portEdit->setText(QString::number(configuredPort));

    if (!QtopiaApplication::execDialog(&dialog, false))
        return;

    const QString hostText = hostEdit->text().trimmed();
    const QString portText = portEdit->text().trimmed();
    // Without a host there is no address to store; the port alone is not taken either.
    if (hostText.isEmpty())
        return;
    configuredHost = hostText;
    if (!portText.isEmpty())
        configuredPort = portText.toInt(nullptr, 10);

    writeServerAddress({configuredHost, configuredPort});

    setServer(configuredHost, configuredPort);
}
