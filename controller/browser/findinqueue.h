// Find in queue as the window offers it: the menu's entry, or typing while the playlist has
// the focus, opens the dialog; a chosen match is scrolled to and selected in the playlist,
// and nothing is added or played.
#ifndef KORVO_CONTROLLER_FINDINQUEUE_H
#define KORVO_CONTROLLER_FINDINQUEUE_H

#include <QObject>
#include <QString>

class QListWidget;
class QueueFind;
class QueueFindDialog;
class QWidget;
class Requester;

class FindInQueue : public QObject
{
    Q_OBJECT
public:
    // Searches through `reads` (the side connection); `playlist` is the window's queue view,
    // whose typing opens the dialog over `window`.
    FindInQueue(Requester *reads, QListWidget *playlist, QWidget *window);

    void connectionChanged();
    QueueFind *flow() const { return finder; }
    QueueFindDialog *dialog() const { return view; }

public slots:
    // Opens the dialog with the text already typed, if any.
    void show(const QString &typed = QString());
    // Scrolls the playlist to the entry at the place and selects it.
    void select(int pos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Requester *reads;
    QListWidget *playlist;
    QWidget *window;
    QueueFind *finder;
    QueueFindDialog *view = nullptr;
};

#endif
