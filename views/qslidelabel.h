// A one-line label whose texts slide up and out while the next one rises in from below.
#ifndef KORVO_VIEWS_QSLIDELABEL_H
#define KORVO_VIEWS_QSLIDELABEL_H

#include <QFrame>
#include <QString>
#include <QStringList>

class QTimeLine;

class QSlideLabel : public QFrame
{
    Q_OBJECT
public:
    explicit QSlideLabel(const QString &text, QWidget *parent = nullptr);

    // Shows the text after those already waiting, each with a slide of its own.
    void queueText(const QString &text);
    // The text shown when no slide runs (the outgoing one during a slide).
    QString currentText() const { return text; }

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void animationStep(qreal value);
    void animationOver();

private:
    QTimeLine *timeLine;
    QString text;
    // Texts waiting to be shown, oldest first; while a slide runs the first one is entering.
    QStringList queue;
};

#endif
