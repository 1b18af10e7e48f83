// One stored playlist's songs with their lengths and the total time, and what to do with it:
// add it to the queue, replace the queue with it, rename it.
#ifndef KORVO_VIEWS_PLAYLISTSONGSDIALOG_H
#define KORVO_VIEWS_PLAYLISTSONGSDIALOG_H

#include <QDialog>
#include <QList>
#include <QString>

class QLabel;
class QListWidget;
class QPushButton;

// One song as the list shows it; `seconds` is -1 when its length is not known.
struct PlaylistSongRow {
    QString title;
    QString artist;
    long long seconds = -1;
};

class PlaylistSongsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PlaylistSongsDialog(QWidget *parent = nullptr);

    // Empties the page for the playlist, whose songs are being read.
    void begin(const QString &name);
    void setSongs(const QList<PlaylistSongRow> &rows);
    // The playlist shown has a new name.
    void rename(const QString &newName);
    void setStatus(const QString &text);
    QString statusText() const;
    QString playlist() const { return name; }

    QLabel *statusLine;
    QListWidget *songList;
    QPushButton *addButton;
    QPushButton *replaceButton;
    QPushButton *renameButton;
    QPushButton *closeButton;

signals:
    void addRequested(QString name);
    // Confirmed first: the queue's songs are taken out.
    void replaceRequested(QString name);
    // A new name not in use by another playlist of the list.
    void renameRequested(QString from, QString to);

private:
    QString name;
};

#endif
