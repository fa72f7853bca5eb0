/*
 * Checks pictures from the network in two steps that must run in order. readHeader first
 * recognises the format from content with a probe reader and refuses anything outside the four
 * raster keys. For PNG it then walks the chunks, and for JPEG the markers, before any handler
 * reads the file. A second reader, bound to that format, then gives the size and pixel format,
 * from which the decoded memory is estimated and checked against the bounds. decode trusts
 * header.format, so it binds its reader to the same handler and checks what it actually produced.
 */
#include "media/NetworkImageDecoder.h"

#include "media/JpegMarkerWalk.h"
#include "media/PngChunkWalk.h"

#include <QBuffer>
#include <QImageReader>
#include <QPixelFormat>
#include <algorithm>

namespace {
// Keys as the image handlers name the format they recognised.
bool isRaster(const QByteArray& format)
{
    return format == "png" || format == "jpeg" || format == "gif" || format == "bmp";
}

// A reader bound to one format: no other handler, a vector one least of all, is ever asked.
void bind(QImageReader& reader, const QByteArray& format)
{
    reader.setFormat(format);
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
}
} // namespace

NetworkImageDecoder::Header NetworkImageDecoder::readHeader(const QByteArray& bytes)
{
    Header header;
    QBuffer probeBuffer;
    probeBuffer.setData(bytes);
    probeBuffer.open(QIODevice::ReadOnly);
    QImageReader probe(&probeBuffer);
    probe.setDecideFormatFromContent(true);
    // Lowercased, and "jpg" is folded into "jpeg", so that isRaster, the walks and bind each see a
    // single key per format.
    QByteArray format = probe.format().toLower();
    if (format == "jpg") {
        format = "jpeg";
    }
    // An empty format, where no handler recognised the bytes, is refused too and reported as
    // "unknown".
    if (!isRaster(format)) {
        header.error = QStringLiteral("not a raster picture (%1)")
                           .arg(format.isEmpty() ? QStringLiteral("unknown") : QString::fromLatin1(format));
        return header;
    }
    header.format = format;
    // Walked before a handler reads even the header: the PNG handler inflates text while it reads it.
    qint64 heldBesidePixels = 0;
    if (format == "png") {
        const PngChunkWalk::Result chunks = PngChunkWalk::walk(bytes, kMaxPngMetadataBytes);
        if (!chunks.ok()) {
            header.error = chunks.error;
            return header;
        }
    } else if (format == "jpeg") {
        const JpegMarkerWalk::Result markers = JpegMarkerWalk::walk(bytes, kMaxJpegScans);
        if (!markers.ok()) {
            header.error = markers.error;
            return header;
        }
        heldBesidePixels = markers.coefficientBytes;
    }

    // A fresh buffer and reader bound to the recognised format, so the size and pixel format come
    // from that format's handler only.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    bind(reader, format);
    header.size = reader.size();
    // isEmpty also catches zero or negative sides.
    if (!header.size.isValid() || header.size.isEmpty()) {
        header.error = QStringLiteral("no size in the header");
        return header;
    }
    // A 64-bit product: before the side check below, a header could claim something like 65535 x
    // 65535, which overflows int.
    const qint64 pixels = qint64(header.size.width()) * header.size.height();
    const QImage::Format pixelFormat = reader.imageFormat();
    // Format_Invalid gives 0 bits. The max below then falls back to kBytesPerPixel.
    const qint64 bitsPerPixel
        = pixelFormat == QImage::Format_Invalid ? 0 : QImage::toPixelFormat(pixelFormat).bitsPerPixel();
    // Rounded up to whole bytes, never under 4. For example, 8-bit grey gives (8+7)/8 = 1, so 4 is
    // used, while RGBA64 gives 8. So a 1000 x 1000 RGBA64 picture counts 8,000,000 bytes, plus the
    // JPEG coefficients when there are any.
    header.decodedBytes = pixels * std::max(kBytesPerPixel, (bitsPerPixel + 7) / 8) + heldBesidePixels;
    if (header.size.width() > kMaxSide || header.size.height() > kMaxSide || pixels > kMaxPixels
        || header.decodedBytes > kMaxDecodedBytes) {
        // Format and size stay filled in even when refused. Only ok() turns false.
        header.error = QStringLiteral("too large (%1 x %2)").arg(header.size.width()).arg(header.size.height());
    }
    return header;
}

QImage NetworkImageDecoder::decode(const QByteArray& bytes, const Header& header, QString* error)
{
    // A refused header ends here with its own error, and no reader is made.
    if (!header.ok()) {
        *error = header.error;
        return {};
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    bind(reader, header.format);
    QImage image = reader.read();
    if (image.isNull()) {
        *error = reader.errorString();
        return {};
    }
    // The handler allocates from the header it read itself; what it gave must still fit the bound.
    if (image.width() > kMaxSide || image.height() > kMaxSide || image.sizeInBytes() > kMaxDecodedBytes) {
        *error = QStringLiteral("decoded larger than its header said");
        return {};
    }
    return image;
}

QImage NetworkImageDecoder::decode(const QByteArray& bytes, QString* error, QByteArray* format)
{
    // Left empty when the bytes were not a recognised raster format, but set when they were
    // refused only for size.
    const Header header = readHeader(bytes);
    if (format != nullptr) {
        *format = header.format;
    }
    return decode(bytes, header, error);
}
