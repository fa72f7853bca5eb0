#include "media/PngChunkWalk.h"

#include <array>
#include <zlib.h>

namespace {
constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
constexpr int kSignatureBytes = 8;
// Length, type and CRC around each chunk's data.
constexpr qint64 kChunkFrameBytes = 12;
constexpr quint32 kMaxChunkLength = 0x7fffffffu;

quint32 bigEndian32(const char* at)
{
    const auto* b = reinterpret_cast<const unsigned char*>(at);
    return quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | quint32(b[3]);
}

// What a zlib stream inflates to, counted into a scratch buffer and given up once past `limit`.
qint64 inflatedBytes(const char* data, qint64 size, qint64 limit)
{
    z_stream stream {};
    if (inflateInit(&stream) != Z_OK) {
        return 0;
    }
    std::array<unsigned char, 16384> scratch {};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    stream.avail_in = uInt(size);
    qint64 total = 0;
    int status = Z_OK;
    while (status == Z_OK && total <= limit) {
        stream.next_out = scratch.data();
        stream.avail_out = uInt(scratch.size());
        status = inflate(&stream, Z_NO_FLUSH);
        total += qint64(scratch.size() - stream.avail_out);
    }
    inflateEnd(&stream);
    return total;
}

// Where the NUL ending a field that starts at `from` is, or -1.
qint64 fieldEnd(const char* data, qint64 size, qint64 from)
{
    for (qint64 i = from; i < size; ++i) {
        if (data[i] == '\0') {
            return i;
        }
    }
    return -1;
}

// The bytes the handler holds for one chunk: its text as written, or inflated when compressed. A chunk not laid
// out as its type says counts as written; the handler drops it without inflating anything.
qint64 heldBytes(const QByteArray& type, const char* data, qint64 size, qint64 limit)
{
    if (type == "tEXt") {
        return size;
    }
    if (type != "zTXt" && type != "iCCP" && type != "iTXt") {
        return 0;
    }
    const qint64 keywordEnd = fieldEnd(data, size, 0);
    if (type != "iTXt") {
        // keyword, NUL, method, stream
        const qint64 stream = keywordEnd + 2;
        return keywordEnd < 0 || stream > size ? size : stream + inflatedBytes(data + stream, size - stream, limit);
    }
    // keyword, NUL, compressed flag, method, language, NUL, translated keyword, NUL, text
    const qint64 languageEnd = keywordEnd < 0 || keywordEnd + 3 > size ? -1 : fieldEnd(data, size, keywordEnd + 3);
    const qint64 translatedEnd = languageEnd < 0 ? -1 : fieldEnd(data, size, languageEnd + 1);
    if (translatedEnd < 0 || data[keywordEnd + 1] == 0) {
        return size;
    }
    const qint64 text = translatedEnd + 1;
    return text + inflatedBytes(data + text, size - text, limit);
}
} // namespace

PngChunkWalk::Result PngChunkWalk::walk(const QByteArray& bytes, qint64 maxMetadataBytes)
{
    Result result;
    if (!bytes.startsWith(QByteArray::fromRawData(kSignature, kSignatureBytes))) {
        result.error = QStringLiteral("no PNG signature");
        return result;
    }
    const qint64 size = bytes.size();
    qint64 at = kSignatureBytes;
    while (at < size) {
        if (size - at < kChunkFrameBytes) {
            result.error = QStringLiteral("a chunk runs past the end");
            return result;
        }
        const quint32 length = bigEndian32(bytes.constData() + at);
        if (length > kMaxChunkLength || qint64(length) > size - at - kChunkFrameBytes) {
            result.error = QStringLiteral("a chunk's length (%1) runs past the end").arg(length);
            return result;
        }
        const QByteArray type = QByteArray::fromRawData(bytes.constData() + at + 4, 4);
        result.metadataBytes
            += heldBytes(type, bytes.constData() + at + 8, qint64(length), maxMetadataBytes - result.metadataBytes);
        if (result.metadataBytes > maxMetadataBytes) {
            result.error
                = QStringLiteral("text and colour profile chunks hold more than %1 bytes").arg(maxMetadataBytes);
            return result;
        }
        at += kChunkFrameBytes + length;
        if (type == "IEND") {
            break;
        }
    }
    return result;
}
