// Pictures for the cover tests: real PNG and JPEG files, and broken ones.
#ifndef KORVO_TESTS_APP_COVERPICTURES_H
#define KORVO_TESTS_APP_COVERPICTURES_H

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QRandomGenerator>
#include <string>

// A picture of one colour with noise, so that it compresses to several kilobytes, whose
// file also holds the bytes "\nOK\n" and a "binary: " line in a text chunk: an answer's end
// and a chunk's announcement inside the data.
inline QImage coverImage(QColor colour, int side = 64, quint32 seed = 1)
{
    QImage image(side, side, QImage::Format_RGB32);
    QRandomGenerator noise(seed);
    for (int y = 0; y < side; y++)
        for (int x = 0; x < side; x++) {
            const int n = int(noise.bounded(24));
            image.setPixel(x, y,
                           qRgb(qBound(0, colour.red() + n - 12, 255),
                                qBound(0, colour.green() + n - 12, 255),
                                qBound(0, colour.blue() + n - 12, 255)));
        }
    image.setText("Comment", "cover\nOK\nbinary: 4\nOK\n");
    return image;
}

inline std::string encoded(const QImage &image, const char *format = "PNG")
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

inline std::string coverFile(QColor colour, int side = 64, quint32 seed = 1)
{
    return encoded(coverImage(colour, side, seed));
}

// The colour at the middle of an image, for telling covers apart.
inline QColor middleColour(const QImage &image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// Near enough to the colour for a noisy picture, after scaling.
inline bool near(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) < 30 && qAbs(a.green() - b.green()) < 30 &&
           qAbs(a.blue() - b.blue()) < 30;
}

#endif
