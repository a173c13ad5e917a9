// The editors the processors offer, installed during static initialisation of this object
// (tessaly_editor_factories): the top-level editor MasterEditor for the main processor and the
// hearing-test editor for the hearing-test processor; and the way the now-playing bar's blackout
// button reaches the editor that holds it; and the desktop player panel the advanced editor shows
// over its workspace, on the processor's own music player; and the way that editor reaches the
// walkthrough machinery, sign-in state and hearing-test entry of the top-level editor around it;
// and the preset browser that editor holds, with its targets.
// Both deliverables link it, and so does every test that asks a processor for its editor.

#include "app/MasterEditor.h"
#include "desktop/ONYRLimiterAudioProcessorEditorV2.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "hearing/editor/TessalyEditor.h"
#include "player/mobile/NowPlayingDisplay.h"
#include "desktop/player/AudioPlayerPanel.h"
#include "presets/browser/PresetPanel.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "processor/ProcessorServices.h"
#include "ui/demo/TargetRegistry.h"

namespace
{

struct Registration
{
    Registration()
    {
        ProcessorServices::installed().createEditor =
            [](ONYRLimiterAudioProcessor& processor) -> juce::AudioProcessorEditor* {
            return new MasterEditor(processor);
        };
        TessalyProcessor::setEditorFactory([](TessalyProcessor& processor) -> juce::AudioProcessorEditor* {
            return new TessalyEditor(processor, nullptr);
        });
        NowPlayingDisplay::blackoutHandler() = [](juce::Component& bar) {
            if (auto* editor = bar.findParentComponentOfClass<MasterEditor>())
                editor->switchToBlackout();
        };
        ONYRLimiterAudioProcessorEditorV2::playerPanelFactory() =
            [](ONYRLimiterAudioProcessor& processor) -> std::unique_ptr<juce::Component> {
            return std::make_unique<AudioPlayerPanel>(processor.models().players.music(), processor.models().view(),
                                                      &processor);
        };
        ONYRLimiterAudioProcessorEditorV2::playerPanelTargets() = [](juce::Component& panel, TargetRegistry& registry) {
            if (auto* player = dynamic_cast<AudioPlayerPanel*>(&panel))
                player->registerDemoTargets(registry);
        };
        ONYRLimiterAudioProcessorEditorV2::presetPanelFactory() =
            [](ONYRLimiterAudioProcessor& processor) -> std::unique_ptr<juce::Component> {
            return std::make_unique<PresetPanel>(processor.models(), ProcessorPresets(processor));
        };
        ONYRLimiterAudioProcessorEditorV2::presetPanelTargets() = [](juce::Component& panel, TargetRegistry& registry) {
            if (auto* presets = dynamic_cast<PresetPanel*>(&panel))
                presets->registerDemoTargets(registry);
        };
        ONYRLimiterAudioProcessorEditorV2::walkthroughHostFinder() =
            [](juce::Component& editor) -> std::optional<ONYRLimiterAudioProcessorEditorV2::WalkthroughHost> {
            auto* master = editor.findParentComponentOfClass<MasterEditor>();
            if (master == nullptr)
                return std::nullopt;
            ONYRLimiterAudioProcessorEditorV2::WalkthroughHost host;
            host.runner = master->getScriptRunner();
            host.speechPanel = master->getSpeechPanel();
            host.overlay = master->getOverlayManager();
            host.landing = master->getLandingOverlay();
            host.setCompletionCallback =
                [safe = juce::Component::SafePointer<MasterEditor>(master)](std::function<void()> done) {
                    if (auto* live = safe.getComponent())
                        live->demoCompletionCallback = std::move(done);
                };
            host.switchToHearingTestHome = [safe = juce::Component::SafePointer<MasterEditor>(master)] {
                if (auto* live = safe.getComponent())
                    live->switchToOnboardingHearingTestHome();
            };
            return host;
        };
    }
};

const Registration registration;

} // namespace
