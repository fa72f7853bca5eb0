// Feeds arbitrary bytes to the decoder that every picture from a receiver goes through: a screenshot and each
// picture of a shared set reach it as the bytes of one download. The PNG chunk walk and the JPEG marker walk run
// on every input as well, whatever it starts with, so their own parsing is reached without a valid signature.
#include "media/JpegMarkerWalk.h"
#include "media/NetworkImageDecoder.h"
#include "media/PngChunkWalk.h"

#include <QCoreApplication>
#include <cstdint>

namespace {
// Small bounds, so the fuzzer reaches the refusals with small inputs.
constexpr qint64 kFuzzMetadataBytes = 4096;
constexpr int kFuzzScans = 8;
// The scratch buffer the PNG walk inflates into; counting may pass the bound by at most that.
constexpr qint64 kInflateScratchBytes = 16384;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The format plugins (JPEG, GIF) are found through the application's library paths.
    static int argc = 1;
    static char name[] = "fuzz_network_image";
    static char* argv[] = { name, nullptr };
    static QCoreApplication app(argc, argv);
    // The image handlers warn about every malformed input; hundreds of thousands of lines would only hide a crash.
    static const QtMessageHandler quiet
        = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    (void)quiet;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));

    const PngChunkWalk::Result chunks = PngChunkWalk::walk(bytes, kFuzzMetadataBytes);
    if (chunks.metadataBytes < 0 || chunks.metadataBytes > kFuzzMetadataBytes + kInflateScratchBytes + qint64(size)) {
        __builtin_trap();
    }
    const JpegMarkerWalk::Result markers = JpegMarkerWalk::walk(bytes, kFuzzScans);
    if (markers.scans > kFuzzScans + 1 || markers.coefficientBytes < 0
        || (markers.ok() && markers.scans > kFuzzScans)) {
        __builtin_trap();
    }

    QString error;
    const QImage image = NetworkImageDecoder::decode(bytes, &error);
    if (!image.isNull() && image.sizeInBytes() > NetworkImageDecoder::kMaxDecodedBytes) {
        __builtin_trap();
    }
    return 0;
}
