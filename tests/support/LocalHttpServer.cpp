/*
 * Answers HTTP requests on a loopback port from a table of registered routes and keeps a record of
 * what came in. The constructor points the library's method handlers at Impl::handle, which
 * records the request, picks a route, and turns the resulting HttpReply into a chunked, cut-off or
 * plain response. Serving runs on other threads than the test's, so the routes and the record
 * share one mutex, and a condition variable wakes tests waiting for arrivals. Shutdown depends on
 * order: the stopping flag goes up first, so that sleeping replies give up before the listening
 * thread is joined.
 */
#include "tests/support/LocalHttpServer.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <regex>
#include <thread>

namespace tessaly::test
{
bool CaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const
{
    // Taking the characters as unsigned char matters: std::tolower is undefined for negative
    // values, which a plain char above 127 can have. "Content-Type" and "content-type" order
    // neither before the other, so the multimap treats them as one key.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) < std::tolower(y);
    });
}

std::string RecordedRequest::header(const std::string& name) const
{
    // A header sent with an empty value and a header not sent give the same result here; hasHeader
    // tells them apart.
    const auto found = headers.find(name);
    return found != headers.end() ? found->second : std::string();
}

HttpReply HttpReply::json(int status, std::string body)
{
    HttpReply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

HttpReply HttpReply::text(int status, std::string body)
{
    HttpReply reply = json(status, std::move(body));
    reply.contentType = "text/plain";
    return reply;
}

HttpReply HttpReply::ndjson(std::vector<std::string> lines, int lineDelayMs)
{
    HttpReply reply;
    reply.contentType = "application/x-ndjson";
    reply.lines = std::move(lines);
    reply.lineDelayMs = lineDelayMs;
    return reply;
}

HttpReply HttpReply::chunks(std::vector<std::string> pieces, int delayMs)
{
    HttpReply reply = ndjson(std::move(pieces), delayMs);
    reply.linesAsIs = true;
    return reply;
}

HttpReply HttpReply::endless(std::string piece, int delayMs)
{
    // One piece is enough, because the sender takes its index modulo the number of pieces: 0, 1, 2
    // modulo 1 all give piece 0.
    HttpReply reply = chunks({std::move(piece)}, delayMs);
    reply.repeatLines = true;
    return reply;
}

HttpReply HttpReply::redirect(int status, std::string location)
{
    HttpReply reply = text(status, "");
    reply.headers.emplace_back("Location", std::move(location));
    return reply;
}

HttpReply HttpReply::withDelay(int ms) const
{
    HttpReply copy = *this;
    copy.delayMs = ms;
    return copy;
}

HttpReply HttpReply::withHeader(std::string name, std::string value) const
{
    HttpReply copy = *this;
    copy.headers.emplace_back(std::move(name), std::move(value));
    return copy;
}

// With 0 the headers go out and no body byte follows; a negative value means no cut. A reply that
// has lines is streamed instead, and this setting then has no effect.
HttpReply HttpReply::cutAfter(int bytes) const
{
    HttpReply copy = *this;
    copy.cutAfterBytes = bytes;
    return copy;
}

namespace
{
enum class Match
{
    exact,
    prefix,
    regex
};

struct Route
{
    std::string method;
    Match match;
    std::string pattern;
    // Holds the pattern only for Match::regex; for the other kinds it is default-constructed and
    // not consulted.
    std::regex compiled;
    LocalHttpServer::Handler handler;

    bool matches(const std::string& requestMethod, const std::string& path) const
    {
        if (method != "*" && method != requestMethod)
            return false;
        switch (match)
        {
            case Match::exact: return path == pattern;
            // compare clamps to the length of path, so a path shorter than the prefix is unequal
            // rather than an error: "/api" does not match the prefix "/api/". An empty prefix
            // matches any path.
            case Match::prefix: return path.compare(0, pattern.size(), pattern) == 0;
            // The expression must cover the whole path: "/items" does not match "/items/7", while
            // "/items/.*" does.
            case Match::regex: return std::regex_match(path, compiled);
        }
        return false;
    }
};
}

struct LocalHttpServer::Impl
{
    httplib::Server server;
    std::thread thread;
    int port = -1;
    std::atomic<bool> stopping{false};

    // Guards routes and received. It is mutable, like the condition variable, so that the const
    // query methods can lock and wait.
    mutable std::mutex lock;
    mutable std::condition_variable arrived;
    std::vector<Route> routes;
    std::vector<RecordedRequest> received;

    // Sleeps in short steps, so that stopping the server is not held up by a long delay.
    bool pause(int ms) const
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!stopping.load())
        {
            const auto now = std::chrono::steady_clock::now();
            if (now >= end)
                return true;
            // Sleeps at most 10 ms before looking at the flag again: a 25 ms pause asks for steps
            // of about 10, 10 and 5 ms.
            std::this_thread::sleep_for(
                std::min<std::chrono::steady_clock::duration>(end - now, std::chrono::milliseconds(10)));
        }
        return false;
    }

    static RecordedRequest record(const httplib::Request& request)
    {
        RecordedRequest r;
        r.method = request.method;
        r.body = request.body;
        for (const auto& [name, value] : request.headers)
            r.headers.emplace(name, value);

        // The fallback rebuilds the target from path and parameters, and adds "?" only when there
        // are some.
        std::string target = request.target;
        if (target.empty())
        {
            target = request.path;
            std::string query;
            for (const auto& [name, value] : request.params)
                query += (query.empty() ? "" : "&") + name + "=" + value;
            if (!query.empty())
                target += "?" + query;
        }
        r.target = target;
        // Splits at the first "?": "/a?x=1&y=2" gives path "/a" and query "x=1&y=2". Routes are
        // matched against the path alone.
        const auto q = target.find('?');
        r.path = q == std::string::npos ? target : target.substr(0, q);
        r.query = q == std::string::npos ? std::string() : target.substr(q + 1);
        return r;
    }

    void handle(const httplib::Request& request, httplib::Response& response)
    {
        RecordedRequest recorded = record(request);

        // The handler is copied under the lock and called after it is released, so a handler may
        // itself register routes or read the requests without deadlocking on this non-recursive
        // mutex.
        Handler handler;
        {
            std::lock_guard<std::mutex> guard(lock);
            received.push_back(recorded);
            // Searched from the newest registration back, which is what lets a later one replace
            // an earlier one without removing it.
            for (auto it = routes.rbegin(); it != routes.rend(); ++it)
                if (it->matches(recorded.method, recorded.path))
                {
                    handler = it->handler;
                    break;
                }
        }
        // Signalled before the handler runs and before any delay, so waitForRequests can return
        // while the reply is still to be sent.
        arrived.notify_all();

        // The handler is empty when no route matched, and also when the matching route was
        // registered with an empty function; both give the 404.
        HttpReply reply = handler != nullptr ? handler(recorded) : HttpReply::json(404, R"({"detail":"Not found"})");
        if (reply.delayMs > 0 && !pause(reply.delayMs))
            return;

        response.status = reply.status;
        for (const auto& [name, value] : reply.headers)
            response.set_header(name, value);

        // Lines take precedence over a cut. An ndjson reply with no lines falls through to the
        // last branch and is sent as an ordinary empty body.
        if (!reply.lines.empty())
        {
            auto lines = std::make_shared<std::vector<std::string>>(std::move(reply.lines));
            // The position lives behind a shared pointer because the provider is called again for
            // each piece and may be copied by the library; all copies then advance the same count.
            auto next = std::make_shared<std::size_t>(0);
            const int lineDelay = reply.lineDelayMs;
            const std::string ending = reply.linesAsIs ? "" : "\n";
            const bool repeat = reply.repeatLines;
            response.set_chunked_content_provider(reply.contentType, [this, lines, next, lineDelay, ending,
                                                                      repeat](std::size_t, httplib::DataSink& sink) {
                if (!repeat && *next >= lines->size())
                {
                    sink.done();
                    return true;
                }
                // Pieces sent as they are start at once, while NDJSON lines wait before the first
                // too. For chunks({"ab", "cd"}, 50), "ab" goes out immediately, "cd" after 50 ms,
                // and the next call finds index 2 and finishes.
                const bool firstPieceAsIs = ending.empty() && *next == 0;
                if (lineDelay > 0 && !firstPieceAsIs && !pause(lineDelay))
                    return false;
                const std::string line = (*lines)[(*next)++ % lines->size()] + ending;
                return sink.write(line.data(), line.size());
            });
        }
        else if (reply.cutAfterBytes >= 0)
        {
            auto body = std::make_shared<std::string>(std::move(reply.body));
            const auto sendable = std::min<std::size_t>(static_cast<std::size_t>(reply.cutAfterBytes), body->size());
            // Announces the full size but stops at sendable. With a 10-byte body cut after 5, the
            // client is told 10, receives 5, and the call at offset 5 returns false. The minimum
            // above keeps a cut beyond the end within the body.
            response.set_content_provider(
                body->size(), reply.contentType,
                [body, sendable](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                    if (offset >= sendable)
                        return false; // closes the connection part-way
                    const auto count = std::min(length, sendable - offset);
                    return sink.write(body->data() + offset, count);
                });
        }
        else
        {
            response.set_content(reply.body, reply.contentType.c_str());
        }
    }

    void add(const std::string& method, Match match, const std::string& pattern, Handler handler)
    {
        // The expression is compiled before the lock is taken, so an invalid one throws
        // std::regex_error in the registering thread and leaves the table unchanged.
        Route route{method, match, pattern, match == Match::regex ? std::regex(pattern) : std::regex(),
                    std::move(handler)};
        std::lock_guard<std::mutex> guard(lock);
        routes.push_back(std::move(route));
    }
};

LocalHttpServer::LocalHttpServer() : impl(std::make_unique<Impl>())
{
    // The raw pointer stays valid for the handlers and the thread: impl owns the object, and the
    // destructor joins the thread before impl is released.
    auto* state = impl.get();
    // One catch-all per method; the routing table above chooses the handler.
    const auto dispatch = [state](const httplib::Request& request, httplib::Response& response) {
        state->handle(request, response);
    };
    const std::string everything = ".*";
    impl->server.Get(everything, dispatch);
    impl->server.Post(everything, dispatch);
    impl->server.Put(everything, dispatch);
    impl->server.Patch(everything, dispatch);
    impl->server.Delete(everything, dispatch);
    impl->server.Options(everything, dispatch);

    impl->port = impl->server.bind_to_any_port("127.0.0.1");
    // When binding fails no thread is started; isRunning then reports false and the destructor has
    // nothing to join.
    if (impl->port <= 0)
        return;

    impl->thread = std::thread([state] { state->server.listen_after_bind(); });
    // Waits up to 5 seconds for the listening thread to be serving, so that a test can normally
    // send its first request straight after construction.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!impl->server.is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

LocalHttpServer::~LocalHttpServer()
{
    // Must come before the join: a reply in the middle of a long pause would otherwise hold
    // shutdown up until its delay ran out.
    impl->stopping.store(true);
    impl->server.stop();
    if (impl->thread.joinable())
        impl->thread.join();
}

bool LocalHttpServer::isRunning() const
{
    return impl->port > 0 && impl->server.is_running();
}

int LocalHttpServer::port() const
{
    return impl->port;
}

std::string LocalHttpServer::baseUrl() const
{
    return baseUrlWithHost("127.0.0.1");
}

std::string LocalHttpServer::closedBaseUrl()
{
    // The address is built before the local server is destroyed on return, so the caller gets the
    // port it had while it was bound.
    LocalHttpServer gone;
    return gone.baseUrl();
}

std::string LocalHttpServer::baseUrlWithHost(const std::string& host) const
{
    return "http://" + host + ":" + std::to_string(impl->port) + "/";
}

void LocalHttpServer::on(const std::string& method, const std::string& path, Handler handler)
{
    impl->add(method, Match::exact, path, std::move(handler));
}

void LocalHttpServer::on(const std::string& method, const std::string& path, HttpReply reply)
{
    // The reply is captured by value and copied for each request, so handle can move the body and
    // lines out of its copy and the next request still gets the full answer.
    on(method, path, [reply](const RecordedRequest&) { return reply; });
}

void LocalHttpServer::onPrefix(const std::string& method, const std::string& prefix, Handler handler)
{
    impl->add(method, Match::prefix, prefix, std::move(handler));
}

void LocalHttpServer::onPrefix(const std::string& method, const std::string& prefix, HttpReply reply)
{
    onPrefix(method, prefix, [reply](const RecordedRequest&) { return reply; });
}

void LocalHttpServer::onRegex(const std::string& method, const std::string& pattern, Handler handler)
{
    impl->add(method, Match::regex, pattern, std::move(handler));
}

void LocalHttpServer::onRegex(const std::string& method, const std::string& pattern, HttpReply reply)
{
    onRegex(method, pattern, [reply](const RecordedRequest&) { return reply; });
}

std::vector<RecordedRequest> LocalHttpServer::requests() const
{
    // Returns a copy made under the lock, which the test can read while further requests arrive.
    std::lock_guard<std::mutex> guard(impl->lock);
    return impl->received;
}

std::vector<RecordedRequest> LocalHttpServer::requestsTo(const std::string& method, const std::string& path) const
{
    std::vector<RecordedRequest> result;
    std::lock_guard<std::mutex> guard(impl->lock);
    for (const auto& r : impl->received)
        if ((method == "*" || r.method == method) && r.path == path)
            result.push_back(r);
    return result;
}

std::size_t LocalHttpServer::requestCount() const
{
    std::lock_guard<std::mutex> guard(impl->lock);
    return impl->received.size();
}

void LocalHttpServer::clearRequests()
{
    std::lock_guard<std::mutex> guard(impl->lock);
    // The routes stay registered. Counts start again from zero, for waitForRequests as well.
    impl->received.clear();
}

bool LocalHttpServer::waitForRequests(std::size_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> guard(impl->lock);
    // The lock is released while waiting, so handle can add requests. Those already recorded
    // count: with 2 received, waiting for 2 returns true at once. On timeout the result is the
    // condition checked one last time.
    return impl->arrived.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                                  [this, count] { return impl->received.size() >= count; });
}
}
