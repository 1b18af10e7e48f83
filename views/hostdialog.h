// The form that asks for the server's host and port, with fields a finger can hit.
#ifndef KORVO_VIEWS_HOSTDIALOG_H
#define KORVO_VIEWS_HOSTDIALOG_H

#include <QDialog>

class QLineEdit;

class HostDialog : public QDialog
{
    Q_OBJECT
public:
    // Filled with the address given; the port in decimal.
    HostDialog(QWidget *parent, const QString &host, int port);

    // The fields' texts without blanks at their ends.
    QString hostText() const;
    QString portText() const;

    QLineEdit *hostEdit;
    QLineEdit *portEdit;
};

#endif
