// The reachability probe against a server that compresses whatever it is asked: only the status counts, so
// the probe asks for the body as it is and nothing is inflated while it waits.
#include "services/ReachabilityCheck.h"
#include "support/LoopbackHttpServer.h"

#include <QNetworkProxy>
#include <gtest/gtest.h>

namespace {

TEST(ProbeEncoding, AsksForTheBodyAsItIsAndStillCountsTheStatus)
{
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    LoopbackHttpServer server;
    ASSERT_TRUE(server.start());
    for (const bool chunked : { false, true }) {
        LoopbackHttpServer::Route route { 200, "text/html", QByteArray(16 * 1024 * 1024, ' ') };
        route.contentEncoding = "gzip";
        route.chunked = chunked;
        server.setRoute("/generate_204", route);
        EXPECT_TRUE(ReachabilityCheck::probe(server.url("/generate_204"), 5000)) << "chunked " << chunked;
    }
    ASSERT_FALSE(server.requests().isEmpty());
    for (const LoopbackHttpServer::Request& request : server.requests()) {
        EXPECT_EQ(request.headers.value("accept-encoding"), "identity");
    }
}

} // namespace
