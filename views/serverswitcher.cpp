/*
 * Keeps the full server name and shows as much of it as the button's width allows. A new name and
 * a resize both end in showName(), which cuts the text afresh from the stored name, so a widened
 * button gets back what was cut before.
 */
#include "views/serverswitcher.h"

#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionButton>

// As tall as the soft keys it stands beside.
static const int fingerTargetHeight = 44;

ServerSwitcher::ServerSwitcher(QWidget *parent) : QPushButton(parent)
{
    setObjectName(QStringLiteral("korvo_serverswitcher"));
    setAccessibleName(tr("Server"));
    setMinimumHeight(fingerTargetHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    // A long name is cut to the width it has; it never widens the window.
    setMinimumWidth(fingerTargetHeight);
}

void ServerSwitcher::setServerName(const QString &serverName)
{
    name = serverName;
    setToolTip(tr("Server: %1").arg(name));
    setAccessibleDescription(name);
    showName();
}

void ServerSwitcher::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    showName();
}

void ServerSwitcher::showName()
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const int margin = style()->pixelMetric(QStyle::PM_ButtonMargin, &option, this);
    // The text gives up 8 pixels beyond the style's margin on both sides: a width of 100 with a
    // margin of 4 leaves 84. A button narrower than that gives 0, not a negative width.
    const int room = qMax(0, width() - 2 * margin - 8);
    setText(fontMetrics().elidedText(name, Qt::ElideRight, room));
}

QSize ServerSwitcher::sizeHint() const
{
    return QSize(2 * fingerTargetHeight, fingerTargetHeight);
}

QSize ServerSwitcher::minimumSizeHint() const
{
    return QSize(fingerTargetHeight, fingerTargetHeight);
}
