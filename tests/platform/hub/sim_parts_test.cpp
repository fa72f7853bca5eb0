// The simulated hub's building blocks: templates, test patterns, the host address and the backend choice.
#include "platform/hub/HubBackendFactory.h"
#include "platform/hub/record/RecordingHub.h"
#include "platform/hub/sim/SimFramePattern.h"
#include "platform/hub/sim/SimHash.h"
#include "platform/hub/sim/SimHostAddress.h"
#include "platform/hub/sim/SimHub.h"
#include "platform/hub/sim/SimJson.h"
#include "platform/hub/sim/SimSoundPattern.h"
#include "platform/hub/sim/SimTemplate.h"
#include "support/StandIn.h"

#include <arpa/inet.h>
#include <cstring>
#include <gtest/gtest.h>

namespace {
// One row of the template table: a name used as the test suffix, the template text, whether
// SimTemplate::fill should succeed, and the expected output, which is compared only when it does.
struct TemplateCase
{
    const char* name;
    const char* templateText;
    // When false, the row's expected text is never looked at, so failing rows pass "".
    bool fills;
    const char* expected;
};

// gtest finds this overload by argument-dependent lookup because it sits in the same namespace as
// TemplateCase; printing only the name keeps failure messages to one word instead of a byte dump.
void PrintTo(const TemplateCase& row, std::ostream* os)
{
    *os << row.name;
}

class SimTemplateTest : public ::testing::TestWithParam<TemplateCase>
{
};

// Every row fills against one context holding a string, a number, a boolean and a nested object
// with an array and a file path. Array indices are zero-based, so "${in.list.1.id}" resolves to
// "b".
TEST_P(SimTemplateTest, FillsFromTheContext)
{
    rapidjson::Document context;
    ASSERT_TRUE(SimJson::parseObject(
        R"({"name":"Room","port":9000,"ok":true,"in":{"list":[{"id":"a"},{"id":"b"}],"file":"/tmp/x/clip.mp4"}})",
        context));
    std::string out;
    // On failure the contents of out are not asserted; only the false return, which marks the text
    // as unsendable, matters.
    EXPECT_EQ(SimTemplate::fill(GetParam().templateText, context, out), GetParam().fills);
    if (GetParam().fills) {
        EXPECT_EQ(out, GetParam().expected);
    }
}

// A placeholder that is the whole value keeps the JSON type ("${port}" becomes 9000, not "9000"),
// while one inside other text is written as text. A missing path, an object inside text, an
// unknown filter or an unclosed "${" each make fill return false. The lambda turns each row's name
// into the test name, so names must stay unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SimTemplateTest,
    ::testing::Values(TemplateCase { "WholePlaceholderKeepsTheType", R"({"p":"${port}","b":"${ok}","n":"${name}"})",
                          true, R"({"p":9000,"b":true,"n":"Room"})" },
        TemplateCase {
            "InterpolationWritesText", R"({"u":"http://${name}:${port}/x"})", true, R"({"u":"http://Room:9000/x"})" },
        TemplateCase { "ArraysByIndex", R"({"id":"${in.list.1.id}"})", true, R"({"id":"b"})" },
        TemplateCase { "WholeObjectsCopied", R"({"l":"${in.list}"})", true, R"({"l":[{"id":"a"},{"id":"b"}]})" },
        TemplateCase { "BasenameFilter", R"({"f":"${in.file|basename}"})", true, R"({"f":"clip.mp4"})" },
        TemplateCase { "NestedAndLiteralValuesKept", R"({"o":{"a":[1,"${port}"],"z":null}})", true,
            R"({"o":{"a":[1,9000],"z":null}})" },
        TemplateCase { "MissingPathMakesItUnsendable", R"({"x":"${in.nothing}"})", false, "" },
        TemplateCase { "MissingInsideTextToo", R"({"x":"a${in.list.9.id}b"})", false, "" },
        TemplateCase { "ObjectsCannotBeText", R"({"x":"a${in}b"})", false, "" },
        TemplateCase { "UnknownFilter", R"({"x":"${name|upper}"})", false, "" },
        TemplateCase { "UnclosedPlaceholder", R"({"x":"a${name"})", false, "" }),
    [](const auto& info) { return std::string(info.param.name); });

// I420 has one full-size Y plane and two chroma planes halved in each direction and rounded up.
// For example, 33x17 gives Y = 561 and U = V = 17*9 = 153, and 853x479 gives U = V = 427*240 =
// 102480.
TEST(SimFramePattern, PlanesHaveTheExactI420SizesForOddAndEvenFrames)
{
    const int sizes[][2] = { { 1, 1 }, { 2, 2 }, { 33, 17 }, { 64, 36 }, { 853, 479 } };
    for (const auto& size : sizes) {
        std::vector<char> y;
        std::vector<char> u;
        std::vector<char> v;
        // The first argument is the frame number; the plane sizes are expected not to depend on
        // it.
        SimFramePattern::fill(7, size[0], size[1], y, u, v);
        // Adding one before halving rounds odd sizes up, so 1x1 still gets one chroma byte.
        const size_t chroma = size_t((size[0] + 1) / 2) * size_t((size[1] + 1) / 2);
        EXPECT_EQ(y.size(), size_t(size[0]) * size_t(size[1])) << size[0] << "x" << size[1];
        EXPECT_EQ(u.size(), chroma) << size[0] << "x" << size[1];
        EXPECT_EQ(v.size(), chroma) << size[0] << "x" << size[1];
    }
}

// Equal frame numbers must give byte-identical planes, and the next frame number must change the
// luma plane.
TEST(SimFramePattern, SameFrameRepeatsAndTheCounterCornerMoves)
{
    std::vector<char> a[3];
    std::vector<char> b[3];
    std::vector<char> c[3];
    SimFramePattern::fill(41, 120, 90, a[0], a[1], a[2]);
    SimFramePattern::fill(41, 120, 90, b[0], b[1], b[2]);
    SimFramePattern::fill(42, 120, 90, c[0], c[1], c[2]);
    EXPECT_EQ(a[0], b[0]);
    EXPECT_EQ(a[1], b[1]);
    EXPECT_EQ(a[2], b[2]);
    EXPECT_NE(a[0], c[0]);
    // The drawn number sits in the top-left corner: it differs there even where the ramp would not.
    const std::vector<char> cornerA(a[0].begin(), a[0].begin() + 30);
    const std::vector<char> cornerC(c[0].begin(), c[0].begin() + 30);
    EXPECT_NE(cornerA, cornerC);
}

// The buffer for 960 frames must equal the buffers for frames 0–479 and 480–959 joined end to end.
// This shows the first argument continues the wave from that frame, with 2 channels of 2-byte
// samples, so 960*2*2 bytes.
TEST(SimSoundPattern, BuffersContinueTheWaveAndHaveWholeSamples)
{
    const auto whole = SimSoundPattern::fill(0, 48000, 2, 960);
    auto first = SimSoundPattern::fill(0, 48000, 2, 480);
    const auto second = SimSoundPattern::fill(480, 48000, 2, 480);
    ASSERT_EQ(whole.size(), size_t(960 * 2 * 2));
    first.insert(first.end(), second.begin(), second.end());
    EXPECT_EQ(first, whole);
    // Both channels carry the same sample, and the wave is not silent.
    int16_t left = 0;
    int16_t right = 0;
    // Each stereo frame is 4 bytes, so offset 40 is frame 10's left sample and 42 its right.
    // memcpy reads them in native byte order without an unaligned access.
    std::memcpy(&left, whole.data() + 40, 2);
    std::memcpy(&right, whole.data() + 42, 2);
    EXPECT_EQ(left, right);
    EXPECT_NE(left, 0);
    // A zero sample rate yields no bytes, even though 10 frames are asked for.
    EXPECT_TRUE(SimSoundPattern::fill(0, 0, 1, 10).empty());
}

// 37 bytes is four 8-byte words plus a 5-byte tail, so changing byte 36 checks that the tail is
// hashed. The 8 versus 9 lengths over the same 'a' bytes check that the length counts.
TEST(SimHash, DependsOnEveryByteAndTheLength)
{
    std::vector<char> bytes(37, 'a');
    const uint64_t base = SimHash::of(bytes.data(), bytes.size());
    EXPECT_EQ(base, SimHash::of(bytes.data(), bytes.size()));
    bytes[36] = 'b';
    EXPECT_NE(base, SimHash::of(bytes.data(), bytes.size()));
    EXPECT_NE(SimHash::of(bytes.data(), 8), SimHash::of(bytes.data(), 9));
}

// "bridge0" must not count as virtual while "br-5e1f" does, so the dash matters and a plain "br"
// start is not enough.
TEST(SimHostAddress, SkipsVirtualInterfacesAndGivesADottedAddress)
{
    for (const char* name : { "docker0", "veth12ab", "virbr0", "br-5e1f" }) {
        EXPECT_TRUE(SimHostAddress::isVirtualInterface(name)) << name;
    }
    for (const char* name : { "eth0", "enp3s0", "wlan0", "bridge0" }) {
        EXPECT_FALSE(SimHostAddress::isVirtualInterface(name)) << name;
    }
    in_addr parsed {};
    // find() runs against the test machine's real interfaces; inet_pton returns 1 only for a
    // well-formed dotted IPv4 string.
    EXPECT_EQ(inet_pton(AF_INET, SimHostAddress::find().c_str(), &parsed), 1);
}

// "sim" is the default name, and an unknown name such as "bogus" also yields a SimHub. With the
// variable held unset, createFromEnvironment gives the sim backend; after set("record") the same
// call gives a RecordingHub.
TEST(HubBackendFactory, SimulatedReceiversAreTheDefaultAndRecordStaysForTests)
{
    EXPECT_EQ(HubBackendFactory::defaultName(), "sim");
    EXPECT_NE(std::dynamic_pointer_cast<SimHub>(HubBackendFactory::create("sim")), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<RecordingHub>(HubBackendFactory::create("record")), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<SimHub>(HubBackendFactory::create("bogus")), nullptr);
    StandIn unset(HubBackendFactory::kEnvironmentVariable, std::nullopt);
    EXPECT_NE(std::dynamic_pointer_cast<SimHub>(HubBackendFactory::createFromEnvironment()), nullptr);
    unset.set("record");
    EXPECT_NE(std::dynamic_pointer_cast<RecordingHub>(HubBackendFactory::createFromEnvironment()), nullptr);
}
} // namespace
