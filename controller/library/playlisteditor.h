// Editing the playlist from an entry's menu: play, remove, move to the top, and clear after
// asking. These are the window's own commands: a refusal keeps the connection.
#ifndef KORVO_CONTROLLER_PLAYLISTEDITOR_H
#define KORVO_CONTROLLER_PLAYLISTEDITOR_H

#include <QObject>

class CommandFlow;
class QListWidget;
class QWidget;
class Session;

class PlaylistEditor : public QObject
{
    Q_OBJECT
public:
    // `view` is the playlist view whose rows the entries are; the confirmation is modal to
    // `window`.
    PlaylistEditor(Session *session, CommandFlow *commands, QListWidget *view, QWidget *window,
                   QObject *parent = nullptr);

public slots:
    void play(int row);
    void remove(int row);
    void moveToTop(int row);
    // Clearing cannot be undone, so it is asked first.
    void confirmClear();

private:
    Session *session;
    CommandFlow *commands;
    QListWidget *view;
    QWidget *window;
};

#endif
