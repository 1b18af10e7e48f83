#include "controller/remote/hostflow.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFormLayout>
#include <QLineEdit>

#include "controller/session/connectionsettings.h"
#include "platform/qsoftmenubar.h"
#include "platform/qtopiaapplication.h"

// The smallest height, in pixels, of something to be tapped with a finger.
static const int fingerTargetHeight = 40;

HostFlow::HostFlow(QWidget *window, QObject *parent) : QObject(parent), window(window) {}

// The texts keep the window's translation context.
void HostFlow::show(const QString &host, int port)
{
    QDialog dialog(window, Qt::WindowFlags());
    dialog.setWindowTitle(QCoreApplication::translate("MainWidget", "MPD host"));
    QSoftMenuBar::setLabel(&dialog, Qt::Key_Back, QSoftMenuBar::Ok, QSoftMenuBar::AnyFocus);

    QLineEdit *hostEdit = new QLineEdit(&dialog);
    hostEdit->setMaxLength(longestHostName);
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
    layout->addRow(QCoreApplication::translate("MainWidget", "Host"), hostEdit);
    layout->addRow(QCoreApplication::translate("MainWidget", "Port"), portEdit);

    hostEdit->setText(host);
    portEdit->setText(QString::number(port));

    if (!QtopiaApplication::execDialog(&dialog, false))
        return;

    const QString hostText = hostEdit->text().trimmed();
    const QString portText = portEdit->text().trimmed();
    // Without a host there is no address to store; the port alone is not taken either. A
    // pasted control character makes no host name either.
    if (!isValidHostName(hostText))
        return;
    const ServerAddress chosenAddress = {hostText,
                                         portText.isEmpty() ? port : portText.toInt(nullptr, 10)};
    writeServerAddress(chosenAddress);
    emit chosen(chosenAddress.host, chosenAddress.port);
}
