#include "views/noticebar.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

// The smallest height, in pixels, of something to be tapped with a finger.
static const int fingerTargetHeight = 40;

// A screen reader sees only the current page of a stacked widget. A stack that holds a
// notice bar beside its pages is offered as a plain widget instead, with the bar among its
// children. The factory answers for the stack's own class only, so that it comes before the
// stacked widget's usual interface, which is found under a base class's name.
static QAccessibleInterface *stackWithNotice(const QString &className, QObject *object)
{
    auto *stack = qobject_cast<QStackedWidget *>(object);
    if (stack == nullptr || className != QLatin1String(object->metaObject()->className()) ||
        stack->findChild<NoticeBar *>(QString(), Qt::FindDirectChildrenOnly) == nullptr)
        return nullptr;
    return new QAccessibleWidget(stack, QAccessible::LayeredPane);
}

NoticeBar::NoticeBar(QWidget *parent) : QFrame(parent)
{
    static const bool factoryInstalled = (QAccessible::installFactory(stackWithNotice), true);
    Q_UNUSED(factoryInstalled);

    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 2, 2);

    textLabel = new QLabel(this);
    // Texts may quote the server's own words, which must never be read as markup.
    textLabel->setTextFormat(Qt::PlainText);
    textLabel->setWordWrap(true);
    textLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    layout->addWidget(textLabel, 1);

    retryButton = new QPushButton(tr("Retry"), this);
    retryButton->setMinimumHeight(qMax(fingerTargetHeight, 2 * fontMetrics().height()));
    retryButton->setMinimumWidth(2 * fingerTargetHeight);
    // A tap retries without taking the keyboard focus away from the panel.
    retryButton->setFocusPolicy(Qt::TabFocus);
    layout->addWidget(retryButton, 0);

    parentMargins = parent->contentsMargins();
    parent->installEventFilter(this);
    hide();
}

void NoticeBar::showNotice(const QString &text, bool offerRetry)
{
    textLabel->setText(text);
    retryButton->setVisible(offerRetry);
    show();
    dock();
}

void NoticeBar::clearNotice()
{
    if (isHidden())
        return;
    hide();
    textLabel->clear();
    parentWidget()->setContentsMargins(parentMargins);
}

QString NoticeBar::text() const
{
    return isHidden() ? QString() : textLabel->text();
}

bool NoticeBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && !isHidden())
        dock();
    return QFrame::eventFilter(watched, event);
}

void NoticeBar::dock()
{
    QWidget *parent = parentWidget();
    const int width = parent->width();
    int height =
        layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : sizeHint().height();
    height = qMax(height, minimumSizeHint().height());
    setGeometry(0, parent->height() - height, width, height);
    raise();
    QMargins margins = parentMargins;
    margins.setBottom(parentMargins.bottom() + height);
    parent->setContentsMargins(margins);
}
