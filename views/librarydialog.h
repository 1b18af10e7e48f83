// The library browser: artists, genres or folders, one level at a time, with Back, a jump to
// a letter, and the songs' actions by a held press, the album page's buttons and the play
// control on an album's row.
#ifndef KORVO_VIEWS_LIBRARYDIALOG_H
#define KORVO_VIEWS_LIBRARYDIALOG_H

#include <QDialog>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>

class EndControlTap;
class EntryMenu;
class QAction;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class StatusLine;

// One row as the browser shows it.
struct LibraryRow {
    QString text;
    QString second;
    // At the row's end: a song's length.
    QString end;
    // The letter a jump finds the row under; empty for rows that no jump finds.
    QString letter;
    // An album's row: room for its cover and a play control at its end.
    bool album = false;
};

class LibraryDialog : public QDialog
{
    Q_OBJECT
public:
    enum Tab { ArtistsTab, GenresTab, FoldersTab };
    // The actions on a row, or on the album page.
    enum Action { PlayNow, PlayNext, Add, AddToPlaylist };
    explicit LibraryDialog(QWidget *parent = nullptr);

    // Shows a level: its title, its rows, whether Back leads anywhere, whether it is an
    // album's page (with its buttons), and where its list was scrolled to.
    void setPage(Tab tab, const QString &title, const QList<LibraryRow> &rows, bool canGoBack,
                 bool albumPage, int scroll = 0);
    void setCover(int row, const QImage &cover);
    // The list's scroll position, for the level to come back to.
    int scrollValue() const;
    // The status line's lasting text ("Reading…"), until the next page.
    void setStatus(const QString &text);
    // A message on the status line for a few seconds.
    void showInfo(const QString &text);
    QString statusText() const;
    void setPlaylistAddShown(bool shown);
    // Scrolls the list to the first row under the letter.
    void jumpTo(const QString &letter);
    // The letters the rows are found under, in the rows' order.
    QStringList letters() const;

    QPushButton *artistsButton;
    QPushButton *genresButton;
    QPushButton *foldersButton;
    QLabel *titleLine;
    StatusLine *statusLine;
    QListWidget *rowList;
    QWidget *pageButtons;
    QPushButton *playNowButton;
    QPushButton *playNextButton;
    QPushButton *addButton;
    QPushButton *playlistButton;
    QPushButton *backButton;
    QPushButton *lettersButton;
    QPushButton *closeButton;
    EntryMenu *rowMenu;

signals:
    void tabChosen(int tab);
    void rowOpened(int row);
    void rowActionChosen(int row, int action);
    void pageActionChosen(int action);
    void backRequested();

private slots:
    void rowActivated(QListWidgetItem *item);
    void rowMenuTriggered(QAction *action, int row);
    void chooseLetter();

private:
    QList<LibraryRow> shown;
    // A tap on an album's play control plays it.
    EndControlTap *endTap;
    QAction *playNowAction;
    QAction *playNextAction;
    QAction *addAction;
    QAction *playlistAction;
};

#endif
