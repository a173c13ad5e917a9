#pragma once
// The full-window content of the editor's simple view: an animated background behind the
// phone-style layout, the desktop music player (hidden), the assistant overlay and the cloud
// sync screen, with a hover tooltip over the whole view and the update checker. The view wires
// the children's callbacks to the editor and the services, keeps the macro names of the module
// pages in step with the macro router, asks the hearing correction for a redesign when a macro
// knob routed to it moves, and in the standalone application offers Command+F10/F11/F12 for the
// mute and volume of the system output (through OutputVolumeHook, which the plug-in lacks).
//
// Message thread, except parameterChanged (any thread that moves a macro knob, the audio thread
// of a host's automation too), which marks the knob in an atomic and leaves the check to the
// message thread through an async update (one message, reused), and localeChanged and
// routerStateChanged, which post their work there; every posted call checks the view through a
// safe pointer, and the pending knob checks go with the view.

#include "common/LocaleListener.h"
#include "common/ParameterModel.h"
#include "common/StateModel.h"
#include "processor/ParameterRouter.h"
#include "ui/dialogs/AppDesLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

class AIOverlayPanel;
class AudioPlayerPanel;
class DynamicBackgroundContainer;
class EventDrivenTooltip;
class MobileDspExpandPanel;
class MobileDspMainPanel;
class MobilePanel;
class ONYRLimiterAudioProcessor;
class SyncPanel;
class TargetRegistry;
class VersionManager;

class SimpleEditorView : public juce::Component,
                         public LocaleListener,
                         public ParameterListener,
                         public ParameterRouter::Listener,
                         private juce::AsyncUpdater
{
public:
    static constexpr int tooltipHoverDelayMs = 900;
    static constexpr int tooltipHideDelayMs = 1200;
    static constexpr int syncScreenMaxWidth = 840;
    static constexpr int assistantWidth = 420;
    static constexpr float volumeStep = 0.05f;

    explicit SimpleEditorView(ONYRLimiterAudioProcessor& processor);
    ~SimpleEditorView() override;

    /** Relabels the four macro rows and the two macro toggles of the module pages from the
        router's names (its default names where a name is empty). */
    void refreshControlsDisplayNames();
    /** "simple.panel.mobile", "simple.state.simpleBaseline", then the phone layout's and the sync
        screen's targets. */
    void registerDemoTargets(TargetRegistry& registry);

    /** The hearing-essentials page's mood activation (0 smooth, 1 balanced, 2 aggressive): loads
        the mood slot's stored preset when there is one, then sets the three mood switches. Only
        while the view has a parent. */
    void applyMoodSlot(int index);
    /** The armed Save of the hearing-essentials page: stores the live state in the mood slot, on
        the service while cloud sync is on, else locally. Only while the view has a parent. */
    void saveMoodSlot(int index);
    /** Shows a text beside the anchor in the view's tooltip and hides it tooltipHideDelayMs later;
        nothing for an empty text or a missing anchor. */
    void showTooltipFor(const juce::String& text, juce::Component* anchor);

    /** The preset name a mood file stands for: its name without extension, cut before the last
        " [id=" when the trimmed name ends with "]". */
    static juce::String presetNameOfMoodFile(const juce::File& file);

    /** Runs a call after a delay in milliseconds (juce::Timer::callAfterDelay unless replaced). */
    std::function<void(int, std::function<void()>)> runAfterDelay;

    void paint(juce::Graphics& g) override;
    void resized() override;
    bool keyPressed(const juce::KeyPress& key) override;
    void localeChanged() override;
    void parameterChanged(ParamId id, float newValue) override;
    void routerStateChanged() override;

    MobilePanel* getMobilePanel() const noexcept { return mobilePanel.get(); }
    AudioPlayerPanel* getPlayerPanel() const noexcept { return playerPanel.get(); }
    AIOverlayPanel* getAssistantOverlay() const noexcept { return assistantOverlay.get(); }
    SyncPanel* getSyncPanel() const noexcept { return syncPanel.get(); }
    EventDrivenTooltip* getTooltip() const noexcept { return tooltip.get(); }
    VersionManager* getVersionManager() const noexcept { return versionManager.get(); }
    DynamicBackgroundContainer* getBackground() const noexcept { return background.get(); }
    /** The phone layout's hearing-essentials page and advanced page; null when its carousel host
        does not hold them. */
    MobileDspMainPanel* getEssentialsPage() const;
    MobileDspExpandPanel* getExpandPage() const;

private:
    void wireMobilePanel();
    void wireAccountPage();
    void requestRedesignIfRoutedToCorrection(int knob);
    /** The knob checks left to the message thread by parameterChanged. */
    void handleAsyncUpdate() override;
    void postWhileShown(std::function<void(SimpleEditorView&)> call);
    void emptyChildCallbacks();

    ONYRLimiterAudioProcessor& processor;
    const ParameterModel& parameters;
    const StateModel& state;
    AppDesLookAndFeel lookAndFeel;
    std::unique_ptr<DynamicBackgroundContainer> background;
    ParameterRouter* router = nullptr;
    std::unique_ptr<MobilePanel> mobilePanel;
    std::unique_ptr<AudioPlayerPanel> playerPanel;
    std::unique_ptr<AIOverlayPanel> assistantOverlay;
    std::unique_ptr<SyncPanel> syncPanel;
    std::unique_ptr<EventDrivenTooltip> tooltip;
    std::unique_ptr<VersionManager> versionManager;
    /** Made on the message thread at construction, copied by the calls posted from elsewhere. */
    juce::Component::SafePointer<SimpleEditorView> self;
    /** One bit per macro knob moved off the message thread and not yet checked. */
    std::atomic<int> pendingKnobChecks{0};
    /** The macro knobs heard; last, so it stops before anything it reaches goes. */
    ParameterListening listening;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SimpleEditorView)
};
