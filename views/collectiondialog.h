// The collection browser's dialog: one list of names at a time, with a sliding information line.
#ifndef KORVO_VIEWS_COLLECTIONDIALOG_H
#define KORVO_VIEWS_COLLECTIONDIALOG_H

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QTimer>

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

private slots:
    void listItemActivated(QListWidgetItem *item);
    void resetInfo();

private:
    friend struct CollectionDialogProbe;

    QListWidget *listWidget;
    QSlideLabel *infoLine;
    int level;
    QTimer infoTimer;
};

#endif
