#include "hearing/testscreen/HearingTestFlowViewPreview.h"

#include "common/TemplateConstantsV2Default.h"
#include "hearing/testscreen/HearingTestFlowView.h"
#include "processor/hearingtest/Sounds.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "processor/hearingtest/TessalyTestParameterIds.h"
#include "services/hearing/engine/TestParameterAccess.h"
#include "services/hearing/engine/TestTwoEngine.h"
#include "services/hearing/engine/TestTwoFrequencies.h"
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
    auto* host = dynamic_cast<Host*>(&preview);
    if (host == nullptr)
        return;
    namespace Ids = TessalyTestParameterIds;
    TestParameterAccess access(processor.getTree());
    access.writeNotifying(Ids::isPartTwo, 0.0f);
    access.writeNotifying(Ids::frequencySelectionIndex, 0.0f);
    access.writeNotifying(Ids::currentFDSampleNum, 12.0f);
    if (auto* engine = processor.getTestEngine())
        engine->onCurrentFDSampleNumChanged();
    // The picture needs no stimuli on disk: the position's frequency and ear come from the matrix.
    const auto label = Sounds::buildFDSampleDataMatrix()[0][12].displayName;
    access.writeNotifying(
        Ids::currentFrequency,
        (float) juce::jmax(0, TestTwoFrequencies::extractFrequencyFromDisplayName(label.toStdString())));
    access.writeNotifying(Ids::isRightEar, label.contains("Right") ? 1.0f : 0.0f);
    access.writeNotifying(Ids::currentDb, 35.0f);
    access.writeValueOnly(Ids::isTestActive, 0.0f);
    auto& screen = host->screen;
    screen.updateProgressBars();
    screen.updateProgressDisplay();
    screen.updateActiveDataLabels();
    screen.resized();
}
} // namespace HearingTestFlowViewPreview
