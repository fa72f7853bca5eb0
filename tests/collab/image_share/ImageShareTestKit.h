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
