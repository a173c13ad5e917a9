#pragma once
// An HTTP server on 127.0.0.1, on a free port, running in its own threads for the life of the
// object. Tests register handlers per method and path (exact, prefix or regular expression),
// answer with a chosen status and body, NDJSON lines sent one by one, a delay, or a connection cut
// off part-way, and inspect every request received (method, path with query, headers, body).
//
//   tessaly::test::LocalHttpServer server;
//   server.on("GET", "/api/v1/devices/", tessaly::test::HttpReply::json(200, "[]"));
//   setenv("TESSALY_API_BASE_URL", server.baseUrl().c_str(), 1);
//
// Handlers may be added or replaced at any time; the latest registration that matches wins.
// A request no handler matches is answered 404 with {"detail":"Not found"}.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tessaly::test
{
struct CaseInsensitiveLess
{
    bool operator()(const std::string& a, const std::string& b) const;
};

struct RecordedRequest
{
    std::string method;
    std::string target; // path with query, as sent: "/api/v1/inbox/?locale=en"
    std::string path;   // without the query
    std::string query;  // without the "?"
    std::multimap<std::string, std::string, CaseInsensitiveLess> headers;
    std::string body;

    bool hasHeader(const std::string& name) const { return headers.find(name) != headers.end(); }
    /** The first value of the header, or an empty text. */
    std::string header(const std::string& name) const;
};

struct HttpReply
{
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    std::vector<std::pair<std::string, std::string>> headers;

    /** Waited before the status line is sent. */
    int delayMs = 0;

    /** When not empty, the body is these lines, each followed by "\n", sent one chunk at a
        time with lineDelayMs before each (body is then ignored). */
    std::vector<std::string> lines;
    int lineDelayMs = 0;
    /** When true, lines are sent as they are, without a "\n" after each (see chunks). */
    bool linesAsIs = false;
    /** When true, the pieces are sent again and again until the client goes (see endless). */
    bool repeatLines = false;

    /** When 0 or more: the full length of body is announced, only this many bytes of it are
        sent, then the connection is closed. */
    int cutAfterBytes = -1;

    static HttpReply json(int status, std::string body);
    static HttpReply text(int status, std::string body);
    static HttpReply ndjson(std::vector<std::string> lines, int lineDelayMs = 0);
    /** A 2xx NDJSON answer sent as these pieces exactly (no "\n" added): the first at once,
        delayMs before each later one, so that an answer can stall half-way through a line. */
    static HttpReply chunks(std::vector<std::string> pieces, int delayMs = 0);
    /** A 200 answer that never ends: the piece, then delayMs, then the piece again, for as long
        as the client reads (a slow drip or an endless flood). */
    static HttpReply endless(std::string piece, int delayMs = 0);
    static HttpReply redirect(int status, std::string location);
    HttpReply withDelay(int ms) const;
    HttpReply withHeader(std::string name, std::string value) const;
    HttpReply cutAfter(int bytes) const;
};

class LocalHttpServer
{
public:
    using Handler = std::function<HttpReply(const RecordedRequest&)>;

    /** Binds 127.0.0.1 on a free port and starts serving; check isRunning(). */
    LocalHttpServer();
    /** Stops serving; waits that are still under way end early. */
    ~LocalHttpServer();

    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    bool isRunning() const;
    int port() const;
    /** "http://127.0.0.1:<port>/". */
    std::string baseUrl() const;
    /** baseUrl() under another host name (for example "localhost"): the same server. */
    std::string baseUrlWithHost(const std::string& host) const;
    /** The base address of a server that has just stopped: a loopback port nothing listens on. */
    static std::string closedBaseUrl();

    /** method "*" matches every method; path is compared without the query. */
    void on(const std::string& method, const std::string& path, Handler handler);
    void on(const std::string& method, const std::string& path, HttpReply reply);
    void onPrefix(const std::string& method, const std::string& prefix, Handler handler);
    void onPrefix(const std::string& method, const std::string& prefix, HttpReply reply);
    void onRegex(const std::string& method, const std::string& pattern, Handler handler);
    void onRegex(const std::string& method, const std::string& pattern, HttpReply reply);

    /** Every request received so far, in arrival order. */
    std::vector<RecordedRequest> requests() const;
    /** The requests of one method (or "*") to one path (without query). */
    std::vector<RecordedRequest> requestsTo(const std::string& method, const std::string& path) const;
    std::size_t requestCount() const;
    void clearRequests();
    /** Waits until at least count requests have arrived, or timeoutMs have passed. */
    bool waitForRequests(std::size_t count, int timeoutMs) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
}
