// The list of servers that the switcher opens: the saved ones with the current one marked,
// those found on the network, and "Add server…". A tap chooses; a held press on a saved one
// offers "Edit…" and "Remove".
#ifndef KORVO_VIEWS_SERVERLISTDIALOG_H
#define KORVO_VIEWS_SERVERLISTDIALOG_H

#include <QDialog>
#include <QList>
#include <QString>

class EntryMenu;
class QAction;
class QListWidget;
class QListWidgetItem;

// One server as a row shows it: its name, and its address on the line below.
struct ServerRow {
    QString name;
    QString address;
    bool current = false;
};

class ServerListDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ServerListDialog(QWidget *parent = nullptr);

    // Shows the saved servers, then those found on the network (or the sentence that none
    // was), then "Add server…".
    void setRows(const QList<ServerRow> &saved, const QList<ServerRow> &found);

    QListWidget *list;
    EntryMenu *holdMenu;
    QAction *editAction;
    QAction *removeAction;

signals:
    void savedChosen(int index);
    void foundChosen(int index);
    void addRequested();
    void editRequested(int index);
    void removeRequested(int index);

private slots:
    void rowActivated(QListWidgetItem *item);
    void holdMenuTriggered(QAction *action, int row);

private:
    // What a row stands for, kept in its item.
    enum Kind { Saved = 1, Found, Heading, Note, Add };
    static constexpr int kindRole = Qt::UserRole + 10;
    static constexpr int indexRole = Qt::UserRole + 11;
    QListWidgetItem *addRow(const QString &text, Kind kind, int index);

    int savedCount = 0;
    int currentRow = -1;
};

#endif
