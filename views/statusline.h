// A dialog's status line: a lasting text ("Reading…", "12 songs found"), over which a message
// shows for a few seconds; empty, it gives its height to the rest of the dialog.
#ifndef KORVO_VIEWS_STATUSLINE_H
#define KORVO_VIEWS_STATUSLINE_H

#include <QLabel>
#include <QTimer>

class StatusLine : public QLabel
{
    Q_OBJECT
public:
    static constexpr int infoMs = 3000;

    explicit StatusLine(QWidget *parent = nullptr);

    // The lasting text; it shows at once unless a message is showing.
    void setStatus(const QString &text);
    // A message for a few seconds, then the lasting text again.
    void showInfo(const QString &text);
    // Forgets the lasting text and any message.
    void clearAll();

private:
    void showText(const QString &text);

    QTimer infoTimer;
    QString status;
};

#endif
