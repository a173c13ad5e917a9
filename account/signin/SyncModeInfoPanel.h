#pragma once

#include "common/LocaleListener.h"
#include "ui/theme/ThemeRefreshable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The card that explains the two sync modes of a sign-up (cloud sync, local only), that the
    sibling product's data stays separate, and that the choice is final for the machine. It slides
    in from the left by its own width over 300 ms (eased, never scaled or faded) to the target
    bounds its host sets, and slides out again and hides. It only informs. Message thread. */
class SyncModeInfoPanel : public juce::Component,
                          public Theme::ThemeRefreshable,
                          public juce::Timer,
                          public LocaleListener
{
public:
    using Clock = std::function<juce::int64()>;

    static constexpr int slideMs = 300;
    static constexpr int tickMs = 8;

    /** clock gives milliseconds (the wall clock unless given). */
    explicit SyncModeInfoPanel(Clock clock = {});
    ~SyncModeInfoPanel() override;

    /** Posted when a closing slide has ended; may be empty. */
    std::function<void()> onClosed;

    /** Where the panel sits when fully open; set before each open or close. */
    void setTargetBounds(juce::Rectangle<int> bounds) noexcept { target = bounds; }
    juce::Rectangle<int> getTargetBounds() const noexcept { return target; }

    /** Opens a closed (or closing) panel, closes an open (or opening) one. */
    void toggleOpen();
    /** The close button's click: a closing slide unless already hidden. */
    void closeFromButton();

    bool isOpen() const noexcept { return open; }
    float getProgress() const noexcept { return progress; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void refreshThemeColours() override;
    void localeChanged() override;
    void timerCallback() override;

    juce::Label titleLabel, cloudTitle, cloudDescription, localTitle, localDescription, compatibilityTitle,
        compatibilityDescription, warningLabel;
    juce::DrawableButton closeButton{"close", juce::DrawableButton::ImageOnButtonBackground};

private:
    void startSlide(bool opening);
    void applyTexts();
    void applyThemeColours();

    Clock clock;
    // The close icon: a filled circle and the cross stroked over it (the circle has no outline).
    std::unique_ptr<juce::DrawableComposite> closeIcon;
    bool open = false;
    bool opening = false;
    float progress = 0.0f;
    juce::Rectangle<int> target;
    juce::int64 slideStart = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE(SyncModeInfoPanel)
    JUCE_DECLARE_NON_COPYABLE(SyncModeInfoPanel)
};
