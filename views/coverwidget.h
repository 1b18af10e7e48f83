// The current song's cover as a small square that can be tapped, at the now-playing
// label's trailing edge.
#ifndef KORVO_VIEWS_COVERWIDGET_H
#define KORVO_VIEWS_COVERWIDGET_H

#include <QAbstractButton>
#include <QImage>
#include <QMargins>
#include <QPixmap>

class QLabel;

// A button whose face is the cover. Without a cover it is hidden and takes no room. Placed
// on a label (besideLabel), it is a child of the label that keeps to the label's trailing
// edge: the label's geometry and text never change, only the width its lines are drawn in
// narrows while the cover is shown, so that they end before the cover instead of under it.
class CoverWidget : public QAbstractButton
{
    Q_OBJECT
public:
    // The square's side on a phone screen 480 pixels wide, big enough to tell one album from
    // another; other screens scale it, and the label is at least as high.
    static constexpr int phoneSide = 48;

    explicit CoverWidget(QWidget *parent = nullptr);

    // A cover on the label's trailing edge, as tall as the label at most.
    static CoverWidget *besideLabel(QLabel *label);

    // Shows the image, fitted into the square with smooth scaling; a null image hides it.
    void setCover(const QImage &image);
    QImage cover() const { return image; }
    bool hasCover() const { return !image.isNull(); }

    // The side that the screen of this widget gives the square.
    int preferredSide() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QLabel *label = nullptr;
    // The label's own margins, which it has again while no cover is shown.
    QMargins labelMargins;
    QImage image;
    // The image scaled to the square, made once per size.
    QPixmap face;
};

#endif
