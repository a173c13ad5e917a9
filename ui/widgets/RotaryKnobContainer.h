#pragma once

#include "common/LocaleListener.h"
#include "common/ParameterHandle.h"
#include "ui/widgets/KitLookAndFeel.h"
#include "ui/theme/ThemeRefreshable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** A self-contained knob block: a rotary slider drawn as a thin arc with a value arc and a
    pointer dot, an editable read-out of the value inside the knob, and a name label under the
    knob whose text shrinks, and if need be breaks onto two lines, to fit its width. The read-out
    is the container's own: it formats the value (never with the unit) in the shown language's form,
    written again as the language changes, and parses what the user types into it. */
class RotaryKnobContainer : public juce::Component,
                            public juce::SettableTooltipClient,
                            public Theme::ThemeRefreshable,
                            public juce::Slider::Listener,
                            public LocaleListener
{
public:
    /** Draws the knob from the owner's size factor. */
    class RotaryKnobLookAndFeel : public KitLookAndFeel
    {
    public:
        explicit RotaryKnobLookAndFeel(RotaryKnobContainer& owner);
        ~RotaryKnobLookAndFeel() override;

        void drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float startAngle,
                              float endAngle, juce::Slider& slider) override;

    private:
        RotaryKnobContainer& owner;
    };

    /** The title is shown in capitals under the knob. */
    explicit RotaryKnobContainer(const juce::String& title);
    ~RotaryKnobContainer() override;

    /** Shows a new title (in capitals) and lays the name out again when it differs. */
    void setLabelText(const juce::String& text);

    void setRange(double minimum, double maximum, double interval);

    /** The knob's text-value suffix; the read-out never shows it. */
    void setValueSuffix(const juce::String& suffix);

    /** Decimals of the read-out; 0 shows the value rounded to an integer. */
    void setDecimalPlaces(int places);

    /** Sets the knob's value (constrained by its range and interval) when it differs. */
    void setValue(double value, juce::NotificationType notification);

    /** The height of the knob's area (100 at construction) and of the name label under it (20);
        lays the block out again. */
    void setAreaHeights(int knobAreaHeight, int nameLabelHeight);
    int getKnobAreaHeight() const noexcept { return knobHeight; }

    /** Binds the knob to a parameter by its handle, which it keeps, replacing any earlier binding
        (an empty handle leaves the knob unbound); the knob then takes the parameter's range. */
    void attachToParameter(const ParameterHandle& handle);
    const ParameterHandle& getBoundParameter() const noexcept { return parameter; }

    juce::Slider& getSlider() noexcept { return knob; }
    juce::Label& getValueLabel() noexcept { return valueLabel; }
    juce::Label& getNameLabel() noexcept { return nameLabel; }
    float getUiScale() const noexcept { return uiScale; }

    /** The tooltip of the block, the knob and both labels. */
    void setTooltip(const juce::String& newTooltip) override;

    void refreshThemeColours() override;
    void sliderValueChanged(juce::Slider* slider) override;
    void localeChanged() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    /** What a typed read-out means: true with the value when the text starts with a number
        (leading spaces and a unit after it allowed) that is finite; false for anything else. */
    static bool parseTypedValue(const juce::String& text, double& value);

private:
    void setupValueLabel();
    void valueTyped();
    void updateValueDisplay();
    void updateLabelLayout();
    void applyThemeColours();
    void syncValueThemeColour();

    std::unique_ptr<RotaryKnobLookAndFeel> knobLookAndFeel;
    juce::Label nameLabel{"KnobLabel"};
    juce::Slider knob{"RotarySlider"};
    juce::Label valueLabel{"ValueLabel"};
    juce::String title; // the name in capitals, as given; the label may show it on two lines
    juce::String valueSuffix;
    int decimalPlaces = 1;
    int knobHeight = 100;
    int labelHeight = 20;
    float uiScale = 1.0f;

    ParameterHandle parameter;
    std::unique_ptr<ParameterHandle::SliderAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RotaryKnobContainer)
};
