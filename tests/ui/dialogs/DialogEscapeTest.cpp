// Escape answers every shared dialog as its cancel or close button does, whichever component of
// the window has the keyboard focus, none included, and only while the dialog shows.

#include "tests/ui/dialogs/DialogTestSupport.h"
#include "ui/dialogs/CustomConfirmDialog.h"
#include "ui/dialogs/CustomNotificationDialog.h"
#include "ui/dialogs/TYCustomConfirmDialog.h"
#include "ui/dialogs/TYCustomErrorDialog.h"

namespace
{
using namespace tessaly::test;

/** A window on the desktop: keys reach it as the system delivers them, through its peer. */
struct Window
{
    Window()
    {
        top.setSize(900, 700);
        top.addToDesktop(0);
        top.setVisible(true);
    }
    ~Window() { top.removeFromDesktop(); }
    bool press(const juce::KeyPress& key) { return top.getPeer()->handleKeyPress(key); }
    juce::Component top;
};

TEST_F(DialogTest, EscapeAnswersEachDialogAsItsCancelOrCloseButton)
{
    Window window;
    juce::Component inner; // the dialogs sit in a view, not in the window itself
    window.top.addAndMakeVisible(inner);
    inner.setBounds(0, 0, 900, 700);

    juce::StringArray answers;
    auto error = TYCustomErrorDialog::show(
        &inner, "Error", "Message", [&] { answers.add("closed"); }, -1, -1);
    EXPECT_TRUE(window.press(juce::KeyPress(juce::KeyPress::escapeKey)));
    pumpFor(20);
    EXPECT_EQ(answers.joinIntoString("|"), "closed");
    EXPECT_EQ(error->getParentComponent(), nullptr);
    EXPECT_FALSE(window.press(juce::KeyPress(juce::KeyPress::escapeKey))) << "an answered dialog takes no more keys";

    auto confirm = TYCustomConfirmDialog::show(
        &inner, "Sure?", "Message", [&](bool yes) { answers.add(yes ? "yes" : "no"); }, "OK", "Cancel", -1, -1);
    EXPECT_TRUE(window.press(juce::KeyPress('a'))) << "other keys are the dialog's too: nothing behind it gets them";
    EXPECT_TRUE(window.press(juce::KeyPress(juce::KeyPress::escapeKey)));
    pumpFor(20);
    auto plain = CustomConfirmDialog::show(
        &inner, "Sure?", "Message", [&](bool yes) { answers.add(yes ? "yes" : "no"); }, "OK", "Cancel", 0);
    EXPECT_TRUE(window.press(juce::KeyPress(juce::KeyPress::escapeKey)));
    pumpFor(20);
    auto notice = CustomNotificationDialog::show(&inner, "Reminder", "Message", [&] { answers.add("noticed"); });
    EXPECT_TRUE(window.press(juce::KeyPress(juce::KeyPress::escapeKey)));
    pumpFor(20);
    EXPECT_EQ(answers.joinIntoString("|"), "closed|no|no|noticed");

    // A hidden dialog does not answer, and one taken out of the window stops listening.
    notice.reset();
    auto hidden = TYCustomErrorDialog::show(
        &inner, "Error", "Message", [&] { answers.add("hidden"); }, -1, -1);
    hidden->setVisible(false);
    EXPECT_FALSE(window.press(juce::KeyPress(juce::KeyPress::escapeKey)));
    hidden->setVisible(true);
    inner.removeChildComponent(hidden.get());
    EXPECT_FALSE(window.press(juce::KeyPress(juce::KeyPress::escapeKey)));
    pumpFor(20);
    EXPECT_EQ(answers.joinIntoString("|"), "closed|no|no|noticed");
}
} // namespace
