// A dialog that asks for an answer keeps what lies behind it from being pressed: a click through
// the window on a button behind it reaches nothing, the dialog's own buttons answer, and once it
// is answered the button behind takes clicks again.

#include "tests/ui/dialogs/DialogTestSupport.h"
#include "ui/dialogs/TYCustomConfirmDialog.h"
#include "ui/dialogs/TYCustomErrorDialog.h"

#include <functional>
#include <memory>

namespace
{
using namespace tessaly::test;

/** A window on the desktop: clicks reach it as the system delivers them, through its peer. */
struct Window
{
    Window()
    {
        top.setSize(900, 700);
        top.addToDesktop(0);
        top.setVisible(true);
    }
    ~Window() { top.removeFromDesktop(); }

    void click(juce::Component& target)
    {
        const auto at = top.getLocalPoint(&target, target.getLocalBounds().getCentre()).toFloat();
        auto* peer = top.getPeer();
        const auto now = juce::Time::currentTimeMillis();
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, {}, 0.0f, 0.0f, now);
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at,
                               juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, now + 1);
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, {}, 0.0f, 0.0f, now + 2);
        pumpFor(30);
    }

    juce::Component top;
};

TEST_F(DialogTest, ADialogThatAsksForAnAnswerBlocksTheButtonsBehindIt)
{
    struct Case
    {
        const char* label;
        // Shows the dialog over the view; returns it with the button that answers it.
        std::function<std::pair<std::shared_ptr<juce::Component>, juce::Button*>(juce::Component&, int&)> show;
    };
    const Case cases[] = {
        {"error",
         [](juce::Component& view, int& answers) {
             std::shared_ptr<TYCustomErrorDialog> dialog = TYCustomErrorDialog::show(
                 &view, "Error", "Message", [&answers] { ++answers; }, -1, -1);
             return std::make_pair(std::shared_ptr<juce::Component>(dialog), (juce::Button*) &dialog->getCloseButton());
         }},
        {"confirm",
         [](juce::Component& view, int& answers) {
             std::shared_ptr<TYCustomConfirmDialog> dialog = TYCustomConfirmDialog::show(
                 &view, "Sure?", "Message", [&answers](bool) { ++answers; }, "OK", "Cancel", -1, -1);
             return std::make_pair(std::shared_ptr<juce::Component>(dialog),
                                   (juce::Button*) &dialog->getConfirmButton());
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        Window window;
        juce::Component view; // the dialogs sit in a view, not in the window itself
        window.top.addAndMakeVisible(view);
        view.setBounds(0, 0, 900, 700);
        juce::TextButton behind("SIGN IN");
        int presses = 0, answers = 0;
        behind.onClick = [&presses] { ++presses; };
        view.addAndMakeVisible(behind);
        behind.setBounds(20, 20, 160, 40); // clear of the centred dialog
        window.click(behind);
        ASSERT_EQ(presses, 1);

        auto [dialog, answer] = c.show(view, answers);
        window.click(behind);
        behind.toFront(false); // brought forward by a later layout: still behind the sheet
        window.click(behind);
        view.setSize(800, 600);
        window.click(behind);
        EXPECT_EQ(presses, 1) << "a button behind the dialog was pressed";
        EXPECT_EQ(answers, 0);

        window.click(*answer);
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(dialog->getParentComponent(), nullptr);
        window.click(behind);
        EXPECT_EQ(presses, 2) << "the answered dialog still blocks";
        EXPECT_EQ(view.getNumChildComponents(), 1) << "something of the dialog was left in the view";
    }
}
} // namespace
