// The simulated join-code service on the receivers' web server, asked over HTTP as the program asks it; and the
// sender name a connection brings, percent-decoded.
#include "SimProgram.h"
#include "platform/hub/sim/SimJoinCodeService.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Limit in milliseconds for each HTTP request and for the wait on a held reply.
constexpr int kWaitMs = 5000;

// Only the board has a join code; the box has none and so no code should find it.
std::vector<SimReceiverProfile> receivers()
{
    SimReceiverProfile board;
    board.port = 9100;
    board.name = "Room A";
    board.joinCode = "700700";
    SimReceiverProfile box;
    box.kind = "box";
    box.port = 9101;
    box.name = "Room B";
    return { board, box };
}

struct Answer
{
    int status = 0;
    std::string body;
};

// One request, waited for with a limit; the answer arrives on this thread's event loop.
Answer ask(const std::string& url, const QByteArray& method, const std::function<void()>& whileWaiting = {})
{
    // The reply is delivered through this thread's event loop, so loop.exec() below is what lets
    // it arrive at all.
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(QString::fromStdString(url)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply* reply = network.sendCustomRequest(request, method, QByteArray());
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Whichever comes first, the finished reply or the timer, ends the loop.
    QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
    if (whileWaiting) {
        // Queued with delay 0, so it runs inside the loop while the request is still pending,
        // letting it act on the server before the reply returns.
        QTimer::singleShot(0, whileWaiting);
    }
    loop.exec();
    Answer answer;
    if (reply->isFinished()) {
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.body = reply->readAll().toStdString();
    }
    // The reply is freed here, before the manager that made it goes out of scope.
    delete reply;
    return answer;
}

class SimJoinCodes : public ::testing::Test
{
protected:
    std::string url(const std::string& code)
    {
        return program.sim().joinCodeServiceUrl() + SimJoinCodeService::kPrefix + code;
    }

    SimProgram program { receivers() };
};

TEST_F(SimJoinCodes, AnswersTheReceiverWithThatCode)
{
    const std::string a = program.ip();
    ASSERT_FALSE(program.sim().joinCodeServiceUrl().empty());
    const Answer known = ask(url("700700"), "POST");
    EXPECT_EQ(known.status, 200);
    EXPECT_EQ(known.body,
        R"({"code":0,"info":{"extra":"?ip=)" + a + "&ip1=" + a + "&ip2=" + a + R"(&ssid=Room A&password=simpass1"}})");

    const Answer unknown = ask(url("123456"), "POST");
    EXPECT_EQ(unknown.status, 200);
    EXPECT_EQ(unknown.body, R"({"code":1})");
    // A code with a letter, an empty code and a GET are each 404, not an answer with code 1.
    EXPECT_EQ(ask(url("70a700"), "POST").status, 404);
    EXPECT_EQ(ask(url(""), "POST").status, 404);
    EXPECT_EQ(ask(url("700700"), "GET").status, 404);
}

TEST_F(SimJoinCodes, HeldRepliesWaitForRelease)
{
    // While holding, the service keeps each reply back until releaseHeld() lets it go.
    program.sim().joinCodes().setHolding(true);
    bool heldSeen = false;
    const Answer held = ask(url("700700"), "POST", [&] {
        QEventLoop wait;
        QTimer poll;
        // Polls every 5 ms until the request is held, then releases it; the loop's single-shot
        // timer bounds the wait if it never arrives.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (program.sim().joinCodes().heldCount() == 1) {
                heldSeen = true;
                wait.quit();
            }
        });
        QTimer::singleShot(kWaitMs, &wait, &QEventLoop::quit);
        poll.start(5);
        wait.exec();
        EXPECT_EQ(program.sim().joinCodes().releaseHeld(), 1);
    });
    EXPECT_TRUE(heldSeen);
    EXPECT_EQ(held.status, 200);
    // rfind at position 0 checks only that the body begins with code 0, whatever follows.
    EXPECT_EQ(held.body.rfind(R"({"code":0,)", 0), 0u) << held.body;
}

TEST_F(SimJoinCodes, SenderNameIsPercentDecoded)
{
    program.exchange(R"({"address":"zktclient","action":"connect","data":{"id":"c1","url":"ws://)" + program.ip()
        + R"(:9100/?name=Room%201%262%E4%BC%9A&type=3&platformType=Win","port":9100}})");
    EXPECT_EQ(program.sim().receiver(9100).senderName, "Room 1&2会");
}

} // namespace
