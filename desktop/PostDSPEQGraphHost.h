#pragma once
// The graph area of the post-DSP EQ panel: six visual views of the output (vectorscope, polar
// sample, polar level, FFT, spectrogram, loudness), at most one shown at a time and chosen by six
// view buttons, and a layout button that switches between the embedded and the expanded layout
// (stored as "postdsp_graph_host_expanded" in the given tree's state). The views draw the
// processor's recent output frames. Message thread.

#include "common/StateModel.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class DisplaySampleRing;
class SpectrogramComponent;
class TargetRegistry;

class PostDSPEQGraphHost : public juce::Component, private juce::Timer
{
public:
    static constexpr int numModes = 6;

    /** A scatter of the last output frames, left against right. */
    class VectorscopeView : public juce::Component, public juce::Timer
    {
    public:
        explicit VectorscopeView(DisplaySampleRing* ring);
        void clearHistory();
        void paint(juce::Graphics& g) override;
        void timerCallback() override;
        bool active = false;
        std::vector<float> historyLeft, historyRight;

    private:
        DisplaySampleRing* source;
    };

    /** Five smoothed spectra of the output, in dB over a log-frequency axis. */
    class FftView : public juce::Component, public juce::Timer
    {
    public:
        static constexpr int numCurves = 5;
        static constexpr int binCount = 256;
        explicit FftView(DisplaySampleRing* ring);
        void resetSpectra();
        void paint(juce::Graphics& g) override;
        void timerCallback() override;
        struct Curve
        {
            std::vector<float> working, accumulation, displayed, peak;
        };
        bool active = false;
        std::array<Curve, numCurves> curves;
        int frameCount = 0;

    private:
        DisplaySampleRing* source;
    };

    /** The spectrogram of the output. */
    class SpectrogramView : public juce::Component
    {
    public:
        SpectrogramView();
        ~SpectrogramView() override;
        void resized() override;
        std::unique_ptr<SpectrogramComponent> spectrogram;
    };

    /** The polar sample, polar level and loudness views: a titled frame over the output level. */
    class LevelView : public juce::Component
    {
    public:
        LevelView(juce::String title, DisplaySampleRing* ring);
        void paint(juce::Graphics& g) override;

    private:
        juce::String title;
        DisplaySampleRing* source;
    };

    /** `ring` (may be null) feeds the views; `state` keeps the layout (StateKeys::postEqGraphExpanded). */
    PostDSPEQGraphHost(const StateModel& state, DisplaySampleRing* ring);
    ~PostDSPEQGraphHost() override;

    /** Shows the view of `visualMode` while visuals are on, hides every other. */
    void updateVisibleView();
    /** The view button's action: mode m on, or off when it is the one shown. */
    void toggleView(int mode);
    /** The layout button's action. */
    void toggleLayout();
    void registerDemoTargets(TargetRegistry& registry);
    /** The view buttons' words in the current language. */
    void relabel();

    void resized() override;
    void paint(juce::Graphics& g) override;

    bool visualsEnabled = false;
    int visualMode = 0;
    bool layoutExpanded = false;
    std::array<std::unique_ptr<juce::Component>, numModes> views;
    std::array<std::unique_ptr<HorizontalButton>, numModes> viewButtons;
    std::unique_ptr<ToggleIconButtonComponent> layoutButton;
    std::function<void(bool)> onExpandedChanged;

    VectorscopeView* vectorscope() const;
    FftView* fft() const;
    SpectrogramView* spectrogramView() const;
    bool isRefreshTimerRunning() const { return isTimerRunning(); }

private:
    void timerCallback() override;

    const StateModel& state;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PostDSPEQGraphHost)
};
