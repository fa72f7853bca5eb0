/*
 * Produces the frames and sound buffers of one simulated sink stream. nextVideo and nextAudio each
 * keep their own cursor through the plan: the step, the items used in it and a running index. They
 * call advance to skip spent steps and wrap a looping plan, then paint the payload with
 * SimFramePattern or SimSoundPattern. Each payload gets a JSON "mediasink"/"stream" header naming
 * the sink, and its hash is recorded in a history capped at kSentKeep entries.
 */
#include "platform/hub/sim/SimStream.h"

#include "platform/hub/sim/SimFramePattern.h"
#include "platform/hub/sim/SimHash.h"
#include "platform/hub/sim/SimSoundPattern.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace {
using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// Leaves both objects open, so the caller can add its format fields before closeStreamHeader
// closes them.
void openStreamHeader(Writer& writer, const std::string& sinkId)
{
    writer.StartObject();
    writer.Key("address");
    writer.String("mediasink");
    writer.Key("action");
    writer.String("stream");
    writer.Key("data");
    writer.StartObject();
    writer.Key("sinkId");
    writer.String(sinkId.c_str(), rapidjson::SizeType(sinkId.size()));
}

std::string closeStreamHeader(rapidjson::StringBuffer& buffer, Writer& writer)
{
    writer.EndObject();
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}
} // namespace

SimStream::SimStream(std::string sinkId, std::string vtype, SimStreamPlan plan)
    : sinkId_(std::move(sinkId))
    , vtype_(std::move(vtype))
    , plan_(std::move(plan))
{
}

template <typename Step>
bool SimStream::advance(const std::vector<Step>& steps, size_t& step, int& used, int Step::*count)
{
    // At most one pass over the plan (two with a loop) finds a step with something left.
    for (size_t tries = 0; tries <= 2 * steps.size(); ++tries) {
        if (step < steps.size() && used < steps[step].*count) {
            return true;
        }
        used = 0;
        if (step < steps.size()) {
            ++step;
        }
        if (step >= steps.size()) {
            if (!plan_.loop) {
                return false;
            }
            step = 0;
        }
    }
    return false;
}

bool SimStream::nextVideo(VideoFrame& out)
{
    if (!advance(plan_.video, videoStep_, videoUsed_, &SimStreamPlan::VideoStep::frames)) {
        return false;
    }
    const auto& step = plan_.video[videoStep_];
    // Counted only after advance succeeded, so the next call sees one frame fewer left in this
    // step.
    ++videoUsed_;
    SimFramePattern::fill(videoIndex_, step.width, step.height, out.y, out.u, out.v);

    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    openStreamHeader(writer, sinkId_);
    writer.Key("format");
    writer.Int(kFormatI420);
    writer.Key("width");
    writer.Int(step.width);
    writer.Key("height");
    writer.Int(step.height);
    out.header = closeStreamHeader(buffer, writer);

    sentVideo_.push_back(SentVideo { videoIndex_, step.width, step.height,
        videoHash(out.y.data(), out.y.size(), out.u.data(), out.u.size(), out.v.data(), out.v.size()) });
    if (sentVideo_.size() > kSentKeep) {
        sentVideo_.pop_front();
    }
    ++videoIndex_;
    return true;
}

bool SimStream::nextAudio(AudioBuffer& out)
{
    const size_t before = audioStep_;
    if (!advance(plan_.audio, audioStep_, audioUsed_, &SimStreamPlan::AudioStep::buffers)) {
        return false;
    }
    // A one-step looping plan wraps back to the same index, so its wave carries on across the
    // wrap; only a real change of step restarts it.
    if (audioStep_ != before) {
        audioSample_ = 0; // a new format starts its wave afresh
    }
    const auto& step = plan_.audio[audioStep_];
    ++audioUsed_;
    out.bytes = SimSoundPattern::fill(audioSample_, step.sampleRate, step.channels, step.samplesPerBuffer);
    // With 480 samples per buffer, successive buffers start at samples 0, 480 and 960.
    audioSample_ += uint64_t(step.samplesPerBuffer);

    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    openStreamHeader(writer, sinkId_);
    writer.Key("channel");
    writer.Int(step.channels);
    writer.Key("sampleRate");
    writer.Int(step.sampleRate);
    out.header = closeStreamHeader(buffer, writer);

    sentAudio_.push_back(SentAudio { audioIndex_, step.sampleRate, step.channels, out.bytes.size(),
        SimHash::of(out.bytes.data(), out.bytes.size()) });
    if (sentAudio_.size() > kSentKeep) {
        sentAudio_.pop_front();
    }
    ++audioIndex_;
    return true;
}

uint64_t SimStream::videoHash(const char* y, size_t yBytes, const char* u, size_t uBytes, const char* v, size_t vBytes)
{
    uint64_t hash = SimHash::of(y, yBytes);
    hash = SimHash::combine(hash, SimHash::of(u, uBytes));
    return SimHash::combine(hash, SimHash::of(v, vBytes));
}
