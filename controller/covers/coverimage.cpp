#include "controller/covers/coverimage.h"

#include <QBuffer>
#include <QImageReader>

QImage decodeCover(const QByteArray &bytes, int maximumSide)
{
    if (bytes.isEmpty())
        return QImage();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // A picture's orientation tag turns it as a viewer would.
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() &&
        (size.width() > coverDecodeSideLimit || size.height() > coverDecodeSideLimit))
        return QImage();
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return QImage();
    if (maximumSide > 0 && (image.width() > maximumSide || image.height() > maximumSide))
        image =
            image.scaled(maximumSide, maximumSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The format that painting takes without converting.
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}
