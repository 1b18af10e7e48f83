// The collection browser's dialog: one list of names at a time, with a sliding information line.
#ifndef KORVO_VIEWS_COLLECTIONDIALOG_H
#define KORVO_VIEWS_COLLECTIONDIALOG_H

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QTimer>

class EntryMenu;
class QAction;
class QListWidget;
class QListWidgetItem;
class QSlideLabel;

class CollectionDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CollectionDialog(QWidget *parent = nullptr);

    // Replaces the list with the items, in their order, and remembers their level.
    void setList(const QStringList &items, int level);
    // Slides the text in on the information line, which clears itself 3 s after the last one.
    void setInfo(const QString &text);

signals:
    // An entry was activated: its text, and the level of the list plus one.
    void itemSelected(QString str, int role);
    // "Add all" was chosen in a held entry's menu: on an artist, or on an album of the artist
    // whose albums are shown (the artist entry activated last).
    void addArtistRequested(QString artist);
    void addAlbumRequested(QString artist, QString album);

private slots:
    void listItemActivated(QListWidgetItem *item);
    void resetInfo();
    void entryMenuTriggered(QAction *action, int row);

private:
    friend struct CollectionDialogProbe;

    QListWidget *listWidget;
    QSlideLabel *infoLine;
    int level;
    QTimer infoTimer;
    // The menu of a held artist or album, and the artist whose albums a level 1 list holds.
    EntryMenu *entryMenu;
    QAction *addAllAction;
    QString listedArtist;
};

#endif
