#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A vertical slider block: a title label over a vertical slider. The title shows in capitals
    and its font shrinks when the text is wider than the label. */
class VerticalSliderContainer : public juce::Component
{
public:
    VerticalSliderContainer();
    ~VerticalSliderContainer() override;

    /** Shows the text in capitals (nothing happens when that is already shown): a plain font of
        height 16 when it fits the label's width, else 16 scaled down by the overflow, at least 8. */
    void setLabelText(const juce::String& text);

    juce::Label& getLabel() noexcept { return label; }
    juce::Slider& getSlider() noexcept { return slider; }

    void resized() override;

    static constexpr int labelHeight = 20;

private:
    juce::Label label;
    juce::Slider slider;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VerticalSliderContainer)
};
