#pragma once

#include "common/ParameterHandle.h"
#include "ui/widgets/KitLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** A small square toggle showing a padlock: dim while unlocked, pink while locked. The inner
    toggle button fills the component and is public, so that the owner reads its state and sets
    its click callback. */
class LockButtonComponent : public juce::Component, public juce::SettableTooltipClient, public juce::Button::Listener
{
public:
    /** Draws the padlock and nothing else, in the largest centred square with a 5 % margin. */
    class LockButtonLookAndFeel : public KitLookAndFeel
    {
    public:
        LockButtonLookAndFeel();
        ~LockButtonLookAndFeel() override;

        void drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted,
                              bool shouldDrawButtonAsDown) override;

        /** The square the icon is fitted into for a button of this size. */
        static juce::Rectangle<float> iconArea(float width, float height);

        /** The icon's colour for a locked or unlocked, hovered or resting toggle. */
        static juce::Colour iconColour(bool locked, bool highlighted);

    private:
        std::unique_ptr<juce::Drawable> lockIcon;
    };

    LockButtonComponent();
    ~LockButtonComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    std::unique_ptr<LockButtonLookAndFeel> lookAndFeel;
    juce::ToggleButton lockButton{"LockToggleButton"};
    /** Binds the toggle to a boolean parameter by its handle, which it keeps (an empty handle
        leaves it unbound). */
    void attachToParameter(const ParameterHandle& handle);

    ParameterHandle parameter;
    std::unique_ptr<ParameterHandle::ButtonAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LockButtonComponent)
};
