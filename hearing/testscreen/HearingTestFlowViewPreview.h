#pragma once
// Off-screen pictures of the test screen for tessaly-snapshot: the screen on the hearing-test
// processor inside a host that answers the compact question, filling whatever size it is given.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class TessalyProcessor;

namespace HearingTestFlowViewPreview
{
std::unique_ptr<juce::Component> create(TessalyProcessor& processor, bool compact);
/** A paused test at FD 12 (part one, the left ear's second segment) with its readouts and bars. */
void fillDemo(juce::Component& preview, TessalyProcessor& processor);
/** The same test standing at its halfway break of part one, the break card over the screen. */
void fillBreakDemo(juce::Component& preview, TessalyProcessor& processor);
/** The demonstration position, play pressed while the output is lost and comes back by itself. */
void fillOutputReturningDemo(juce::Component& preview, TessalyProcessor& processor);
} // namespace HearingTestFlowViewPreview
