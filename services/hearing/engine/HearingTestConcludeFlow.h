#pragma once
// Concluding a hearing test from the test screen: at the last answer (step code 12), at the
// halfway break (4) and from the end-of-part-one view (6). The test is marked finished, its
// progress saved as completed (local test file or web service, TestTwoEngine::concludeTest), and
// on success the caller's onConcluded receives the test id a moment later (delayMs), once the
// web service has been asked to derive the drive of a web-service test. A local test gets no
// drive request: its drive row is seeded on this machine when its results are computed.
//
// Message thread only. Exactly one of the continuations runs (on the message thread; an empty one
// is skipped): onFailed at once when the processor has no test engine, otherwise later. Delayed
// and posted steps do nothing once the processor is gone.

#include <juce_core/juce_core.h>

#include <functional>

class TessalyProcessor;

namespace HearingTestConcludeFlow
{
inline constexpr int followUpDelayMs = 1000;

void run(TessalyProcessor& processor, int stepCode, std::function<void(const juce::String& testId)> onConcluded,
         std::function<void()> onFailed, int delayMs = followUpDelayMs);

/** The state's currentTestId as text; when the state has none, the parameter currentTestId
        (truncated) as decimal text. */
juce::String resolveTestId(TessalyProcessor& processor);
}
