// The now-playing page's cover: the image fitted into whatever room the page leaves it.
#ifndef KORVO_VIEWS_COVERAREA_H
#define KORVO_VIEWS_COVERAREA_H

#include <QImage>
#include <QPixmap>
#include <QWidget>

// Draws the image as large as the area allows, centred, scaled smoothly; a neutral square
// without one.
class CoverArea : public QWidget
{
    Q_OBJECT
public:
    explicit CoverArea(QWidget *parent = nullptr);
    void setCover(const QImage &image);
    QImage cover() const { return image; }
    // Where the image is drawn, empty without one.
    QRect imageRect() const;
    // The neutral square drawn instead of a missing cover, empty while there is one.
    QRect placeholderRect() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QImage image;
    QPixmap face;
};

#endif
