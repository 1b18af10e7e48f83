// The line under the playlist that sums it up: how many songs, and how long they run.
#ifndef KORVO_VIEWS_QUEUESUMMARY_H
#define KORVO_VIEWS_QUEUESUMMARY_H

#include <QLabel>

class QListWidget;

class QueueSummary : public QLabel
{
    Q_OBJECT
public:
    // Sits right below the list in its parent's layout, hidden until shown.
    explicit QueueSummary(QListWidget *list);

    // "1,204 songs, 3:21:07", with the digits grouped as the language groups them.
    static QString summaryText(int songs, long long seconds);
    void showTotals(int songs, long long seconds);
};

#endif
