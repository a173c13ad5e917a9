#pragma once
// Whether a box that asks for an answer keeps the keyboard: a window on the (Xvfb) desktop with a
// view behind the box, keys and clicks sent as the system sends them (through the window's peer),
// and one check that any area's tests run over their table of boxes.
//
// Behind the box stand what a listener could reach: two buttons in the view (the first holds the
// keyboard focus before the box shows, as the last button pressed does), a text field, a button of
// the window itself outside the view (the standalone's title-bar Options) and a key listener on the
// window (its shortcuts).

#include "tests/support/MessagePump.h"
#include "ui/dialogs/DialogFrame.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace tessaly::test
{
/** A key as the system delivers it to the window: down, the key press, up; then what it posted is
    handled. */
inline void sendKey(juce::Component& window, const juce::KeyPress& key)
{
    auto* peer = window.getPeer();
    peer->handleKeyUpOrDown(true);
    peer->handleKeyPress(key);
    peer->handleKeyUpOrDown(false);
    pumpFor(20);
}

/** The window loses the system's keyboard to another program (the framework forgets its focus,
    remembering where it was) or gets it back (the framework gives the focus back to what had it
    when it lost it, at once, and tells of it later): as the window's peer handles the system's
    focus events. Nothing posted is handled in between, so a key sent next comes before anything
    the change posted, as a key the listener presses at once does. */
inline void loseTheKeyboard(juce::Component& window)
{
    window.getPeer()->handleFocusLoss();
}

inline void getTheKeyboardBack(juce::Component& window)
{
    window.getPeer()->handleFocusGain();
}

/** A left click at the centre of `target` (inside `window`), through the window's peer. */
inline void sendClick(juce::Component& window, juce::Component& target)
{
    const auto at = window.getLocalPoint(&target, target.getLocalBounds().getCentre()).toFloat();
    auto* peer = window.getPeer();
    const auto now = juce::Time::currentTimeMillis();
    const auto mouse = juce::MouseInputSource::InputSourceType::mouse;
    peer->handleMouseEvent(mouse, at, {}, 0.0f, 0.0f, now);
    peer->handleMouseEvent(mouse, at, juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, now + 1);
    peer->handleMouseEvent(mouse, at, {}, 0.0f, 0.0f, now + 2);
    pumpFor(30);
}

class BoxScene
{
public:
    BoxScene()
    {
        window.setSize(960, 760);
        for (auto* button : {&titleButton, &home, &more})
            button->onClick = [this, button] { pressed.add(button->getButtonText()); };
        window.addAndMakeVisible(titleButton);
        titleButton.setBounds(8, 6, 80, 24);
        window.addAndMakeVisible(view);
        view.setBounds(0, 36, 960, 724);
        view.addAndMakeVisible(home);
        home.setBounds(20, 20, 160, 40);
        view.addAndMakeVisible(more);
        more.setBounds(200, 20, 160, 40);
        view.addAndMakeVisible(field);
        field.setBounds(400, 20, 200, 30);
        window.addKeyListener(&shortcuts);
        window.addToDesktop(0);
        window.setVisible(true);
        // The window is mapped on a later turn; it takes the keyboard when the server has it.
        pumpUntil(
            [this] {
                home.grabKeyboardFocus();
                return home.hasKeyboardFocus(false);
            },
            1000);
    }

    ~BoxScene()
    {
        window.removeKeyListener(&shortcuts);
        window.removeFromDesktop();
    }

    void press(const juce::KeyPress& key) { sendKey(window, key); }
    void click(juce::Component& target) { sendClick(window, target); }

    /** What behind the box moved: buttons pressed, text typed, keys at the window's shortcuts. */
    juce::String behind() const
    {
        juce::StringArray what(pressed);
        if (field.getText().isNotEmpty())
            what.add("typed " + field.getText());
        if (shortcuts.keys > 0)
            what.add(juce::String(shortcuts.keys) + " keys at the window's shortcuts");
        return what.joinIntoString(", ");
    }

    juce::Component window;
    juce::Component view;
    juce::TextButton titleButton{"Options"};
    juce::TextButton home{"RETURN HOME"};
    juce::TextButton more{"LEARN MORE"};
    juce::TextEditor field;

private:
    struct Shortcuts : juce::KeyListener
    {
        bool keyPressed(const juce::KeyPress&, juce::Component*) override
        {
            ++keys;
            return false; // as a window's shortcuts pass on the keys that are not theirs
        }
        // Where a button's shortcut is looked for (the close button's Alt+F4, say): it goes off
        // when its key comes up after the window saw it go down.
        bool keyStateChanged(bool isKeyDown, juce::Component*) override
        {
            keys += isKeyDown ? 1 : 0;
            return false;
        }
        int keys = 0;
    };

    juce::StringArray pressed;
    Shortcuts shortcuts;
};

/** One box that asks for an answer: how to show it over a view, and the answer each way of
    answering gives (its callbacks record their answers into `answers`). A way left null is not
    tried; "" means the box stays up, nothing answered. */
struct AnswerBox
{
    const char* name;
    /** The box shown over the view; its owner (one that deletes itself gives a pointer that
        deletes nothing). */
    std::function<std::shared_ptr<juce::Component>(juce::Component& view, juce::StringArray& answers)> show;
    /** Return at once: the default control's answer. */
    const char* onReturn;
    /** Space after `spaceTabs` Tabs. */
    const char* onSpaceAfterTab;
    /** Escape: what its close or cancel does. */
    const char* onEscape;
    int spaceTabs = 1;
    /** For a box whose other answer deletes or resets: the text of its safe answer, which holds
        the keyboard, its ring round it, from the moment the box shows (null: no such start). */
    const char* startsAt = nullptr;
};

/** The text of the control the box's keyboard ring is round ("" where no ring shows). */
inline juce::String ringedText(const juce::Component& box)
{
    const auto* ringed = DialogFrame::BlockBehind::ringedControl(box);
    if (ringed == nullptr)
        return {};
    if (auto* button = dynamic_cast<const juce::Button*>(ringed))
        return button->getButtonText().isNotEmpty() ? button->getButtonText() : button->getName();
    return ringed->getName();
}

/** For each way of answering: the box shows over the view of a fresh scene; Tab goes round it
    twenty times (and back with shift-Tab to where it started), letters are typed (one while no
    component holds the focus), a click goes to the window's own button and one to a button behind
    the box, and nothing behind it moves. Then the key answers it as listed, the box leaves its
    parent, nothing behind it has moved, and the keyboard is free again (Return presses the button
    that had it before, where the window still has the system's keyboard). Return is also sent in
    the same moment the box opens, and right after the window got the keyboard back from another
    program, having lost it before the box opened (the framework then gives the focus back to what
    had it behind the box, for a moment): both answer as Return does. A box that starts at its
    safe answer (startsAt) shows its ring there as it opens, in each of these moments, and again
    once Tab has gone round and back. */
inline void checkTheBoxKeepsTheKeyboard(const AnswerBox& box)
{
    SCOPED_TRACE(box.name);
    enum class When
    {
        afterTheKeys,
        asItOpens,
        afterTheKeyboardCameBack
    };
    const struct
    {
        const char* how;
        When when;
        int tabs;
        juce::KeyPress key;
        const char* expected;
    } ways[] = {
        {"Return", When::afterTheKeys, 0, juce::KeyPress(juce::KeyPress::returnKey), box.onReturn},
        {"Return as it opens", When::asItOpens, 0, juce::KeyPress(juce::KeyPress::returnKey), box.onReturn},
        {"Return as the keyboard comes back", When::afterTheKeyboardCameBack, 0,
         juce::KeyPress(juce::KeyPress::returnKey), box.onReturn},
        {"Space after Tab", When::afterTheKeys, box.spaceTabs, juce::KeyPress(juce::KeyPress::spaceKey),
         box.onSpaceAfterTab},
        {"Escape", When::afterTheKeys, 0, juce::KeyPress(juce::KeyPress::escapeKey), box.onEscape},
    };
    const juce::KeyPress tab(juce::KeyPress::tabKey),
        backTab(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0);
    for (const auto& way : ways)
    {
        if (way.expected == nullptr)
            continue;
        SCOPED_TRACE(way.how);
        BoxScene scene;
        juce::StringArray answers;
        if (way.when == When::afterTheKeyboardCameBack)
            loseTheKeyboard(scene.window); // the listener is in another program as the box opens
        const auto owner = box.show(scene.view, answers);
        const juce::Component::SafePointer<juce::Component> shown(owner.get());
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(shown->isShowing()) << "the box did not show as it opened";
        if (box.startsAt != nullptr)
        {
            EXPECT_EQ(ringedText(*shown), box.startsAt) << "the box did not open at its safe answer, ringed";
        }

        if (way.when == When::asItOpens)
        {
            scene.press(way.key);
        }
        else
        {
            pumpFor(20);
            // Twenty times round and back, typing between: the box stays, nothing behind it moves.
            auto controls = juce::KeyboardFocusTraverser().getAllComponents(shown);
            const auto round = std::count_if(controls.begin(), controls.end(), [&](juce::Component* c) {
                for (auto* p = c; p != shown; p = p->getParentComponent())
                    if (!p->isVisible() || !p->isEnabled())
                        return false;
                return true;
            });
            // Where the focus is: in the box, or nowhere. Another window on the display may take the
            // system's keyboard and give it back at any time, and the framework then gives the focus
            // to what had it, behind the box, until the box, told of it a message later, takes it
            // back (a key in between is still the box's: see the ways below).
            const auto focusInTheBox = [&] {
                auto* focused = juce::Component::getCurrentlyFocusedComponent();
                return focused == nullptr || focused == shown || shown->isParentOf(focused);
            };
            for (int i = 0; i < 20; ++i)
            {
                scene.press(tab);
                EXPECT_TRUE(pumpUntil(focusInTheBox, 1000))
                    << "Tab took the keyboard behind the box, to "
                    << juce::Component::getCurrentlyFocusedComponent()->getName();
            }
            for (int i = 0; round > 0 && i < 20 % round; ++i)
                scene.press(backTab); // back where the keyboard started
            scene.press(backTab);
            scene.press(tab);
            scene.press(juce::KeyPress('x', {}, 'x'));
            // With no component holding the focus the window gets the keys: they are still the box's.
            juce::Component::unfocusAllComponents();
            scene.press(juce::KeyPress('y', {}, 'y'));
            EXPECT_TRUE(pumpUntil(focusInTheBox, 1000)) << "the keyboard went behind the box";
            if (box.startsAt != nullptr)
            {
                EXPECT_EQ(ringedText(*shown), box.startsAt) << "Tab round and back left the safe answer";
            }
            scene.click(scene.titleButton);
            scene.click(scene.more);
            EXPECT_EQ(scene.behind(), "");
            EXPECT_TRUE(answers.isEmpty()) << answers.joinIntoString("|");
            ASSERT_TRUE(shown != nullptr && shown->isShowing());

            if (way.when == When::afterTheKeyboardCameBack)
            {
                // The framework gives the focus back to what had it before the box opened, behind
                // it; the key comes before it is told of it.
                getTheKeyboardBack(scene.window);
                auto* peer = scene.window.getPeer();
                peer->handleKeyUpOrDown(true);
                peer->handleKeyPress(way.key);
                peer->handleKeyUpOrDown(false);
                pumpFor(20);
            }
            else
            {
                for (int i = 0; i < way.tabs; ++i)
                    scene.press(tab);
                scene.press(way.key);
            }
        }
        if (juce::String(way.expected).isEmpty())
        {
            pumpFor(50);
            EXPECT_TRUE(shown != nullptr && shown->isShowing()) << "the box went with nothing to answer it";
            EXPECT_TRUE(answers.isEmpty()) << answers.joinIntoString("|");
            EXPECT_EQ(scene.behind(), "");
            continue;
        }
        EXPECT_TRUE(pumpUntil([&] { return answers.size() == 1; }, 2000));
        EXPECT_EQ(answers.joinIntoString("|"), way.expected);
        EXPECT_TRUE(shown == nullptr || shown->getParentComponent() == nullptr) << "the answered box stays";
        EXPECT_EQ(scene.behind(), "");

        // Where the system left the window its keyboard (tests running side by side on one display
        // take it from each other), it is back with what had it and reaches it.
        const auto* focused = juce::Component::getCurrentlyFocusedComponent();
        EXPECT_TRUE(focused == nullptr || focused == &scene.home) << "the keyboard did not go back to what had it";
        if (focused == &scene.home)
        {
            scene.press(juce::KeyPress(juce::KeyPress::returnKey));
            EXPECT_TRUE(scene.behind().startsWith("RETURN HOME")) << "the answered box still holds the keyboard";
        }
    }
}
} // namespace tessaly::test

namespace tessaly::test
{
/** For a box whose confirm deletes, resets or writes over what is stored, opened from its view as
    the listener opens it, in a window on the desktop: answered by Return, Space or Escape as it
    opens, or after Tab twenty times (back at its start), it goes and `isKept` still holds; opened
    once more, `tabsToConfirm` Tabs and Return (the move to its confirm) destroy what it asks about.
    `open` shows the box (a click on the view's delete, say) and returns it; `isKept` tells whether
    what it would destroy is still stored (the file, its contents, no call sent); `safeAnswer` is
    the text of the box's cancel, which the keyboard's ring is round each time the box opens. */
inline void checkOnlyAMoveToTheConfirmDestroys(juce::Component& window, const std::function<juce::Component*()>& open,
                                               const std::function<bool()>& isKept, const juce::String& safeAnswer,
                                               int tabsToConfirm = 1)
{
    ASSERT_TRUE(isKept()) << "nothing stored to begin with";
    const juce::KeyPress keys[] = {juce::KeyPress(juce::KeyPress::returnKey), juce::KeyPress(juce::KeyPress::spaceKey),
                                   juce::KeyPress(juce::KeyPress::escapeKey)};
    const auto answered = [](const juce::Component::SafePointer<juce::Component>& box) {
        return box == nullptr || box->getParentComponent() == nullptr;
    };
    for (const int tabs : {0, 20})
        for (const auto& key : keys)
        {
            SCOPED_TRACE((tabs == 0 ? "as it opens: " : "after Tab x20: ") + key.getTextDescription());
            const juce::Component::SafePointer<juce::Component> box(open());
            ASSERT_TRUE(box != nullptr && box->isShowing()) << "the box did not open";
            EXPECT_EQ(ringedText(*box), safeAnswer) << "the box did not open at its safe answer, ringed";
            for (int i = 0; i < tabs; ++i)
                sendKey(window, juce::KeyPress(juce::KeyPress::tabKey));
            sendKey(window, key);
            EXPECT_TRUE(pumpUntil([&] { return answered(box); }, 2000)) << "the key did not answer the box";
            pumpFor(100); // what an answer starts, it has started by now
            EXPECT_TRUE(isKept()) << "gone without a move to the confirm";
            if (!isKept())
                return;
        }
    SCOPED_TRACE("a move to the confirm");
    const juce::Component::SafePointer<juce::Component> box(open());
    ASSERT_TRUE(box != nullptr && box->isShowing()) << "the box did not open";
    for (int i = 0; i < tabsToConfirm; ++i)
        sendKey(window, juce::KeyPress(juce::KeyPress::tabKey));
    sendKey(window, juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_TRUE(pumpUntil([&] { return !isKept(); }, 3000)) << "the confirm it was moved to destroyed nothing";
}
} // namespace tessaly::test
