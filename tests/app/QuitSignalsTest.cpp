// The termination signals taken into the message loop: each one arrives as a call on the message
// thread, however many come and whatever thread they hit, and uninstalling gives the signals their
// default handling back.

#include "app/standalone/QuitSignals.h"
#include "tests/support/MessagePump.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <csignal>
#include <pthread.h>
#include <thread>
#include <vector>

namespace
{
using namespace tessaly::test;

bool hasDefaultHandling(int signal)
{
    struct sigaction current = {};
    ::sigaction(signal, nullptr, &current);
    return current.sa_handler == SIG_DFL;
}
} // namespace

TEST(QuitSignals, EachTerminationSignalArrivesOnTheMessageThreadAndUninstallingRestoresTheDefault)
{
    juce::ScopedJuceInitialiser_GUI gui;
    std::vector<int> arrived;
    bool onMessageThread = true;
    ASSERT_TRUE(QuitSignals::install([&](int signal) {
        arrived.push_back(signal);
        onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
    }));
    EXPECT_TRUE(QuitSignals::installed());
    EXPECT_FALSE(QuitSignals::install([](int) {})) << "one set of handlers a process";

    ::raise(SIGTERM); // on the message thread itself
    // On another thread, as a signal sent to the process may land on any of its threads.
    std::thread([] { ::raise(SIGHUP); }).join();
    std::thread([] { ::pthread_kill(::pthread_self(), SIGINT); }).join();
    ASSERT_TRUE(pumpUntil([&] { return arrived.size() == 3; }, 5000));
    EXPECT_EQ(arrived, (std::vector<int>{SIGTERM, SIGHUP, SIGINT}));
    EXPECT_TRUE(onMessageThread);

    QuitSignals::uninstall();
    EXPECT_FALSE(QuitSignals::installed());
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        EXPECT_TRUE(hasDefaultHandling(signal)) << signal;
}
