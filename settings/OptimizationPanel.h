#pragma once
// The live performance read-out of the processor: the load of the last block with its peak and
// 100-block average, block time and buffer use, the latency reported to the host with its stage
// breakdown, the output monitor's dropout, clipping and overrun counters, and one audio status line.
// While the panel is on screen (in the drawer, in the standalone's window of its own) it counts
// itself in as watching the processor's figures, so that the audio thread measures them, and it
// rereads the processor's atomics every 100 ms; it measures nothing itself. Off screen neither the
// audio thread nor the panel's timer does anything for it. Two Reset buttons clear the load
// statistics (with the captured silence event) and the monitor's counters.
// When the application asked for real-time audio and was refused it (common/RealtimeAudioState.h),
// one more line says that the audio runs at normal priority. Where the audio device is known (the
// standalone hands over what it counts of it, common/HeardDropouts.h), the dropouts count what the
// listener hears of the device too (its underruns, callbacks that came too late), and the status
// line says so in red while any is counted, after a stall and before everything else.
//
// Message thread only; language changes from other threads are posted there while the panel
// exists and has a parent.

#include "common/HeardDropouts.h"
#include "common/LocaleListener.h"
#include "common/RealtimeAudioState.h"
#include "ui/dialogs/AppDesLookAndFeel.h"
#include "ui/widgets/AnimationHold.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/RoundedPanelBase.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <functional>

class ProcessorModels;
class TargetRegistry;

class OptimizationPanel : public RoundedPanelBase, private LocaleListener
{
public:
    explicit OptimizationPanel(ProcessorModels& models);
    ~OptimizationPanel() override;

    /** Rewrites every figure, its colour and the status line from the processor's records. */
    void updateMetricsDisplay();

    void resized() override;
    void paintContent(juce::Graphics& g) override;
    void localeChanged() override;

    /** The panel and its two reset buttons. */
    void registerDemoTargets(TargetRegistry& registry);

    /** A status colour as the current theme shows it: unchanged on a dark theme (light primary
        text); on a light theme darkened to brightness 0.38 with saturation at least 0.45 when it
        is brighter than 0.42, then mixed 18 % toward the primary text colour. */
    static juce::Colour getContrastingMetricColour(juce::Colour status);

    /** True while the panel is on screen: it is counted in as watching the processor's figures
        and its timer refreshes them. */
    bool isWatching() const noexcept { return watching; }

    /** The 32-bit millisecond counter the stall check compares with; tests replace it. While the
        animations are held (a still picture) it stands at 0, so that a still never shows a stall
        of however long the machine that drew it has been running. */
    std::function<uint32_t()> millisecondCounter = [] {
        return AnimationHold::isHeld() ? 0u : juce::Time::getMillisecondCounter();
    };

    /** The dropouts of the audio device the processor plays through, as its owner counts them;
        null where no device is known (the plug-in, whose host owns the device). The reset next to
        the dropouts clears them too. */
    HeardDropouts* heardDropouts = nullptr;

    /** The application's real-time audio state, which the notice follows; previews replace it. */
    std::function<RealtimeAudioState::State()> realtimeState = [] { return RealtimeAudioState::current(); };

    /** The widths from which the wide layout (with its title column) is used. */
    static constexpr int wideLayoutWidth = 700;

    class MetricsUpdateTimer : public juce::Timer
    {
    public:
        explicit MetricsUpdateTimer(OptimizationPanel& owner) : panel(owner) {}
        void timerCallback() override { panel.updateMetricsDisplay(); }

    private:
        OptimizationPanel& panel;
    };

    AppDesLookAndFeel lookAndFeel;

    juce::Label cpuLoadCaption, cpuLoadValue;
    juce::Label peakCaption, peakValue;
    juce::Label averageCaption, averageValue;
    juce::Label blockTimeCaption, blockTimeValue;
    juce::Label bufferCaption, bufferValue;
    juce::Label latencyCaption, latencyValue;
    juce::Label statusLine;
    /** Shown only while the application's request for real-time audio stands refused. */
    juce::Label realtimeNotice;
    juce::Label dropoutsCaption, dropoutsValue;
    juce::Label spikesCaption, spikesValue;
    juce::Label overrunsCaption, overrunsValue;

    HorizontalButton resetGlitchButton;
    HorizontalButton resetCpuButton;

    MetricsUpdateTimer metricsTimer;

private:
    juce::String text(const char** table) const;
    void layoutWide(int width, int height);
    void layoutNarrow(int width, int height);
    void setUpLabel(juce::Label& label, const juce::String& initialText, bool isValue);
    /** Counts the panel in (and starts its timer) when it comes on screen, out when it leaves. */
    void showingChanged();

    ProcessorModels& models;
    /** Tells the panel when it, or a component it lies in, shows or hides, or changes window. */
    class ShowingWatch;
    std::unique_ptr<ShowingWatch> showingWatch;
    bool watching = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OptimizationPanel)
};
