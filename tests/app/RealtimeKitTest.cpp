// The desktop's real-time kit asked for the audio thread, against the real rtkit-daemon on a
// private bus that stands in for the system bus. The daemon asks the system's authority
// (polkit) whether the caller may have real-time scheduling; here a stand-in authority on the same
// bus answers yes and records the question.

#include "app/standalone/RealtimeAudioRequest.h"
#include "common/DetachedThread.h"
#include "common/linux/RealtimeKit.h"
#include "common/linux/SessionBus.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PrivateServices.h"
#include "tests/support/ReadOverride.h"
#include "tests/support/ThreadTable.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace
{
using namespace tessaly::test;

constexpr const char* authorityInterface = R"xml(<node>
  <interface name="org.freedesktop.PolicyKit1.Authority">
    <method name="CheckAuthorization">
      <arg type="(sa{sv})" name="subject" direction="in"/>
      <arg type="s" name="action_id" direction="in"/>
      <arg type="a{ss}" name="details" direction="in"/>
      <arg type="u" name="flags" direction="in"/>
      <arg type="s" name="cancellation_id" direction="in"/>
      <arg type="(bba{ss})" name="result" direction="out"/>
    </method>
  </interface>
</node>)xml";

std::mutex askedLock;
std::vector<std::string> askedActions;

void answerAuthority(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                     GDBusMethodInvocation* invocation, gpointer)
{
    const gchar* action = nullptr;
    g_variant_get_child(parameters, 1, "&s", &action);
    {
        const std::lock_guard<std::mutex> guard(askedLock);
        askedActions.emplace_back(action != nullptr ? action : "");
    }
    g_dbus_method_invocation_return_value(invocation, g_variant_new("((bba{ss}))", TRUE, FALSE, nullptr));
}

/** A thread that stands for the audio device's: it publishes itself and waits to be let go. */
struct AudioThread
{
    explicit AudioThread(RealtimeAudioRequest& request)
        : thread([this, &request] {
              tid.store(static_cast<long long>(syscall(SYS_gettid)));
              request.audioThreadRunning();
              while (!done.load())
                  std::this_thread::sleep_for(std::chrono::milliseconds(2));
          })
    {
    }
    ~AudioThread()
    {
        done.store(true);
        thread.join();
    }
    std::atomic<long long> tid{0};
    std::atomic<bool> done{false};
    std::thread thread;
};
} // namespace

TEST(RealtimeKit, WithoutAProcessLimitTheKitMakesTheAudioThreadRealTimeAfterTheCpuLimitIsSet)
{
    // The daemon the test starts sets another process's thread to real time, which takes
    // CAP_SYS_NICE: the system's daemon runs as root.
    if (!tessaly::test::holdsCapability(CAP_SYS_NICE))
        GTEST_SKIP() << "rtkit-daemon, started by this test, needs CAP_SYS_NICE to make another process's thread "
                        "real time, and this user has none (the system's daemon runs as root)";
    juce::ScopedJuceInitialiser_GUI gui;
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.isRunning());

    auto authority = SessionBus::connect(bus.address);
    ASSERT_NE(authority, nullptr);
    GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(authorityInterface, nullptr);
    ASSERT_NE(info, nullptr);
    static const GDBusInterfaceVTable vtable = {&answerAuthority, nullptr, nullptr, {}};
    guint registration = 0;
    ASSERT_TRUE(authority->runAndWait(
        [&] {
            registration =
                g_dbus_connection_register_object(authority->getConnection(), "/org/freedesktop/PolicyKit1/Authority",
                                                  info->interfaces[0], &vtable, nullptr, nullptr, nullptr);
            g_dbus_connection_call(authority->getConnection(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                   "org.freedesktop.DBus", "RequestName",
                                   g_variant_new("(su)", "org.freedesktop.PolicyKit1", 4u), nullptr,
                                   G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr, nullptr);
        },
        5000));
    ASSERT_NE(registration, 0u);
    ASSERT_TRUE(waitUntil([&] { return bus.hasOwner("org.freedesktop.PolicyKit1"); }));

    TemporaryFolder logs;
    // Its own resource limits (no file writes) would end it at its first line of log.
    BackgroundProgram kit({"/usr/libexec/rtkit-daemon", "--stderr", "--no-canary", "--no-drop-privileges",
                           "--no-chroot", "--no-limit-resources"},
                          {{"DBUS_SYSTEM_BUS_ADDRESS", bus.address}}, logs.folder.getChildFile("rtkit.log"));
    ASSERT_TRUE(waitUntil([&] { return bus.hasOwner("org.freedesktop.RealtimeKit1"); })) << kit.log();

    // The request as the standalone makes it, in a process whose own limit allows nothing.
    const char* previous = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    const std::string kept = previous != nullptr ? previous : "";
    setenv("DBUS_SYSTEM_BUS_ADDRESS", bus.address.c_str(), 1);
    auto platform = RealtimeAudioRequest::Platform::system();
    platform.processLimit = [](long long, int) {
        return RealtimeAudioRequest::Attempt{false, "process limit: Operation not permitted (RLIMIT_RTPRIO 0)"};
    };
    RealtimeAudioRequest request(platform);
    request.deviceStarting();
    {
        AudioThread audio(request);
        ASSERT_TRUE(pumpUntil(
            [&] {
                return request.state() == RealtimeAudioState::State::granted
                       || request.state() == RealtimeAudioState::State::refused;
            },
            20000));
        EXPECT_EQ(request.state(), RealtimeAudioState::State::granted) << request.detail() << "\n" << kit.log();
        EXPECT_EQ(request.detail(), "SCHED_RR 10 (rtkit)");
        const auto entry = readThread(static_cast<long>(audio.tid.load()));
        EXPECT_EQ(entry.policy, SCHED_RR);
        EXPECT_EQ(entry.realtimePriority, RealtimeAudioRequest::wantedPriority);
        EXPECT_NE(sched_getscheduler(static_cast<pid_t>(audio.tid.load())) & SCHED_RESET_ON_FORK, 0);
        rlimit cpu{};
        ASSERT_EQ(getrlimit(RLIMIT_RTTIME, &cpu), 0);
        EXPECT_LE(cpu.rlim_max, static_cast<rlim_t>(200000)) << "the kit's maximum, set before it was asked";
    }
    DetachedThread::waitUntilIdle(5000);
    {
        const std::lock_guard<std::mutex> guard(askedLock);
        EXPECT_NE(std::find(askedActions.begin(), askedActions.end(), "org.freedesktop.RealtimeKit1.acquire-real-time"),
                  askedActions.end());
    }

    // A thread of another process is refused by the kit, and the answer says why.
    const auto refused = RealtimeKit::makeThreadRealtime(bus.address, getpid(), 1, 10);
    EXPECT_FALSE(refused.granted);
    EXPECT_FALSE(refused.error.empty());

    if (previous != nullptr)
        setenv("DBUS_SYSTEM_BUS_ADDRESS", kept.c_str(), 1);
    else
        unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    kit.stop();
    authority->runAndWait([&] { g_dbus_connection_unregister_object(authority->getConnection(), registration); }, 5000);
    g_dbus_node_info_unref(info);
}
