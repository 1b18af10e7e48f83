// Searching the server's library, and queueing what it found: one song, to play now or
// next, or every song found.
#ifndef KORVO_CONTROLLER_SEARCHFLOW_H
#define KORVO_CONTROLLER_SEARCHFLOW_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include "controller/session/answerepoch.h"
#include "controller/session/knowncommand.h"

class Requester;
class SearchDialog;
struct RequestResult;

// One song of the results.
struct FoundSong {
    QByteArray file;
    QString title;
    QString artist;
    QString album;
};

class SearchFlow : public QObject
{
    Q_OBJECT
public:
    // Songs kept with their tags for the list; beyond them only the count and the paths.
    static constexpr int shownLimit = 500;

    // Changes go through `actions` (the main connection). Searches go through `reads` (the
    // side connection) while it is ready, else through `actions`.
    explicit SearchFlow(Requester *actions, Requester *reads = nullptr, QObject *parent = nullptr);

    // The queue position of the current song, -1 when there is none: "Play next" puts a
    // song after it.
    void setCurrentPosition(int pos);
    // A new connection: what the last one refused is tried again, old answers are dropped.
    void connectionChanged();
    // False once the server said it does not know the search command.
    bool isAvailable() const { return searchKnown.isOn(); }

    // The results of the last search that was answered: the first songs, and how many the
    // server found in all.
    const QList<FoundSong> &results() const { return shown; }
    int resultCount() const { return total; }
    bool isSearching() const { return searching; }

    // Wires the dialog's requests to this flow and its answers back to the dialog.
    void bind(SearchDialog *dialog);

public slots:
    // Searches for the text without blanks at its ends; an empty text sends nothing.
    void search(const QString &text);
    // Each takes a row of results(); others are ignored.
    void add(int row);
    void playNow(int row);
    void playNext(int row);
    void addAll();

signals:
    void resultsChanged();
    // The server refused the search: its words, also given as a notice.
    void searchFailed(QString text);
    // The song with this title was added; it was added and plays now; every song found was
    // added.
    void songAdded(QString title);
    void songPlaying(QString title);
    void allAdded();
    // Why something did not happen, for the user.
    void notice(QString text);
    void availabilityChanged(bool available);

private:
    Requester *readRequester() const;
    void startSearch(const QString &words);
    void searchDone(const QString &words, const RequestResult &result);
    QString titleOf(int row) const;
    // Adds the song with addid at the position (-1: at the end), then moves it to `moveTo`
    // when that is 0 or more, and plays it with `playIt`.
    void addWithId(const QByteArray &file, const QString &title, int pos, int moveTo, bool playIt);
    void refused(const QString &what, const RequestResult &result);

    Requester *actions;
    Requester *reads;
    // Drops the answers meant for an earlier connection.
    AnswerEpoch answers;
    KnownCommand searchKnown;
    // The server took no position with addid: "Play next" adds, then moves.
    bool addIdTakesNoPosition = false;
    bool searching = false;
    // The words typed while a search was answered, searched for once it ends.
    QString waitingWords;

    QList<FoundSong> shown;
    // The paths of every song found, in the server's order.
    QList<QByteArray> files;
    int total = 0;

    int currentPos = -1;
    // Songs put after the current one since it became current: the next goes after them.
    int queuedNext = 0;
};

#endif
