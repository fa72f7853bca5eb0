/*
 * Serves the join-code POST route and can park its replies. While holding is on, handle() blocks
 * the server's request thread on released_ and counts itself in waiting_. releaseHeld() bumps a
 * release counter that wakes every current waiter. stop() wakes them for good and turns holding
 * off until install() runs again. Once let go, answer() takes the code from the path and builds
 * the JSON reply from the lookup and address callbacks.
 */
#include "platform/hub/sim/SimJoinCodeService.h"

#include <algorithm>
#include <cctype>

namespace {
constexpr int kNotFound = 404;

// An empty code counts as not all digits, so it gets 404.
bool allDigits(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}
} // namespace

SimJoinCodeService::SimJoinCodeService(std::function<std::string()> address, Lookup lookup)
    : address_(std::move(address))
    , lookup_(std::move(lookup))
{
}

SimJoinCodeService::~SimJoinCodeService()
{
    stop();
}

void SimJoinCodeService::install(SimHttpServer& http)
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Clears a previous stop so the service can hold again after reinstalling.
        stopped_ = false;
    }
    http.handlePost(kPrefix, [this](const SimHttpServer::Request& request) { return handle(request); });
}

void SimJoinCodeService::setHolding(bool holding)
{
    std::lock_guard<std::mutex> guard(lock_);
    holding_ = holding;
}

int SimJoinCodeService::releaseHeld()
{
    std::lock_guard<std::mutex> guard(lock_);
    const int released = waiting_;
    // A generation counter rather than a flag: each waiter compares it with the value it saw on
    // arrival. A release therefore frees only those already waiting, a later request waits for the
    // next release, and spurious wakeups are ignored.
    ++releases_;
    released_.notify_all();
    return released;
}

int SimJoinCodeService::heldCount() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return waiting_;
}

void SimJoinCodeService::stop()
{
    std::lock_guard<std::mutex> guard(lock_);
    stopped_ = true;
    released_.notify_all();
}

SimHttpServer::Reply SimJoinCodeService::handle(const SimHttpServer::Request& request)
{
    {
        std::unique_lock<std::mutex> guard(lock_);
        if (holding_ && !stopped_) {
            const unsigned long long before = releases_;
            ++waiting_;
            released_.wait(guard, [&] { return stopped_ || releases_ != before; });
            --waiting_;
        }
    }
    // The callbacks run outside lock_, so a slow lookup does not block releaseHeld(), stop() or
    // other requests.
    return answer(request.path);
}

SimHttpServer::Reply SimJoinCodeService::answer(const std::string& path) const
{
    SimHttpServer::Reply reply;
    // A path that does not start with kPrefix yields an empty code. For example,
    // "/api/rere/v1/join/push/code/1234" gives "1234".
    const std::string code = path.compare(0, std::string(kPrefix).size(), kPrefix) == 0
        ? path.substr(std::string(kPrefix).size())
        : std::string();
    if (!allDigits(code)) {
        reply.status = kNotFound;
        reply.body = R"({"code":404})";
        return reply;
    }
    std::string name;
    // An unknown code leaves the status as it is and answers with body code 1.
    if (!lookup_(code, name)) {
        reply.body = R"({"code":1})";
        return reply;
    }
    // The address is fetched once and used for all three ip fields.
    const std::string a = address_();
    reply.body = R"({"code":0,"info":{"extra":"?ip=)" + a + "&ip1=" + a + "&ip2=" + a + "&ssid=" + name
        + "&password=" + kPassphrase + R"("}})";
    return reply;
}
