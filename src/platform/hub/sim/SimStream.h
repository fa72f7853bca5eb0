#pragma once

#include "platform/hub/sim/SimStreamPlan.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// One stream a simulated receiver sends back ("mediasink"): walks its plan, paints each frame and sound
// buffer with the exact plane and byte lengths of its format, and remembers what it sent.
class SimStream
{
public:
    static constexpr int kFormatI420 = 0;
    static constexpr size_t kSentKeep = 4096;

    struct VideoFrame
    {
        std::string header;
        std::vector<char> y;
        std::vector<char> u;
        std::vector<char> v;
    };
    struct AudioBuffer
    {
        std::string header;
        std::vector<char> bytes;
    };
    struct SentVideo
    {
        uint64_t index = 0;
        int width = 0;
        int height = 0;
        uint64_t hash = 0; // over Y, then U, then V, each hashed apart and combined
    };
    struct SentAudio
    {
        uint64_t index = 0;
        int sampleRate = 0;
        int channels = 0;
        size_t bytes = 0;
        uint64_t hash = 0;
    };

    SimStream(std::string sinkId, std::string vtype, SimStreamPlan plan);

    const std::string& sinkId() const { return sinkId_; }
    const std::string& vtype() const { return vtype_; }
    const SimStreamPlan& plan() const { return plan_; }

    // False once the plan is used up (a looping plan never is, unless it is empty).
    bool nextVideo(VideoFrame& out);
    bool nextAudio(AudioBuffer& out);

    // The last kSentKeep items, oldest first.
    std::vector<SentVideo> sentVideo() const { return { sentVideo_.begin(), sentVideo_.end() }; }
    std::vector<SentAudio> sentAudio() const { return { sentAudio_.begin(), sentAudio_.end() }; }

    static uint64_t videoHash(const char* y, size_t yBytes, const char* u, size_t uBytes, const char* v, size_t vBytes);

private:
    // Moves a step cursor past exhausted or empty steps; false when no step is left.
    template <typename Step> bool advance(const std::vector<Step>& steps, size_t& step, int& used, int Step::*count);

    std::string sinkId_;
    std::string vtype_;
    SimStreamPlan plan_;
    size_t videoStep_ = 0;
    int videoUsed_ = 0;
    uint64_t videoIndex_ = 0;
    size_t audioStep_ = 0;
    int audioUsed_ = 0;
    uint64_t audioIndex_ = 0;
    uint64_t audioSample_ = 0;
    std::deque<SentVideo> sentVideo_;
    std::deque<SentAudio> sentAudio_;
};
