#include "views/queuesummary.h"

#include <QBoxLayout>
#include <QListWidget>
#include <QLocale>

#include "views/durationtext.h"

static const int inkRoom = 2;

QueueSummary::QueueSummary(QListWidget *list)
    : QLabel(list->parentWidget() != nullptr ? list->parentWidget() : list)
{
    setObjectName(QStringLiteral("korvo_queuesummary"));
    // A little room above and below, so that the descender of "g" is drawn whole.
    setContentsMargins(0, inkRoom, 0, inkRoom);
    hide();
    QWidget *parent = list->parentWidget();
    auto *box = parent != nullptr ? qobject_cast<QBoxLayout *>(parent->layout()) : nullptr;
    if (box != nullptr && box->indexOf(list) >= 0)
        box->insertWidget(box->indexOf(list) + 1, this);
}

QString QueueSummary::summaryText(int songs, long long seconds)
{
    // Without a language of its own (the C locale) the program speaks English.
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    const QString length = durationText(seconds < 0 ? 0 : seconds);
    if (songs == 1)
        return tr("1 song, %1").arg(length);
    return tr("%1 songs, %2").arg(locale.toString(songs), length);
}

void QueueSummary::showTotals(int songs, long long seconds)
{
    setText(summaryText(songs, seconds));
}
