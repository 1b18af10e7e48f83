#include "platform/platformwindow.h"

#include <QCloseEvent>
#include <QVBoxLayout>

#include "platform/qsoftmenubar.h"
#include "platform/softkeybar.h"

PlatformWindow::PlatformWindow(QWidget *mainWidget) : QWidget(nullptr), content(mainWidget)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(mainWidget, 1);
    bar = new SoftKeyBar(this);
    for (QWidget *key : QSoftMenuBar::keys(mainWidget)) {
        bar->addKey(key);
        contentKeys.append(key);
    }
    layout->addWidget(bar, 0);
    setWindowTitle(mainWidget->windowTitle());
    mainWidget->installEventFilter(this);
}

PlatformWindow::~PlatformWindow()
{
    releaseMainWidget();
}

void PlatformWindow::releaseMainWidget()
{
    if (!content)
        return;
    content->removeEventFilter(this);
    // The main widget's keys go back with it, as the bar goes with the window.
    for (const QPointer<QWidget> &key : contentKeys)
        if (key)
            QSoftMenuBar::addKey(content, key);
    contentKeys.clear();
    content->hide();
    content->setParent(nullptr);
    content = nullptr;
}

bool PlatformWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != content)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::WindowTitleChange:
        setWindowTitle(content->windowTitle());
        break;
    case QEvent::Close:
        // The widget decides whether it may close; only the hide that follows an accepted
        // close tells us it agreed.
        contentClosing = true;
        break;
    case QEvent::Hide:
        // close() on the main widget (the application's Exit) only hides a child, so the
        // window has to close itself for the event loop to end.
        if (contentClosing && content->isHidden()) {
            contentClosing = false;
            close();
        }
        break;
    case QEvent::Show:
        contentClosing = false;
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void PlatformWindow::closeEvent(QCloseEvent *event)
{
    // Closing the window from outside asks the main widget first, as if it were the window.
    if (content && !content->isHidden() && !contentClosing && !content->close()) {
        event->ignore();
        return;
    }
    event->accept();
}
