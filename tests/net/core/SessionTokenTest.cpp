/*
 * One thread keeps replacing the shared session token with one of two known strings while the test
 * thread reads it 20000 times; a read that matches neither counts as torn.
 */
#include "net/TempSession.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
TEST(SessionTokenTest, ReadersSeeWholeTokensWhileAnotherThreadReplacesThem)
{
    // Long enough that a torn copy would show as a mixture of the two.
    const juce::String first = juce::String::repeatedString("a", 4096);
    const juce::String second = juce::String::repeatedString("b", 3000) + "tail";
    TempSession::setToken(first);

    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int i = 0; !stop.load(); ++i)
            TempSession::setToken((i % 2) == 0 ? second : first);
    });

    int mixtures = 0;
    for (int i = 0; i < 20000; ++i)
    {
        const auto seen = TempSession::getToken();
        if (seen != first && seen != second)
            ++mixtures;
    }
    stop = true;
    writer.join();
    EXPECT_EQ(mixtures, 0);

    // The token is shared by the whole process, so it is cleared for whatever test runs next.
    TempSession::setToken({});
    EXPECT_TRUE(TempSession::getToken().isEmpty());
}
}
