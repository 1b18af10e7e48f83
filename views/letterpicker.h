// The letters of a list as finger-sized buttons: a tap jumps the list to its first row under
// that letter.
#ifndef KORVO_VIEWS_LETTERPICKER_H
#define KORVO_VIEWS_LETTERPICKER_H

#include <QDialog>
#include <QStringList>

class LetterPicker : public QDialog
{
    Q_OBJECT
public:
    // Goes away by itself once a letter is chosen or it is closed.
    LetterPicker(const QStringList &letters, QWidget *parent);

signals:
    void letterChosen(QString letter);
};

#endif
