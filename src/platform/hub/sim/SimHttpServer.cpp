/*
 * Wraps a cpp-httplib server with its own listening thread and worker pool. Every request is first
 * logged by record, then GETs are answered from routes_ through lookUp and POSTs by the handler
 * findPost picks. Paced and stalled answers run in a content provider that finds its own socket by
 * port to notice a departed client, and waits in pause so that stop() cuts it short. Shared state
 * sits under lock_, and changed_ wakes both waitUntil callers and paused answers.
 */
#include "platform/hub/sim/SimHttpServer.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>

namespace {
// Size of the worker pool, so at most this many requests are handled at once, stalled ones
// included.
constexpr size_t kWorkers = 8;
// Short, so that an idle client never holds stop() for long.
constexpr time_t kIdleSeconds = 1;
constexpr int kReadSeconds = 2;
// Longest start() waits for the library's loop to report running; it returns true even if this
// runs out.
constexpr int kStartWaitMs = 5000;
constexpr int kSliceMs = 50;
constexpr int kWatchMs = 20;

// Port in host order for IPv4 and IPv6, and -1 for any other family, which then matches no port.
int portOf(const sockaddr_storage& address)
{
    if (address.ss_family == AF_INET) {
        return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    }
    if (address.ss_family == AF_INET6) {
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    }
    return -1;
}

// The library does not hand its socket to an answer, and a silent socket shows nothing when its peer leaves:
// the answer finds its own connection among the process's sockets by the two ports.
int socketOf(int localPort, int remotePort)
{
    DIR* folder = opendir("/proc/self/fd");
    if (folder == nullptr) {
        return -1;
    }
    int found = -1;
    while (const dirent* entry = readdir(folder)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        struct stat status
        {
        };
        // Names such as "." and ".." fail the number parse, and descriptors that are not sockets
        // are skipped.
        if (end == entry->d_name || *end != '\0' || fstat(int(fd), &status) != 0 || !S_ISSOCK(status.st_mode)) {
            continue;
        }
        sockaddr_storage local {};
        sockaddr_storage remote {};
        socklen_t localSize = sizeof(local);
        socklen_t remoteSize = sizeof(remote);
        // Listening and unconnected sockets fail getpeername and never match; the first socket
        // with both ports equal wins.
        if (getsockname(int(fd), reinterpret_cast<sockaddr*>(&local), &localSize) == 0
            && getpeername(int(fd), reinterpret_cast<sockaddr*>(&remote), &remoteSize) == 0
            && portOf(local) == localPort && portOf(remote) == remotePort) {
            found = int(fd);
            break;
        }
    }
    closedir(folder);
    return found;
}

bool peerLeft(int fd)
{
    // Not found among the process's sockets: the peer reset the connection before the answer began.
    if (fd < 0) {
        return true;
    }
    pollfd watch { fd, POLLIN | POLLRDHUP, 0 };
    // Polls without waiting: nothing pending means the client is still there.
    if (poll(&watch, 1, 0) <= 0) {
        return false;
    }
    if ((watch.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0) {
        return true;
    }
    char byte = 0;
    // A zero-byte peek on a readable socket is an orderly close; pending data, such as a further
    // request, or a failed peek counts as still there.
    return recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}
} // namespace

class SimHttpServer::Engine : public httplib::Server
{
};

SimHttpServer::SimHttpServer() = default;

SimHttpServer::~SimHttpServer()
{
    stop();
}

bool SimHttpServer::start(const std::string& address)
{
    stop();
    auto engine = std::make_unique<Engine>();
    engine->new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    engine->set_keep_alive_max_count(1);
    engine->set_keep_alive_timeout(kIdleSeconds);
    engine->set_read_timeout(kReadSeconds, 0);
    // Runs before routing for every method and path, even those later answered 404; returning
    // Unhandled lets routing go on.
    engine->set_pre_routing_handler([this](const httplib::Request& in, httplib::Response&) {
        record({ in.method, in.path, in.body });
        return httplib::Server::HandlerResponse::Unhandled;
    });
    engine->Get(".*", [this](const httplib::Request& in, httplib::Response& out) {
        Route route;
        if (!lookUp(in.path, route)) {
            out.status = 404;
            return;
        }
        out.status = route.status;
        if (!route.stall && route.bytesPerSecond <= 0) {
            out.set_content(route.body, route.contentType.c_str());
            return;
        }
        // The body moves into a shared string, so every copy of the provider keeps it alive
        // without duplicating it.
        const auto body = std::make_shared<std::string>(std::move(route.body));
        const int localPort = in.local_port;
        const int remotePort = in.remote_port;
        const bool stall = route.stall;
        // Bytes per kSliceMs interval, at least one, e.g. 10000 bytes per second gives 500 bytes
        // every 50 ms; a stall without a pace gets 1, which it never uses.
        const size_t sliceBytes = std::max<size_t>(1, size_t(route.bytesPerSecond) * kSliceMs / 1000);
        out.set_content_provider(
            body->size(), route.contentType.c_str(),
            [this, body, stall, sliceBytes, localPort, remotePort, fd = -2](
                size_t offset, size_t length, httplib::DataSink& sink) mutable {
                // -2 marks a socket not yet looked up, so the search runs once per answer; a
                // result of -1 makes peerLeft report the client gone at once.
                if (fd == -2) {
                    fd = socketOf(localPort, remotePort);
                }
                // A stall sends no body bytes and ends only with false, when the client leaves or
                // the server stops.
                while (stall) {
                    if (peerLeft(fd)) {
                        return false;
                    }
                    if (!pause(kWatchMs)) {
                        return false;
                    }
                }
                // The first slice goes out at once and every later one after a pause; the library
                // calls back with the advanced offset until the length is covered.
                if (offset > 0 && !pause(kSliceMs)) {
                    return false;
                }
                const size_t count = std::min(sliceBytes, length);
                return !peerLeft(fd) && sink.write(body->data() + offset, count);
            },
            // Also when the headers never got out; an answer the server's stop ended is not counted.
            [this](bool success) {
                if (!success) {
                    countAbandoned();
                }
            });
    });
    engine->Post(".*", [this](const httplib::Request& in, httplib::Response& out) {
        PostHandler handler;
        if (!findPost(in.path, handler)) {
            out.status = 404;
            return;
        }
        // findPost gave a copy of the handler and released lock_, so the handler runs without the
        // lock held.
        const Reply reply = handler(Request { in.method, in.path, in.body });
        out.status = reply.status;
        out.set_content(reply.body, reply.contentType.c_str());
    });

    const int port = engine->bind_to_any_port(address);
    // On a failed bind the local engine is destroyed here and no state changes.
    if (port <= 0) {
        return false;
    }
    {
        std::lock_guard<std::mutex> guard(lock_);
        running_ = true;
        port_ = port;
        address_ = address;
    }
    engine_ = std::move(engine);
    thread_ = std::thread([this] { engine_->listen_after_bind(); });
    // The library's stop() does nothing until its loop runs, so stop() could otherwise miss it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartWaitMs);
    while (!engine_->is_running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void SimHttpServer::stop()
{
    {
        // Clearing running_ before notifying makes every answer waiting in pause() return false
        // and end, and makes countAbandoned ignore those ends.
        std::lock_guard<std::mutex> guard(lock_);
        running_ = false;
        port_ = 0;
    }
    changed_.notify_all();
    // Engine and thread exist only after a successful start, so a repeated stop(), or one before
    // any start, only resets the state.
    if (engine_) {
        engine_->stop();
    }
    if (thread_.joinable()) {
        thread_.join();
    }
    engine_.reset();
}

int SimHttpServer::port() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return port_;
}

std::string SimHttpServer::origin() const
{
    std::lock_guard<std::mutex> guard(lock_);
    // address_ survives stop(), so running_ alone decides whether an origin is given.
    return running_ ? "http://" + address_ + ":" + std::to_string(port_) : std::string();
}

void SimHttpServer::serve(const std::string& path, Route route)
{
    std::lock_guard<std::mutex> guard(lock_);
    // The same path replaces the earlier route; answers already under way keep the copy lookUp
    // gave them.
    routes_[path] = std::move(route);
}

void SimHttpServer::handlePost(const std::string& prefix, PostHandler handler)
{
    std::lock_guard<std::mutex> guard(lock_);
    posts_[prefix] = std::move(handler);
}

std::vector<SimHttpServer::Request> SimHttpServer::requests() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return requests_;
}

size_t SimHttpServer::requestCount(const std::string& path) const
{
    std::lock_guard<std::mutex> guard(lock_);
    // Exact matches only: a wildcard key is not applied here.
    return size_t(std::count_if(
        requests_.begin(), requests_.end(), [&](const Request& request) { return request.path == path; }));
}

size_t SimHttpServer::abandoned() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return abandoned_;
}

bool SimHttpServer::waitUntil(const std::function<bool()>& condition, int timeoutMs) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // A condition that already holds returns true at once, even with a zero time limit.
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        // The condition takes the lock itself; a short slice covers a change between the check and the wait.
        std::unique_lock<std::mutex> guard(lock_);
        changed_.wait_until(
            guard, std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(10)));
    }
    return true;
}

void SimHttpServer::record(Request request)
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        requests_.push_back(std::move(request));
    }
    changed_.notify_all();
}

void SimHttpServer::countAbandoned()
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!running_) {
            return;
        }
        ++abandoned_;
    }
    changed_.notify_all();
}

bool SimHttpServer::lookUp(const std::string& path, Route& route) const
{
    std::lock_guard<std::mutex> guard(lock_);
    auto found = routes_.find(path);
    if (found == routes_.end()) {
        size_t best = 0;
        for (auto entry = routes_.begin(); entry != routes_.end(); ++entry) {
            const std::string& key = entry->first;
            if (!key.empty() && key.back() == '*' && key.size() > best
                && path.compare(0, key.size() - 1, key, 0, key.size() - 1) == 0) {
                best = key.size();
                found = entry;
            }
        }
    }
    if (found == routes_.end()) {
        return false;
    }
    // Copied out so that the answer uses the route after lock_ is released.
    route = found->second;
    return true;
}

bool SimHttpServer::findPost(const std::string& path, PostHandler& handler) const
{
    std::lock_guard<std::mutex> guard(lock_);
    size_t best = 0;
    bool found = false;
    for (const auto& entry : posts_) {
        // rfind at position 0 tests for a prefix; an empty prefix matches every path, and a longer
        // matching prefix replaces a shorter one found earlier.
        if (path.rfind(entry.first, 0) == 0 && (!found || entry.first.size() > best)) {
            best = entry.first.size();
            handler = entry.second;
            found = true;
        }
    }
    return found;
}

bool SimHttpServer::pause(int waitMs) const
{
    std::unique_lock<std::mutex> guard(lock_);
    // Returns false at once if the server has already stopped; otherwise only stop() or the time
    // limit ends the wait.
    changed_.wait_for(guard, std::chrono::milliseconds(waitMs), [this] { return !running_; });
    return running_;
}
