// Find in queue: a field for words and the queue's songs that hold them, with their places;
// a tap on one closes the dialog and names its place.
#ifndef KORVO_VIEWS_QUEUEFINDDIALOG_H
#define KORVO_VIEWS_QUEUEFINDDIALOG_H

#include <QDialog>
#include <QList>
#include <QString>
#include <QTimer>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

// One match as the list shows it: its place in the queue counts from 0.
struct QueueMatchRow {
    int pos;
    QString title;
    QString artist;
};

class QueueFindDialog : public QDialog
{
    Q_OBJECT
public:
    // A pause this long in typing asks, as Enter does at once.
    static constexpr int typingPauseMs = 400;

    explicit QueueFindDialog(QWidget *parent = nullptr);

    // Opens the dialog with the text typed so far in the field.
    void start(const QString &typed);
    void setMatches(const QList<QueueMatchRow> &rows);
    void setStatus(const QString &text);
    QString statusText() const;

    QLineEdit *findField;
    QLabel *statusLine;
    QListWidget *matchList;

signals:
    void findRequested(QString words);
    // The place of the match that was tapped.
    void matchChosen(int pos);

private:
    void requestFind();

    QTimer typingTimer;
    QList<QueueMatchRow> shown;
};

#endif
