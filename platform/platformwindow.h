// The platform's top-level window: the application's main widget above the soft-key bar.
#ifndef KORVO_PLATFORM_PLATFORMWINDOW_H
#define KORVO_PLATFORM_PLATFORMWINDOW_H

#include <QList>
#include <QPointer>
#include <QWidget>

class SoftKeyBar;

class PlatformWindow : public QWidget
{
    Q_OBJECT
public:
    explicit PlatformWindow(QWidget *mainWidget);
    ~PlatformWindow() override;

    QWidget *mainWidget() const { return content; }
    SoftKeyBar *softKeyBar() const { return bar; }
    // Gives the main widget back to its owner, so that deleting the window leaves it alone.
    void releaseMainWidget();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QPointer<QWidget> content;
    SoftKeyBar *bar;
    // The main widget's own keys that the bar shows.
    QList<QPointer<QWidget>> contentKeys;
    bool contentClosing = false;
};

#endif
