// A window that gets the system's keyboard back only with the press on a text field (a plug-in's
// window in a host's) hands the keyboard, after the press gave it to the field, to whatever had
// it when the window lost it: the field keeps it, so the keys typed next go into it.

#include "tests/ui/KitTestSupport.h"
#include "ui/widgets/FieldKeepsTheKeyboard.h"

#include <gtest/gtest.h>

namespace
{
using tessaly::test::awaitKeyboardFocus;
using tessaly::test::pumpFor;

struct Window
{
    Window()
    {
        top.setSize(600, 400);
        top.addToDesktop(0);
        top.setVisible(true);
        for (auto* c : std::initializer_list<juce::Component*>{&button, &field, &other})
            top.addAndMakeVisible(c);
        button.setBounds(20, 20, 120, 30);
        field.setBounds(20, 80, 300, 30);
        other.setBounds(20, 140, 300, 30);
        button.setWantsKeyboardFocus(true);
    }
    ~Window() { top.removeFromDesktop(); }

    void press(juce::Component& target)
    {
        const auto at = top.getLocalPoint(&target, target.getLocalBounds().getCentre()).toFloat();
        const auto t = juce::Time::currentTimeMillis();
        auto* peer = top.getPeer();
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, {}, 0.0f, 0.0f, t);
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at,
                               juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, t + 1);
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, {}, 0.0f, 0.0f, t + 2);
    }

    /** The keyboard at the component (the window asks for the system's keyboard where another
        window of the display took it). */
    void focus(juce::Component& c)
    {
        awaitKeyboardFocus(c, [&c] { c.grabKeyboardFocus(); });
        pumpFor(20);
    }

    /** The host took the system's keyboard (the button had it), and the listener presses the
        field, which gives the window the system's keyboard back. False when another window of the
        display took the system's keyboard meanwhile (the caller tries again). */
    bool pressFieldFromTheHost()
    {
        focus(button);
        auto* peer = top.getPeer();
        if (!button.hasKeyboardFocus(false) || !peer->isFocused())
            return false;
        peer->handleFocusLoss();
        pumpFor(20);
        press(field);
        const bool fieldTookIt = field.hasKeyboardFocus(false);
        peer->handleFocusGain(); // the window's own focus gain, after the press
        pumpFor(40);
        return fieldTookIt && peer->isFocused();
    }

    void pressFieldFromTheHostUntilUndisturbed()
    {
        for (int attempt = 0; attempt < 20; ++attempt)
            if (pressFieldFromTheHost())
                return;
        FAIL() << "another window kept taking the system's keyboard";
    }

    juce::Component top;
    juce::TextButton button{"LOG IN"};
    juce::TextEditor field, other;
};

TEST(FieldKeepsTheKeyboard, TheFieldPressedAsTheWindowTakesTheKeyboardBackKeepsIt)
{
    juce::ScopedJuceInitialiser_GUI gui;
    {
        Window bare;
        bare.pressFieldFromTheHostUntilUndisturbed();
        ASSERT_TRUE(bare.button.hasKeyboardFocus(false)) << "the framework no longer gives it back: this is moot";
    }
    juce::uint32 clock = 1000;
    Window window;
    FieldKeepsTheKeyboard keeper(window.top, [&clock] { return clock; });
    window.pressFieldFromTheHostUntilUndisturbed();
    EXPECT_TRUE(window.field.hasKeyboardFocus(false));
    window.top.getPeer()->handleKeyPress(juce::KeyPress('a', {}, 'a'));
    EXPECT_EQ(window.field.getText(), "a");
    EXPECT_EQ(keeper.heldField(), nullptr) << "it holds the field once";

    // Tab from the field moves the keyboard on, and it stays there.
    window.focus(window.button);
    window.press(window.field);
    ASSERT_EQ(keeper.heldField(), &window.field);
    window.top.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::tabKey));
    pumpFor(20);
    EXPECT_FALSE(window.field.hasKeyboardFocus(false));
    EXPECT_EQ(keeper.heldField(), nullptr);

    // A box's answer that takes the keyboard meanwhile keeps it: it is not where the keyboard was.
    window.focus(window.button);
    window.press(window.field);
    ASSERT_EQ(keeper.heldField(), &window.field);
    window.focus(window.other);
    EXPECT_TRUE(window.other.hasKeyboardFocus(false));
    EXPECT_EQ(keeper.heldField(), nullptr);

    // Past its while, or after a press on a button, the keyboard goes where it is sent.
    window.focus(window.button);
    window.press(window.field);
    clock += FieldKeepsTheKeyboard::holdMs + 1;
    window.focus(window.button);
    EXPECT_TRUE(window.button.hasKeyboardFocus(false));
    clock += 10;
    window.press(window.field);
    window.press(window.button);
    EXPECT_EQ(keeper.heldField(), nullptr);
    window.focus(window.other);
    EXPECT_TRUE(window.other.hasKeyboardFocus(false));
}
} // namespace
