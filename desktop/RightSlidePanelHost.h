#pragma once
// The right-side drawer of the advanced desktop editor: it owns one content component, slides in
// from its parent's right edge over 300 ms (eased, on an 8 ms timer) and out again, and paints a
// frosted capture of what lies behind it under a rounded panel. onShown and onHidden tell the
// owner when a slide has finished; a slide reversed midway starts from where the host stands.
//
// The owner sets topInset, panelWidth, the callbacks and the content, adds the host to the
// component it slides over and calls show and hide. Message thread; show and hide from another
// thread post themselves there while the host exists. The slide clock can be replaced by a test.

#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/FrostedGlassCard.h"
#include "ui/widgets/RoundedPanelBase.h"
#include "ui/widgets/SlideTimeline.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class RightSlidePanelHost : public RoundedPanelBase, public Theme::ThemeRefreshable, public juce::Timer
{
public:
    RightSlidePanelHost();
    ~RightSlidePanelHost() override;

    void show();
    void hide();
    /** Has the frosted card capture the part of the parent under `area` (parent coordinates). */
    void captureBlurredBackgroundForBounds(juce::Rectangle<int> area);
    /** Takes the drawer's panel as the owned content and child (deleting one held before). */
    void setContent(std::unique_ptr<juce::Component> newContent);
    /** The host's bounds in its parent at that progress. */
    juce::Rectangle<int> boundsForProgress(float p) const;
    /** Puts the host where the current progress says. */
    void applyGeometry();

    void paint(juce::Graphics& g) override;
    void resized() override;
    void refreshThemeColours() override;
    void timerCallback() override;

    SlideTimeline& getSlideTimeline() noexcept { return timeline; }

    std::function<void()> onShown;
    std::function<void()> onHidden;
    std::unique_ptr<juce::Component> content;
    FrostedGlassCard frostedCard;
    bool isOpen = false;
    bool animatingIn = false;
    float progress = 0.0f;
    float progressAtStart = 0.0f;
    int topInset = 40;
    int panelWidth = 420;

private:
    void startSlide(bool slideIn);

    SlideTimeline timeline;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RightSlidePanelHost)
};
