// The editors the processors offer, installed during static initialisation of this object
// (tessaly_editor_factories): the top-level editor MasterEditor for the main processor and the
// hearing-test editor for the hearing-test processor; and the way the now-playing bar's blackout
// button reaches the editor that holds it; and the desktop player panel the advanced editor shows
// over its workspace, on the processor's own music player. Both deliverables link it, and so does
// every test that asks a processor for its editor.

#include "app/MasterEditor.h"
#include "desktop/ONYRLimiterAudioProcessorEditorV2.h"
#include "hearing/audio/TessalyProcessor.h"
#include "hearing/editor/TessalyEditor.h"
#include "player/mobile/NowPlayingDisplay.h"
#include "player/panel/AudioPlayerPanel.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorServices.h"

namespace
{

struct Registration
{
    Registration()
    {
        ProcessorServices::installed().createEditor = [](ONYRLimiterAudioProcessor& processor)
            -> juce::AudioProcessorEditor* { return new MasterEditor(processor); };
        TessalyProcessor::setEditorFactory(
            [](TessalyProcessor& processor) -> juce::AudioProcessorEditor* { return new TessalyEditor(processor, nullptr); });
        NowPlayingDisplay::blackoutHandler() = [](juce::Component& bar) {
            if (auto* editor = bar.findParentComponentOfClass<MasterEditor>())
                editor->switchToBlackout();
        };
        ONYRLimiterAudioProcessorEditorV2::playerPanelFactory() =
            [](ONYRLimiterAudioProcessor& processor) -> std::unique_ptr<juce::Component> {
            if (auto* player = processor.getMusicPlayer())
                return std::make_unique<AudioPlayerPanel>(*player, &processor.getMainTree(), &processor);
            return nullptr;
        };
    }
};

const Registration registration;

} // namespace
