// The stored playlists dialog: the server's playlists, to load, replace the queue with,
// delete, and the queue to save under a name.
#ifndef KORVO_VIEWS_PLAYLISTSDIALOG_H
#define KORVO_VIEWS_PLAYLISTSDIALOG_H

#include <QDialog>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTimer>

class EndControlTap;
class EntryMenu;
class QAction;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// One stored playlist as the list shows it; `songs` is -1 when the count is not known.
struct PlaylistRow {
    QString name;
    int songs = -1;
};

class PlaylistsDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int infoMs = 3000;

    explicit PlaylistsDialog(QWidget *parent = nullptr);

    // Shows the playlists in the given order.
    void setPlaylists(const QList<PlaylistRow> &rows);
    // The status line's lasting text ("Reading…"), until the next list.
    void setStatus(const QString &text);
    // A message on the status line for a few seconds.
    void showInfo(const QString &text);
    QString statusText() const;
    QStringList names() const;

    QLabel *statusLine;
    QListWidget *playlistList;
    QPushButton *saveButton;
    QPushButton *closeButton;
    // Offered by a tap on a playlist, and by a held press.
    EntryMenu *tapMenu;
    EntryMenu *holdMenu;

signals:
    // Asked for and, where the queue or a playlist would be lost, confirmed.
    void loadRequested(QString name);
    void replaceRequested(QString name);
    void deleteRequested(QString name);
    // `replace` when a playlist of that name exists and the user chose to replace it.
    void saveRequested(QString name, bool replace);
    // A tap on the arrow at a playlist's end: its songs.
    void songsRequested(QString name);

public slots:
    // Asks for a name and, for one in use, whether to replace that playlist.
    void askToSave();

private slots:
    void rowActivated(QListWidgetItem *item);
    void tapMenuTriggered(QAction *action, int row);
    void holdMenuTriggered(QAction *action, int row);
    void restoreStatus();

private:
    void showStatusText(const QString &text);
    QString nameAt(int row) const;

    QList<PlaylistRow> shown;
    // A tap on a row's arrow opens its songs.
    EndControlTap *endTap;
    QTimer infoTimer;
    QString status;
    QAction *addAction;
    QAction *replaceAction;
    QAction *deleteAction;
};

#endif
