#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// What the simulated receiver does with every media buffer the program pushes: checks that the descriptor
// parses and that the length fits the format and size it states, then counts and hashes it per source
// ("id" of the descriptor). It takes only its own short lock, so a capture thread never waits on the hub's
// message thread (which may be starting or stopping that very source).
class SimMediaIntake
{
public:
    static constexpr size_t kKeep = 256;

    struct Stats
    {
        uint64_t buffers = 0; // accepted buffers
        uint64_t bytes = 0; // their bytes in all
        uint64_t rejected = 0; // descriptor or length did not check out
        std::string kind; // "audio" or "video", from the last accepted descriptor
        int width = 0;
        int height = 0;
        int format = -1;
        int sampleRate = 0;
        int channels = 0;
        int bytesPerSample = 0;
        std::deque<uint64_t> hashes; // the last kKeep accepted buffers, oldest first
        std::deque<size_t> lengths; // their checked lengths
        std::vector<char> last; // the last accepted buffer itself
    };

    // True when accepted. A descriptor without a readable source id counts under the empty id.
    bool take(const std::string& descriptor, std::vector<char> bytes);

    Stats stats(const std::string& source) const;
    std::vector<std::string> sources() const;
    uint64_t rejectedTotal() const;
    void clear();
    bool waitForBuffers(const std::string& source, uint64_t count, int timeoutMs) const;

    // Bytes one picture of this FFmpeg pixel format takes, or -1 for a format the receiver does not know.
    static int64_t pictureBytes(int format, int width, int height);

private:
    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    std::map<std::string, Stats> stats_;
    uint64_t rejectedTotal_ = 0;
};
