// A field's label that a finger can use: as tall as a finger's target, and a tap on it goes
// to its field (its buddy), as a tap on a switch's text toggles the switch.
#ifndef KORVO_VIEWS_FIELDLABEL_H
#define KORVO_VIEWS_FIELDLABEL_H

#include <QLabel>

class FieldLabel : public QLabel
{
    Q_OBJECT
public:
    FieldLabel(const QString &text, QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool pressed = false;
};

#endif
