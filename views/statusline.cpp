/*
 * Two texts share one label: the lasting one is kept in status, a message is not, and a running
 * timer means that a message holds the label.
 */
#include "views/statusline.h"

StatusLine::StatusLine(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    hide();
    infoTimer.setSingleShot(true);
    infoTimer.setInterval(infoMs);
    connect(&infoTimer, &QTimer::timeout, this, [this] { showText(status); });
}

void StatusLine::setStatus(const QString &text)
{
    status = text;
    if (!infoTimer.isActive())
        showText(text);
}

void StatusLine::showInfo(const QString &text)
{
    showText(text);
    // Starting a running timer again restarts it, so a second message gets its full time.
    infoTimer.start();
}

void StatusLine::clearAll()
{
    status.clear();
    infoTimer.stop();
    showText(QString());
}

void StatusLine::showText(const QString &text)
{
    setText(text);
    setVisible(!text.isEmpty());
}
