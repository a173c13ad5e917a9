/*
 * Builds a demonstration panel that can be drawn without a server. A private host component owns
 * the panel, cuts its request backend, fills in a ready preset by hand and moves to the wanted
 * step. The free functions take the component back as a plain juce::Component and cast it to that
 * host to reach the panel's player and chat.
 */
#include "onboarding/demonstration/DemonstrationPreview.h"

#include "assistant/panel/AIChatPanel.h"
#include "common/LocaleManager.h"
#include "player/views/DemoAudioPlayerCard.h"
#include "onboarding/demonstration/DemonstrationPanel.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "ui/widgets/CompactLayoutProvider.h"

namespace
{
class Host : public juce::Component, public CompactLayoutProvider
{
public:
    // The order matters: backend, output answers and hearing test id are set while the panel is
    // still hidden. The preset is then in place before setDemoStep, so the step is entered with a
    // preset loaded.
    Host(ONYRLimiterAudioProcessor& processor, DemonstrationPreview::Look lookToShow)
        : look(lookToShow), panel(*processor.models().players.onboarding(), &processor.models().parameters)
    {
        panel.mainProcessor = &processor;
        panel.getRequestRunner().backend = {}; // nothing leaves the machine
        // Without this flag the panel keeps its own answer about the output.
        if (look.noOutput)
            panel.outputAvailable = [] { return false; };
        if (look.outputReturning)
            panel.outputReturning = [] { return true; };
        panel.setHearingTestId(1);
        addChildComponent(panel);
        // addChildComponent leaves visibility alone, so this call is what makes the panel visible,
        // with the settings above already made.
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
        // Applied again on each resize, after the bounds, so the rows are folded for the current
        // size.
        panel.setCompactRowsProgressForPreview(look.foldProgress);
    }

    DemonstrationPreview::Look look;
    DemonstrationPanel panel;
};
} // namespace

std::unique_ptr<juce::Component> DemonstrationPreview::create(ONYRLimiterAudioProcessor& processor, Look look)
{
    return std::make_unique<Host>(processor, look);
}

void DemonstrationPreview::pressPlay(juce::Component& preview)
{
    auto* host = dynamic_cast<Host*>(&preview);
    if (host == nullptr)
        return;
    host->panel.getAudioPlayerCard().getPlayButton().triggerClick();
}

bool DemonstrationPreview::guideSays(juce::Component& preview, const char* key)
{
    auto* host = dynamic_cast<Host*>(&preview);
    if (host == nullptr)
        return true;
    auto& queue = host->panel.getChatPanel().getQueue();
    // A text still waiting in the queue after this step does not count, as the search covers
    // shownItems alone. The comparison is with the whole localised string, not a part of it.
    queue.advance(0.1);
    const auto said = LocaleManager::getInstance().getString(key);
    for (const auto& item : queue.shownItems)
        if (item.fields.text("text") == said)
            return true;
    return false;
}
