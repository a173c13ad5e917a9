/*
 * Tests the local HTTP server that other network tests rely on, using cpp-httplib as an
 * independent client. Replies are registered first, the client then sends real requests over the
 * loopback address, and the answers are compared with the registered ones and with the server's
 * record of requests. Two further tests concern time: streamed lines must arrive separately, and
 * destroying the server must not wait for a delayed reply.
 */
#include "tests/support/LocalHttpServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{
using tessaly::test::HttpReply;
using tessaly::test::LocalHttpServer;
using tessaly::test::RecordedRequest;

TEST(LocalHttpServerTest, RoutesByMethodAndPathAndRecordsWhatWasSent)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.isRunning());
    EXPECT_EQ(server.baseUrl(), "http://127.0.0.1:" + std::to_string(server.port()) + "/");

    // The routes overlap: /api/v1/items/7 fits all of them, /api/v1/items/8 fits the prefix and
    // the pattern, and /api/v1/other fits the prefix alone. The requests below show which one
    // answers in each case.
    server.onPrefix("*", "/api/", HttpReply::json(200, "prefix"));
    server.onRegex("GET", "/api/v1/items/[0-9]+", HttpReply::json(200, "regex"));
    server.on("GET", "/api/v1/items/7", HttpReply::json(200, "old"));
    server.on("GET", "/api/v1/items/7",
              [](const RecordedRequest& r) { return HttpReply::json(201, "exact " + r.query); });

    httplib::Client client("127.0.0.1", server.port());
    auto r = client.Get("/api/v1/items/7?locale=en&x=%20y", {{"X-Probe", "1"}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 201) << "the latest registration wins";
    // The handler sees the query as it was sent, with %20 not decoded.
    EXPECT_EQ(r->body, "exact locale=en&x=%20y");

    r = client.Get("/api/v1/items/8");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->body, "regex");

    r = client.Post("/api/v1/other", R"({"a":1})", "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->body, "prefix");

    r = client.Get("/nowhere");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 404);
    EXPECT_EQ(r->body, R"({"detail":"Not found"})");

    const auto all = server.requests();
    // The request answered with 404 is recorded too, which makes four.
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].target, "/api/v1/items/7?locale=en&x=%20y");
    EXPECT_EQ(all[0].path, "/api/v1/items/7");
    EXPECT_EQ(all[0].header("x-probe"), "1") << "header names compare without case";
    EXPECT_EQ(all[2].method, "POST");
    EXPECT_EQ(all[2].body, R"({"a":1})");
    EXPECT_EQ(server.requestsTo("GET", "/api/v1/items/7").size(), 1u);
    // The four requests are already recorded, so a short wait is enough.
    EXPECT_TRUE(server.waitForRequests(4, 10));
}

TEST(LocalHttpServerTest, NdjsonLinesArriveOneByOne)
{
    LocalHttpServer server;
    server.on("POST", "/stream", HttpReply::ndjson({R"({"type":"delta","n":1})", R"({"type":"done"})"}, 300));

    httplib::Client client("127.0.0.1", server.port());
    std::vector<std::string> chunks;
    std::vector<std::chrono::steady_clock::time_point> arrivals;
    httplib::Request request;
    request.method = "POST";
    request.path = "/stream";
    request.body = "{}";
    // The data is copied because the pointer is only good during the call. Returning true keeps
    // the transfer going.
    request.content_receiver = [&](const char* data, size_t length, uint64_t, uint64_t) {
        chunks.emplace_back(data, length);
        arrivals.push_back(std::chrono::steady_clock::now());
        return true;
    };
    const auto result = client.send(request);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->get_header_value("Content-Type"), "application/x-ndjson");

    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0], "{\"type\":\"delta\",\"n\":1}\n");
    EXPECT_EQ(chunks[1], "{\"type\":\"done\"}\n");
    // The lines are sent 300 ms apart; half of that is demanded, which leaves room for delays in
    // scheduling.
    EXPECT_GE(arrivals[1] - arrivals[0], std::chrono::milliseconds(150)) << "the lines came together";
}

TEST(LocalHttpServerTest, StopsPromptlyWhileAnAnswerIsStillDelayed)
{
    // Taken outside the block, so that the measured time includes the server's destructor.
    const auto start = std::chrono::steady_clock::now();
    {
        LocalHttpServer server;
        server.on("GET", "/slow", HttpReply::json(200, "{}").withDelay(30000));
        std::thread caller([&] {
            httplib::Client client("127.0.0.1", server.port());
            // The client gives up after a second, so the reply is still pending, with most of its
            // 30 s left, when the server is destroyed.
            client.set_read_timeout(1, 0);
            client.Get("/slow");
        });
        ASSERT_TRUE(server.waitForRequests(1, 5000));
        // The thread uses the server by reference and must end before the block does.
        caller.join();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}
}
