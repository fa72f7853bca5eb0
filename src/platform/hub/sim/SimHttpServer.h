#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The simulated receivers' web server: what they share (pictures, screenshots, crops) answered from memory,
// and the services the simulator stands in for as POST routes. Its own threads, no Qt, so it runs before the
// application object exists and after it is gone. Every answer ends when the server stops, a stalled one too.
class SimHttpServer
{
public:
    // A GET answer. A pace sends the body in slices; a stall sends the headers (with the body's length) and
    // then nothing until the client leaves or the server stops.
    struct Route
    {
        int status = 200;
        std::string contentType = "application/octet-stream";
        std::string body;
        int bytesPerSecond = 0; // 0: all at once
        bool stall = false;
    };
    struct Request
    {
        std::string method;
        std::string path;
        std::string body;
    };
    struct Reply
    {
        int status = 200;
        std::string contentType = "application/json";
        std::string body;
    };
    // Runs on one of the server's threads; may block briefly, never on the server itself.
    using PostHandler = std::function<Reply(const Request&)>;

    SimHttpServer();
    ~SimHttpServer();
    SimHttpServer(const SimHttpServer&) = delete;
    SimHttpServer& operator=(const SimHttpServer&) = delete;

    // Listens on address at a port the system picks. False (and nothing runs) when it cannot bind.
    bool start(const std::string& address);
    // Ends every answer in progress and joins the threads; safe to call twice.
    void stop();
    // 0 while stopped.
    int port() const;
    // "http://<address>:<port>" while running, else empty.
    std::string origin() const;

    // Replaces the answer to GET of this exact path (no query); a path ending in "*" answers every path below
    // it that has no answer of its own.
    void serve(const std::string& path, Route route);
    // POST to any path starting with prefix; the longest prefix wins. Other methods and paths answer 404.
    void handlePost(const std::string& prefix, PostHandler handler);

    // Every request in arrival order, and how many answers the client left before their end.
    std::vector<Request> requests() const;
    size_t requestCount(const std::string& path) const;
    size_t abandoned() const;
    // Waits for a condition over what the server saw, re-checked after each request and each ended answer.
    bool waitUntil(const std::function<bool()>& condition, int timeoutMs) const;

private:
    class Engine;

    void record(Request request);
    void countAbandoned();
    bool lookUp(const std::string& path, Route& route) const;
    bool findPost(const std::string& path, PostHandler& handler) const;
    // Waits up to waitMs or until stop; true while the server runs.
    bool pause(int waitMs) const;

    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    std::map<std::string, Route> routes_;
    std::map<std::string, PostHandler> posts_;
    std::vector<Request> requests_;
    size_t abandoned_ = 0;
    bool running_ = false;
    int port_ = 0;
    std::string address_;

    std::unique_ptr<Engine> engine_;
    std::thread thread_;
};
