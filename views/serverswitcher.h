// The main screen's "Server" control: shows the current server's name, and a tap on it opens
// the list of servers.
#ifndef KORVO_VIEWS_SERVERSWITCHER_H
#define KORVO_VIEWS_SERVERSWITCHER_H

#include <QPushButton>
#include <QString>

class ServerSwitcher : public QPushButton
{
    Q_OBJECT
public:
    explicit ServerSwitcher(QWidget *parent = nullptr);

    void setServerName(const QString &name);
    QString serverName() const { return name; }
    // The same whatever the name, so that a long one takes no room from the keys beside it.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showName();

    QString name;
};

#endif
