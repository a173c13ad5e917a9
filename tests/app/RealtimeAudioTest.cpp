// The standalone's audio callback thread asks for real-time scheduling: granted where the process
// may have it (the tests run as root), refused, said once in the log and on the performance page,
// where it may not (a child process without RLIMIT_RTPRIO, CAP_SYS_NICE or a system bus).

#include "app/standalone/RealtimeAudioRequest.h"
#include "common/DetachedThread.h"
#include "tests/app/AppTestSupport.h"
#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PrivateServices.h"
#include "tests/support/ReadOverride.h"
#include "tests/support/ThreadTable.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <mutex>
#include <sstream>
#include <thread>

namespace
{
using State = RealtimeAudioState::State;

// A request still waiting for its answer is in neither state. Waiting for either one lets a
// refusal end the wait at once and fail on the state comparison, with the detail printed, rather
// than on a timeout.
bool answered(const RealtimeAudioRequest& request)
{
    return request.state() == State::granted || request.state() == State::refused;
}

SimulatedAudioDeviceConfig clockedDevice()
{
    SimulatedAudioDeviceConfig config;
    config.clocked = true;
    return config;
}
} // namespace

TEST(RealtimeAudio, WhereTheProcessMayTheAudioThreadRunsRealTimeAndItsChildrenDoNotInheritIt)
{
    rlimit allowed{};
    ASSERT_EQ(getrlimit(RLIMIT_RTPRIO, &allowed), 0);
    // Either the capability or a soft limit of at least the wanted priority is enough. Without
    // both, a refusal would be the right answer, so the test is skipped rather than failed. An
    // unlimited RLIMIT_RTPRIO is the largest rlim_t and passes the comparison.
    if (!tessaly::test::holdsCapability(CAP_SYS_NICE)
        && allowed.rlim_cur < static_cast<rlim_t>(RealtimeAudioRequest::wantedPriority))
        GTEST_SKIP() << "this process may not run a thread in real time at priority "
                     << RealtimeAudioRequest::wantedPriority << ": RLIMIT_RTPRIO is " << allowed.rlim_cur
                     << " and it has no CAP_SYS_NICE (root has it; ulimit -r raises the limit)";
    // The home folder and the JUCE initialiser are declared before the holder, so they are
    // destroyed after it and are still there while it shuts down.
    tessaly::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    auto options = tessaly::test::simulatedOptions(clockedDevice());
    options.stateSaveDelayMs = 0;
    options.realtime = RealtimeAudioRequest::Platform::system();
    CustomStandalonePluginHolder holder(std::move(options));
    const auto* request = holder.getRealtimeRequest();
    ASSERT_NE(request, nullptr);
    ASSERT_TRUE(tessaly::test::pumpUntil([request] { return answered(*request); }, 20000));

    EXPECT_EQ(request->state(), State::granted) << request->detail();
    EXPECT_EQ(RealtimeAudioState::current(), State::granted);
    const auto tid = request->audioThreadId();
    ASSERT_GT(tid, 0);
    // On Linux the process id is also the thread id of the main thread, which is the one running
    // this test and its message loop.
    EXPECT_NE(tid, tessaly::test::readThread(getpid()).tid) << "the message thread is not the audio thread";
    const auto audio = tessaly::test::readThread(static_cast<long>(tid));
    EXPECT_EQ(audio.policy, SCHED_FIFO) << request->detail();
    EXPECT_EQ(audio.realtimePriority, RealtimeAudioRequest::wantedPriority);
    // The kernel reports the flag as a bit beside the policy, so it is masked out rather than
    // compared. With it set, threads and processes started by the audio thread begin at ordinary
    // scheduling instead of inheriting SCHED_FIFO.
    EXPECT_NE(sched_getscheduler(static_cast<pid_t>(tid)) & SCHED_RESET_ON_FORK, 0);
    rlimit cpu{};
    ASSERT_EQ(getrlimit(RLIMIT_RTTIME, &cpu), 0);
    // RLIMIT_RTTIME bounds the CPU time in microseconds that a real-time thread may use without
    // blocking. An upper bound is checked, not equality, as the process may have begun with a
    // lower hard limit, which also passes.
    EXPECT_LE(cpu.rlim_max, static_cast<rlim_t>(RealtimeAudioRequest::realtimeCpuLimitUsec));

    // A device started again calls back from a new thread, which asks again.
    holder.deviceManager.closeAudioDevice();
    holder.deviceManager.restartLastAudioDevice();
    EXPECT_TRUE(tessaly::test::pumpUntil(
        [&] {
            const auto now = request->audioThreadId();
            // The state was already granted by the first start and could not tell the two apart.
            // So the id must differ from the first thread's, must not be zero, and must belong to
            // a thread that now runs under SCHED_FIFO.
            return now != tid && now != 0 && tessaly::test::readThread(static_cast<long>(now)).policy == SCHED_FIFO;
        },
        20000))
        << request->detail();
    holder.deviceManager.closeAudioDevice();
    // The state is shared by the whole process, so it is put back for the tests that follow, after
    // the device that drives it has been closed.
    RealtimeAudioState::set(State::notAsked);
}

TEST(RealtimeAudio, TheKitIsAskedOnlyWhenTheProcessLimitRefusesAndARefusalIsLoggedOnce)
{
    juce::ScopedJuceInitialiser_GUI gui;
    struct Case
    {
        const char* name;
        bool limitGrants, kitGrants;
        State expected;
        // Calls expected for one start of the device; the check below multiplies it by the number
        // of starts so far.
        int kitCalls;
    };
    // In the first case the kit would refuse, so a grant can only have come from the limit, and
    // the kit must not be called at all.
    for (const auto& c : {Case{"the limit allows it", true, false, State::granted, 0},
                          Case{"the kit allows it", false, true, State::granted, 1},
                          Case{"neither allows it", false, false, State::refused, 1}})
    {
        SCOPED_TRACE(c.name);
        // Atomic because the request may call the platform's functions from a thread other than
        // the one that reads these counts.
        std::atomic<int> limitCalls{0}, kitCalls{0};
        std::atomic<long long> askedTid{0};
        RealtimeAudioRequest::Platform platform;
        platform.processLimit = [&](long long tid, int) {
            askedTid = tid;
            ++limitCalls;
            return RealtimeAudioRequest::Attempt{c.limitGrants, c.limitGrants ? "limit" : "limit: no"};
        };
        platform.realtimeKit = [&](long long, long long, int) {
            ++kitCalls;
            return RealtimeAudioRequest::Attempt{c.kitGrants, c.kitGrants ? "kit" : "kit: no"};
        };
        std::ostringstream log;
        RealtimeAudioRequest request(platform, &log);

        // Two starts of the device, each calling back from a thread of its own.
        for (int start = 1; start <= 2; ++start)
        {
            request.deviceStarting();
            long long audioTid = 0;
            std::thread([&] {
                // Called on a thread of its own, as a device's callback would be. The join makes
                // audioTid safe to read afterwards.
                request.audioThreadRunning();
                request.audioThreadRunning(); // later callbacks publish nothing new
                audioTid = tessaly::test::readThread(static_cast<long>(syscall(SYS_gettid))).tid;
            }).join();
            // The count shows that this start was asked for, since an answer alone might be the
            // one from the start before. No detached thread may still be running either, because
            // the platform's functions refer to locals of this loop.
            ASSERT_TRUE(tessaly::test::pumpUntil(
                [&] { return limitCalls.load() == start && answered(request) && DetachedThread::running() == 0; },
                10000));
            EXPECT_EQ(request.state(), c.expected);
            EXPECT_EQ(askedTid.load(), audioTid) << "the audio thread's own id is asked for";
            // Each start asks afresh: where neither way grants it, the kit has been called once
            // after the first start and twice after the second.
            EXPECT_EQ(kitCalls.load(), start * c.kitCalls);
        }
        const std::string line = RealtimeAudioRequest::refusedLogLine;
        const auto text = log.str();
        const auto first = text.find(line);
        if (c.expected == State::refused)
        {
            ASSERT_NE(first, std::string::npos) << text;
            // Two refused starts have gone by at this point, so a second copy of the line would
            // mean that it is logged for each start.
            EXPECT_EQ(text.find(line, first + 1), std::string::npos) << "said once: " << text;
            EXPECT_NE(text.find("(limit: no; kit: no)"), std::string::npos) << text;
        }
        else
            EXPECT_TRUE(text.empty()) << text;
    }
    RealtimeAudioState::set(State::notAsked);
}

TEST(RealtimeAudio, WhereNeitherWayGrantsItTheLogAndThePerformancePageSaySo)
{
    tessaly::test::TemporaryFolder folder;
    // A child process is used because the refusal depends on the limits and environment of a whole
    // process. The bus address names a socket that does not exist in the fresh folder, so the kit
    // cannot be reached.
    const auto result = tessaly::test::runProgramWith(
        {TESSALY_REALTIME_REFUSED_CHILD},
        {{"HOME", folder.folder.getFullPathName().toStdString()},
         {"DBUS_SYSTEM_BUS_ADDRESS",
          "unix:path=" + folder.folder.getChildFile("no-bus").getFullPathName().toStdString()}},
        60000);
    ASSERT_TRUE(result.finished) << result.output << result.errors;
    EXPECT_EQ(result.exitCode, 0) << result.output << result.errors;
    EXPECT_NE(result.output.find("answered: yes"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("state: refused"), std::string::npos) << result.output;
    // Policy 0 is SCHED_OTHER, the ordinary class. The newline in the searched text pins the end
    // of the number, here and in the nice value below.
    EXPECT_NE(result.output.find("audio thread policy: 0\n"), std::string::npos) << "it runs as before";
    EXPECT_NE(result.output.find("audio thread nice above the process's: 0\n"), std::string::npos) << result.output;
    // In the ordinary class with a slice of its own, which lets it in as it wakes on a busy core.
    EXPECT_NE(result.output.find("audio thread slice: " + std::to_string(RealtimeAudioRequest::shortSliceUsec) + " us"),
              std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("page shows: yes"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("page words: Real-time audio not granted: audio runs at normal priority"),
              std::string::npos)
        << result.output;

    // Said once, with both reasons.
    const std::string line = RealtimeAudioRequest::refusedLogLine;
    const auto first = result.errors.find(line);
    ASSERT_NE(first, std::string::npos) << result.errors;
    EXPECT_EQ(result.errors.find(line, first + 1), std::string::npos) << result.errors;
    const auto end = result.errors.find('\n', first);
    // If the line is the last one and has no newline, end is npos and the length is still larger
    // than what remains, so substr takes everything up to the end.
    const auto logged = result.errors.substr(first, end - first);
    EXPECT_NE(logged.find("process limit: Operation not permitted (RLIMIT_RTPRIO 0)"), std::string::npos) << logged;
    EXPECT_NE(logged.find("rtkit: no system bus"), std::string::npos) << logged;
    // The 500 is written out here and in the cases of the next test, while the slice check above
    // follows shortSliceUsec; a change of that constant has to be made in these texts too.
    EXPECT_NE(logged.find("slice 500 us: 1 of 1 threads"), std::string::npos) << logged;
}

namespace
{
TEST(RealtimeAudio, TheDevicesOtherAudioThreadsAreGivenWhatTheAudioThreadWasGiven)
{
    juce::ScopedJuceInitialiser_GUI gui;
    struct Case
    {
        const char* name;
        bool limitGrants, kitGrants;
        // Text expected within the request's detail. Real-time grants count only the device's
        // further threads, 1 of 1, while the slice counts the audio thread as well, 2 of 2.
        const char* detailPart;
    };
    for (const auto& c : {Case{"the limit allows it", true, false, "1 of 1 more of the device's threads"},
                          Case{"the kit allows it", false, true, "1 of 1 more of the device's threads"},
                          Case{"neither allows it", false, false,
                               "slice 500 us: 2 of 2 threads (the audio thread, 1 more of the device)"}})
    {
        SCOPED_TRACE(c.name);
        long long audioTid = 0;
        std::mutex lock;
        std::vector<long long> limited, kitted, sliced;
        RealtimeAudioRequest::Platform platform;
        // The audio thread beside the device's other thread (the same name), and threads that carry
        // no audio: the system volume's client of the sound server and the program's own.
        platform.threads = [&] {
            // Read at the time of the call, so audioTid is the id the audio thread stored. Only
            // 4242 shares that thread's name and should be picked; the ids are merely recorded, so
            // the invented ones need no real thread.
            return std::vector<ThreadPriority::ThreadState>{{static_cast<long>(getpid()), "Tessaly"},
                                                            {static_cast<long>(audioTid), "JUCE ALSA"},
                                                            {4242, "JUCE ALSA"},
                                                            {777, "threaded-ml"},
                                                            {555, "ConvolutionProc"},
                                                            {556, "Tessaly"}};
        };
        platform.processLimit = [&](long long tid, int) {
            const std::lock_guard<std::mutex> guard(lock);
            limited.push_back(tid);
            return RealtimeAudioRequest::Attempt{c.limitGrants, c.limitGrants ? "limit" : "limit: no"};
        };
        platform.realtimeKit = [&](long long, long long tid, int) {
            const std::lock_guard<std::mutex> guard(lock);
            kitted.push_back(tid);
            return RealtimeAudioRequest::Attempt{c.kitGrants, c.kitGrants ? "kit" : "kit: no"};
        };
        // Grants every slice, so the recorded ids alone show which threads it was asked for.
        platform.shortSlice = [&](long long tid, long long) {
            const std::lock_guard<std::mutex> guard(lock);
            sliced.push_back(tid);
            return RealtimeAudioRequest::Attempt{true, {}};
        };
        std::ostringstream log;
        RealtimeAudioRequest request(platform, &log);
        request.deviceStarting();
        std::thread([&] {
            // Stored before the request hears of the thread, as the thread list above reads it and
            // would otherwise hold a zero in place of the audio thread.
            audioTid = static_cast<long long>(syscall(SYS_gettid));
            request.audioThreadRunning();
        }).join();
        ASSERT_TRUE(
            tessaly::test::pumpUntil([&] { return answered(request) && DetachedThread::running() == 0; }, 10000));
        const std::lock_guard<std::mutex> guard(lock);
        using Tids = std::vector<long long>;
        if (c.limitGrants)
            EXPECT_EQ(limited, (Tids{audioTid, 4242}));
        else if (c.kitGrants)
        {
            // The limit's refusal for the audio thread settles the way for the others: 4242 goes
            // straight to the kit and the limit is not tried for it.
            EXPECT_EQ(limited, (Tids{audioTid}));
            EXPECT_EQ(kitted, (Tids{audioTid, 4242}));
        }
        else
        {
            EXPECT_EQ(limited, (Tids{audioTid}));
            EXPECT_EQ(kitted, (Tids{audioTid}));
            // With both ways refused for the audio thread, neither is tried for 4242, and both
            // threads get the short slice instead.
            EXPECT_EQ(sliced, (Tids{audioTid, 4242}));
        }
        if (c.limitGrants || c.kitGrants)
            EXPECT_TRUE(sliced.empty());
        EXPECT_NE(request.detail().find(c.detailPart), std::string::npos) << request.detail();
    }

    // An audio thread that no one named carries the process's name, as the main thread and every
    // other unnamed thread do: none of them is taken for the device's.
    std::atomic<int> asked{0};
    long long audioTid = 0;
    RealtimeAudioRequest::Platform platform;
    platform.threads = [&] {
        // All three entries have the same name, so matching by name alone would take the main
        // thread and 556 for the device's threads.
        return std::vector<ThreadPriority::ThreadState>{
            {static_cast<long>(getpid()), "Tessaly"}, {static_cast<long>(audioTid), "Tessaly"}, {556, "Tessaly"}};
    };
    platform.processLimit = [&](long long, int) {
        ++asked;
        return RealtimeAudioRequest::Attempt{true, "limit"};
    };
    RealtimeAudioRequest request(platform);
    request.deviceStarting();
    std::thread([&] {
        audioTid = static_cast<long long>(syscall(SYS_gettid));
        request.audioThreadRunning();
    }).join();
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return answered(request) && DetachedThread::running() == 0; }, 10000));
    // One call is for the audio thread itself. The exact detail below also shows that no count of
    // further threads was added to it.
    EXPECT_EQ(asked.load(), 1);
    EXPECT_EQ(request.detail(), "limit");
    RealtimeAudioState::set(State::notAsked);
}
} // namespace
