/*
 * Checks picture bytes against size limits and turns accepted pictures into 64 by 64 JPEG
 * thumbnails. refusalBeforeDecoding checks the byte count and the dimensions the image header
 * declares, without decoding. thumbnailOf repeats those checks, decodes under an allocation limit,
 * checks the decoded dimensions again, and stretches the image to the thumbnail size. A refusal is
 * a readable reason, and an empty string means the picture passes.
 */
#include "engine_impl/UserPictureThumbnailer.h"

#include <QBuffer>
#include <QDebug>
#include <QImage>
#include <QImageReader>

namespace engine_impl {

namespace {

constexpr qsizetype maxImageBytes = 16 * 1024 * 1024;
constexpr int maxSide = 8192;
// Both limits apply. A square at the side limit, 8192 by 8192, has about 67 million pixels and is
// refused, while 6000 by 4000 is exactly 24,000,000 and passes.
constexpr qint64 maxPixels = 24'000'000;
// Enough for maxPixels at four bytes each.
constexpr int allocationLimitMegabytes = int(maxPixels * 4 / (1024 * 1024)) + 1;
constexpr QSize thumbnailSize(64, 64);

QString pixelSizeRefusal(const QSize &size, const char *what)
{
    if (size.width() <= maxSide && size.height() <= maxSide
        && qint64(size.width()) * size.height() <= maxPixels)
        return {};
    return QStringLiteral("Picture %1 %2 x %3 pixels, beyond %4 x %4 and %5 pixels.")
        .arg(QLatin1String(what))
        .arg(size.width())
        .arg(size.height())
        .arg(maxSide)
        .arg(maxPixels);
}

QString byteSizeRefusal(const QByteArray &imageData)
{
    if (imageData.size() <= maxImageBytes)
        return {};
    return QStringLiteral("Picture of %1 bytes, beyond %2 bytes.")
        .arg(imageData.size())
        .arg(maxImageBytes);
}

} // namespace

QString UserPictureThumbnailer::refusalBeforeDecoding(const QByteArray &imageData)
{
    const QString refusal = byteSizeRefusal(imageData);
    if (!refusal.isEmpty())
        return refusal;
    QBuffer buffer;
    buffer.setData(imageData);
    QImageReader reader(&buffer);
    const QSize declared = reader.size();
    // When the header gives no size, the picture passes here, and decoding in thumbnailOf has the
    // last word.
    return declared.isValid() ? pixelSizeRefusal(declared, "declares") : QString();
}

QByteArray UserPictureThumbnailer::thumbnailOf(qint64 userId, const QByteArray &imageData)
{
    QString refusal = refusalBeforeDecoding(imageData);
    QImage image;
    if (refusal.isEmpty()) {
        QBuffer buffer;
        buffer.setData(imageData);
        QImageReader reader(&buffer);
        // The allocation limit works out to 92 megabytes.
        reader.setAllocationLimit(allocationLimitMegabytes);
        image = reader.read();
        // The decoded size is checked again because the header may have declared no size, or a
        // different one.
        refusal = image.isNull()
            ? QStringLiteral("Picture does not decode: ") + reader.errorString()
            : pixelSizeRefusal(image.size(), "decodes to");
    }
    if (!refusal.isEmpty()) {
        qWarning().noquote() << "No thumbnail for userId=" + QString::number(userId) + ":"
                             << refusal;
        return {};
    }
    QByteArray thumbnail;
    QBuffer output(&thumbnail);
    output.open(QIODevice::WriteOnly);
    // The image is stretched to 64 by 64 without keeping its aspect ratio.
    image.scaled(thumbnailSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .save(&output, "JPEG");
    return thumbnail;
}

} // namespace engine_impl
