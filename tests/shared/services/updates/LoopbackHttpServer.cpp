/*
 * A small HTTP server on the loopback address that records requests and answers through a handler
 * given by the test. One thread accepts connections and serves them one after another, so a held
 * connection delays those behind it. Each request is stored under a lock, then counted, then
 * passed to the handler, whose reply can be complete, missing or stalled partway through the body.
 * Waits are cut into 20 ms steps so that the destructor can end the thread quickly.
 */
#include "tests/shared/services/updates/LoopbackHttpServer.h"

#include <csignal>
#include <cstdlib>

namespace talvane::test
{
namespace
{
// These bounds end the server thread and any held connection even if a test never lets go.
constexpr int kLifetimeMs = 60000;
constexpr int kMaxConnections = 64;
constexpr int kHoldLimitMs = 30000;

juce::String reason (int status)
{
    switch (status)
    {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// A partial write and an error result both differ from the full size, so both count as failure.
bool writeAll (juce::StreamingSocket& s, const juce::MemoryBlock& data)
{
    return s.write (data.getData(), (int)data.getSize()) == (int)data.getSize();
}
} // namespace

juce::StringArray HttpRequest::headerValues (const juce::String& name) const
{
    juce::StringArray values;
    for (const auto& h : headers)
        if (h.upToFirstOccurrenceOf (":", false, false).trim().equalsIgnoreCase (name))
            values.add (h.fromFirstOccurrenceOf (":", false, false).trim());
    return values;
}

LoopbackHttpServer::LoopbackHttpServer (Handler h) : handler (std::move (h))
{
    // A client hanging up mid-reply must not kill the test process, and no
    // proxy may divert the loopback requests.
    std::signal (SIGPIPE, SIG_IGN);
    for (const char* v : { "http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY" })
        ::unsetenv (v);
    ::setenv ("no_proxy", "127.0.0.1,localhost", 1);

    // Port 0 lets the system pick a free port, which baseUrl() then reports.
    if (!listener.createListener (0, "127.0.0.1"))
        throw std::runtime_error ("cannot listen on 127.0.0.1");

    // Started last, when the listener is bound and the handler is set, because the thread uses
    // both at once.
    thread = std::thread ([this] { serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // The flag must be set before the join or the loop would run on to its own limits. The
    // listener is closed only after the thread that uses it has ended.
    stopping = true;
    thread.join();
    listener.close();
}

juce::String LoopbackHttpServer::baseUrl() const
{
    return "http://127.0.0.1:" + juce::String (listener.getBoundPort());
}

std::vector<HttpRequest> LoopbackHttpServer::requests() const
{
    // Returns a copy made under the lock, so the caller can inspect it while more requests arrive.
    const std::lock_guard<std::mutex> lock (requestLock);
    return received;
}

bool LoopbackHttpServer::waitForRequests (int n, int timeoutMs) const
{
    for (int waited = 0; waited < timeoutMs; waited += 10)
    {
        if (count.load() >= n)
            return true;
        juce::Thread::sleep (10);
    }
    // One last look, for a request that came in during the final sleep.
    return count.load() >= n;
}

void LoopbackHttpServer::serve()
{
    const auto endTime = juce::Time::getMillisecondCounter() + (juce::uint32)kLifetimeMs;
    int connections = 0;

    while (!stopping && connections < kMaxConnections && juce::Time::getMillisecondCounter() < endTime)
    {
        if (listener.waitUntilReady (true, 20) != 1)
            continue;

        std::unique_ptr<juce::StreamingSocket> client (listener.waitForNextConnection());
        if (client == nullptr)
            continue;

        ++connections;
        serveOne (*client);
        client->close();
    }
}

void LoopbackHttpServer::serveOne (juce::StreamingSocket& client)
{
    juce::MemoryBlock head;
    const auto start = juce::Time::getMillisecondCounter();

    while (!stopping && juce::Time::getMillisecondCounter() - start < 5000)
    {
        // The whole head is searched again after each read, because the blank line that ends it
        // may be split across two reads.
        const juce::String text (static_cast<const char*> (head.getData()), head.getSize());
        if (text.contains ("\r\n\r\n") || head.getSize() > 65536)
            break;

        if (client.waitUntilReady (true, 20) != 1)
            continue;

        char buffer[1024];
        const int n = client.read (buffer, sizeof (buffer), false);
        if (n <= 0)
            return;
        head.append (buffer, (size_t)n);
    }

    const juce::String text (static_cast<const char*> (head.getData()), head.getSize());
    auto lines = juce::StringArray::fromLines (text.upToFirstOccurrenceOf ("\r\n\r\n", false, false));
    HttpRequest request;
    request.requestLine = lines[0];
    lines.remove (0);
    request.headers = lines;

    int index = 0;
    {
        const std::lock_guard<std::mutex> lock (requestLock);
        // The zero-based arrival number, which lets a handler answer the first request differently
        // from later ones.
        index = (int)received.size();
        received.push_back (request);
    }
    // Raised after the request is stored, so a test that sees n here finds at least n entries in
    // requests().
    ++count;

    // Called on the server thread with the lock released, so the handler may itself call
    // requests().
    const auto reply = handler (request, index);

    if (reply.kind == HttpReply::Kind::silent)
    {
        holdUntilClosed (client);
        return;
    }

    const auto body = reply.body.toStdString();
    // A stalled reply announces more than it sends: a 10-byte body claims 10 * 4 + 1024 = 1064
    // bytes. The added 1024 makes even an empty body leave the client waiting.
    const auto announced = reply.kind == HttpReply::Kind::stallInBody ? body.size() * 4 + 1024 : body.size();

    juce::MemoryOutputStream out;
    out << "HTTP/1.1 " << reply.status << " " << reason (reply.status) << "\r\n";
    // A 204 reply has no body, so it carries neither a length nor any content.
    if (reply.status != 204)
        out << "Content-Length: " << juce::String ((juce::int64)announced) << "\r\n";
    out << "Content-Type: application/json\r\nConnection: close\r\n";
    for (const auto& h : reply.headers)
        out << h << "\r\n";
    out << "\r\n";
    if (reply.status != 204)
        out.write (body.data(), body.size());

    if (!writeAll (client, out.getMemoryBlock()))
        return;

    if (reply.kind == HttpReply::Kind::stallInBody)
        holdUntilClosed (client);
}

void LoopbackHttpServer::holdUntilClosed (juce::StreamingSocket& client)
{
    const auto start = juce::Time::getMillisecondCounter();

    while (!stopping && juce::Time::getMillisecondCounter() - start < (juce::uint32)kHoldLimitMs)
    {
        // Incoming bytes are read and thrown away. Ready with nothing to read means that the
        // client has closed, which ends the wait early.
        const int ready = client.waitUntilReady (true, 20);
        if (ready < 0)
            return;
        if (ready == 1)
        {
            char buffer[256];
            if (client.read (buffer, sizeof (buffer), false) <= 0)
                return;
        }
    }
}
} // namespace talvane::test
