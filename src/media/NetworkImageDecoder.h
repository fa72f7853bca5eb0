#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// The one rule for pictures that arrive from the network (a receiver's screenshots and shared images). Only the
// raster formats a receiver sends are taken (PNG, JPEG, GIF, BMP), recognised by their content, never a vector
// format. The size and pixel format come from the header first: a picture over kMaxSide a side, kMaxPixels in
// all, or whose decoding would hold more than kMaxDecodedBytes is refused before anything is decoded. Before any
// handler reads a header, a PNG's chunks are walked (PngChunkWalk: its text and colour profile, inflated, may hold
// kMaxPngMetadataBytes) and a JPEG's markers (JpegMarkerWalk: at most kMaxJpegScans scans, each a pass over the
// whole picture), so no picture costs much more than its pixels.
class NetworkImageDecoder
{
public:
    static constexpr int kMaxSide = 16384;
    static constexpr qint64 kMaxPixels = 64LL * 1024 * 1024;
    static constexpr qint64 kBytesPerPixel = 4;
    static constexpr qint64 kMaxDecodedBytes = kMaxPixels * kBytesPerPixel;
    static constexpr qint64 kMaxPngMetadataBytes = 1024 * 1024;
    static constexpr int kMaxJpegScans = 100;

    // What the header tells, or why the bytes are refused.
    struct Header
    {
        QByteArray format;
        QSize size;
        // What decoding holds: the pixels, at least kBytesPerPixel a pixel, and beside them a JPEG in several
        // scans keeps all its coefficients.
        qint64 decodedBytes = 0;
        QString error;

        bool ok() const { return error.isEmpty(); }
    };

    static Header readHeader(const QByteArray& bytes);
    // Decodes bytes whose header was accepted; null with error set when they do not decode as it said.
    static QImage decode(const QByteArray& bytes, const Header& header, QString* error);
    // Both steps.
    static QImage decode(const QByteArray& bytes, QString* error, QByteArray* format = nullptr);
};
