// The streamed exchange of the transport: the head comes first, the body in pieces, and the
// verdict says whether all of it arrived; redirects follow the same rules as every request.

#include "net/WebRequest.h"
#include "tests/support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace
{
using tessaly::test::HttpReply;
using tessaly::test::LocalHttpServer;

// Keeps what the two callbacks were handed, apart from the response that sendStreamed returns, so
// that a test can check one against the other.
struct Received
{
    std::vector<int> headStatuses;
    std::vector<juce::int64> announced;
    std::vector<size_t> pieces;
    std::string body;
};

// Runs one streamed request and records its callbacks in received. By default no redirect is
// followed and the whole body is taken; takeBody false refuses the body at the head, and
// stopAfterBytes 0 means no limit. The closing 1000 caps the size of a piece.
WebRequest::StreamedResponse fetch(const std::string& address, Received& received, int redirects = 0,
                                   bool takeBody = true, size_t stopAfterBytes = 0)
{
    WebRequest::Request request;
    request.address = juce::String(address);
    request.redirectsAllowed = redirects;
    return WebRequest::sendStreamed(
        request,
        [&](const WebRequest::StreamedResponse& head) {
            received.headStatuses.push_back(head.status);
            received.announced.push_back(head.totalLength);
            return takeBody;
        },
        [&](const char* data, size_t size) {
            received.pieces.push_back(size);
            received.body.append(data, size);
            // Returning false ends the transfer, but only after the piece at hand was stored, so a
            // body can run past the limit: with 1500 and pieces of 1000 it ends at 2000.
            return stopAfterBytes == 0 || received.body.size() < stopAfterBytes;
        },
        1000);
}

class StreamedRequest : public ::testing::Test
{
protected:
    LocalHttpServer server;
    // 4503 bytes: not a multiple of the 1000-byte pieces, and with an ending of its own, so a lost
    // last piece changes the text as well as the length.
    const std::string body = std::string(4500, 'a') + "end";
};

TEST_F(StreamedRequest, TheBodyArrivesInPiecesAfterTheHead)
{
    server.on("GET", "/file", HttpReply::text(200, body));
    Received received;
    const auto answer = fetch(server.baseUrl() + "file", received);

    EXPECT_TRUE(answer.connected);
    EXPECT_TRUE(answer.complete);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.totalLength, 4503);
    EXPECT_EQ(answer.bytesRead, 4503);
    EXPECT_EQ(received.headStatuses, std::vector<int>{200});
    EXPECT_EQ(received.body, body);
    // Four pieces of at most 1000 bytes hold 4000, so 4503 bytes need five or more; the network
    // may hand them over in smaller ones.
    EXPECT_GE(received.pieces.size(), 5u);
    for (const auto size : received.pieces)
        EXPECT_LE(size, 1000u);
}

TEST_F(StreamedRequest, AnAnswerWithoutALengthIsCompleteAtItsEnd)
{
    server.on("GET", "/chunks", HttpReply::chunks({"one,", "two,", "three"}, 5));
    Received received;
    const auto answer = fetch(server.baseUrl() + "chunks", received);

    EXPECT_TRUE(answer.complete);
    // -1 stands for a length the head did not announce; completeness then rests on the chunked
    // body reaching its proper end.
    EXPECT_EQ(answer.totalLength, -1);
    EXPECT_EQ(received.body, "one,two,three");
}

TEST_F(StreamedRequest, ABodyCutOffOrLeftUnreadIsNotComplete)
{
    server.on("GET", "/cut", HttpReply::text(200, body).cutAfter(2000));
    Received cut;
    const auto cutAnswer = fetch(server.baseUrl() + "cut", cut);
    EXPECT_FALSE(cutAnswer.complete); // (curl may notice the cut already while it connects)
    EXPECT_LE(cut.body.size(), 2000u);

    server.on("GET", "/file", HttpReply::text(200, body));
    Received refused;
    // Refusing at the head still leaves connected and status filled in, since the head did arrive;
    // only the body callback is never reached.
    const auto refusedAnswer = fetch(server.baseUrl() + "file", refused, 0, false);
    EXPECT_TRUE(refusedAnswer.connected);
    EXPECT_FALSE(refusedAnswer.complete);
    EXPECT_EQ(refusedAnswer.status, 200);
    EXPECT_TRUE(refused.pieces.empty());

    Received stopped;
    const auto stoppedAnswer = fetch(server.baseUrl() + "file", stopped, 0, true, 1500);
    EXPECT_FALSE(stoppedAnswer.complete);
    EXPECT_EQ(stopped.body.size(), 2000u);
}

TEST_F(StreamedRequest, RedirectsAreFollowedByTheTransportsRules)
{
    server.on("GET", "/file", HttpReply::text(200, body));
    server.on("GET", "/moved", HttpReply::redirect(302, "/file"));
    server.on("GET", "/away", HttpReply::redirect(302, "http://downloads.example/file"));

    Received followed;
    EXPECT_TRUE(fetch(server.baseUrl() + "moved", followed, 3).complete);
    EXPECT_EQ(followed.headStatuses, std::vector<int>{200}); // only the final answer reaches the caller
    EXPECT_EQ(followed.body, body);

    Received notFollowed;
    // With no redirects allowed the 302 is itself the answer, and its Location is handed over as
    // sent, not resolved to a full address.
    const auto answer = fetch(server.baseUrl() + "moved", notFollowed, 0);
    EXPECT_EQ(answer.status, 302);
    EXPECT_EQ(answer.headers.getValue("Location", {}), "/file");

    // Plain http to another host is never followed.
    Received plain;
    EXPECT_EQ(fetch(server.baseUrl() + "away", plain, 3).status, 302);
}

TEST_F(StreamedRequest, NoAnswerCallsNothing)
{
    const auto closed = LocalHttpServer::closedBaseUrl();
    // Nobody listening, a scheme other than http, and an empty address all end alike: no head
    // callback and status 0.
    for (const auto& address : {closed + "file", std::string("ftp://127.0.0.1/file"), std::string()})
    {
        Received received;
        const auto answer = fetch(address, received);
        EXPECT_FALSE(answer.connected) << address;
        EXPECT_EQ(answer.status, 0);
        EXPECT_TRUE(received.headStatuses.empty());
    }
}

// A download's time-out counts until the head of its answer has arrived and then afresh from every
// piece of the body: one that keeps moving goes on past it, one that stalls or never answers ends
// by it, and the verdict says the body is not complete.
TEST(StreamedRequestTimeOut, EndsAStalledDownloadButNotAMovingOne)
{
    struct Case
    {
        const char* what;
        HttpReply reply;
        // False means that no head arrived in time, even though a server was listening at the
        // address.
        bool connected;
        double atLeastSeconds;
        double atMostSeconds;
    };
    const Case cases[] = {
        {"pieces every 100 ms, read for 1.5 s", HttpReply::endless(std::string(100, 'x'), 100), true, 1.3, 6.0},
        {"a head, one piece, then nothing", HttpReply::chunks({"a", "b"}, 20000), true, 0.0, 3.0},
        {"no head for 20 s", HttpReply::text(200, "late").withDelay(20000), false, 0.0, 3.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        LocalHttpServer own; // one answering thread each, so that no stall holds up the next case
        own.on("GET", "/slow", c.reply);
        WebRequest::Request request;
        request.address = juce::String(own.baseUrl() + "slow");
        // Pieces 100 ms apart renew these 500 ms each time, so the first case lasts until its
        // callback stops it at 1.5 s, three times the time-out; the other two end after about half
        // a second.
        request.timeoutMs = 500;
        juce::int64 bytes = 0;
        const auto start = std::chrono::steady_clock::now();
        const auto answer = WebRequest::sendStreamed(
            request, [](const WebRequest::StreamedResponse&) { return true; },
            [&](const char*, size_t size) {
                bytes += static_cast<juce::int64>(size);
                return std::chrono::steady_clock::now() - start < std::chrono::milliseconds(1500);
            });
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(answer.connected, c.connected);
        EXPECT_FALSE(answer.complete);
        EXPECT_EQ(answer.bytesRead, bytes);
        EXPECT_GE(took.count(), c.atLeastSeconds);
        EXPECT_LT(took.count(), c.atMostSeconds);
    }
}

TEST(LocationHeader, IsReadAgainstTheAddressThatAnswered)
{
    struct Case
    {
        const char* from;
        const char* location;
        const char* resolved;
    };
    // A full address replaces everything, two leading slashes keep only the scheme, one keeps
    // scheme, host and port, and a bare name replaces the last path segment. The slash inside the
    // query q=/1 is no path separator, so z.pkg lands in /x/.
    const Case cases[] = {
        {"https://a.example/x/y?q=1", "https://b.example/z", "https://b.example/z"},
        {"https://a.example/x/y", "//b.example/z", "https://b.example/z"},
        {"https://a.example:8443/x/y", "/z", "https://a.example:8443/z"},
        {"https://a.example/x/y?q=/1", "z.pkg", "https://a.example/x/z.pkg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WebRequest::resolveLocation(c.from, c.location), c.resolved) << c.location;
}
} // namespace
