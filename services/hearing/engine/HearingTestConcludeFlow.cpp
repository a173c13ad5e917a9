/*
 * Ends a test in stages: the engine saves it, and a successful save leads to two delayed steps,
 * the drive request of a web-service test and the caller's onConcluded. A failed save or a missing
 * engine goes to onFailed instead.
 */
#include "services/hearing/engine/HearingTestConcludeFlow.h"

#include "processor/hearingtest/TessalyProcessor.h"
#include "services/hearing/engine/HearingTestStore.h"
#include "services/hearing/engine/AnonymousTestMode.h"
#include "services/hearing/engine/TestTwoEngine.h"
#include "net/TaskManager.h"

#include <juce_events/juce_events.h>

namespace HearingTestConcludeFlow
{
juce::String resolveTestId(TessalyProcessor& processor)
{
    return HearingTestStore(processor.getTree()).testIdText();
}

void run(TessalyProcessor& processor, int stepCode, std::function<void(const juce::String&)> onConcluded,
         std::function<void()> onFailed, int delayMs)
{
    auto* engine = processor.getTestEngine();
    if (engine == nullptr)
    {
        if (onFailed)
            onFailed();
        return;
    }

    // Read before the save starts and captured by value, so a state that changes meanwhile cannot
    // turn a local test into one that asks for a drive.
    const bool local = AnonymousTestMode::isLocalTest(processor.getTree().state);
    auto liveness = processor.getLiveness();
    auto* target = &processor;
    engine->concludeTest(stepCode, [liveness, target, local, delayMs, onConcluded, onFailed](bool saved) {
        if (!saved)
        {
            if (onFailed)
                onFailed();
            return;
        }
        if (!liveness.isAlive())
            return;

        // Text that is empty or not a number gives 0, which the check for 1 or more turns away.
        const int id = resolveTestId(*target).getIntValue();
        if (id >= 1 && !local)
            juce::Timer::callAfterDelay(delayMs, [id] {
                TaskManager::getInstance().network()->deriveHearingTestDrive(id,
                                                                             [](bool, double, bool, juce::String) {});
            });

        // The extra post starts this delay after the drive request's, so the request falls due
        // first.
        juce::MessageManager::callAsync([liveness, target, delayMs, onConcluded] {
            juce::Timer::callAfterDelay(delayMs, [liveness, target, onConcluded] {
                if (liveness.isAlive() && onConcluded)
                    onConcluded(resolveTestId(*target));
            });
        });
    });
}
}
