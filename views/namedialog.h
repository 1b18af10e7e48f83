// Asks for a name, with a finger-sized field and buttons.
#ifndef KORVO_VIEWS_NAMEDIALOG_H
#define KORVO_VIEWS_NAMEDIALOG_H

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class NameDialog : public QDialog
{
    Q_OBJECT
public:
    NameDialog(QWidget *parent, const QString &title, const QString &prompt);

    // Longer names are refused: the server lists every stored playlist's name on a line of
    // its answer, and MPD's own limit, a file name's, is far below.
    static constexpr int longestName = 200;

    // The name without blanks at its ends.
    QString name() const;
    // Why the name cannot be taken, in a sentence for the user; empty when it can.
    static QString refusal(const QString &name);
    // A line break or another control character: a protocol line cannot carry it.
    static bool holdsControlCharacter(const QString &text);

    // Asks modally; the name, or an empty text when the user cancelled or gave none.
    static QString ask(QWidget *parent, const QString &title, const QString &prompt);

    QLineEdit *nameEdit;
    // Says why the name cannot be taken; hidden while it can.
    QLabel *refusalLine;
    QPushButton *okButton;

private slots:
    void nameEdited();
};

#endif
