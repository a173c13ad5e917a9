#pragma once
// The player panel's output-volume popup: a full-area overlay that catches clicks outside its card,
// the card as blurred glass with a shadow and a gradient border, and the system output-volume
// section inside it. The panel installs the section and places the card (setCardBounds).
//
// Threads: the message thread only.

#include "desktop/player/AudioPlayerPanel.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/FrostedGlassCard.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class SystemOutputVolumeSection;

class AudioPlayerPanel::VolumePopup : public juce::Component, public Theme::ThemeRefreshable
{
public:
    VolumePopup();
    ~VolumePopup() override;

    /** A click outside the card. */
    std::function<void()> onDismissRequested;

    /** The content of the card (replacing an earlier one); may be null. */
    void setOutputSection(std::unique_ptr<SystemOutputVolumeSection> section);
    SystemOutputVolumeSection* getOutputSection() const noexcept { return outputSection.get(); }

    /** Places the card (in this component's coordinates): the glass on it, the section on the card
        inset by 8 px on every side. */
    void setCardBounds(juce::Rectangle<int> bounds);
    juce::Rectangle<int> getCardBounds() const noexcept { return cardBounds; }
    FrostedGlassCard& getGlassCard() noexcept { return glassCard; }

    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void refreshThemeColours() override;

private:
    FrostedGlassCard glassCard;
    std::unique_ptr<SystemOutputVolumeSection> outputSection; // destroyed before the glass
    juce::Rectangle<int> cardBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VolumePopup)
};
