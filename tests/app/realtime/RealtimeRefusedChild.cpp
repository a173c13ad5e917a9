// The helper process of the refused real-time test (RealtimeAudioTest): it gives up what would let
// it have real-time scheduling (RLIMIT_RTPRIO 0, CAP_SYS_NICE dropped; the test points the system
// bus at a socket nobody listens on), then runs the standalone holder on a simulated device that
// asks for it. It prints the outcome, the audio thread's policy, nice value (beside the main thread's) and slice, and what the performance page
// shows, one "key: value" line each; the holder's own log line goes to the standard error.
//   tessaly_realtime_refused_child

#include "app/standalone/CustomStandalonePluginHolder.h"
#include "app/standalone/SimulatedAudioIODeviceType.h"
#include "common/ThreadPriority.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "settings/OptimizationPanel.h"
#include "tests/support/MessagePump.h"

#include <juce_events/juce_events.h>

#include <linux/capability.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>

namespace
{
bool dropRealtimeRights()
{
    const rlimit none{0, 0};
    if (setrlimit(RLIMIT_RTPRIO, &none) != 0)
        return false;
    prctl(PR_CAPBSET_DROP, CAP_SYS_NICE, 0, 0, 0);
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    const auto bit = 1u << CAP_SYS_NICE;
    data[0].effective &= ~bit;
    data[0].permitted &= ~bit;
    data[0].inheritable &= ~bit;
    return syscall(SYS_capset, &header, data) == 0;
}
} // namespace

int main()
{
    if (!dropRealtimeRights())
    {
        std::printf("rights: kept\n");
        return 2;
    }
    sched_param probe{};
    probe.sched_priority = 1;
    if (sched_setscheduler(0, SCHED_FIFO, &probe) == 0)
    {
        std::printf("rights: still real-time\n");
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    SimulatedAudioDeviceConfig device;
    CustomStandalonePluginHolder::Options options;
    options.deviceType = std::make_unique<SimulatedAudioIODeviceType>(device);
    options.stateSaveDelayMs = 0;
    options.realtime = RealtimeAudioRequest::Platform::system();
    int exitCode = 1;
    {
        CustomStandalonePluginHolder holder(std::move(options));
        const auto* request = holder.getRealtimeRequest();
        const bool answered = tessaly::test::pumpUntil(
            [request] {
                const auto state = request->state();
                return state == RealtimeAudioState::State::granted || state == RealtimeAudioState::State::refused;
            },
            20000);
        std::printf("answered: %s\n", answered ? "yes" : "no");
        std::printf("state: %s\n", request->state() == RealtimeAudioState::State::refused ? "refused" : "other");
        const long long tid = request->audioThreadId();
        std::printf("audio thread policy: %d\n", tid > 0 ? sched_getscheduler(static_cast<pid_t>(tid)) : -1);
        const auto audio = ThreadPriority::readThread(static_cast<long>(tid));
        // Against the process's own nice value: the test may itself run under nice.
        const auto main = ThreadPriority::readThread(static_cast<long>(syscall(SYS_gettid)));
        std::printf("audio thread nice above the process's: %d\n", audio.nice - main.nice);
        std::printf("audio thread slice: %lld us\n", audio.sliceUsec);

        if (auto* processor = dynamic_cast<ONYRLimiterAudioProcessor*>(holder.getProcessor()))
        {
            OptimizationPanel panel(processor->models());
            panel.setSize(900, 120);
            panel.updateMetricsDisplay();
            std::printf("page shows: %s\n", panel.realtimeNotice.isVisible() ? "yes" : "no");
            std::printf("page words: %s\n", panel.realtimeNotice.getText().toRawUTF8());
            exitCode = answered ? 0 : 1;
        }
        std::fflush(stdout);
        holder.deviceManager.closeAudioDevice();
    }
    return exitCode;
}
