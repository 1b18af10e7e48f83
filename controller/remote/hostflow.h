// Asking for the server's address: runs the host dialog and stores an accepted address in
// the settings as the target of the next connection.
#ifndef KORVO_CONTROLLER_HOSTFLOW_H
#define KORVO_CONTROLLER_HOSTFLOW_H

#include <QObject>
#include <QString>

class QWidget;

class HostFlow : public QObject
{
    Q_OBJECT
public:
    explicit HostFlow(QWidget *window, QObject *parent = nullptr);

    // Runs the dialog, modal to the window, filled with the address given. An accepted
    // address with a host is written to the settings and told by chosen() before it
    // returns; an empty port keeps the port given.
    void show(const QString &host, int port);

signals:
    void chosen(const QString &host, int port);

private:
    QWidget *window;
};

#endif
