#include "controller/covers/coverimage.h"

#include <QBuffer>
#include <QImageReader>

// A JPEG file ends its last scan with the end-of-image marker. The decoder fills a truncated
// scan with grey and calls it a success, so the marker is looked for here: within a scan a
// 0xFF byte is always followed by 0x00 or a restart marker, so the first FF D9 after the
// last start of scan (FF DA) is the end of the image, and an embedded thumbnail's own end,
// which comes before, does not count.
static bool jpegIsWhole(const QByteArray &bytes)
{
    const qsizetype lastScan = bytes.lastIndexOf(QByteArrayLiteral("\xff\xda"));
    return lastScan >= 0 && bytes.indexOf(QByteArrayLiteral("\xff\xd9"), lastScan + 2) >= 0;
}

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
    if (reader.format() == "jpeg" && !jpegIsWhole(bytes))
        return QImage();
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
