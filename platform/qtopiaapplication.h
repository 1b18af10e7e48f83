// The application object of the phone platform: event loop, main window and dialog display.
#ifndef KORVO_PLATFORM_QTOPIAAPPLICATION_H
#define KORVO_PLATFORM_QTOPIAAPPLICATION_H

#include <QApplication>

class QDialog;

class QtopiaApplication : public QApplication
{
    Q_OBJECT
public:
    // How a stylus press held on a widget is delivered.
    enum StylusMode { LeftOnly = 0, RightOnHold = 1 };

    QtopiaApplication(int &argc, char **argv);
    ~QtopiaApplication() override;

    // The main widget is shown inside the platform's window, above its soft-key bar. The
    // caller keeps owning the widget; the platform owns the window around it.
    static void setMainWidget(QWidget *widget, bool noMaximize = false);
    static void showMainWidget();
    static void showMainDocumentWidget();
    static int exec();

    // Runs the dialog modally with Ok and Cancel; true when it was accepted.
    static bool execDialog(QDialog *dialog, bool noMaximize = false);
    // Shows the dialog modal to its parent, with a Close button, and returns at once.
    static void showDialog(QDialog *dialog, bool noMaximize = false);

    static void setStylusOperation(QWidget *widget, StylusMode mode);
};

#endif
