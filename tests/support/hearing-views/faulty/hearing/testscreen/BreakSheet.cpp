// A break sheet that takes the test's session from the processor itself, past the test's model.

#include "processor/hearingtest/TessalyProcessor.h"

BreakSheet::BreakSheet(TessalyProcessor* owner) : session(owner != nullptr ? owner->getTestSession() : nullptr) {}

void BreakSheet::resume(TessalyProcessor& processor)
{
    if (auto* running = processor.getTestSession())
        running->resumeFromBreak();
}
