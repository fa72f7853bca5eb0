/*
 * Pins the exact text ZkMessage produces. A table of named cases fills a fresh message for address
 * mirro and action request, then compares toString() with a literal, so key order, number
 * formatting and escaping are fixed byte for byte. Further tests check that wrapForDevice embeds
 * an inner message as an escaped string that parses back to the same text. They also check that a
 * non-finite float makes the message invalid and leaves both toString and wrapForDevice empty.
 */
#include "cast/core/ZkMessage.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <rapidjson/document.h>

namespace {

// One row of the table: the name becomes the test's suffix, fill adds data to the message, and
// expected is the complete text.
struct WriteCase
{
    const char* name;
    std::function<void(ZkMessage&)> fill;
    const char* expected;
};

// Lets gtest print a case by its name instead of dumping the raw bytes of the std::function.
void PrintTo(const WriteCase& c, std::ostream* os)
{
    *os << c.name;
}

class ZkMessageWriting : public ::testing::TestWithParam<WriteCase>
{
};

TEST_P(ZkMessageWriting, WritesExactText)
{
    ZkMessage message("mirro", "request");
    GetParam().fill(message);
    EXPECT_EQ(message.toString(), GetParam().expected);
}

const WriteCase kWriteCases[] = {
    { "EmptyData", [](ZkMessage&) {}, R"({"address":"mirro","action":"request","data":{}})" },
    { "CallOrderNotSorted",
        [](ZkMessage& m) {
            // Adding b before a checks that keys are written in call order, not sorted.
            m.addData("b", 1);
            m.addData("a", 2);
        },
        R"({"address":"mirro","action":"request","data":{"b":1,"a":2}})" },
    { "DuplicateKeysAppend",
        [](ZkMessage& m) {
            // A repeated key is appended as a second member rather than overwriting the first, so
            // the text holds k twice.
            m.addData("k", 1);
            m.addData("k", 2);
        },
        R"({"address":"mirro","action":"request","data":{"k":1,"k":2}})" },
    { "Floats",
        [](ZkMessage& m) {
            m.addData("a", 1.5f);
            m.addData("b", 3.0f);
            // 0.1f is not exact in binary, so the expected text shows its float value widened to
            // double, 0.10000000149011612; whole values such as 3.0f keep a trailing .0.
            m.addData("c", 0.1f);
            m.addData("d", 2.0f);
            m.addData("e", 0.5f);
        },
        R"({"address":"mirro","action":"request","data":{"a":1.5,"b":3.0,"c":0.10000000149011612,"d":2.0,"e":0.5}})" },
    { "IntsAndBools",
        [](ZkMessage& m) {
            m.addData("n", -7);
            m.addData("t", true);
            m.addData("f", false);
        },
        R"({"address":"mirro","action":"request","data":{"n":-7,"t":true,"f":false}})" },
    { "Optional",
        [](ZkMessage& m) {
            // An empty optional is written as JSON null and a filled one as its value.
            m.addData("none", std::optional<int>());
            m.addData("seven", std::optional<int>(7));
        },
        R"({"address":"mirro","action":"request","data":{"none":null,"seven":7}})" },
    { "EmptyFileList", [](ZkMessage& m) { m.addData("files", std::list<ZkFileInfo>()); },
        R"({"address":"mirro","action":"request","data":{"files":[]}})" },
    { "OneEntryFileList",
        [](ZkMessage& m) {
            // Each ZkFileInfo is written as an object with id, url and name, in that order.
            m.addData("files", std::list<ZkFileInfo> { { "1", "http://h/a.mp4", "a.mp4" } });
        },
        R"({"address":"mirro","action":"request","data":{"files":[{"id":"1","url":"http://h/a.mp4","name":"a.mp4"}]}})" },
    { "StringEscapes", [](ZkMessage& m) { m.addData("s", std::string("q\"b\\/\x01\t\xC3\xA9")); },
        "{\"address\":\"mirro\",\"action\":\"request\",\"data\":{\"s\":\"q\\\"b\\\\/\\u0001\\t\xC3\xA9\"}}" },
    { "TextEndsAtNul", [](ZkMessage& m) { m.addData("s", std::string("ab\0cd", 5)); },
        R"({"address":"mirro","action":"request","data":{"s":"ab"}})" },
    { "NestedObject",
        [](ZkMessage& m) {
            rapidjson::Document nested;
            nested.Parse(R"({"x":1,"y":[true]})");
            // addObjectData places a parsed document as a nested value and keeps its member and
            // array order.
            m.addObjectData("view_fill", nested);
        },
        R"({"address":"mirro","action":"request","data":{"view_fill":{"x":1,"y":[true]}}})" },
};

// The name generator turns each row's name into the parameter suffix, for example
// Cases/ZkMessageWriting.WritesExactText/Floats.
INSTANTIATE_TEST_SUITE_P(Cases, ZkMessageWriting, ::testing::ValuesIn(kWriteCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ZkMessageWrapper, CarriesInnerTextAsEscapedStringThatParsesBack)
{
    ZkMessage inner("mirro", "request");
    inner.addData("name", std::string("line\nbreak \"quoted\""));
    const std::string innerText = inner.toString();

    // The inner text becomes the value of data.message as a JSON string, so its quotes and its
    // already escaped newline are escaped a second time.
    const std::string wrapped = ZkMessage::wrapForDevice("dev-1", inner);
    EXPECT_EQ(wrapped,
        R"({"address":"device","action":"sendmessage","data":{"to":"dev-1","message":)"
        R"("{\"address\":\"mirro\",\"action\":\"request\",\"data\":{\"name\":\"line\\nbreak \\\"quoted\\\"\"}}"}})");

    rapidjson::Document outer;
    outer.Parse(wrapped.c_str());
    ASSERT_TRUE(outer.IsObject());
    // Parsing the wrapper and reading message back must give innerText unchanged, which shows the
    // double escaping reverses cleanly.
    EXPECT_EQ(std::string(outer["data"]["message"].GetString()), innerText);
}

TEST(ZkMessageNonFinite, IsNeverWrittenOrWrapped)
{
    for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
             -std::numeric_limits<float>::infinity() }) {
        ZkMessage message("mirrorControl", "annotation");
        // Only x is non-finite and y is an ordinary value, so a single bad value is enough to
        // invalidate the whole message.
        message.addData("x", bad);
        message.addData("y", 1.0f);
        EXPECT_FALSE(message.isValid());
        // An invalid message writes as the empty string, and wrapping it also gives an empty
        // string rather than a wrapper around empty text.
        EXPECT_EQ(message.toString(), "");
        EXPECT_EQ(ZkMessage::wrapForDevice("dev", message), "");
    }
}

} // namespace
