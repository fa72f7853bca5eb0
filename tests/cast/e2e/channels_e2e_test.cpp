// The collaboration channels end to end on the simulated hub: what a receiver's image player, its annotation
// and a renderer controller send reaches the application's listeners with the values it sent.
#include "ChannelRecorder.h"
#include "EndToEndTest.h"
#include "cast/annotation/ZkAnnotationManager_PC.h"
#include "cast/dlna/DLNAManager.h"
#include "cast/imageplayer/ImageEditorManager.h"

namespace {
// Registers one ChannelRecorder with the image editor, annotation and DLNA managers, so their
// callbacks land on the same trail the base fixture reads.
class ChannelsEndToEnd : public EndToEndTest
{
protected:
    // A single simulated receiver, addressed by the tests as 9100 and named sim-9100 in the lines.
    std::vector<SimReceiverProfile> receivers() override { return { roomA() }; }

    void SetUp() override
    {
        // Base setup runs first, so the server instance and trail exist before the listeners are
        // added to them.
        EndToEndTest::SetUp();
        auto* server = DiZazaDuviri::getInstance();
        server->getImageEditorManager()->addFileListener(channels);
        server->getAnnotationManager()->addAnnotationListener(channels);
        server->getDLNAManager()->addDLNAListener(channels);
    }

    // Built during member initialisation from the base fixture's trail, before SetUp registers it.
    std::shared_ptr<ChannelRecorder> channels = std::make_shared<ChannelRecorder>(trail);
};

TEST_F(ChannelsEndToEnd, ImagePlayerReportsReachTheApplication)
{
    connectRoomA();
    const std::string ip = sim->address();
    const std::string port = std::to_string(sim->httpPort());
    for (const char* initiative : { "imageplayer.onGetImageList", "imageplayer.onUpdateImage",
             "imageplayer.onStartCompare", "imageplayer.onEndCompare", "imageplayer.onShutDown" }) {
        // Stops at the first initiative the simulator refuses, and names it in the failure
        // message.
        ASSERT_TRUE(sim->initiate(9100, initiative)) << initiative;
    }
    ASSERT_TRUE(sim->initiate(9100, "imageplayer.onPreviewImage", R"({"id":"2"})"));
    // Six lines are expected: one per initiative in the loop plus the preview. The image list
    // embeds the simulator's HTTP port in each path and ends with its address.
    EXPECT_EQ(trail->next(6, kWaitMs),
        (Events { "images sim-9100 id=1&path=" + port + "/images/1.png,id=2&path=" + port
                + "/images/2.jpg,id=3&path=" + port + "/images/3.png,id=4&path=" + port + "/images/4.gif " + ip,
            "image view sim-9100 1 1.5 0.25 0.5", "compare sim-9100 1,2", "compare end sim-9100",
            "image shutdown sim-9100", "image preview sim-9100 2" }));

    // A crop asked of the receiver comes back as an image on the receiver's own web server.
    DiZazaDuviri::getInstance()->getImageEditorManager()->cropImage("sim-9100", "7", "/tmp/crop.png");
    // The crop url is built from the simulator's address and HTTP port, with the crop id 7 as the
    // file name.
    EXPECT_EQ(trail->next(1, kWaitMs), Events { "image cropped sim-9100 7 http://" + ip + ":" + port + "/crop/7.png" });
    expectQuiet();
}

TEST_F(ChannelsEndToEnd, StrokesCountOnlyWhileTheReceiverHasMirrorControl)
{
    connectRoomA();
    // This press comes before the receiver asks for control, so no stroke line is expected from
    // it.
    ASSERT_TRUE(sim->initiate(9100, "mirrorControl.annotation", R"({"type":"onMousePress","x":1,"y":2})"));
    ASSERT_TRUE(sim->initiate(9100, "mirrorControl.request"));
    ASSERT_TRUE(sim->initiate(9100, "mirrorControl.annotation", R"({"type":"onMousePress","x":10,"y":20})"));
    ASSERT_TRUE(sim->initiate(9100, "mirrorControl.annotation", R"({"type":"onMouseMove","x":15,"y":25})"));
    ASSERT_TRUE(sim->initiate(9100, "mirrorControl.annotation", R"({"type":"onMouseRelease","x":15,"y":25})"));
    ASSERT_TRUE(sim->initiate(9100, "mirrorControl.annotation", R"({"type":"clearAll","x":0,"y":0})"));
    // After control is removed, the later move at 5,5 is expected to produce no line either.
    ASSERT_TRUE(sim->initiate(9100, "mirrorControl.remove"));
    ASSERT_TRUE(sim->initiate(9100, "mirrorControl.annotation", R"({"type":"onMouseMove","x":5,"y":5})"));
    // Eight initiatives yield six lines: the two strokes sent outside control are absent, and
    // every stroke line carries #096DD9 and the word annotation.
    EXPECT_EQ(trail->next(6, kWaitMs),
        (Events { "mirror control sim-9100", "stroke press sim-9100 10,20 #096DD9 annotation",
            "stroke move sim-9100 15,25 #096DD9 annotation", "stroke release sim-9100 15,25 #096DD9 annotation",
            "strokes cleared sim-9100", "mirror control off sim-9100" }));
    expectQuiet();
}

TEST_F(ChannelsEndToEnd, RendererControlReachesTheApplication)
{
    // No connectRoomA here: renderer control is expected to reach the application without a prior
    // connection.
    for (const char* initiative : { "DLNA.SetAVTransportURI", "DLNA.Play", "DLNA.Pause", "DLNA.Seek", "DLNA.Stop" }) {
        ASSERT_TRUE(sim->initiate(9100, initiative)) << initiative;
    }
    // The clip url, its type and the seek target come from the simulator, not from the test's own
    // arguments.
    EXPECT_EQ(trail->next(5, kWaitMs),
        (Events {
            "dlna uri http://" + sim->address() + ":" + std::to_string(sim->httpPort()) + "/media/clip.mp4 video/mp4",
            "dlna play", "dlna pause", "dlna seek 00:00:10", "dlna stop" }));
    expectQuiet();
}
} // namespace
