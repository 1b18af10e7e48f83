// The search dialog: a text field, the songs the server found, and what to do with them.
#ifndef KORVO_VIEWS_SEARCHDIALOG_H
#define KORVO_VIEWS_SEARCHDIALOG_H

#include <QDialog>
#include <QList>
#include <QString>
#include <QTimer>

class EntryMenu;
class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// One song of the results, as the list shows it.
struct SearchResultRow {
    QString title;
    QString artist;
    QString album;
};

class SearchDialog : public QDialog
{
    Q_OBJECT
public:
    // A pause this long in typing asks for the search, as Enter does at once.
    static constexpr int typingPauseMs = 400;
    // How long a message stays on the status line before the count comes back.
    static constexpr int infoMs = 3000;

    explicit SearchDialog(QWidget *parent = nullptr);

    // Shows the rows, which are the first of `total` songs found.
    void setResults(const QList<SearchResultRow> &rows, int total);
    // The status line's lasting text, until the next search or results.
    void setStatus(const QString &text);
    // A message on the status line for a few seconds.
    void showInfo(const QString &text);
    // Tells that the song with this title was added, or that every song found was.
    void showAdded(const QString &title);
    void showPlaying(const QString &title);
    void showAllAdded();

    QString statusText() const;

    QLineEdit *searchField;
    QLabel *statusLine;
    QListWidget *resultList;
    QPushButton *addAllButton;
    QPushButton *closeButton;
    EntryMenu *rowMenu;

signals:
    // The field's text without blanks at its ends; never empty.
    void searchRequested(QString words);
    void addRequested(int row);
    void playNowRequested(int row);
    void playNextRequested(int row);
    void addAllRequested();

private slots:
    void textEdited();
    void returnPressed();
    void typingPaused();
    void rowActivated(QListWidgetItem *item);
    void rowMenuTriggered(QAction *action, int row);
    void restoreStatus();

private:
    void showStatusText(const QString &text);
    friend struct SearchDialogProbe;

    // Asks for the field's search; a pause asks only when the words changed since.
    void requestSearch(bool always);

    QTimer typingTimer;
    QTimer infoTimer;
    QString status;
    QString lastRequested;
    QAction *addAction;
    QAction *playNowAction;
    QAction *playNextAction;
};

#endif
