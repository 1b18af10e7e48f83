// The now-playing panel painted from the server state: the label, the progress bar and its
// text, the play and stop buttons, and the current-entry mark in the playlist.
#ifndef KORVO_CONTROLLER_STATUSDISPLAY_H
#define KORVO_CONTROLLER_STATUSDISPLAY_H

#include <QIcon>
#include <QObject>

class GeneralUI;
class ProgressSeeker;
class ServerState;
struct MpdSong;

class StatusDisplay : public QObject
{
    Q_OBJECT
public:
    // Paints `panel` and `seeker` at each of `state`'s statuses; all three outlive it.
    StatusDisplay(ServerState *state, GeneralUI *panel, ProgressSeeker *seeker,
                  QObject *parent = nullptr);

    // The row whose entry carries the current-entry icon, -1 for none. It stays when the
    // connection ends, as the view is emptied then anyway.
    int markedRow() const { return marked; }
    // The two playlist icons every entry shows, loaded once and shared by all entries.
    const QIcon &currentIcon() const { return currentEntryIcon; }
    const QIcon &otherIcon() const { return otherEntryIcon; }
    // The icon of the entry at `row`.
    const QIcon &iconFor(int row) const
    {
        return row == marked ? currentEntryIcon : otherEntryIcon;
    }

    // While the finger moves along the bar, the time shown is the one it would seek to.
    void showSeekTarget(double fraction);
    // The bar and its time at this elapsed time of the song, as a clock between ticks moves
    // them; the state keeps the status's own.
    void showElapsed(int elapsed);
    // The connection ended: the bar names no state and cannot be sought.
    void clear();

private slots:
    void paint();

private:
    void moveCurrentMark(int row);
    void showSong(const MpdSong *song);
    void showProgress();
    void showProgressText(int elapsed);
    void showPlayState();

    ServerState *state;
    GeneralUI *panel;
    ProgressSeeker *seeker;
    int marked = -1;
    QIcon currentEntryIcon;
    QIcon otherEntryIcon;
};

#endif
