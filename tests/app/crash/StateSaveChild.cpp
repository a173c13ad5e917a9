// The scripted session of the state-save kill test (StateSaveKillTest): the standalone holder on
// a simulated device, with the given save interval, whose processor's one setting is raised every
// few milliseconds on the message thread. Each change is announced on the standard output as
// "step <n> <monotonic ns>" once it is made; the test kills the process at a moment of its choice.
//   tessaly_state_save_child <save interval ms> <ms between changes>

#include "app/standalone/CustomStandalonePluginHolder.h"
#include "app/standalone/SimulatedAudioIODeviceType.h"
#include "tests/app/crash/StepProcessor.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace
{
class Session : private juce::Timer
{
public:
    Session(tessaly::test::StepProcessor& p, int intervalMs) : processor(p) { startTimer(intervalMs); }
    ~Session() override { stopTimer(); }

private:
    void timerCallback() override
    {
        const int next = processor.step.load() + 1;
        processor.step = next;
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::printf("step %d %lld\n", next,
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        std::fflush(stdout);
    }

    tessaly::test::StepProcessor& processor;
};
} // namespace

int main(int argc, char** argv)
{
    const int saveDelayMs = argc > 1 ? std::atoi(argv[1]) : CustomStandalonePluginHolder::defaultStateSaveDelayMs;
    const int changeMs = argc > 2 ? std::atoi(argv[2]) : 20;

    juce::ScopedJuceInitialiser_GUI gui;
    SimulatedAudioDeviceConfig device;
    device.clocked = false;
    CustomStandalonePluginHolder::Options options;
    options.deviceType = std::make_unique<SimulatedAudioIODeviceType>(device);
    options.stateSaveDelayMs = saveDelayMs;
    tessaly::test::StepProcessor* processor = nullptr;
    options.createProcessor = [&processor] {
        auto made = std::make_unique<tessaly::test::StepProcessor>();
        processor = made.get();
        return std::unique_ptr<juce::AudioProcessor>(std::move(made));
    };
    CustomStandalonePluginHolder holder(std::move(options));
    if (processor == nullptr)
        return 1;
    std::printf("ready %d\n", processor->step.load());
    std::fflush(stdout);
    Session session(*processor, changeMs);
    juce::MessageManager::getInstance()->runDispatchLoop();
    return 0;
}
