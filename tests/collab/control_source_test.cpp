// What the receiver control puts on the wire: every key's code, down and up, and the plain commands.
#include "collab/senders/control/ControlSource.h"
#include "collab/senders/control/OperateKeyMapper.h"
#include "support/SentTexts.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// (key, code) as the receiver defines them, typed out rather than derived.
struct KeyCase
{
    int key;
    int code;
};

class ControlKeys : public ::testing::TestWithParam<KeyCase>
{
};

// 26 entries, keys 0 to 25 with no gaps; the size check in KeysOutsideTheTableSendNothing relies
// on this count.
const KeyCase kKeys[] = {
    { 0, 0 },
    { 1, 16 },
    { 2, 17 },
    { 3, 18 },
    { 4, 19 },
    { 5, 20 },
    { 6, 32 },
    { 7, 33 },
    { 8, 34 },
    { 9, 35 },
    { 10, 36 },
    { 11, 37 },
    { 12, 48 },
    { 13, 49 },
    { 14, 50 },
    { 15, 51 },
    { 16, 52 },
    { 17, 64 },
    { 18, 65 },
    { 19, 66 },
    { 20, 80 },
    { 21, 81 },
    { 22, 96 },
    { 23, 97 },
    { 24, 98 },
    { 25, 112 },
};

TEST_P(ControlKeys, DownAndUpCarryTheReceiversCode)
{
    const KeyCase c = GetParam();
    ControlSource control;
    const auto key = static_cast<OperateKey>(c.key);
    // The code goes into the text as a bare JSON number.
    const std::string code = std::to_string(c.code);
    // keyDown and keyUp each send exactly one text, with the same code for the same key.
    EXPECT_EQ(SentTexts::during([&] { control.keyDown(key); }),
        Texts { R"({"address":"control","action":"keyDown","data":{"key":)" + code + "}}" });
    EXPECT_EQ(SentTexts::during([&] { control.keyUp(key); }),
        Texts { R"({"address":"control","action":"keyUp","data":{"key":)" + code + "}}" });
    // The mapper must give the same code that went onto the wire.
    EXPECT_EQ(OperateKeyMapper::getValue(key), c.code);
}

INSTANTIATE_TEST_SUITE_P(AllKeys, ControlKeys, ::testing::ValuesIn(kKeys),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return "key" + std::to_string(info.param.key); });

TEST(ControlSource, KeysOutsideTheTableSendNothing)
{
    ControlSource control;
    // With 26 entries, -1 and 26 are the first keys outside the table on each side.
    EXPECT_EQ(OperateKeyMapper::OperateKeyMap.size(), 26u);
    for (int key : { -1, 26 }) {
        // getValue returns an empty optional for keys it does not know.
        EXPECT_FALSE(OperateKeyMapper::getValue(static_cast<OperateKey>(key)).has_value()) << key;
        // Neither keyDown nor keyUp sends anything for such a key.
        EXPECT_TRUE(SentTexts::during([&] {
            control.keyDown(static_cast<OperateKey>(key));
            control.keyUp(static_cast<OperateKey>(key));
        }).empty())
            << key;
    }
}

TEST(ControlSource, CommandsAreSentUnwrappedExactly)
{
    ControlSource control;
    const struct
    {
        const char* name;
        std::function<void()> call;
        Texts expected;
    } cases[] = {
        { "home is key up alone", [&] { control.onHomeBtnClicked(); },
            { R"({"address":"control","action":"keyUp","data":{"key":17}})" } },
        { "start", [&] { control.startControl("rx-42"); },
            { R"({"address":"control","action":"start","data":{"device_id":"rx-42"}})" } },
        { "stop", [&] { control.stopControl(); }, { R"({"address":"control","action":"stop","data":{}})" } },
        { "volume", [&] { control.setVolume(35); },
            { R"({"address":"control","action":"setVolume","data":{"value":35}})" } },
        { "brightness", [&] { control.setBrightness(-4); },
            { R"({"address":"control","action":"setBrightness","data":{"value":-4}})" } },
        { "permission request is not sent", [&] { control.requestControlPermission("c1", "Laptop", "rx-42"); }, {} },
    };
    for (const auto& c : cases) {
        // The case name labels any mismatch, since all cases run in one test.
        EXPECT_EQ(SentTexts::during(c.call), c.expected) << c.name;
    }
}

} // namespace
