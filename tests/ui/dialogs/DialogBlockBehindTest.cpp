// A dialog that asks for an answer keeps what lies behind it from being pressed: a click through
// the window on a button behind it reaches nothing, the dialog's own buttons answer, and once it
// is answered the button behind takes clicks again.

#include "tests/ui/dialogs/DialogTestSupport.h"
#include "ui/dialogs/CustomConfirmDialog.h"
#include "ui/dialogs/CustomInputDialog.h"
#include "ui/dialogs/CustomNoticeDialog.h"
#include "ui/dialogs/CustomNotificationDialog.h"
#include "ui/dialogs/DialogOverlayLayer.h"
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

/** A window with a view over its whole area, and a button in the view clear of a centred box. */
struct ViewWithAButton
{
    explicit ViewWithAButton(const char* buttonText) : behind(buttonText)
    {
        window.top.addAndMakeVisible(view);
        view.setBounds(0, 0, 900, 700);
        behind.onClick = [this] { ++presses; };
        view.addAndMakeVisible(behind);
        behind.setBounds(20, 20, 160, 40);
    }

    Window window;
    juce::Component view; // the dialogs sit in a view, not in the window itself
    juce::TextButton behind;
    int presses = 0;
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
        ViewWithAButton scene("SIGN IN");
        auto& [window, view, behind, presses] = scene;
        int answers = 0;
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

// A plug-in's editor before its host has sized it: a box shown into a view of 0 x 0 is not drawn
// and must not block the window; once the view has a size the box takes the size it asked for (the
// one it takes in a view that had that size from the start), blocks, answers, and keeps that size
// through a narrow spell of the view.
TEST_F(DialogTest, ABoxShownBeforeItsParentHasASizeTakesItsSizeOnceTheParentHasOne)
{
    using Shown = std::pair<std::shared_ptr<juce::Component>, juce::Button*>;
    struct Case
    {
        const char* label;
        std::function<Shown(juce::Component&, int&)> show;
    };
    const juce::String longMessage = juce::String::repeatedString("Not everything in a folder was read. ", 6);
    const Case cases[] = {
        {"error 500 x 300",
         [](juce::Component& view, int& answers) {
             std::shared_ptr<TYCustomErrorDialog> dialog = TYCustomErrorDialog::show(
                 &view, "Error", "The hearing-test audio installation is incomplete.", [&answers] { ++answers; }, 500,
                 300);
             return Shown(dialog, &dialog->getCloseButton());
         }},
        {"error at its own size, taller for its message",
         [longMessage](juce::Component& view, int& answers) {
             std::shared_ptr<TYCustomErrorDialog> dialog = TYCustomErrorDialog::show(
                 &view, "Error", longMessage, [&answers] { ++answers; }, -1, -1);
             return Shown(dialog, &dialog->getCloseButton());
         }},
        {"question, taller for its message",
         [longMessage](juce::Component& view, int& answers) {
             std::shared_ptr<TYCustomConfirmDialog> dialog = TYCustomConfirmDialog::show(
                 &view, "Sure?", longMessage, [&answers](bool) { ++answers; }, "OK", "Cancel", -1, -1);
             return Shown(dialog, &dialog->getConfirmButton());
         }},
        {"confirm, taller for its message",
         [longMessage](juce::Component& view, int& answers) {
             std::shared_ptr<CustomConfirmDialog> dialog = CustomConfirmDialog::show(
                 &view, "Delete", longMessage, [&answers](bool) { ++answers; }, "Delete", "Cancel", 0);
             return Shown(dialog, &dialog->getCancelButton());
         }},
        {"question",
         [](juce::Component& view, int& answers) {
             std::shared_ptr<TYCustomConfirmDialog> dialog = TYCustomConfirmDialog::show(
                 &view, "Sure?", "Message", [&answers](bool) { ++answers; }, "OK", "Cancel", -1, -1);
             return Shown(dialog, &dialog->getConfirmButton());
         }},
        {"confirm",
         [](juce::Component& view, int& answers) {
             std::shared_ptr<CustomConfirmDialog> dialog = CustomConfirmDialog::show(
                 &view, "Delete", "Delete it?", [&answers](bool) { ++answers; }, "Delete", "Cancel", 40);
             return Shown(dialog, &dialog->getCancelButton());
         }},
        {"notice",
         [](juce::Component& view, int& answers) {
             std::shared_ptr<CustomNoticeDialog> dialog =
                 CustomNoticeDialog::show(&view, "Saved", "The preset was saved.", [&answers] { ++answers; });
             return Shown(dialog, &dialog->getOkButton());
         }},
        {"notification, taller for its message",
         [longMessage](juce::Component& view, int& answers) {
             std::shared_ptr<CustomNotificationDialog> dialog =
                 CustomNotificationDialog::show(&view, "Signed out", longMessage, [&answers] { ++answers; });
             return Shown(dialog, &dialog->getOkButton());
         }},
        {"input",
         [](juce::Component& view, int& answers) {
             std::shared_ptr<CustomInputDialog> dialog = CustomInputDialog::show(
                 &view, "Name", "A name", "Mine", [&answers](bool, juce::String) { ++answers; }, "OK", "Cancel", {});
             return Shown(dialog, &dialog->getCancelButton());
         }},
    };
    for (const bool inLayer : {false, true})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(juce::String(c.label) + (inLayer ? ", in an overlay layer" : ""));
            // The editor has its size; the page in it that shows the box has none yet.
            ViewWithAButton scene("ACCOUNT");
            auto& [window, editor, behind, presses] = scene;
            int answers = 0;
            juce::Component page;
            editor.addAndMakeVisible(page);
            DialogOverlayLayer layer;
            if (inLayer)
                page.addAndMakeVisible(layer);
            juce::Component& parent = inLayer ? (juce::Component&) layer : page;

            // What the box is in a page that has its size from the start.
            juce::Rectangle<int> atItsSize;
            {
                juce::Component sized;
                sized.setSize(900, 700);
                int ignored = 0;
                atItsSize = c.show(sized, ignored).first->getBounds();
            }
            ASSERT_FALSE(atItsSize.isEmpty());

            auto [dialog, answer] = c.show(parent, answers);
            EXPECT_TRUE(dialog->getBounds().isEmpty());
            window.click(behind);
            EXPECT_EQ(presses, 1) << "a box that is not drawn blocked the editor";

            page.setBounds(editor.getLocalBounds());
            layer.setBounds(page.getLocalBounds());
            EXPECT_EQ(dialog->getBounds(), atItsSize);
            auto* at = editor.getComponentAt(behind.getBounds().getCentre());
            EXPECT_TRUE(at != nullptr && at->getParentComponent() == &parent && at != dialog.get())
                << "the sheet behind the drawn box does not take the click";

            page.setSize(420, 300);
            layer.setBounds(page.getLocalBounds());
            EXPECT_LE(dialog->getWidth(), 388);
            page.setSize(900, 700);
            layer.setBounds(page.getLocalBounds());
            EXPECT_EQ(dialog->getBounds(), atItsSize) << "the box kept the narrow page's size";

            window.click(*answer);
            EXPECT_EQ(answers, 1);
            page.setSize(0, 0);
            window.click(behind);
            EXPECT_EQ(presses, 2);
        }
}
} // namespace
