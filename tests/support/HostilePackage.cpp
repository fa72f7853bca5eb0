#include "support/HostilePackage.h"

#include "support/LoopbackHttpServer.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kBlockBytes = 512;
constexpr qint64 kMiB = 1024 * 1024;
// Empty files go into gzip members of this many at a time, so no whole stream is held uncompressed.
constexpr int kFilesPerMember = 10000;

// An octal field of `width` bytes ending in NUL; past its digits, GNU tar's base-256 form.
void putNumber(char* field, int width, qint64 value)
{
    const QByteArray digits = QByteArray::number(value, 8);
    if (digits.size() < width) {
        const QByteArray padded = digits.rightJustified(width - 1, '0');
        std::memcpy(field, padded.constData(), size_t(width - 1));
        return;
    }
    field[0] = char(0x80);
    for (int i = width - 1; i > 0; --i, value >>= 8) {
        field[i] = char(value & 0xff);
    }
}

QByteArray padded(const QByteArray& bytes)
{
    return bytes + QByteArray((kBlockBytes - bytes.size() % kBlockBytes) % kBlockBytes, '\0');
}

// A ustar header block; a longer name goes ahead in a GNU long-name record.
QByteArray header(const QByteArray& name, char type, qint64 sizeBytes, const QByteArray& linkTarget = QByteArray())
{
    constexpr int kNameBytes = 100;
    if (name.size() > kNameBytes) {
        return header("././@LongLink", 'L', name.size() + 1) + padded(name + '\0')
            + header(name.left(kNameBytes), type, sizeBytes, linkTarget);
    }
    QByteArray block(kBlockBytes, '\0');
    char* h = block.data();
    std::memcpy(h, name.constData(), size_t(name.size()));
    putNumber(h + 100, 8, type == '5' ? 0755 : 0644);
    putNumber(h + 108, 8, 1000);
    putNumber(h + 116, 8, 1000);
    putNumber(h + 124, 12, sizeBytes);
    putNumber(h + 136, 12, 1700000000);
    std::memset(h + 148, ' ', 8);
    h[156] = type;
    std::memcpy(h + 157, linkTarget.constData(), size_t(qMin(linkTarget.size(), kNameBytes)));
    std::memcpy(h + 257, "ustar", 6);
    std::memcpy(h + 263, "00", 2);
    unsigned sum = 0;
    for (const char c : block) {
        sum += quint8(c);
    }
    std::snprintf(h + 148, 8, "%06o", sum);
    h[155] = ' ';
    return block;
}

QByteArray file(const QByteArray& name, const QByteArray& bytes)
{
    return header(name, '0', bytes.size()) + padded(bytes);
}

// What a real package holds: the folder, the executable and package.txt.
QByteArray programEntries()
{
    return header("ostreva/", '5', 0) + file("ostreva/ostreva", "#!/bin/sh\n")
        + file("ostreva/package.txt", "version=2.0.2.0\nexecutable=ostreva\n");
}

QByteArray gzip(const QByteArray& plain)
{
    return LoopbackHttpServer::encoded("gzip", plain);
}

QByteArray endOfArchive()
{
    return QByteArray(2 * kBlockBytes, '\0');
}

} // namespace

QByteArray HostilePackage::manyEntries(int extraFiles)
{
    // gzip reads members one after another as one stream.
    QByteArray out = gzip(programEntries());
    for (int first = 0; first < extraFiles; first += kFilesPerMember) {
        QByteArray plain;
        for (int i = first; i < qMin(extraFiles, first + kFilesPerMember); ++i) {
            plain += header("ostreva/f" + QByteArray::number(i), '0', 0);
        }
        out += gzip(plain);
    }
    return out + gzip(endOfArchive());
}

QByteArray HostilePackage::slowToList(qint64 zeroMiB)
{
    QByteArray out = gzip(programEntries() + header("ostreva/data", '0', zeroMiB * kMiB));
    const QByteArray zeros = gzip(QByteArray(int(kMiB), '\0'));
    out.reserve(out.size() + int(zeroMiB) * zeros.size() + kBlockBytes);
    for (qint64 i = 0; i < zeroMiB; ++i) {
        out += zeros;
    }
    return out + gzip(endOfArchive());
}

QByteArray HostilePackage::silentlyBusy(qint64 zeroMiB, int emptyMembers)
{
    // A gzip member of nothing: its header, one empty final deflate block, a zero checksum and a zero length.
    static const char kEmptyMember[] = "\x1f\x8b\x08\0\0\0\0\0\0\x03\x03\0\0\0\0\0\0\0\0\0";
    const QByteArray empty(kEmptyMember, sizeof(kEmptyMember) - 1);
    return gzip(programEntries() + header("ostreva/data", '0', zeroMiB * kMiB)) + empty.repeated(emptyMembers);
}

QByteArray HostilePackage::withEntry(const QByteArray& name, char type, const QByteArray& linkTarget)
{
    return gzip(programEntries() + header(name, type, 0, linkTarget) + endOfArchive());
}
