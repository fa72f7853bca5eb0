/*
 * Builds PNG and progressive JPEG files byte by byte for tests. Each PNG chunk is framed by
 * pngChunk with a big-endian length and a zlib CRC-32. png places one all-zero grey IDAT between
 * chunks the caller supplies. The text and profile helpers wrap deflated filler in chunk data.
 * progressiveJpeg writes its quantisation, frame and two Huffman table segments through segment,
 * then a DC scan and `acScans` AC scans whose entropy data comes from BitWriter.
 */
#include "support/PictureBytes.h"

#include <algorithm>
#include <zlib.h>

namespace {
// Appends the low `count` bytes of `value`, most significant first: putBigEndian(b, 0x0102, 2)
// appends 01 02.
void putBigEndian(QByteArray& bytes, quint32 value, int count)
{
    for (int i = count - 1; i >= 0; --i) {
        bytes.append(char((value >> (8 * i)) & 0xff));
    }
}

// Entropy-coded JPEG data: bits from the most significant on, a 0 stuffed after every 0xff byte, the last byte
// padded with 1 bits.
class BitWriter
{
public:
    // Shifts the low `count` bits into current_, starting with bit count - 1, and writes out each
    // byte as soon as it fills.
    void put(quint32 value, int count)
    {
        for (int i = count - 1; i >= 0; --i) {
            current_ = quint8(current_ << 1 | ((value >> i) & 1));
            if (++used_ == 8) {
                flushByte();
            }
        }
    }
    QByteArray finish()
    {
        // Pads a partial byte with 1 bits: with 3 bits used, put(0xff, 5) adds five 1s and flushes
        // the byte.
        if (used_ > 0) {
            put(0xff, 8 - used_);
        }
        return std::move(bytes_);
    }

private:
    void flushByte()
    {
        bytes_.append(char(current_));
        // In entropy data a 0xff would read as a marker, so a zero byte follows it.
        if (current_ == 0xff) {
            bytes_.append('\0');
        }
        current_ = 0;
        used_ = 0;
    }

    QByteArray bytes_;
    quint8 current_ = 0;
    int used_ = 0;
};

// Marker segment: 0xff, the marker, then a two-byte length that counts itself, so 3 data bytes
// give length 5.
QByteArray segment(quint8 marker, const QByteArray& data)
{
    QByteArray bytes;
    bytes.append(char(0xff));
    bytes.append(char(marker));
    putBigEndian(bytes, quint32(data.size() + 2), 2);
    return bytes + data;
}

constexpr quint8 kSof2 = 0xc2;
constexpr quint8 kDht = 0xc4;
constexpr quint8 kDqt = 0xdb;
constexpr quint8 kSos = 0xda;
// The AC table holds the end-of-band runs EOB0 to EOB14, four bits each: symbol n << 4 has code n.
constexpr int kEndOfBandSymbols = 15;
constexpr int kEndOfBandCodeBits = 4;
// Largest n for which an EOBn run is written; one EOB14 code covers up to 2^15 - 1 blocks.
constexpr int kLongestRunBits = 14;
} // namespace

QByteArray PictureBytes::pngChunk(const QByteArray& type, const QByteArray& data)
{
    QByteArray chunk;
    putBigEndian(chunk, quint32(data.size()), 4);
    const QByteArray typed = type + data;
    chunk.append(typed);
    // The CRC covers the type and the data, not the length.
    putBigEndian(chunk, quint32(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()))), 4);
    return chunk;
}

QByteArray PictureBytes::png(
    int width, int height, const QList<QByteArray>& beforePixels, const QList<QByteArray>& afterPixels)
{
    QByteArray header;
    putBigEndian(header, quint32(width), 4);
    putBigEndian(header, quint32(height), 4);
    // 8-bit grey, deflate, adaptive filtering, not interlaced.
    header.append("\x08\x00\x00\x00\x00", 5);
    // Each row: its filter type (none) and its pixels.
    const QByteArray rows(height * (width + 1), '\0');
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    bytes += pngChunk("IHDR", header);
    for (const QByteArray& chunk : beforePixels) {
        bytes += chunk;
    }
    // The rows are height × (width + 1) zero bytes, so 4 × 2 gives 10, and all of them go into one
    // deflated IDAT.
    bytes += pngChunk("IDAT", deflated(rows));
    for (const QByteArray& chunk : afterPixels) {
        bytes += chunk;
    }
    return bytes + pngChunk("IEND", {});
}

QByteArray PictureBytes::tEXt(int bytes)
{
    // Keyword "Comment", a null separator, then `bytes` copies of 't', so the data is bytes + 8
    // long.
    return pngChunk("tEXt", QByteArray("Comment") + '\0' + QByteArray(bytes, 't'));
}

QByteArray PictureBytes::zTXt(int inflatedBytes)
{
    // The second null is compression method 0 (deflate), placed before the compressed text.
    return pngChunk("zTXt", QByteArray("Comment") + '\0' + '\0' + deflated(QByteArray(inflatedBytes, 'z')));
}

QByteArray PictureBytes::iTXt(int inflatedBytes, bool compressed)
{
    const QByteArray text(inflatedBytes, 'i');
    // keyword, compression flag and method, empty language and translated keyword
    QByteArray data = QByteArray("Comment") + '\0' + char(compressed ? 1 : 0) + '\0' + '\0' + '\0';
    return pngChunk("iTXt", data + (compressed ? deflated(text) : text));
}

QByteArray PictureBytes::iCCP(int inflatedBytes)
{
    // Profile name "profile", a null, compression method 0, then the deflated profile bytes.
    return pngChunk("iCCP", QByteArray("profile") + '\0' + '\0' + deflated(QByteArray(inflatedBytes, 'p')));
}

QByteArray PictureBytes::deflated(const QByteArray& bytes)
{
    // compressBound gives the worst-case size; out is then shrunk to the size compress2 reports.
    uLongf size = compressBound(uLong(bytes.size()));
    QByteArray out(int(size), '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.constData()),
        uLong(bytes.size()), Z_BEST_COMPRESSION);
    out.resize(int(size));
    return out;
}

QByteArray PictureBytes::progressiveJpeg(int width, int height, int acScans, int components)
{
    QByteArray bytes("\xff\xd8", 2);
    // One quantisation table of ones.
    bytes += segment(kDqt, QByteArray(1, '\0') + QByteArray(64, '\1'));
    // Frame header: 8-bit precision, height before width, then the component count and one entry
    // per component.
    QByteArray frame(1, '\x08');
    putBigEndian(frame, quint32(height), 2);
    putBigEndian(frame, quint32(width), 2);
    frame.append(char(components));
    for (int c = 0; c < components; ++c) {
        // id, sampling 1 x 1, table 0
        frame.append(char(c + 1)).append('\x11').append('\0');
    }
    bytes += segment(kSof2, frame);
    // DC table 0: the one symbol "difference 0", code "0".
    QByteArray dcTable(1, '\x00');
    // Class/id byte 0x00, then the code counts for lengths 1 to 16 (one code of length 1, none
    // longer), then the single symbol 0.
    dcTable.append('\1').append(QByteArray(15, '\0')).append('\0');
    bytes += segment(kDht, dcTable);
    // AC table 0: the end-of-band runs.
    QByteArray acTable(1, '\x10');
    // Class 1, id 0, with no codes of lengths 1 to 3, 15 codes of length 4 and none longer;
    // canonical assignment gives them codes 0 to 14 in order.
    acTable.append(QByteArray(3, '\0')).append(char(kEndOfBandSymbols)).append(QByteArray(12, '\0'));
    for (int n = 0; n < kEndOfBandSymbols; ++n) {
        acTable.append(char(n << 4));
    }
    bytes += segment(kDht, acTable);

    // Blocks are 8×8, rounded up on each side: 20×10 pixels gives 3 × 2 = 6 blocks per component.
    const qint64 blocks = qint64((width + 7) / 8) * ((height + 7) / 8);
    QByteArray dcScan(1, char(components));
    for (int c = 0; c < components; ++c) {
        dcScan.append(char(c + 1)).append('\0');
    }
    // Spectral selection 0..0, no successive approximation.
    dcScan.append('\0').append('\0').append('\0');
    bytes += segment(kSos, dcScan);
    BitWriter dc;
    // Each block's DC difference of 0 is the one-bit code 0, so the scan holds one 0 bit per block
    // per component.
    for (qint64 i = 0; i < blocks * components; ++i) {
        dc.put(0, 1);
    }
    bytes += dc.finish();

    // Each AC scan covers one component, taken in turn: with 3 components, scan 4 is component 2.
    for (int scan = 0; scan < acScans; ++scan) {
        QByteArray header(1, '\1');
        // The component, tables 0, spectral selection 1..63, no successive approximation.
        header.append(char(scan % components + 1)).append('\0').append('\1').append('\x3f').append('\0');
        bytes += segment(kSos, header);
        BitWriter ac;
        for (qint64 left = blocks; left > 0;) {
            // An EOBn code is n in 4 bits followed by n extra bits and covers 2^n to 2^(n+1) - 1
            // blocks, so a run is capped at 2^15 - 1.
            const qint64 run = std::min<qint64>(left, (qint64(1) << (kLongestRunBits + 1)) - 1);
            int n = 0;
            // n is the position of the run's top bit: a run of 6 gives n = 2 and extra bits 6 - 4
            // = 2, written as 10; a run of 1 writes no extra bits.
            while ((qint64(1) << (n + 1)) <= run) {
                ++n;
            }
            ac.put(quint32(n), kEndOfBandCodeBits);
            ac.put(quint32(run - (qint64(1) << n)), n);
            left -= run;
        }
        bytes += ac.finish();
    }
    return bytes + QByteArray("\xff\xd9", 2);
}
