#pragma once
// The small two-line button at the right of the transport card: a short summary of the loaded
// file's format ("Audio" over "-- kHz" before anything is loaded), which opens or closes the
// file-information sheet. While that sheet is open the owner marks the button active and it keeps an
// accent highlight; hover and press light it more faintly. A plain component, not a juce::Button.
//
// Threads: the message thread only.

#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/RoundedPanelBase.h"

#include <array>
#include <functional>

class PlayerFileInfoSummaryButton : public RoundedPanelBase, public Theme::ThemeRefreshable
{
public:
    PlayerFileInfoSummaryButton();

    /** Called on a completed click (press and release inside the button). */
    std::function<void()> onClick;

    /** What the button reads before anything is loaded: "Audio" over "-- kHz", in the shown
        language. */
    static std::array<juce::String, 2> linesWithNoFile();

    /** Sets each line whose text differs from the one it shows; unchanged lines are not touched. */
    void setLines(const juce::String& line1, const juce::String& line2);
    void setActive(bool isActive);
    bool isActive() const noexcept { return active; }

    /** The strength of the accent highlight: 0 for none, 0.18 hovered, 0.38 pressed, 0.32 active. */
    float getHighlightStrength() const noexcept;

    const juce::Label& getLine1() const noexcept { return line1Label; }
    const juce::Label& getLine2() const noexcept { return line2Label; }

    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void resized() override;
    void paintContent(juce::Graphics& g) override;
    void refreshThemeColours() override;

private:
    juce::Label line1Label{"fileInfoLine1", {}};
    juce::Label line2Label{"fileInfoLine2", {}};
    juce::Font line1Font{9.5f, juce::Font::bold};
    juce::Font line2Font{9.0f};
    juce::String line1Text;
    juce::String line2Text;
    bool active = false;
    bool hovered = false;
    bool pressed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PlayerFileInfoSummaryButton)
};
