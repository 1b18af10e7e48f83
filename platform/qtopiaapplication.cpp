// The application object: the platform window around the main widget, and dialog display.
#include "platform/qtopiaapplication.h"
#include "platform/fingersize.h"

#include <QAbstractScrollArea>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/phonescreen.h"
#include "platform/phonestyle.h"
#include "platform/platformwindow.h"
#include "platform/stylusfilter.h"

// The one platform window of the process, around the main widget.
static QPointer<PlatformWindow> platformWindow;
static bool mainNoMaximize = false;

// The main window's size on a desktop: that of a phone held upright.
static const QSize desktopMainSize(400, 640);

// Filling a phone's screen unless the caller forbids it; elsewhere the dialog's own size,
// grown to its owner's window when the dialog can use the room (a list), as a phone would show it.
static void presentDialog(QDialog *dialog, bool noMaximize)
{
    QScreen *screen = screenOf(dialog);
    if (!noMaximize && isPhoneScreen(screen)) {
        fillScreen(dialog, screen);
        return;
    }
    QSize size = dialog->sizeHint();
    QWidget *owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    if (owner && dialog->layout() && (dialog->layout()->expandingDirections() & Qt::Vertical))
        size = size.expandedTo(owner->size());
    if (screen)
        size = size.boundedTo(screen->availableSize());
    dialog->resize(size);
}

// A dialog that brings no buttons of its own gets a row of them at the bottom, so that it can
// be accepted or dismissed with a finger as well as with Enter and Escape.
static void ensureDialogButtons(QDialog *dialog, QDialogButtonBox::StandardButtons buttons,
                                bool defaultAccept)
{
    if (dialog->findChild<QDialogButtonBox *>())
        return;
    auto *box = new QDialogButtonBox(buttons, dialog);
    box->setObjectName(QStringLiteral("korvo_dialogbuttons"));
    const auto pushButtons = box->buttons();
    for (QAbstractButton *button : pushButtons) {
        button->setMinimumHeight(fingerHeight);
        // Enter inside a list activates its entry; it must not also press Close.
        if (!defaultAccept)
            if (auto *push = qobject_cast<QPushButton *>(button))
                push->setAutoDefault(false);
    }
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);

    QLayout *layout = dialog->layout();
    if (auto *form = qobject_cast<QFormLayout *>(layout)) {
        form->addRow(box);
    } else if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        grid->addWidget(box, grid->rowCount(), 0, 1, qMax(1, grid->columnCount()));
    } else if (layout) {
        layout->addWidget(box);
    } else {
        auto *column = new QVBoxLayout(dialog);
        column->addStretch(1);
        column->addWidget(box);
    }
}

QtopiaApplication::QtopiaApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // The phone's look and feel: a tap activates a list entry, a drag scrolls the list.
    setStyle(new PhoneStyle);
}

QtopiaApplication::~QtopiaApplication()
{
    delete platformWindow.data();
}

void QtopiaApplication::setMainWidget(QWidget *widget, bool noMaximize)
{
    if (widget && platformWindow && platformWindow->mainWidget() == widget)
        return;
    delete platformWindow.data();
    mainNoMaximize = noMaximize;
    if (widget)
        platformWindow = new PlatformWindow(widget);
}

void QtopiaApplication::showMainWidget()
{
    if (!platformWindow)
        return;
    if (QWidget *content = platformWindow->mainWidget())
        content->show();
    QScreen *screen = screenOf(platformWindow);
    if (!mainNoMaximize && isPhoneScreen(screen)) {
        fillScreen(platformWindow, screen);
        platformWindow->show();
        return;
    }
    QSize size = desktopMainSize.expandedTo(platformWindow->minimumSizeHint());
    if (screen)
        size = size.boundedTo(screen->availableSize());
    platformWindow->resize(size);
    platformWindow->show();
}

void QtopiaApplication::showMainDocumentWidget()
{
    // No document is handed over at start-up here, so it is shown like any main widget.
    showMainWidget();
}

int QtopiaApplication::exec()
{
    return QApplication::exec();
}

bool QtopiaApplication::execDialog(QDialog *dialog, bool noMaximize)
{
    if (!dialog)
        return false;
    ensureDialogButtons(dialog, QDialogButtonBox::Ok | QDialogButtonBox::Cancel, true);
    presentDialog(dialog, noMaximize);
    return dialog->exec() == QDialog::Accepted;
}

void QtopiaApplication::showDialog(QDialog *dialog, bool noMaximize)
{
    if (!dialog)
        return;
    ensureDialogButtons(dialog, QDialogButtonBox::Close, false);
    if (dialog->windowModality() == Qt::NonModal)
        dialog->setWindowModality(Qt::WindowModal);
    presentDialog(dialog, noMaximize);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void QtopiaApplication::setStylusOperation(QWidget *widget, StylusMode mode)
{
    if (!widget)
        return;
    // A scroll area gets its presses on the viewport.
    QWidget *target = widget;
    if (auto *area = qobject_cast<QAbstractScrollArea *>(widget))
        target = area->viewport();
    auto *filter = target->findChild<StylusFilter *>(QString(), Qt::FindDirectChildrenOnly);
    if (mode == RightOnHold && !filter)
        new StylusFilter(target);
    else if (mode == LeftOnly)
        delete filter;
}
