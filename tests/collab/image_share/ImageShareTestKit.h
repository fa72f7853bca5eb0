#pragma once

// Pictures and waits shared by the image share tests.
#include "cast/imageplayer/ImageInfo.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QTest>
#include <functional>
#include <string>

// The listener's signals carry these; a test reads them back out of recorded arguments.
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(ImageInfo::Operation)

namespace imageshare {
constexpr int kWaitMs = 10000;

inline QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

inline QImage filled(int width, int height, const QColor& colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

inline QByteArray png(int width, int height, const QColor& colour)
{
    return encoded(filled(width, height, colour), "PNG");
}

// Four quadrants, red, green, blue, yellow clockwise from the top left, so turns show in pixels.
inline QImage quadrants(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool right = x >= width / 2;
            const bool bottom = y >= height / 2;
            image.setPixel(x, y,
                !bottom ? (right ? qRgb(0, 200, 0) : qRgb(220, 0, 0)) : (right ? qRgb(0, 0, 220) : qRgb(230, 220, 0)));
        }
    }
    return image;
}

inline quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xffffffffu;
    for (char c : bytes) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// A small real PNG whose header claims another size: a reader that believes the header without looking at
// the pixels sees a picture of that size.
inline QByteArray pngClaiming(int width, int height)
{
    QByteArray bytes = png(4, 4, Qt::white);
    const auto put = [&bytes](int at, quint32 value) {
        for (int i = 0; i < 4; ++i) {
            bytes[at + i] = char((value >> (24 - 8 * i)) & 0xff);
        }
    };
    // Signature (8), IHDR length (4), "IHDR" (4), then width and height; the chunk's CRC follows its 13 bytes.
    put(16, quint32(width));
    put(20, quint32(height));
    put(29, crc32(bytes.mid(12, 17)));
    return bytes;
}

// A vector picture declaring its size in a few bytes: a renderer allocates all of it.
inline QByteArray svg(int width, int height)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\">"
                          "<rect width=\"100%\" height=\"100%\" fill=\"red\"/></svg>")
        .arg(width)
        .arg(height)
        .toUtf8();
}

// A one-pixel GIF (Qt writes no GIFs).
inline QByteArray gif()
{
    static const unsigned char kBytes[] = { 'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xff, 0, 0, 0, 0, 0,
        0x21, 0xf9, 4, 1, 0, 0, 0, 0, 0x2c, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0, 0x3b };
    return QByteArray(reinterpret_cast<const char*>(kBytes), sizeof(kBytes));
}

// A real one-bit PNG of any size, a few kilobytes even when very large.
inline QByteArray monoPng(int width, int height)
{
    QImage image(width, height, QImage::Format_Mono);
    image.setColorTable({ qRgb(0, 0, 0), qRgb(255, 255, 255) });
    image.fill(0);
    return encoded(image, "PNG");
}

inline bool waitFor(const std::function<bool()>& condition, int timeoutMs = kWaitMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

inline bool near(QRgb a, QRgb b, int tolerance = 40)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}
} // namespace imageshare
