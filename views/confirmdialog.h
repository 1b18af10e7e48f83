// A question that guards a change that cannot be undone, answered with a finger.
#ifndef KORVO_VIEWS_CONFIRMDIALOG_H
#define KORVO_VIEWS_CONFIRMDIALOG_H

#include <QDialog>

class QLabel;
class QPushButton;

class ConfirmDialog : public QDialog
{
    Q_OBJECT
public:
    // The question as plain text, a button that does it (`acceptText`, or the standard OK
    // when it is empty) and Cancel.
    ConfirmDialog(QWidget *parent, const QString &title, const QString &question,
                  const QString &acceptText);

    // Asks modally; true when the user chose to go ahead.
    static bool ask(QWidget *parent, const QString &title, const QString &question,
                    const QString &acceptText);

    QLabel *questionLabel;
    QPushButton *acceptButton;
    QPushButton *cancelButton;
};

#endif
