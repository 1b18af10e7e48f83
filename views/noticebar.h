// A notice at the bottom of the main window: why korvo is not connected, Retry, and the way
// to the password when a password is what the server wants.
#ifndef KORVO_VIEWS_NOTICEBAR_H
#define KORVO_VIEWS_NOTICEBAR_H

#include <QFrame>
#include <QMargins>
#include <QPointer>

#include "views/noticetext.h"

class QDialog;
class QLabel;
class QPushButton;

// The bar docks itself below its parent's layout: while it is shown, the parent's contents
// end above it, so the parent's page keeps every widget and only gives up height. Placed in
// the main widget, it sits between the panel and the soft keys.
class NoticeBar : public QFrame
{
    Q_OBJECT
public:
    explicit NoticeBar(QWidget *parent);

    // Shows the text, as plain text, with the Retry button or without it, and with the
    // Password button or without it.
    void showNotice(const QString &text, bool offerRetry, bool offerPassword = false);
    // Hides the bar and gives its height back to the parent's page.
    void clearNotice();
    QString text() const;

    NoticeText *textLabel;
    QPushButton *retryButton;
    QPushButton *passwordButton;

public slots:
    // Opens a dialog with the whole text of the notice, however long; it follows the notice
    // while it is open.
    void showWholeText();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPushButton *fingerButton(const QString &text);
    // Places the bar along the parent's bottom edge and makes room for it there.
    void dock();

    QMargins parentMargins;
    QPointer<QDialog> wholeTextDialog;
    QPointer<QLabel> wholeText;
};

#endif
