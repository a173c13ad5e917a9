// A window that gets the system's keyboard back only with the press on a text field (a plug-in's
// window in a host's) hands the keyboard, after the press gave it to the field, to whatever it had
// focused when it lost the system's keyboard: the field keeps it, so the keys typed next go into
// it. The windows here are the framework's own components and focus handling on a native window
// of the test's: which window has the system's keyboard is the test's to say, told to each window
// as a display tells it (its loss, then the other's gain), so no other window of a shared display
// can take it from the test.

#include "tests/support/MessagePump.h"
#include "ui/widgets/FieldKeepsTheKeyboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <vector>

namespace
{
using tessaly::test::pumpPosted;

class TestPeer;

/** Which window has the system's keyboard. A window asks for it (a component of it takes the
    keyboard), or the host takes it; the windows are told afterwards, in order, as the display's
    focus events tell them: a window told it lost the keyboard keeps what it had focused, and one
    told it has it back gives that back. */
class SystemKeyboard
{
public:
    void moveTo(TestPeer* peer)
    {
        if (peer == holder)
            return;
        if (holder != nullptr)
            told.push_back(holder);
        holder = peer;
        if (peer != nullptr)
            told.push_back(peer);
    }
    /** The display's focus events reach the windows. */
    void tell();
    bool has(const TestPeer* peer) const { return holder == peer; }
    void forget(TestPeer* peer)
    {
        if (holder == peer)
            holder = nullptr;
        told.erase(std::remove(told.begin(), told.end(), peer), told.end());
    }

private:
    TestPeer* holder = nullptr;
    std::deque<TestPeer*> told;
};

class TestPeer final : public juce::ComponentPeer
{
public:
    TestPeer(juce::Component& c, SystemKeyboard& k) : juce::ComponentPeer(c, 0), keyboard(k) {}
    ~TestPeer() override { keyboard.forget(this); }

    /** What the display's focus event does in the framework's own window: a gain or a loss only
        when it differs from what the window was last told. */
    void tellFocus()
    {
        const bool has = keyboard.has(this);
        if (has == toldFocused)
            return;
        toldFocused = has;
        if (has)
            handleFocusGain();
        else
            handleFocusLoss();
    }

    bool isFocused() const override { return keyboard.has(this); }
    void grabFocus() override { keyboard.moveTo(this); }

    void* getNativeHandle() const override { return nullptr; }
    void setVisible(bool) override {}
    void setTitle(const juce::String&) override {}
    void setBounds(const juce::Rectangle<int>& b, bool) override { bounds = b; }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    juce::Point<float> localToGlobal(juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal(juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
    void setMinimised(bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen(bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon(const juce::Image&) override {}
    bool contains(juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains(p); }
    OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop(bool) override { return false; }
    void toFront(bool) override {}
    void toBehind(juce::ComponentPeer*) override {}
    void textInputRequired(juce::Point<int>, juce::TextInputTarget&) override {}
    void repaint(const juce::Rectangle<int>&) override {}
    void performAnyPendingRepaintsNow() override {}
    void setAlpha(float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return {}; }

private:
    SystemKeyboard& keyboard;
    juce::Rectangle<int> bounds;
    bool toldFocused = false;
};

void SystemKeyboard::tell()
{
    while (!told.empty())
    {
        auto* peer = told.front();
        told.pop_front();
        peer->tellFocus();
    }
}

/** A top-level window (an editor's) with a button, a field and another field. */
struct Window final : juce::Component
{
    Window(SystemKeyboard& k, int x) : keyboard(k)
    {
        setBounds(x, 0, 600, 400);
        for (auto* c : std::initializer_list<juce::Component*>{&button, &field, &other})
            addAndMakeVisible(c);
        button.setBounds(20, 20, 120, 30);
        field.setBounds(20, 80, 300, 30);
        other.setBounds(20, 140, 300, 30);
        button.setWantsKeyboardFocus(true);
        setVisible(true);
        addToDesktop(0);
    }
    ~Window() override { removeFromDesktop(); }

    juce::ComponentPeer* createNewPeer(int, void*) override { return new TestPeer(*this, keyboard); }

    /** A listener's press: on a window that has not the system's keyboard, the window manager
        first takes it from the window that has it (which is told at once), then the press
        arrives; whatever takes the keyboard with it asks for the system's keyboard, and the
        window is told it has it after the press (unless `told` is false: the display's word on it
        is still to come). */
    void press(juce::Component& target, bool told = true)
    {
        auto* peer = getPeer();
        if (!keyboard.has(static_cast<TestPeer*>(peer)))
        {
            keyboard.moveTo(nullptr);
            keyboard.tell();
        }
        const auto at = getLocalPoint(&target, target.getLocalBounds().getCentre()).toFloat();
        const auto t = juce::Time::currentTimeMillis();
        using Source = juce::MouseInputSource::InputSourceType;
        peer->handleMouseEvent(Source::mouse, at, {}, 0.0f, 0.0f, t);
        peer->handleMouseEvent(Source::mouse, at, juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, t + 1);
        peer->handleMouseEvent(Source::mouse, at, {}, 0.0f, 0.0f, t + 2);
        if (told)
            keyboard.tell();
        pumpPosted();
    }

    /** The host's window takes the system's keyboard (the listener used the host). */
    void hostTakesTheKeyboard()
    {
        keyboard.moveTo(nullptr);
        keyboard.tell();
        pumpPosted();
    }

    void focus(juce::Component& c)
    {
        c.grabKeyboardFocus();
        keyboard.tell();
        pumpPosted();
    }

    void type(juce::juce_wchar character)
    {
        getPeer()->handleKeyPress(juce::KeyPress(static_cast<int>(character), {}, character));
        pumpPosted();
    }

    SystemKeyboard& keyboard;
    juce::TextButton button{"LOG IN"};
    juce::TextEditor field, other;
};

TEST(FieldKeepsTheKeyboard, TheFieldPressedAsTheWindowTakesTheKeyboardBackKeepsIt)
{
    juce::ScopedJuceInitialiser_GUI gui;
    SystemKeyboard keyboard;
    {
        Window bare(keyboard, 0);
        bare.press(bare.button);
        bare.hostTakesTheKeyboard();
        bare.press(bare.field);
        ASSERT_TRUE(bare.button.hasKeyboardFocus(false)) << "the framework no longer gives it back: this is moot";
    }
    juce::uint32 clock = 1000;
    Window window(keyboard, 0);
    FieldKeepsTheKeyboard keeper(window, [&clock] { return clock; });
    window.press(window.button);
    window.hostTakesTheKeyboard();
    window.press(window.field);
    EXPECT_TRUE(window.field.hasKeyboardFocus(false));
    window.type('a');
    EXPECT_EQ(window.field.getText(), "a");
    EXPECT_EQ(keeper.heldField(), nullptr) << "it holds the field once";

    // Between the press and the window's being told it has the system's keyboard back, the
    // listener's Shift+Tab moves the keyboard to the button, and it stays there.
    const auto pressTheFieldFromTheHost = [&window] {
        window.focus(window.button);
        window.hostTakesTheKeyboard();
        window.press(window.field, false);
    };
    pressTheFieldFromTheHost();
    ASSERT_EQ(keeper.heldField(), &window.field);
    window.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0));
    pumpPosted();
    EXPECT_EQ(keeper.heldField(), nullptr);
    window.keyboard.tell();
    pumpPosted();
    EXPECT_TRUE(window.button.hasKeyboardFocus(false));

    // A box's answer that takes the keyboard meanwhile keeps it: it is not what the window had.
    pressTheFieldFromTheHost();
    window.other.grabKeyboardFocus();
    pumpPosted();
    EXPECT_TRUE(window.other.hasKeyboardFocus(false));
    EXPECT_EQ(keeper.heldField(), nullptr);
    window.keyboard.tell();
    pumpPosted();

    // Past its while, or after a press on a button, the keyboard goes where it is sent.
    pressTheFieldFromTheHost();
    clock += FieldKeepsTheKeyboard::holdMs + 1;
    window.keyboard.tell();
    pumpPosted();
    EXPECT_TRUE(window.button.hasKeyboardFocus(false));
    pressTheFieldFromTheHost();
    window.press(window.button);
    EXPECT_EQ(keeper.heldField(), nullptr);
    EXPECT_TRUE(window.button.hasKeyboardFocus(false));
}

// Two editors of one process (two instances in one host): the keyboard a window gives back is
// what that window had, not what the other window had last.
TEST(FieldKeepsTheKeyboard, EachOfTwoWindowsKeepsTheFieldPressedInIt)
{
    juce::ScopedJuceInitialiser_GUI gui;
    SystemKeyboard keyboard;
    Window first(keyboard, 0), second(keyboard, 700);
    FieldKeepsTheKeyboard firstKeeper(first), secondKeeper(second);

    second.press(second.button);
    first.press(first.field);
    first.type('a');
    second.press(second.field);
    second.type('b');
    first.press(first.other);
    first.type('c');
    second.press(second.other);
    second.type('d');
    first.press(first.field);
    first.type('e');

    EXPECT_EQ(first.field.getText(), "ae");
    EXPECT_EQ(first.other.getText(), "c");
    EXPECT_EQ(second.field.getText(), "b");
    EXPECT_EQ(second.other.getText(), "d");
}
} // namespace
