/*
 * Tests the image player module in both directions. Inbound imageplayer messages are checked
 * against the listener calls they cause, and manager calls against the exact text they send.
 * Further tests check which inbound actions leave a debug trace, the warning for a refused crop
 * address, and how a listener added twice is removed. Inbound rows and the trace test use the
 * server's ImageEditorManager, whose single recording listener is registered once through
 * serverLog, so they share a log. The listener test builds its own manager.
 */
#include "cast/core/DiZazaDuviri.h"
#include "cast/imageplayer/ImageEditorManager.h"
#include "support/InboundCase.h"
#include "support/LogCapture.h"
#include "support/OutboundCase.h"
#include "support/TestHub.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <mutex>
#include <sstream>

namespace {

// Writes each listener call as one log line, prefixed with the tag so listeners sharing a log can
// be told apart.
class RecordingImageListener : public IImageEditorListener
{
public:
    explicit RecordingImageListener(CallLog& log, std::string tag = {})
        : log_(log)
        , tag_(std::move(tag))
    {
    }
    void onUpdateImage(const std::string& deviceId, ImageInfo::Operation operation) override
    {
        // Stream formatting keeps numbers short, so a zoom of 1.5 logs as 1.5 and an x of 0 as 0.
        std::ostringstream text;
        text << tag_ << "operation " << deviceId << "|" << operation.direction << "|" << operation.zoom << "|"
             << operation.x << "|" << operation.y;
        log_.add(text.str());
    }
    void onUpdateImage(const std::string& deviceId, image img) override
    {
        log_.add(tag_ + "image " + deviceId + "|" + img.id + "|" + img.url + "|" + img.name);
    }
    void onGetImageList(const std::string& deviceId, std::string list, std::string host) override
    {
        log_.add(tag_ + "list " + deviceId + "|" + list + "|" + host);
    }
    void onPreviewImage(const std::string& deviceId, std::string id) override
    {
        log_.add(tag_ + "preview " + deviceId + "|" + id);
    }
    void onShutDown(const std::string& deviceId) override { log_.add(tag_ + "shutdown " + deviceId); }
    void onStartCompare(const std::string& deviceId, std::list<std::string> ids) override
    {
        // Each id is bracketed, so ids a and b give "[a][b]" and an empty list gives an empty
        // string.
        std::string joined;
        for (const auto& id : ids) {
            joined += "[" + id + "]";
        }
        log_.add(tag_ + "compare " + deviceId + "|" + joined);
    }
    void onEndCompare(const std::string& deviceId) override { log_.add(tag_ + "endCompare " + deviceId); }

private:
    CallLog& log_;
    std::string tag_;
};

// Starts the shared server before fetching its image manager.
std::shared_ptr<ImageEditorManager> images()
{
    TestHub::server();
    return DiZazaDuviri::getInstance()->getImageEditorManager();
}

CallLog& serverLog()
{
    static CallLog log;
    static std::once_flag once;
    // Registered once so each row logs every call a single time.
    std::call_once(once, [] { images()->addFileListener(std::make_shared<RecordingImageListener>(log)); });
    return log;
}

// Wraps data as the imageplayer module's message. For example, player("shutdown",
// R"({"to":"dev1"})") gives {"address":"imageplayer","action":"shutdown","data":{"to":"dev1"}}.
std::string player(const std::string& action, const std::string& data)
{
    return R"({"address":"imageplayer","action":")" + action + R"(","data":)" + data + "}";
}

// A row passes a call on only when deviceId is a string. The image list also needs a host. An
// operation needs a whole-number direction (2.0 is dropped), a zoom that fits a float, and its x
// and y under the key postion. A compare list must be an array, and its non-string entries are
// skipped.
class ImagePlayerInbound : public testing::TestWithParam<InboundCase>
{
};

TEST_P(ImagePlayerInbound, ReachesTheListenersAsGiven)
{
    GetParam().check(serverLog());
}

// The image processor never takes a message: every row goes on to the processors after it.
INSTANTIATE_TEST_SUITE_P(ImagePlayer, ImagePlayerInbound,
    testing::Values(InboundCase { "ImageList",
                        player("onGetImageList", R"({"deviceId":"tv1","list":"a.png,,b.png","host":"10.0.0.5"})"),
                        { "list tv1|a.png,,b.png|10.0.0.5" }, false },
        InboundCase {
            "ImageListWithoutHost", player("onGetImageList", R"({"deviceId":"tv1","list":"a.png"})"), {}, false },
        InboundCase { "WithoutDeviceId", player("onPreviewImage", R"({"id":"3"})"), {}, false },
        InboundCase { "DeviceIdAsNumber", player("onShutDown", R"({"deviceId":7})"), {}, false },
        InboundCase {
            "Preview", player("onPreviewImage", R"({"deviceId":"tv1","id":"3"})"), { "preview tv1|3" }, false },
        InboundCase { "Operation",
            player(
                "onUpdateImage", R"({"deviceId":"tv1","operation":{"direction":2,"zoom":1,"postion":{"x":0,"y":1}}})"),
            { "operation tv1|2|1|0|1" }, false },
        InboundCase { "OperationWithFractions",
            player("onUpdateImage",
                R"({"deviceId":"tv1","operation":{"direction":1,"zoom":1.5,"postion":{"x":-0.25,"y":0.5}}})"),
            { "operation tv1|1|1.5|-0.25|0.5" }, false },
        InboundCase { "OperationSpelledPosition",
            player(
                "onUpdateImage", R"({"deviceId":"tv1","operation":{"direction":2,"zoom":1,"position":{"x":0,"y":1}}})"),
            {}, false },
        InboundCase { "OperationWithFractionalDirection",
            player("onUpdateImage",
                R"({"deviceId":"tv1","operation":{"direction":2.0,"zoom":1,"postion":{"x":0,"y":1}}})"),
            {}, false },
        InboundCase { "OperationZoomBeyondAFloat",
            player("onUpdateImage",
                R"({"deviceId":"tv1","operation":{"direction":0,"zoom":1e300,"postion":{"x":0,"y":1}}})"),
            {}, false },
        InboundCase { "CompareSkipsNonTextIds",
            player("onStartCompare", R"({"deviceId":"tv1","list":["a",1,"b",null]})"), { "compare tv1|[a][b]" },
            false },
        InboundCase { "CompareOfNothing", player("onStartCompare", R"({"deviceId":"tv1","list":[]})"),
            { "compare tv1|" }, false },
        InboundCase { "CompareListAsText", player("onStartCompare", R"({"deviceId":"tv1","list":"a,b"})"), {}, false },
        InboundCase { "ShutDown", player("onShutDown", R"({"deviceId":"tv1"})"), { "shutdown tv1" }, false },
        InboundCase { "EndCompare", player("onEndCompare", R"({"deviceId":"tv1"})"), { "endCompare tv1" }, false },
        InboundCase { "Crop",
            player("onCropImage", R"({"deviceId":"tv1","id":"4","MapCropPath":"8080/crop/4.png","host":"10.0.0.5"})"),
            { "image tv1|4|http://10.0.0.5:8080/crop/4.png|" }, false },
        InboundCase { "CropWithEmptyPath",
            player("onCropImage", R"({"deviceId":"tv1","id":"4","MapCropPath":"","host":"10.0.0.5"})"),
            { "image tv1|4|http://10.0.0.5:|" }, false },
        InboundCase {
            "CropWithoutPath", player("onCropImage", R"({"deviceId":"tv1","id":"4","host":"10.0.0.5"})"), {}, false },
        InboundCase { "CropWithoutHost",
            player("onCropImage", R"({"deviceId":"tv1","id":"4","MapCropPath":"8080/4.png"})"), {}, false },
        InboundCase { "CropPathLeadingToAnotherHost",
            player("onCropImage", R"({"deviceId":"tv1","id":"4","MapCropPath":"80@10.9.9.9/4.png","host":"10.0.0.5"})"),
            {}, false },
        InboundCase { "CropHostCarryingAPath",
            player("onCropImage",
                R"({"deviceId":"tv1","id":"4","MapCropPath":"80/4.png","host":"10.9.9.9/x?h=10.0.0.5"})"),
            {}, false },
        InboundCase { "UnknownAction", player("onRotate", R"({"deviceId":"tv1","id":"3"})"), {}, false },
        InboundCase {
            "OtherModule", R"({"address":"imageEditor","action":"onShutDown","data":{"deviceId":"tv1"}})", {}, false }),
    InboundCase::testName);

class ImagePlayerOutbound : public testing::TestWithParam<OutboundCase>
{
};

TEST_P(ImagePlayerOutbound, SendsExactlyTheText)
{
    GetParam().check();
}

// Used by the rows that expect nothing to be sent.
constexpr float kNotANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The operation message repeats the device id as id and writes the position under the key
// position.
INSTANTIATE_TEST_SUITE_P(ImagePlayer, ImagePlayerOutbound,
    testing::Values(OutboundCase { "ImageList",
                        [] {
                            images()->setImageList("dev1", { { "1", "u1", "a.png" } });
                        },
                        { player("setImageList", R"({"to":"dev1","list":[{"id":"1","url":"u1","name":"a.png"}]})") } },
        OutboundCase { "EmptyImageList", [] { images()->setImageList("dev1", {}); },
            { player("setImageList", R"({"to":"dev1","list":[]})") } },
        OutboundCase { "Preview", [] { images()->PreviewImage("dev1", "3"); },
            { player("setPreviewImage", R"({"to":"dev1","id":"3"})") } },
        OutboundCase { "Operation",
            [] {
                // Values go in as direction, zoom, x and y, matching the order in the expected
                // text.
                images()->updateImageOperation("dev1", { 1, 1.5f, 0.25f, 0.5f });
            },
            { player("setImageOperation",
                R"({"to":"dev1","id":"dev1","operation":{"direction":1,"zoom":1.5,"position":{"x":0.25,"y":0.5}}})") } },
        OutboundCase { "OperationOfWholeNumbers",
            [] {
                // Numbers are written as doubles: 2.0f gives 2.0 and 0 gives 0.0. 0.1f is not
                // exact in a float and widens to 0.10000000149011612.
                images()->updateImageOperation("dev1", { 0, 2.0f, 0.1f, 0 });
            },
            { player("setImageOperation",
                R"({"to":"dev1","id":"dev1","operation":{"direction":0,"zoom":2.0,"position":{"x":0.10000000149011612,"y":0.0}}})") } },
        OutboundCase { "OperationWithNaNIsNotSent",
            [] {
                // A NaN zoom means no message is sent at all.
                images()->updateImageOperation("dev1", { 0, kNotANumber, 0, 0 });
            },
            {} },
        OutboundCase { "OperationWithInfinityIsNotSent",
            [] {
                // Negative infinity in y is refused in the same way.
                images()->updateImageOperation("dev1", { 0, 1, 0, -kInfinity });
            },
            {} },
        OutboundCase { "Compare",
            [] {
                images()->startCompare("dev1", { "3", "5" });
            },
            { player("startCompare", R"({"to":"dev1","list":["3","5"]})") } },
        OutboundCase { "CompareOfNothing", [] { images()->startCompare("dev1", {}); },
            { player("startCompare", R"({"to":"dev1","list":[]})") } },
        OutboundCase { "Crop", [] { images()->cropImage("dev1", "4", "/tmp/crop.png"); },
            { player("cropImage", R"({"to":"dev1","id":"4","cropPath":"/tmp/crop.png"})") } },
        OutboundCase { "ShutDown", [] { images()->shutdown("dev1"); }, { player("shutdown", R"({"to":"dev1"})") } },
        OutboundCase {
            "EndCompare", [] { images()->endCompare("dev1"); }, { player("endCompare", R"({"to":"dev1"})") } }),
    OutboundCase::testName);

// One action, its data, and whether the debug log should show the message.
struct TraceCase
{
    const char* action;
    const char* data;
    bool traced;
};

TEST(ImagePlayer, ViewShutDownEndAndCropMessagesAreTracedInTheLog)
{
    // Makes sure the server is running with its listener before messages are delivered.
    serverLog();
    // Update, shut-down, end-compare and crop messages are traced once each, even with only
    // deviceId present (and id, for the crop). A shut-down without deviceId, and the other
    // actions, leave no trace.
    const TraceCase cases[] = {
        { "onUpdateImage", R"({"deviceId":"tv1"})", true },
        { "onShutDown", R"({"deviceId":"tv1"})", true },
        { "onEndCompare", R"({"deviceId":"tv1"})", true },
        { "onCropImage", R"({"deviceId":"tv1","id":"4"})", true },
        { "onShutDown", "{}", false },
        { "onPreviewImage", R"({"deviceId":"tv1","id":"3"})", false },
        { "onGetImageList", R"({"deviceId":"tv1","list":"a","host":"h"})", false },
        { "onStartCompare", R"({"deviceId":"tv1","list":[]})", false },
    };
    for (const auto& row : cases) {
        const std::string text = player(row.action, row.data);
        // A fresh capture for each row keeps earlier rows' records out of the count.
        LogCapture debug(QtDebugMsg);
        TestHub::deliver(text);
        const auto records = debug.take();
        // The trace line is "message:::::" followed by the full message text.
        EXPECT_EQ(std::count(records.begin(), records.end(), "message:::::" + text), row.traced ? 1 : 0) << text;
    }
}

TEST(ImagePlayer, RefusedCropAddressIsLogged)
{
    serverLog();
    LogCapture warnings(QtWarningMsg);
    TestHub::deliver(
        player("onCropImage", R"({"deviceId":"tv1","id":"4","MapCropPath":"80@10.9.9.9/4.png","host":"10.0.0.5"})"));
    // The warning shows the joined address, not the path as received.
    EXPECT_EQ(warnings.take(),
        std::vector<std::string> {
            "Refused a cropped image address from receiver \"tv1\" : \"http://10.0.0.5:80@10.9.9.9/4.png\"" });
}

TEST(ImagePlayer, ListenerAddedTwiceAndRemovedOnceIsGoneAndTheOthersKeepTheirOrder)
{
    CallLog log;
    auto manager = std::make_shared<ImageEditorManager>();
    auto twice = std::make_shared<RecordingImageListener>(log, "1:");
    manager->addFileListener(twice);
    manager->addFileListener(std::make_shared<RecordingImageListener>(log, "2:"));
    // Adding the same listener again adds a second entry, so one shut-down logs four lines from
    // three listeners.
    manager->addFileListener(twice);
    manager->addFileListener(std::make_shared<RecordingImageListener>(log, "3:"));
    manager->onShutDown("tv1");
    EXPECT_EQ(log.take().size(), 4u);
    // One removal takes out both entries of that listener, while 2 and 3 still hear calls in the
    // order they were added.
    manager->removeFileListener(twice);
    manager->onShutDown("tv1");
    EXPECT_EQ(log.take(), (std::vector<std::string> { "2:shutdown tv1", "3:shutdown tv1" }));
}

} // namespace
