/*
 * Tests the blocking streaming POST of the network dispatcher against a local HTTP server: how it
 * splits an answer into lines, and how it ends. The stream() helper runs the call off the message
 * thread and gathers the end reason, status, error text, lines and timings in one value. Whether a
 * line callback is passed decides between handing over lines as they arrive and returning the
 * whole body. Time is measured with the real steady clock, while the deadline is tested with a
 * fake clock given to the dispatcher.
 */
#include "tests/net/ai/FakeNetClock.h"
#include "tests/net/cloud/CloudCallFixture.h"
#include "tests/net/core/NetTestSupport.h"

#include "net/AppState.h"
#include "net/NetworkTaskDispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

using tessaly::test::HttpReply;
using tessaly::test::runOffMessageThread;

namespace
{
using StreamEnd = NetworkTaskDispatcher::StreamEnd;
using Clock = std::chrono::steady_clock;

// The texts start as "stale" and the status as -1, values no test expects. A check for an empty
// text or status 0 therefore passes only if the call has overwritten them.
struct Streamed
{
    StreamEnd end = StreamEnd::ended;
    juce::String response = "stale";
    int status = -1;
    juce::String error = "stale";
    std::vector<juce::String> lines;
    std::vector<double> lineSeconds; // when each line arrived, from the start of the call
    double seconds = 0.0;            // how long the call took
};

class StreamVerb : public tessaly::test::CloudCallFixture
{
protected:
    // With byLines false the callback stays an empty std::function, which is what selects reading
    // the whole body. A caller's onEachLine decides whether reading goes on; without one it always
    // does.
    Streamed stream(NetworkTaskDispatcher::StreamLimits limits = {}, bool byLines = true,
                    std::function<bool(const juce::String&)> onEachLine = {})
    {
        Streamed s;
        const auto start = Clock::now();
        const auto since = [start] { return std::chrono::duration<double>(Clock::now() - start).count(); };
        std::function<bool(const juce::String&)> onLine;
        if (byLines)
            onLine = [&](const juce::String& line) {
                // Recorded before onEachLine is asked, so the line that stops the stream is in the
                // list as well.
                s.lines.push_back(line);
                s.lineSeconds.push_back(since());
                return onEachLine ? onEachLine(line) : true;
            };
        // The values are written on the other thread and read only after this returns.
        runOffMessageThread([&] {
            s.end = network().performPostStream("api/v1/stream", "test-token", R"({"q":1})", 5000, limits, onLine,
                                                s.response, s.status, s.error);
        });
        s.seconds = since();
        return s;
    }
};
} // namespace

// The server pauses 300 ms between the four chunks. The second line is put together from the
// chunks {"b": and 2} and loses its carriage return, the empty line and the one of spaces are
// dropped, and the tail is not handed over.
TEST_F(StreamVerb, EachLineArrivesWhenItsLineFeedDoesTrimmedAndTheUnfinishedLastLineIsDropped)
{
    server.on("POST", "/api/v1/stream",
              HttpReply::chunks({"{\"a\":1}\n", "{\"b\":", "2}\r\n\n   \n", "tail without a line feed"}, 300));

    const auto s = stream();
    EXPECT_EQ(s.end, StreamEnd::ended);
    EXPECT_EQ(s.status, 200);
    EXPECT_EQ(s.error, "");
    // When lines are handed over, the body text is left empty.
    EXPECT_EQ(s.response, "");
    ASSERT_EQ(s.lines, (std::vector<juce::String>{"{\"a\":1}", "{\"b\":2}"}));
    // The first line is handed on while the rest of the answer is still on its way.
    EXPECT_LT(s.lineSeconds[0], s.seconds - 0.5);

    const auto sent = server.requestsTo("POST", "/api/v1/stream");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, R"({"q":1})");
    EXPECT_EQ(sent[0].header("Content-Type"), "application/json");
    EXPECT_EQ(sent[0].header("Accept"), "application/x-ndjson");
    EXPECT_EQ(sent[0].header("Authorization"), "Bearer test-token");
}

TEST_F(StreamVerb, TheLineCallbackEndsTheRequest)
{
    server.on("POST", "/api/v1/stream", HttpReply::ndjson({"first", "second", "third"}, 50));
    // The callback returns false on "second", so "third" is not delivered. This end has its own
    // value, apart from a stop requested through the limits.
    const auto s = stream({}, true, [](const juce::String& line) { return line != "second"; });
    EXPECT_EQ(s.end, StreamEnd::stoppedByReader);
    EXPECT_EQ(s.lines, (std::vector<juce::String>{"first", "second"}));
}

TEST_F(StreamVerb, AStopOrThePassingDeadlineClosesAReadThatWaitsInTheMiddleOfALine)
{
    // After one line the answer stops half-way through the next one for 20 s.
    server.on("POST", "/api/v1/stream", HttpReply::chunks({"{\"a\":1}\n{\"b\":", "2}\n"}, 20000));

    {
        std::atomic<bool> stop{false};
        NetworkTaskDispatcher::StreamLimits limits;
        // Set from inside the first line's callback, which still returns true. The end can
        // therefore only come from the call asking stopRequested while it waits for the rest of
        // the second line.
        limits.stopRequested = [&stop] { return stop.load(); };
        const auto s = stream(limits, true, [&stop](const juce::String&) {
            stop = true;
            return true;
        });
        EXPECT_EQ(s.end, StreamEnd::stopped);
        EXPECT_EQ(s.error, "Request stopped");
        // Below both the 20 s stall and the 5 s time-out of the call, so neither of those ended
        // it.
        EXPECT_LT(s.seconds, 5.0);
    }
    {
        auto clock = std::make_shared<tessaly::test::FakeNetClock>();
        network().setClock(clock);
        NetworkTaskDispatcher::StreamLimits limits;
        // The deadline is a point in time on the dispatcher's clock, not a duration. Moving the
        // fake clock by 300001 ms passes it by 1 ms without any real waiting.
        limits.deadlineMs = clock->nowMs() + 300000;
        // The clock passes the deadline while the second line is still incomplete.
        const auto s = stream(limits, true, [&clock](const juce::String&) {
            clock->advance(300001);
            return true;
        });
        EXPECT_EQ(s.end, StreamEnd::deadlinePassed);
        EXPECT_EQ(s.lines.size(), 1u);
        EXPECT_LT(s.seconds, 5.0);
    }
}

// In this mode line feeds and indentation are kept as sent, and the Accept header asks for plain
// JSON instead of a line stream.
TEST_F(StreamVerb, WithoutALineCallbackTheWholeBodyIsRead)
{
    server.on("POST", "/api/v1/stream", HttpReply::json(200, "{\n  \"id\": 7\n}\n"));
    auto s = stream({}, false);
    EXPECT_EQ(s.end, StreamEnd::ended);
    EXPECT_EQ(s.response, "{\n  \"id\": 7\n}\n");
    EXPECT_EQ(server.requests().back().header("Accept"), "application/json");

    // The connection is cut long before the announced 4000 characters have arrived. A partial body
    // is treated like no answer at all: a connect failure with status 0, although a 200 had been
    // sent.
    server.on("POST", "/api/v1/stream", HttpReply::json(200, std::string(4000, 'x')).cutAfter(100));
    s = stream({}, false);
    EXPECT_EQ(s.end, StreamEnd::connectFailed);
    EXPECT_EQ(s.error, "Network connect failed");
    EXPECT_EQ(s.status, 0);
}

TEST_F(StreamVerb, OtherStatusesCarryTheirWholeBodyAndA401LeavesTheSessionAlone)
{
    const std::string body = R"({"detail":")" + std::string(3000, 'y') + R"("})";
    // 302 is in the list because a redirect is not followed but reported as an error like the
    // others.
    for (const int status : {401, 403, 500, 302})
    {
        server.on("POST", "/api/v1/stream", HttpReply::json(status, body));
        // Both ways of reading must give the same result: on an error status the body goes into
        // the response and the error text, and the line callback never sees it.
        for (const bool byLines : {true, false})
        {
            const auto s = stream({}, byLines);
            EXPECT_EQ(s.end, StreamEnd::httpError) << status;
            EXPECT_EQ(s.status, status);
            EXPECT_EQ(s.response, juce::String(body));
            EXPECT_EQ(s.error, "HTTP " + juce::String(status) + ": " + juce::String(body));
            EXPECT_TRUE(s.lines.empty());
        }
    }
    // Checked after the whole loop, so the 401 has been answered in both modes by now.
    EXPECT_EQ(TempSession::getToken(), "test-token");
    EXPECT_TRUE(AppState::getInstance().isLoggedIn());
}

TEST_F(StreamVerb, NoAnswerIsAConnectFailure)
{
    const auto closedPort = tessaly::test::LocalHttpServer::closedBaseUrl();
    // Points the dispatcher at a port where nobody listens. The outcome is the same end value and
    // text as for a body that was cut off.
    home.set("TESSALY_API_BASE_URL", closedPort);
    const auto s = stream();
    EXPECT_EQ(s.end, StreamEnd::connectFailed);
    EXPECT_EQ(s.error, "Network connect failed");
    EXPECT_EQ(s.status, 0);
}

TEST_F(StreamVerb, ADrippingOrEndlessAnswerEndsAtTheTimeOutForTheWholeAnswer)
{
    // Whole lines every 200 ms for ever, one line that never ends, and a body that never ends:
    // each is over by the 5 s time-out (the time-out no longer restarts with every byte).
    struct Case
    {
        const char* what;
        HttpReply reply;
        bool byLines;
    };
    // The first case keeps delivering good lines and still ends as a failure, so steady progress
    // does not extend the time. The other two send 64 KiB blocks without a line feed, once for the
    // line reader and once for the whole-body reader.
    const Case cases[] = {
        {"lines for ever", HttpReply::endless("{\"event\":\"tick\"}\n", 200), true},
        {"one endless line", HttpReply::endless(std::string(64 * 1024, 'x')), true},
        {"an endless body", HttpReply::endless(std::string(64 * 1024, 'x')), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        server.on("POST", "/api/v1/stream", c.reply);
        const auto s = stream({}, c.byLines);
        EXPECT_EQ(s.end, StreamEnd::connectFailed);
        EXPECT_EQ(s.error, "Network connect failed");
        // Allows 3 s on top of the time-out for slow machines. Each case runs for most of its
        // time-out, so this test takes about fifteen seconds.
        EXPECT_LT(s.seconds, 8.0);
    }
}
