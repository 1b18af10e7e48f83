// The phone's look and feel over the desktop style: tap-to-activate lists, finger-drag
// scrolling of lists and pages, finger-sized buttons, menu rows and switches, a disabled look
// that stands out, the Select key, and slim margins on a phone's screen.
#ifndef KORVO_PLATFORM_PHONESTYLE_H
#define KORVO_PLATFORM_PHONESTYLE_H

#include <QPointer>
#include <QProxyStyle>

class PhoneStyle : public QProxyStyle
{
    Q_OBJECT
public:
    PhoneStyle();

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr,
                  const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override;
    QRect subElementRect(SubElement element, const QStyleOption *option,
                         const QWidget *widget) const override;
    QPixmap generatedIconPixmap(QIcon::Mode mode, const QPixmap &pixmap,
                                const QStyleOption *option) const override;

    void polish(QWidget *widget) override;
    void unpolish(QWidget *widget) override;
    void polish(QApplication *application) override;
    void unpolish(QApplication *application) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void letGo(QWidget *widget);

    // The list viewport whose double click has been swallowed, until its release comes.
    QPointer<QObject> secondClickOf;
    // The widget the finger's last press went to, until its release, and the press's time.
    QPointer<QWidget> pagePress;
    quint64 pressTimestamp = 0;
};

#endif
