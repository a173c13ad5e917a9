#include "onboarding/demonstration/DemonstrationPreview.h"

#include "onboarding/demonstration/DemonstrationPanel.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "ui/widgets/CompactLayoutProvider.h"

namespace
{
class Host : public juce::Component, public CompactLayoutProvider
{
public:
    Host(ONYRLimiterAudioProcessor& processor, DemonstrationPreview::Look lookToShow)
        : look(lookToShow), panel(*processor.models().players.onboarding(), &processor.models().parameters)
    {
        panel.mainProcessor = &processor;
        panel.getRequestRunner().backend = {}; // nothing leaves the machine
        if (look.noOutput)
            panel.outputAvailable = [] { return false; };
        panel.setHearingTestId(1);
        addChildComponent(panel);
        panel.setVisible(true);

        PresetNetworkService::PresetResponse ready;
        ready.success = true;
        ready.id = 1;
        ready.name = "Vezi Rozoza";
        ready.preset_source = "vezi_rozoza";
        panel.handleVeziRozozaResponse(ready, {});
        // The preview shows the switch as it is once the personal preset is loaded.
        panel.setPresetIdentityForPreview(ready.id, ready.name, {}, {}, 1, {});
        panel.setDemoStep(look.step);
    }

    bool isCompactMode() const override { return look.compact; }

    void resized() override
    {
        panel.setBounds(getLocalBounds());
        panel.setCompactRowsProgressForPreview(look.foldProgress);
    }

private:
    DemonstrationPreview::Look look;
    DemonstrationPanel panel;
};
} // namespace

std::unique_ptr<juce::Component> DemonstrationPreview::create(ONYRLimiterAudioProcessor& processor, Look look)
{
    return std::make_unique<Host>(processor, look);
}
