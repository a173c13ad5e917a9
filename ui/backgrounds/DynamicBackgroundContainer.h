#pragma once

#include "common/ParameterModel.h"
#include "ui/backgrounds/BackgroundAudioRing.h"
#include "ui/theme/ThemeRefreshable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

/** The painted background behind a panel. It builds the style chosen by the parameter
    "backgroundStyle" (through BackgroundStyles::create), lays it over its whole bounds and follows
    that parameter and "bgAnimationPaused"; built without the parameter model (or over a model
    without them) it shows the second style, paused, and follows nothing. While the animation is paused, or always when built
    with keepPaused, it hides the live background and paints a still snapshot of it instead, taken
    again at every resize, theme refresh and content change of the background.

    Parameter callbacks may come from any thread (automation included): they only compare and
    store the style and post the work to the message thread. Everything else runs there. */
class DynamicBackgroundContainer : public juce::Component, public Theme::ThemeRefreshable, public ParameterListener
{
public:
    /** keepPaused: the background never animates and the container always shows the snapshot
        (every panel but the simple view). */
    DynamicBackgroundContainer(const ParameterModel& parameters, bool keepPaused);
    /** A background that follows no parameter. */
    explicit DynamicBackgroundContainer(bool keepPaused);
    ~DynamicBackgroundContainer() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    /** After a theme change: repaints the background and takes the snapshot again. */
    void refreshThemeColours() override;
    void parameterChanged(ParamId id, float newValue) override;

    /** Rounded corners for the background's clip (panels use true, 15). */
    void setRoundedCorners(bool enabled, float radius);

    /** The processor's ring for the audio-reactive style (not owned; it outlives the container). */
    void setAudioFrameSource(BackgroundAudioRing* ring);

    juce::Component* getBackground() const noexcept { return background.get(); }
    bool isSnapshotMode() const noexcept { return snapshotMode; }
    const juce::Image& getSnapshot() const noexcept { return snapshot; }
    int getCurrentStyle() const noexcept { return currentStyle.load(); }

private:
    void createBackground(int style);
    void applyRoundedCornersToBackground();
    /** The one place that decides between the live background and the snapshot. */
    void syncSnapshotState();
    void refreshSnapshotCache();
    void pauseAnimation();
    void resumeAnimation();
    /** "bgAnimationPaused" above one half, or missing. */
    bool animationPausedByParameter() const;

    ParameterHandle style, paused; // empty when there is no such parameter
    std::unique_ptr<juce::Component> background;
    BackgroundAudioRing* audioFrameSource = nullptr;
    std::atomic<int> currentStyle{1};
    const bool keepPaused;
    bool snapshotMode = false;
    bool roundedCorners = false;
    float cornerRadius = 15.0f;
    juce::Image snapshot;
    // Made at construction, copied by the parameter callbacks on whatever thread they arrive;
    // the listeners are removed before it goes.
    const juce::Component::SafePointer<DynamicBackgroundContainer> weakSelf{this};
    // Last, so that no parameter is heard once the container starts to go.
    ParameterListening listening;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DynamicBackgroundContainer)
};
