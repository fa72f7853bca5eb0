#pragma once

// Pictures written byte by byte, shaped as no ordinary encoder writes them: PNGs with chosen text and profile
// chunks, and progressive JPEGs with a chosen number of scans.
#include <QByteArray>
#include <QList>

class PictureBytes
{
public:
    // One PNG chunk: length, type, data and CRC.
    static QByteArray pngChunk(const QByteArray& type, const QByteArray& data);
    // A grey PNG of width x height whose pixels are all 0, with `beforePixels` chunks after its header and
    // `afterPixels` chunks after its pixels.
    static QByteArray png(
        int width, int height, const QList<QByteArray>& beforePixels, const QList<QByteArray>& afterPixels = {});
    // Chunks holding `bytes` of text or profile, compressed except for tEXt (and iTXt when not compressed).
    static QByteArray tEXt(int bytes);
    static QByteArray zTXt(int inflatedBytes);
    static QByteArray iTXt(int inflatedBytes, bool compressed);
    static QByteArray iCCP(int inflatedBytes);
    // A zlib stream of `bytes`.
    static QByteArray deflated(const QByteArray& bytes);

    // A progressive JPEG of one grey component or three sampled alike: a first scan of every block's DC value
    // (all 0), then `acScans` scans of the AC values, taking the components in turn, each ending every block at
    // once. Whatever the number of scans it decodes to flat grey, and it stays small.
    static QByteArray progressiveJpeg(int width, int height, int acScans, int components = 1);
};
