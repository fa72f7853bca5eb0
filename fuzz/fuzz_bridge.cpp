// Feeds arbitrary bytes to the bridge's three inbound handlers with every processor registered.
// An input that starts with '{' is one text message (so plain envelopes seed the corpus); otherwise the first
// byte picks the channel, and for video the next three bytes split the rest into header and planes.
#include "cast/core/DiZazaDuviri.h"
#include "cast/core/DiZazaDuviriCore.h"
#include "platform/ProgramEnvironment.h"
#include "platform/hub/HubBackendFactory.h"
#include "platform/hub/record/RecordingHub.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {
DiZazaDuviriCore* bridge()
{
    static DiZazaDuviriCore* core = [] {
        // Stood in, not set: the fuzzer's own threads already run.
        ProgramEnvironment::standIn(HubBackendFactory::kEnvironmentVariable, "record");
        DiZazaDuviri::getInstance()->init();
        RecordingHub::current()->setTextKeepLimit(256);
        RecordingHub::current()->setMediaKeepLimit(4);
        return DiZazaDuviriCore::getInstance();
    }();
    return core;
}

// Splits `rest` into parts whose sizes are fractions (n/255) of what remains.
std::vector<char> take(const uint8_t*& data, size_t& size, uint8_t share)
{
    const size_t n = size * share / 255;
    std::vector<char> part(data, data + n);
    data += n;
    size -= n;
    return part;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) {
        return 0;
    }
    DiZazaDuviriCore* core = bridge();
    if (data[0] == '{') {
        core->onMessage(std::string(reinterpret_cast<const char*>(data), size));
        return 0;
    }
    const uint8_t channel = data[0] % 3;
    ++data;
    --size;
    if (channel == 0) {
        core->onMessage(std::string(reinterpret_cast<const char*>(data), size));
    } else if (channel == 1 && size >= 3) {
        const uint8_t headerShare = data[0];
        const uint8_t yShare = data[1];
        const uint8_t uShare = data[2];
        data += 3;
        size -= 3;
        std::vector<char> header = take(data, size, headerShare);
        std::vector<char> y = take(data, size, yShare);
        std::vector<char> u = take(data, size, uShare);
        std::vector<char> v(data, data + size);
        core->onVideoStream(std::string(header.begin(), header.end()), y.data(), int(y.size()), u.data(), int(u.size()),
            v.data(), int(v.size()));
    } else if (channel == 2 && size >= 1) {
        const uint8_t headerShare = data[0];
        ++data;
        --size;
        std::vector<char> header = take(data, size, headerShare);
        core->onAudioStream(std::string(header.begin(), header.end()), reinterpret_cast<const char*>(data), int(size));
    }
    return 0;
}
