#include "views/noticebar.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "platform/fingersize.h"
#include "platform/qtopiaapplication.h"
#include "views/noticetext.h"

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

    // A few lines at most, so that the window keeps its soft keys on the smallest screen; a
    // tap on a text that is cut shows all of it.
    textLabel = new NoticeText(this);
    connect(textLabel, &NoticeText::wholeTextRequested, this, &NoticeBar::showWholeText);
    layout->addWidget(textLabel, 1);

    // The buttons one above the other, so that the text keeps the width of a small screen.
    auto *buttons = new QVBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(buttons, 0);
    retryButton = fingerButton(tr("Retry"));
    buttons->addWidget(retryButton);
    passwordButton = fingerButton(tr("Password"));
    buttons->addWidget(passwordButton);
    passwordButton->hide();

    parentMargins = parent->contentsMargins();
    parent->installEventFilter(this);
    hide();
}

QPushButton *NoticeBar::fingerButton(const QString &text)
{
    auto *button = new QPushButton(text, this);
    button->setMinimumHeight(fingerHeightFor(this));
    button->setMinimumWidth(2 * fingerHeight);
    // A tap acts without taking the keyboard focus away from the panel.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

void NoticeBar::showNotice(const QString &text, bool offerRetry, bool offerPassword)
{
    textLabel->setText(text);
    if (wholeText)
        wholeText->setText(text);
    retryButton->setVisible(offerRetry);
    passwordButton->setVisible(offerPassword);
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
    // What it explained is over.
    if (wholeTextDialog)
        wholeTextDialog->close();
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

void NoticeBar::showWholeText()
{
    if (wholeTextDialog) {
        wholeTextDialog->raise();
        return;
    }
    auto *dialog = new QDialog(window(), Qt::WindowFlags());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(tr("Notice"));
    auto *layout = new QVBoxLayout(dialog);
    // However long the text, the dialog scrolls instead of growing past the screen.
    auto *scroll = new QScrollArea(dialog);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    wholeText = new QLabel(textLabel->text(), scroll);
    wholeText->setTextFormat(Qt::PlainText);
    wholeText->setWordWrap(true);
    wholeText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    wholeText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    scroll->setWidget(wholeText);
    layout->addWidget(scroll, 1);
    wholeTextDialog = dialog;
    QtopiaApplication::showDialog(dialog, false);
}
