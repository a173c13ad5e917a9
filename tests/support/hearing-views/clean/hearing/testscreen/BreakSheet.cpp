// The clean twin of the faulty sheet: the session through the test's model. A comment may name
// processor.getTestSession().

#include "services/hearing/engine/HearingTestModel.h"

BreakSheet::BreakSheet(TessalyProcessor* owner)
    : session(owner != nullptr ? HearingTestModel(*owner).session() : nullptr)
{
}

void BreakSheet::resume(const HearingTestModel& test)
{
    if (auto* running = test.session())
        running->resumeFromBreak();
    juce::ignoreUnused(juce::String("getTestSession()"));
}
