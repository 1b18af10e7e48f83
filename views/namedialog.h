// Asks for a name, with a finger-sized field and buttons.
#ifndef KORVO_VIEWS_NAMEDIALOG_H
#define KORVO_VIEWS_NAMEDIALOG_H

#include <QDialog>

class QLineEdit;
class QPushButton;

class NameDialog : public QDialog
{
    Q_OBJECT
public:
    NameDialog(QWidget *parent, const QString &title, const QString &prompt);

    // The name without blanks at its ends.
    QString name() const;

    // Asks modally; the name, or an empty text when the user cancelled or gave none.
    static QString ask(QWidget *parent, const QString &title, const QString &prompt);

    QLineEdit *nameEdit;
    QPushButton *okButton;

private slots:
    void nameEdited();
};

#endif
