// The "Song details in the playlist" option: rows of title, artist and length, and the
// summary line under the list, both from the controller's record of the rows.
#ifndef KORVO_CONTROLLER_QUEUEDETAILS_H
#define KORVO_CONTROLLER_QUEUEDETAILS_H

#include <QObject>

#include "controller/queue/queuerows.h"

class QAbstractItemDelegate;
class QListWidget;
class QueueSummary;
class SongDetailsDelegate;

class QueueDetails : public QObject
{
    Q_OBJECT
public:
    // The settings key of the option, off by default.
    static const char *const settingsKey;

    // Shows the details of `rows` in `list`; both outlive it. Off until switched on.
    QueueDetails(QListWidget *list, QueueRows *rows, QObject *parent = nullptr);

    bool isEnabled() const { return on; }
    QueueSummary *summary() const { return summaryLine; }

public slots:
    // On: the details painter and the summary line. Off: the list's own painter, exactly
    // as before, and no summary.
    void setEnabled(bool enabled);
    // The rows have changed: the summary follows (the rows repaint by themselves).
    void refresh();

private:
    QListWidget *list;
    QueueRows *rows;
    QueueSummary *summaryLine;
    SongDetailsDelegate *detailsPainter = nullptr;
    QAbstractItemDelegate *plainPainter = nullptr;
    bool on = false;
};

#endif
