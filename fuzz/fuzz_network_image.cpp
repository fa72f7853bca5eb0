// Feeds arbitrary bytes to the decoder that every picture from a receiver goes through: a screenshot and each
// picture of a shared set reach it as the bytes of one download.
#include "media/NetworkImageDecoder.h"

#include <QCoreApplication>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The format plugins (JPEG, GIF) are found through the application's library paths.
    static int argc = 1;
    static char name[] = "fuzz_network_image";
    static char* argv[] = { name, nullptr };
    static QCoreApplication app(argc, argv);
    QString error;
    const QImage image
        = NetworkImageDecoder::decode(QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size)), &error);
    if (!image.isNull() && image.sizeInBytes() > NetworkImageDecoder::kMaxDecodedBytes) {
        __builtin_trap();
    }
    return 0;
}
