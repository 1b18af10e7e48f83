// A switch for a finger: as tall as a finger's target, the whole of it a target, and its text
// wrapped onto more lines where the screen is too narrow for it on one.
#ifndef KORVO_VIEWS_FINGERCHECKBOX_H
#define KORVO_VIEWS_FINGERCHECKBOX_H

#include <QCheckBox>

class QStyleOptionButton;

class FingerCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit FingerCheckBox(const QString &text, QWidget *parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Where the box goes, at the leading edge, and the room the text has beside it.
    QRect indicatorRect(const QStyleOptionButton &option) const;
    QRect textRect(const QStyleOptionButton &option) const;
    int textHeight(int textWidth) const;
};

#endif
