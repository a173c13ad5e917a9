#pragma once
// The small frosted popup of the narration card with one stepper: how much a walkthrough's timing
// is slowed down (-50 % to +100 % in 10 % steps). Durations are divided by max(0.1, 1 + s).

#include "common/LocaleListener.h"
#include "ui/widgets/MobileStepperComponent.h"
#include "ui/widgets/RoundedPanelBase.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include <functional>

class DemoPlaybackSpeedPopup : public RoundedPanelBase, public LocaleListener
{
public:
    static constexpr float minSlowdown = -0.5f, maxSlowdown = 1.0f;
    /** The room kept free between the title's box and the close button's ring. */
    static constexpr int titleGapBeforeClose = 6;

    std::function<void(float)> onSlowdownChanged;
    std::function<void()> onClose;
    std::function<juce::Component*()> backgroundSourceProvider;

    DemoPlaybackSpeedPopup();
    ~DemoPlaybackSpeedPopup() override;

    /** The signed percentage of a slowdown, clamped to the range: "-50%", "0%", "+10%". */
    static juce::String formatSlowdown(float value);

    /** Sizes itself from its parent, centres on the anchor (relative to the parent; an empty
        anchor centres in the parent), captures its backdrop and shows. */
    void showPopup(juce::Rectangle<int> anchor);
    /** Sets the stepper without notification (snapped to the 0.1 grid and clamped). */
    void setValue(float slowdown);
    float getValue() const noexcept { return timingStepper.manualValue; }
    bool hasBackdropImage() const noexcept { return hasBackdrop; }

    ToggleIconButtonComponent& getCloseButton() noexcept { return closeButton; }
    MobileStepperComponent& getStepper() noexcept { return timingStepper; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void paintContent(juce::Graphics& g) override;
    void localeChanged() override;

private:
    ToggleIconButtonComponent closeButton;
    MobileStepperComponent timingStepper;
    juce::Image backdrop;
    bool hasBackdrop = false;
};
