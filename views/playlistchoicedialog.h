// Asks which stored playlist songs go to: one of those the server keeps, or a new one.
#ifndef KORVO_VIEWS_PLAYLISTCHOICEDIALOG_H
#define KORVO_VIEWS_PLAYLISTCHOICEDIALOG_H

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

class PlaylistChoiceDialog : public QDialog
{
    Q_OBJECT
public:
    PlaylistChoiceDialog(const QStringList &names, QWidget *parent);

    // The chosen playlist's name, empty when the user cancelled.
    QString chosen() const { return choice; }
    // Asks modally.
    static QString ask(QWidget *parent, const QStringList &names);

    QListWidget *nameList;
    QPushButton *newButton;

private:
    QString choice;
};

#endif
