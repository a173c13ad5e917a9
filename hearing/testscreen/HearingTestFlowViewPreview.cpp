/*
 * Builds the test screen inside a host component and puts it into fixed states for pictures.
 * create() hands the host out as a plain Component, and the fill functions cast it back to reach
 * the screen. The two later fills start from fillDemo(), so its position is set before a break or
 * lost output is laid over it.
 */
#include "hearing/testscreen/HearingTestFlowViewPreview.h"

#include "common/TemplateConstantsV2Default.h"
#include "hearing/testscreen/HearingTestFlowView.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "services/hearing/engine/HearingTestModel.h"
#include "ui/widgets/CompactLayoutProvider.h"
#include "ui/widgets/PreviewBackdrop.h"

namespace HearingTestFlowViewPreview
{
namespace
{
class Host : public PreviewBackdrop, public CompactLayoutProvider
{
public:
    Host(TessalyProcessor& processor, bool compactIn)
        : PreviewBackdrop(compactIn ? 390 : 920, compactIn ? 760 : 656), compact(compactIn),
          screen(place(std::make_unique<HearingTestFlowView>(&processor, compactIn, nullptr)))
    {
    }

    bool isCompactMode() const override { return compact; }

    /** The compact editors show the screen over their dark hero backdrop, which is why its
        readouts keep the default palette's white there. */
    void paint(juce::Graphics& g) override
    {
        if (compact)
            g.fillAll(TemplateConstantsV2::CorePalette::DARK_PURPLE_BLACK);
        else
            PreviewBackdrop::paint(g);
    }

    // Declared before screen so that it is set before place() takes the view in; a compact query
    // during that call then reads a valid value.
    const bool compact;
    HearingTestFlowView& screen;
};
} // namespace

std::unique_ptr<juce::Component> create(TessalyProcessor& processor, bool compact)
{
    return std::make_unique<Host>(processor, compact);
}

void fillDemo(juce::Component& preview, TessalyProcessor& processor)
{
    // Any component not made by create() fails this cast and is left untouched.
    auto* host = dynamic_cast<Host*>(&preview);
    if (host == nullptr)
        return;
    if (auto* session = HearingTestModel(processor).session())
        session->showPosition(12, 35.0f);
    auto& screen = host->screen;
    // The session's position is set first, because these calls bring the bars, readouts and layout
    // up to date with it.
    screen.updateProgressBars();
    screen.updateProgressDisplay();
    screen.updateActiveDataLabels();
    screen.resized();
}

void fillBreakDemo(juce::Component& preview, TessalyProcessor& processor)
{
    fillDemo(preview, processor);
    if (auto* session = HearingTestModel(processor).session())
        session->showStandingBreak(2);
    // The route name is normalised to "breakpointhalfway", which opens the Progress50 box with
    // concluding available.
    if (auto* host = dynamic_cast<Host*>(&preview))
        host->screen.applyDemoOverlayRoute(juce::var("breakpoint-halfway"));
}
void fillOutputReturningDemo(juce::Component& preview, TessalyProcessor& processor)
{
    fillDemo(preview, processor);
    auto* host = dynamic_cast<Host*>(&preview);
    if (host == nullptr)
        return;
    // outputChanged() counts an empty outputAvailable as output present, so a loss has to be
    // answered explicitly. Both answers are in place before showNoOutput() runs.
    host->screen.outputAvailable = [] { return false; };
    host->screen.outputReturning = [] { return true; };
    if (auto* session = HearingTestModel(processor).session())
        session->showNoOutput();
}
} // namespace HearingTestFlowViewPreview
