#include "platform/qsoftmenubar.h"

#include <QByteArray>
#include <QMenu>
#include <QVariant>
#include <QWidget>

// A widget's soft-key menu is its direct child of this name, so it lives and dies with the
// widget and needs no table of its own.
static const char softMenuName[] = "korvo_softmenu";

// A widget's own keys for the soft-key bar are its direct children with this property,
// until the bar takes them.
static const char keyProperty[] = "korvo_softkey";

static QByteArray labelProperty(int key)
{
    return QByteArray("korvo_softkey_") + QByteArray::number(key);
}

QMenu *QSoftMenuBar::menuFor(QWidget *widget, FocusState state)
{
    Q_UNUSED(state);
    if (!widget)
        return nullptr;
    QMenu *menu = boundMenu(widget);
    if (!menu) {
        menu = new QMenu(widget);
        // Its entries are as tall as the phone's style makes every menu's rows.
        menu->setObjectName(QLatin1String(softMenuName));
    }
    return menu;
}

void QSoftMenuBar::setLabel(QWidget *widget, int key, StandardLabel label, FocusState state)
{
    Q_UNUSED(state);
    if (widget)
        widget->setProperty(labelProperty(key).constData(), int(label));
}

QSoftMenuBar::StandardLabel QSoftMenuBar::label(QWidget *widget, int key)
{
    if (!widget)
        return NoLabel;
    const QVariant value = widget->property(labelProperty(key).constData());
    return value.isValid() ? StandardLabel(value.toInt()) : NoLabel;
}

QMenu *QSoftMenuBar::activeMenu(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (QMenu *menu = boundMenu(w))
            return menu;
    }
    return nullptr;
}

QMenu *QSoftMenuBar::boundMenu(QWidget *widget)
{
    if (!widget)
        return nullptr;
    return widget->findChild<QMenu *>(QLatin1String(softMenuName), Qt::FindDirectChildrenOnly);
}

void QSoftMenuBar::addKey(QWidget *widget, QWidget *key)
{
    if (!widget || !key)
        return;
    key->hide();
    key->setParent(widget);
    key->setProperty(keyProperty, true);
}

QList<QWidget *> QSoftMenuBar::keys(QWidget *widget)
{
    QList<QWidget *> found;
    if (!widget)
        return found;
    const auto children = widget->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *child : children)
        if (child->property(keyProperty).toBool())
            found.append(child);
    return found;
}
