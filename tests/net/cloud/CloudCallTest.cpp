/*
 * Checks how CloudCall::start splits a call between the worker pool and the message thread, and
 * how its answer helpers read JSON. The start tests queue real jobs on the fixture's dispatcher
 * and then pump the message loop, because a delivery can only arrive while that loop runs. The
 * helper test needs neither dispatcher nor server, so it is a plain TEST.
 */
#include "tests/net/cloud/CloudCallFixture.h"

#include "services/cloud/CloudCall.h"

#include <gtest/gtest.h>

#include <atomic>

using tessaly::test::pumpFor;
using tessaly::test::pumpUntil;

namespace
{
class CloudCallFrame : public tessaly::test::CloudCallFixture
{};
} // namespace

TEST_F(CloudCallFrame, WorkRunsOffTheMessageThreadWithTheTokenOfItsStartAndDeliversOnIt)
{
    // Starts as true, the opposite of what is expected, so the later check passes only if the work
    // really ran and stored false. deliveredOnMessageThread starts as false for the same reason.
    std::atomic<bool> workOnMessageThread{true};
    juce::String tokenSeen;
    std::vector<int> delivered;
    bool deliveredOnMessageThread = false;

    // All four pool threads wait, so the call's job cannot start before the token changes.
    juce::WaitableEvent holdPool(true);
    for (int i = 0; i < 4; ++i)
        network().queueTask([&holdPool] { holdPool.wait(2000); });
    CloudCall::start<int>(
        network(), -1,
        [&](NetworkTaskDispatcher&, const juce::String& token) {
            workOnMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
            tokenSeen = token;
            return 7;
        },
        [&](int value) {
            deliveredOnMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
            delivered.push_back(value);
        });
    TempSession::setToken("token-at-start"); // the job sees the token of its run, not of the call
    holdPool.signal();

    ASSERT_TRUE(pumpUntil([&] { return !delivered.empty(); }));
    // The extra pumping gives a second delivery time to show up, so the comparison below proves
    // there was exactly one.
    pumpFor(100);
    EXPECT_EQ(delivered, std::vector<int>{7});
    EXPECT_FALSE(workOnMessageThread.load());
    EXPECT_TRUE(deliveredOnMessageThread);
    EXPECT_EQ(tokenSeen, "token-at-start");
}

TEST_F(CloudCallFrame, GuardedDeliveryLearnsWhetherTheDispatcherStillExists)
{
    std::vector<NetworkTaskDispatcher*> seen;
    const auto deliver = [&seen](NetworkTaskDispatcher* alive, int) { seen.push_back(alive); };
    const auto work = [](NetworkTaskDispatcher&, const juce::String&) { return 1; };

    auto* live = &network();
    CloudCall::start<int>(network(), 0, work, deliver);
    ASSERT_TRUE(pumpUntil([&] { return seen.size() == 1; }));
    EXPECT_EQ(seen[0], live);

    juce::WaitableEvent working;
    CloudCall::start<int>(
        network(), 0,
        [&working](NetworkTaskDispatcher&, const juce::String&) {
            // Signals first and sleeps afterwards, so that the reset below falls while this job is
            // still running.
            working.signal();
            juce::Thread::sleep(50);
            return 2;
        },
        deliver);
    // Blocks without pumping, which is enough here because the signal comes from a pool thread.
    ASSERT_TRUE(working.wait(5000));
    dispatcher.reset(); // waits for the running job, whose delivery is then posted
    ASSERT_TRUE(pumpUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen[1], nullptr);
}

TEST(CloudCallAnswers, DetailRuleAndLenientMemberReads)
{
    EXPECT_EQ(CloudCall::detailOr(R"({"detail": "Nope"})", "fallback"), "Nope");
    // An empty or null detail counts as missing, as does a body that is an array or no JSON at
    // all.
    EXPECT_EQ(CloudCall::detailOr(R"({"detail": ""})", "fallback"), "fallback");
    EXPECT_EQ(CloudCall::detailOr(R"({"detail": null})", "fallback"), "fallback");
    EXPECT_EQ(CloudCall::detailOr(R"(["detail"])", "fallback"), "fallback");
    EXPECT_EQ(CloudCall::detailOr("detail: text", "fallback"), "fallback");

    const auto answer = juce::JSON::parse(R"({"n": null, "t": "12abc", "x": 3})");
    EXPECT_TRUE(CloudCall::member(answer, "n", 5).isVoid()) << "null reads as void, not the default";
    EXPECT_EQ(static_cast<int>(CloudCall::member(answer, "missing", 5)), 5);
    // Text converts by its leading digits, so "12abc" reads as 12.
    EXPECT_EQ(static_cast<int>(CloudCall::member(answer, "t")), 12);
    EXPECT_EQ(CloudCall::member(answer, "x").toString(), "3");
    EXPECT_EQ(static_cast<int>(CloudCall::member(juce::JSON::parse("[1, 2]"), "x", 9)), 9);
    EXPECT_TRUE(CloudCall::member(juce::var(), "x").isVoid());
}
