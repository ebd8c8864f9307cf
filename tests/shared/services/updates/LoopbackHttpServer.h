#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace talvane::test
{
struct HttpRequest
{
    juce::String requestLine;  // "GET /path?query HTTP/1.1"
    juce::StringArray headers; // "Name: value" lines in arrival order

    juce::String target() const
    {
        return requestLine.fromFirstOccurrenceOf (" ", false, false).upToLastOccurrenceOf (" ", false, false);
    }
    juce::StringArray headerValues (const juce::String& name) const;
};

struct HttpReply
{
    enum class Kind
    {
        respond,    // status, headers, body, then close
        silent,     // read the request and never answer
        stallInBody // send the head and part of the body, then go quiet
    };

    Kind kind = Kind::respond;
    int status = 200;
    juce::String body;
    juce::StringArray headers;
};

// A small HTTP/1.1 server on 127.0.0.1 for one test. Connections are served
// one at a time on its own thread. It stops when destroyed, and by itself
// after a minute or 64 connections, and holds a quiet connection only until
// the client hangs up.
class LoopbackHttpServer
{
public:
    using Handler = std::function<HttpReply (const HttpRequest& request, int index)>;

    explicit LoopbackHttpServer (Handler handler);
    ~LoopbackHttpServer();

    // "http://127.0.0.1:<port>"
    juce::String baseUrl() const;
    juce::String endpoint() const { return baseUrl() + "/api/updates"; }

    int requestCount() const { return count.load(); }
    std::vector<HttpRequest> requests() const;

    // Waits (bounded) until at least n requests have arrived.
    bool waitForRequests (int n, int timeoutMs = 10000) const;

private:
    void serve();
    void serveOne (juce::StreamingSocket& client);
    void holdUntilClosed (juce::StreamingSocket& client);

    Handler handler;
    juce::StreamingSocket listener;
    std::atomic<bool> stopping{ false };
    std::atomic<int> count{ 0 };
    mutable std::mutex requestLock;
    std::vector<HttpRequest> received;
    std::thread thread;
};
} // namespace talvane::test
