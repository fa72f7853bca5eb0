/*
 * Exercises audioSource end to end. Its input is a LavfiSoundInput tone or a fixed
 * CaptureInputTarget, a fake loopback driver supplies device names and installer paths, a fake
 * prompt records dialogs, and the shared RecordingHub collects every block sent. The tests cover
 * the fixed descriptor, resampling of many device formats to the 16-bit mono 44100 Hz stream it
 * announces, reuse of one opened device across runs, the start, pause, resume and stop transitions
 * of the capture thread, retried failing opens, loopback detection and the install guide. Calls
 * that could hang run on another thread with a deadline, so a hang fails the test instead of
 * blocking it.
 */
#include "media/capture/audioSource.h"
#include "platform/capture/LavfiSoundInput.h"
#include "support/CaptureFakes.h"
#include "support/TestHub.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

using capturetest::FakeLoopbackSoundDriver;
using capturetest::FakeSoundGuidePrompt;

// Found by argument lookup, so it lives beside the type.
inline void PrintTo(const LavfiSoundInput::Tone& tone, std::ostream* os)
{
    *os << tone.frequencyHz << " Hz " << tone.sampleRate << " " << tone.channelLayout << " " << tone.sampleFormat;
}

namespace {

const std::string kDescriptor = "{\"address\":\"mediasource\",\"action\":\"stream\",\"data\":{\"type\":\"audio\","
                                "\"id\":\"playout\",\"samplerate\":44100,\"channel\":1,\"bitepersample\":2}}";

// Collects the debug log, where the sound source reports what it opened.
class LogRecorder
{
public:
    // Replaces the Qt message handler for the recorder's lifetime and restores the previous one
    // afterwards; meanwhile, messages go only into the list and never reach the earlier handler.
    LogRecorder() { previous_ = qInstallMessageHandler(&LogRecorder::record); }
    ~LogRecorder() { qInstallMessageHandler(previous_); }
    // Counts lines equal to the whole message, not lines that merely contain it.
    static int count(const QString& line)
    {
        std::lock_guard<std::mutex> guard(lock());
        return static_cast<int>(lines().count(line));
    }

private:
    // The handler must be a plain function, so the lines live in function-local statics rather
    // than in the object. The mutex guards them because the capture thread logs while the test
    // thread counts.
    static void record(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        std::lock_guard<std::mutex> guard(lock());
        lines() << message;
    }
    static std::mutex& lock()
    {
        static std::mutex mutex;
        return mutex;
    }
    static QStringList& lines()
    {
        static QStringList all;
        return all;
    }
    QtMessageHandler previous_ = nullptr;
};

class AudioSourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The hub is shared by the whole process, so each test clears it. Keeping 64 blocks is
        // enough for the frequency test.
        hub_ = TestHub::server();
        hub_->setMediaKeepLimit(64);
        hub_->clear();
        driver_ = std::make_shared<FakeLoopbackSoundDriver>();
        // A name containing .monitor makes the device check pass, so no prompt appears unless a
        // test changes this list.
        driver_->devices = QStringList { QStringLiteral("vsink.monitor") };
    }

    // Makes a fresh prompt for each source and runs the device check at once, so prompt_->shown
    // holds its dialogs as soon as this returns.
    std::shared_ptr<audioSource> sourceFor(std::shared_ptr<SoundInput> input)
    {
        prompt_ = std::make_shared<FakeSoundGuidePrompt>();
        auto source = std::make_shared<audioSource>(audioSource::Inputs { std::move(input), driver_, prompt_ });
        source->initAudioDeviceCheck();
        return source;
    }
    std::shared_ptr<audioSource> toneSource(LavfiSoundInput::Tone tone = {})
    {
        return sourceFor(std::make_shared<LavfiSoundInput>(tone));
    }
    bool waitForMedia(uint64_t count) { return hub_->waitForMediaCount(count, capturetest::kWaitMs); }

    std::shared_ptr<RecordingHub> hub_;
    std::shared_ptr<FakeLoopbackSoundDriver> driver_;
    std::shared_ptr<FakeSoundGuidePrompt> prompt_;
};

TEST_F(AudioSourceTest, DescriptorIsFixedCompactText)
{
    auto source = toneSource();
    EXPECT_EQ(source->getType(), "playout");
    EXPECT_EQ(source->constructSendJson(), kDescriptor);
    EXPECT_EQ(audioSource::contructAudioJSON(), kDescriptor);
}

class DeviceFormats : public AudioSourceTest, public ::testing::WithParamInterface<LavfiSoundInput::Tone>
{
};

TEST_P(DeviceFormats, ArriveAs16BitMono44100WithTheirTone)
{
    LavfiSoundInput::Tone tone = GetParam();
    tone.realtime = false;
    auto source = toneSource(tone);
    source->start();
    ASSERT_TRUE(waitForMedia(64));
    source->stop();
    std::vector<int16_t> samples;
    const auto media = hub_->media();
    // One block per decoded frame of 1024 samples, all of it, whatever the input rate: nothing piles up
    // inside the resampler.
    const double perBlock = 1024.0 * audioSource::kSampleRate / tone.sampleRate;
    // Samples per block are 1024 · 44100 / input rate, which gives about 940.8 for 48 kHz, 2048
    // for 22050 Hz and 470.4 for 96 kHz. Each block must be within 5 % of that, except the first,
    // which is not checked.
    for (size_t i = 0; i < media.size(); ++i) {
        EXPECT_EQ(media[i].descriptor, kDescriptor);
        // Two bytes per sample, as the descriptor's bitepersample says, so an odd length would
        // split a sample.
        ASSERT_EQ(media[i].bytes.size() % 2, 0u);
        if (i > 0) {
            EXPECT_NEAR(media[i].bytes.size() / 2.0, perBlock, perBlock * 0.05) << "block " << i;
        }
        capturetest::appendSamples(&samples, media[i].bytes);
    }
    // At least 8192 samples, a little under 0.19 s at 44100 Hz, before the frequency is measured.
    ASSERT_GE(samples.size(), 8192u);
    EXPECT_EQ(capturetest::dominantFrequency(samples, audioSource::kSampleRate), tone.frequencyHz);
}

INSTANTIATE_TEST_SUITE_P(Devices, DeviceFormats,
    ::testing::Values(LavfiSoundInput::Tone { 440, 48000, "stereo", "flt" },
        LavfiSoundInput::Tone { 440, 44100, "mono", "s16" }, LavfiSoundInput::Tone { 1000, 22050, "mono", "s16" },
        LavfiSoundInput::Tone { 440, 8000, "stereo", "s32" }, LavfiSoundInput::Tone { 660, 96000, "5.1", "fltp" }),
    [](const auto& info) {
        std::string layout = info.param.channelLayout;
        // Test names may not contain dots, so 5.1 becomes 51, giving names like 96000_51_fltp.
        layout.erase(std::remove(layout.begin(), layout.end(), '.'), layout.end());
        return std::to_string(info.param.sampleRate) + "_" + layout + "_" + info.param.sampleFormat;
    });

// A second start during a run does nothing, and a start after stop must reuse the device opened
// the first time: the opening log line appears once and openCount stays 1.
TEST_F(AudioSourceTest, ASecondRunReusesTheOpenedDevice)
{
    LogRecorder log;
    auto source = toneSource();
    source->start();
    ASSERT_TRUE(waitForMedia(2));
    source->start();
    source->stop();
    const uint64_t before = hub_->mediaCount();
    source->start();
    ASSERT_TRUE(waitForMedia(before + 2));
    source->stop();
    EXPECT_EQ(LogRecorder::count(QStringLiteral("Actual audio parameters:")), 1);
    EXPECT_EQ(source->openCount(), 1);
}

TEST_F(AudioSourceTest, StartWhilePausedResumesInsteadOfWaitingForever)
{
    auto source = toneSource();
    source->start();
    ASSERT_TRUE(waitForMedia(1));
    source->pause();
    const uint64_t paused = hub_->mediaCount();
    // Start runs on another thread with a deadline, so a start that waits for the pause to end
    // fails the test instead of hanging it. It must resume the run and let three more blocks out.
    auto started = std::async(std::launch::async, [&] { source->start(); });
    ASSERT_EQ(started.wait_for(std::chrono::milliseconds(capturetest::kWaitMs)), std::future_status::ready);
    EXPECT_TRUE(waitForMedia(paused + 3));
    source->stop();
}

TEST_F(AudioSourceTest, StopWhilePausedEndsTheThreadSoANewRunStarts)
{
    auto source = toneSource();
    source->start();
    ASSERT_TRUE(waitForMedia(1));
    source->pause();
    // 300 ms with no new blocks shows the pause holds. Stop must then end the paused thread, so
    // the next start, again run with a deadline, sends blocks.
    EXPECT_FALSE(hub_->waitForMediaCount(hub_->mediaCount() + 2, 300));
    source->stop();
    const uint64_t before = hub_->mediaCount();
    auto started = std::async(std::launch::async, [&] { source->start(); });
    ASSERT_EQ(started.wait_for(std::chrono::milliseconds(capturetest::kWaitMs)), std::future_status::ready);
    EXPECT_TRUE(waitForMedia(before + 2));
    source->stop();
}

TEST_F(AudioSourceTest, PauseAndResumeHoldAndReleaseTheSound)
{
    auto source = toneSource();
    source->start();
    ASSERT_TRUE(waitForMedia(1));
    source->pause();
    // At most the block in hand still goes out.
    const uint64_t paused = hub_->mediaCount() + 1;
    // Waiting for one block beyond that allowance must time out while paused, and resume must then
    // bring two beyond it.
    EXPECT_FALSE(hub_->waitForMediaCount(paused + 1, 300));
    source->resume();
    EXPECT_TRUE(waitForMedia(paused + 2));
    source->stop();
}

// A target that cannot open, with the debug line its failure must produce.
struct FailingOpen
{
    const char* name;
    CaptureInputTarget target;
    const char* logLine;
};

void PrintTo(const FailingOpen& c, std::ostream* os)
{
    *os << c.name;
}

class FailingOpens : public AudioSourceTest, public ::testing::WithParamInterface<FailingOpen>
{
};

// An input that opens nothing, whatever is asked of it.
class NamedSoundInput : public SoundInput
{
public:
    explicit NamedSoundInput(CaptureInputTarget target)
        : spec_(std::move(target))
    {
    }
    // Ignores the rate and channel count it is given and always hands back the same target.
    CaptureInputTarget loopbackInput(int, int) override { return spec_; }

private:
    CaptureInputTarget spec_;
};

TEST_P(FailingOpens, AreLoggedAndTriedAgainOnTheNextStart)
{
    LogRecorder log;
    auto source = sourceFor(std::make_shared<NamedSoundInput>(GetParam().target));
    const QString line = QString::fromUtf8(GetParam().logLine);
    // Each start must log the failure again, so run n waits for the n-th copy of the line. If a
    // failure were remembered from the first run, the count would stay at 1.
    for (int run = 1; run <= 2; ++run) {
        source->start();
        ASSERT_TRUE(capturetest::waitUntil([&] { return LogRecorder::count(line) >= run; })) << run;
        source->stop();
    }
    // No block is ever sent by a source whose input never opened.
    EXPECT_EQ(hub_->mediaCount(), 0u);
}

// An unknown demuxer name and a file path that does not exist fail at different steps, each with
// its own message.
INSTANTIATE_TEST_SUITE_P(Opens, FailingOpens,
    ::testing::Values(FailingOpen { "MissingFormat", { "nosuchformat", "x", {} }, "nosuchformat format not found" },
        FailingOpen { "MissingDevice", { "wav", "/nonexistent/loopback.wav", {} },
            "avformat_open_input failed: No such file or directory" }),
    [](const auto& info) { return std::string(info.param.name); });

// Marks the end of the thread that first asked it for the device, which is the capture thread.
class ThreadEndingInput : public SoundInput
{
public:
    explicit ThreadEndingInput(std::shared_ptr<SoundInput> inner)
        : inner_(std::move(inner))
    {
    }
    CaptureInputTarget loopbackInput(int sampleRate, int channels) override
    {
        // There is one EndMark per thread, made on that thread's first call; its destructor runs
        // when the thread exits and sets the shared flag. The flags are shared pointers, so the
        // mark can still set them after the input itself is gone.
        thread_local EndMark mark;
        mark.ended = ended_;
        asked_->store(true);
        return inner_->loopbackInput(sampleRate, channels);
    }
    bool asked() const { return asked_->load(); }
    bool ended() const { return ended_->load(); }

private:
    struct EndMark
    {
        ~EndMark()
        {
            if (ended) {
                ended->store(true);
            }
        }
        std::shared_ptr<std::atomic<bool>> ended;
    };
    std::shared_ptr<SoundInput> inner_;
    std::shared_ptr<std::atomic<bool>> asked_ = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> ended_ = std::make_shared<std::atomic<bool>>(false);
};

// Accepts one connection on loopback and never sends: a read from it blocks until interrupted.
class SilentPeer
{
public:
    // The port in the address is 0, so bind takes any free port and getsockname reads it back; on
    // any failure port_ stays 0, which the test asserts against. Because listen is called without
    // accept, the kernel completes the client's connection, and its read waits for data that never
    // comes.
    SilentPeer()
    {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(fd_, reinterpret_cast<sockaddr*>(&address), length) == 0 && listen(fd_, 1) == 0
            && getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            port_ = ntohs(address.sin_port);
        }
    }
    ~SilentPeer() { close(fd_); }
    // Copies are deleted because each copy would close the same descriptor.
    SilentPeer(const SilentPeer&) = delete;
    SilentPeer& operator=(const SilentPeer&) = delete;
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

enum class StopWhile { Sending, Paused, BlockedInARead };

void PrintTo(StopWhile state, std::ostream* os)
{
    *os << (state == StopWhile::Sending ? "Sending" : state == StopWhile::Paused ? "Paused" : "BlockedInARead");
}

class StopJoins : public AudioSourceTest, public ::testing::WithParamInterface<StopWhile>
{
};

// Stop must join the capture thread in every state: sending, paused, and blocked reading a socket
// that never delivers.
TEST_P(StopJoins, TheCaptureThreadHasEndedWhenStopReturns)
{
    SilentPeer peer;
    std::shared_ptr<SoundInput> inner;
    if (GetParam() == StopWhile::BlockedInARead) {
        ASSERT_NE(peer.port(), 0);
        // Raw 16-bit mono at 44100 Hz over TCP to the silent peer, so the capture thread opens the
        // stream and then blocks in its read.
        inner = std::make_shared<NamedSoundInput>(
            CaptureInputTarget { "s16le", "tcp://127.0.0.1:" + std::to_string(peer.port()),
                { { "sample_rate", "44100" }, { "ch_layout", "mono" } } });
    } else {
        inner = std::make_shared<LavfiSoundInput>(LavfiSoundInput::Tone {});
    }
    auto input = std::make_shared<ThreadEndingInput>(inner);
    auto source = sourceFor(input);
    source->start();
    if (GetParam() == StopWhile::BlockedInARead) {
        // No block will arrive in this state, so the test waits until the capture thread has asked
        // for its device.
        ASSERT_TRUE(capturetest::waitUntil([&] { return input->asked(); }));
    } else {
        ASSERT_TRUE(waitForMedia(2));
    }
    if (GetParam() == StopWhile::Paused) {
        source->pause();
    }
    auto stopped = std::async(std::launch::async, [&] { source->stop(); });
    ASSERT_EQ(stopped.wait_for(std::chrono::milliseconds(capturetest::kWaitMs)), std::future_status::ready);
    // ended is set only once the capture thread has exited, so it shows that stop waited for the
    // thread.
    EXPECT_TRUE(input->ended());
    const uint64_t after = hub_->mediaCount();
    // A second stop must be harmless, and no block may arrive after the first stop returned.
    source->stop();
    EXPECT_EQ(hub_->mediaCount(), after);
}

INSTANTIATE_TEST_SUITE_P(States, StopJoins,
    ::testing::Values(StopWhile::Sending, StopWhile::Paused, StopWhile::BlockedInARead), [](const auto& info) {
        std::ostringstream name;
        PrintTo(info.param, &name);
        return name.str();
    });

struct DeviceListCase
{
    QStringList devices;
    bool found;
};

class DriverCheck : public AudioSourceTest, public ::testing::WithParamInterface<DeviceListCase>
{
};

TEST_P(DriverCheck, AsksOnlyWhenNoInputDeviceNamesTheLoopback)
{
    driver_->devices = GetParam().devices;
    auto source = toneSource();
    // A prompt appears only when no device name contains .monitor, in any case. .MONITOR and
    // .Monitor inside other text both pass, while vsink.moni, monitor without the dot and an empty
    // list all fail.
    EXPECT_EQ(prompt_->shown.empty(), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(Names, DriverCheck,
    ::testing::Values(DeviceListCase { { QStringLiteral("vsink.monitor") }, true },
        DeviceListCase { { QStringLiteral("mic"), QStringLiteral("alsa_output.pci.analog-stereo.MONITOR") }, true },
        DeviceListCase { { QStringLiteral("a .Monitor b") }, true },
        DeviceListCase { { QStringLiteral("vsink.moni"), QStringLiteral("monitor") }, false },
        DeviceListCase { {}, false }));

class GuideTest : public AudioSourceTest
{
protected:
    // Empties the device list so the check fails and asks, and gives the prompt the answer it
    // returns to that question.
    std::shared_ptr<audioSource> guided(bool answer)
    {
        driver_->devices.clear();
        prompt_ = std::make_shared<FakeSoundGuidePrompt>(answer);
        auto source = std::make_shared<audioSource>(
            audioSource::Inputs { std::make_shared<LavfiSoundInput>(LavfiSoundInput::Tone {}), driver_, prompt_ });
        source->initAudioDeviceCheck();
        return source;
    }
};

TEST_F(GuideTest, DecliningShowsTheManualStepsAndExtractsNothing)
{
    // Declining shows the question and then the manual-install message; nothing is copied into
    // downloads and no installer starts.
    QTemporaryDir downloads;
    driver_->downloads = downloads.path();
    // Any existing file in the source tree serves as the package to copy.
    driver_->installer = QStringLiteral(OSTREVA_SOURCE_DIR "/CMakeLists.txt");
    guided(false);
    ASSERT_EQ(prompt_->shown.size(), 2u);
    EXPECT_EQ(prompt_->shown[0].kind, "ask");
    EXPECT_EQ(prompt_->shown[0].title, QStringLiteral("缺少必要组件"));
    EXPECT_EQ(prompt_->shown[0].text,
        QStringLiteral("检测到您的电脑未安装「.monitor」虚拟音频设备，该设备是录制系统声音的必要组件。"));
    EXPECT_EQ(prompt_->shown[0].informative, QStringLiteral("是否立即安装？（安装过程需要管理员权限）"));
    EXPECT_EQ(prompt_->shown[1].title, QStringLiteral("关键组件缺失"));
    EXPECT_EQ(prompt_->shown[1].text,
        QStringLiteral(
            "缺失「.monitor」虚拟音频设备可能会导致镜像时没有声音，如需安装，请重启应用选择确认安装或手动安装。"
            "\n\n手动安装指引steps"));
    EXPECT_TRUE(QDir(downloads.path()).isEmpty());
    EXPECT_TRUE(driver_->started.isEmpty());
}

TEST_F(GuideTest, AcceptingWithoutAPackageReportsTheExtractionFailure)
{
    guided(true);
    ASSERT_EQ(prompt_->shown.size(), 2u);
    EXPECT_EQ(prompt_->shown[1].kind, "critical");
    EXPECT_EQ(prompt_->shown[1].title, QStringLiteral("错误"));
    EXPECT_EQ(prompt_->shown[1].text, QStringLiteral("安装包提取失败，请手动安装。"));
    EXPECT_TRUE(driver_->started.isEmpty());
}

TEST_F(GuideTest, AnUnwritableDownloadFolderStartsNoInstaller)
{
    driver_->installer = QStringLiteral(OSTREVA_SOURCE_DIR "/CMakeLists.txt");
    // A downloads folder that does not exist makes the copy fail, so the error appears and no
    // installer starts.
    driver_->downloads = QStringLiteral("/nonexistent/downloads");
    guided(true);
    ASSERT_EQ(prompt_->shown.size(), 2u);
    EXPECT_EQ(prompt_->shown[1].title, QStringLiteral("错误"));
    EXPECT_TRUE(driver_->started.isEmpty());
}

TEST_F(GuideTest, AcceptingCopiesThePackageStartsItAndExplainsTheSteps)
{
    QTemporaryDir downloads;
    driver_->downloads = downloads.path();
    driver_->installer = QStringLiteral(OSTREVA_SOURCE_DIR "/CMakeLists.txt");
    guided(true);
    // The package is copied byte for byte into downloads under its own file name, and exactly that
    // copy is started.
    const QString copied = downloads.path() + QStringLiteral("/CMakeLists.txt");
    QFile original(driver_->installer);
    QFile copy(copied);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), original.readAll());
    EXPECT_EQ(driver_->started, QStringList { copied });
    ASSERT_EQ(prompt_->shown.size(), 2u);
    EXPECT_EQ(prompt_->shown[1].kind, "information");
    EXPECT_EQ(prompt_->shown[1].title, QStringLiteral("安装提示"));
    EXPECT_EQ(prompt_->shown[1].text,
        QStringLiteral(
            "请在弹出的安装窗口中完成操作：\n1. 跟随安装向导点击「继续」\n2. 若提示需要权限，请输入管理员密码\n3. "
            "安装完成后，可能需要重启电脑生效"));
}

} // namespace
