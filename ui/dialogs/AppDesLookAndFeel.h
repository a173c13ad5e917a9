#pragma once

#include "ui/widgets/KitLookAndFeel.h"
#include <juce_gui_basics/juce_gui_basics.h>

/** The look of the desktop panels' standard controls: linear and rotary sliders, toggle buttons
    and their tick boxes, scroll bars, text buttons, drop-down lists, popup menus and tooltips.
    It changes only their drawing and colours. The colour table holds the palette of the moment
    of construction; the drawing reads the pink, the track grey and the near-black at every paint. */
class AppDesLookAndFeel : public KitLookAndFeel
{
public:
    AppDesLookAndFeel();
    ~AppDesLookAndFeel() override;
    /** A caret that blinks only while its editor has the focus. */
    juce::CaretComponent* createCaretComponent(juce::Component* keyFocusOwner) override;

    /** A thumb longer than this is not drawn. */
    static constexpr int longestVisibleThumb = 150;

    /** True when the slider sits in a control panel: its nearest ancestor whose name contains
        "Control" but not "Pass" (ancestors named with both are passed over). */
    static bool isInControlPanel(const juce::Component& slider);

    void drawScrollbar(juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                       bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                       bool isMouseDown) override;
    juce::Font getTextButtonFont(juce::TextButton& button, int buttonHeight) override;
    void drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted,
                          bool shouldDrawButtonAsDown) override;
    void drawTickBox(juce::Graphics& g, juce::Component& component, float x, float y, float w, float h, bool ticked,
                     bool isEnabled, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                          float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;
    void drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                          float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

private:
    juce::Font textButtonFont;
};
