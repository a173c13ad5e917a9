// A box that asks for an answer takes the keyboard as well as the mouse: keys sent as the system
// sends them reach nothing behind it, Tab stays among its own controls, Return and Space answer
// it on the control the keyboard is at, Escape as its close or cancel does; and when it is
// answered the keyboard is free again. A question whose confirm deletes or resets starts at its
// cancel, ringed: only a move to the confirm (or a click on it) confirms it.

#include "common/TemplateConstantsV2.h"
#include "tests/ui/dialogs/BoxKeyboardCheck.h"
#include "tests/ui/dialogs/DialogTestSupport.h"
#include "ui/dialogs/CustomConfirmDialog.h"
#include "ui/dialogs/DialogContrast.h"
#include "ui/dialogs/CustomInputDialog.h"
#include "ui/dialogs/CustomNoticeDialog.h"
#include "ui/dialogs/CustomNotificationDialog.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/dialogs/TYCustomConfirmDialog.h"
#include "ui/dialogs/TYCustomErrorDialog.h"

namespace
{
using namespace tessaly::test;

std::function<void(bool)> yesNo(juce::StringArray& answers)
{
    return [&answers](bool yes) { answers.add(yes ? "yes" : "no"); };
}

std::function<void()> closed(juce::StringArray& answers)
{
    return [&answers] { answers.add("closed"); };
}

TEST_F(DialogTest, EveryBoxThatAsksForAnAnswerKeepsTheKeyboard)
{
    const AnswerBox boxes[] = {
        {"error",
         [](juce::Component& view, juce::StringArray& answers) {
             return std::shared_ptr<juce::Component>(
                 TYCustomErrorDialog::show(&view, "Error", "Message", closed(answers), -1, -1));
         },
         "closed", "closed", "closed"},
        {"confirm",
         [](juce::Component& view, juce::StringArray& answers) {
             return std::shared_ptr<juce::Component>(
                 TYCustomConfirmDialog::show(&view, "Sure?", "Message", yesNo(answers), "OK", "Cancel", -1, -1));
         },
         "yes", "no", "no"},
        {"plain confirm",
         [](juce::Component& view, juce::StringArray& answers) {
             return std::shared_ptr<juce::Component>(
                 CustomConfirmDialog::show(&view, "Sure?", "Message", yesNo(answers), "Continue", "Cancel"));
         },
         "yes", "no", "no"},
        // Confirming deletes: Return and Space as it opens, or after Tab round and back, cancel; Space
        // a Tab on, at Delete, confirms.
        {"confirm that deletes",
         [](juce::Component& view, juce::StringArray& answers) {
             return std::shared_ptr<juce::Component>(
                 TYCustomConfirmDialog::show(&view, "Delete Hearing Test", "Message", yesNo(answers), "Delete",
                                             "Cancel", -1, -1, DialogFrame::Confirming::destroysWhatIsStored));
         },
         "no", "yes", "no", 1, "Cancel"},
        {"plain confirm that deletes",
         [](juce::Component& view, juce::StringArray& answers) {
             return std::shared_ptr<juce::Component>(
                 CustomConfirmDialog::show(&view, "Delete", "Message", yesNo(answers), "Delete", "Cancel", 0,
                                           DialogFrame::Confirming::destroysWhatIsStored));
         },
         "no", "yes", "no", 1, "Cancel"},
        {"notification",
         [](juce::Component& view, juce::StringArray& answers) {
             return std::shared_ptr<juce::Component>(
                 CustomNotificationDialog::show(&view, "Safety reminder", "Message", closed(answers)));
         },
         "closed", "closed", "closed"},
        {"notice",
         [](juce::Component& view, juce::StringArray& answers) {
             return std::shared_ptr<juce::Component>(
                 CustomNoticeDialog::show(&view, "Saved", "Message", closed(answers)));
         },
         "closed", "closed", "closed"},
        {"input (the field has the keyboard first: the letters are typed into it; Escape answers nothing)",
         [](juce::Component& view, juce::StringArray& answers) {
             return std::shared_ptr<juce::Component>(CustomInputDialog::show(
                 &view, "Rename", "Name", "Morning",
                 [&answers](bool yes, juce::String) { answers.add(yes ? "yes" : "no"); }, "OK", "Cancel", {}));
         },
         "yes", "no", ""},
    };
    for (const auto& box : boxes)
        checkTheBoxKeepsTheKeyboard(box);
}

TEST_F(DialogTest, TheBoxShownLastHoldsTheKeyboardAndHandsItBack)
{
    BoxScene scene;
    juce::StringArray answers;
    auto error = TYCustomErrorDialog::show(&scene.view, "Error", "Message", closed(answers), -1, -1);
    // The question comes over the window itself, after the error in its view.
    auto confirm =
        TYCustomConfirmDialog::show(&scene.window, "Sure?", "Message", yesNo(answers), "OK", "Cancel", 300, 200);
    pumpFor(20);

    // A component behind that takes the focus on its own gives it back to the box.
    scene.more.grabKeyboardFocus();
    pumpFor(20);
    const auto* focused = juce::Component::getCurrentlyFocusedComponent();
    EXPECT_TRUE(focused == nullptr || confirm->isParentOf(focused)) << "the keyboard stayed behind";

    scene.click(error->getCloseButton()); // under the question: not pressed
    scene.press(juce::KeyPress(juce::KeyPress::escapeKey));
    ASSERT_TRUE(pumpUntil([&] { return answers.size() == 1; }));
    EXPECT_EQ(answers[0], "no") << "the question answers first";
    EXPECT_TRUE(error->isShowing());

    // The error holds the window now: a click and a key of its own answer it.
    scene.press(juce::KeyPress(juce::KeyPress::tabKey));
    EXPECT_EQ(scene.behind(), "");
    scene.click(error->getCloseButton());
    ASSERT_TRUE(pumpUntil([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers[1], "closed");
    EXPECT_EQ(scene.behind(), "");
}

TEST_F(DialogTest, ALayerKeptAboveTheDialogsStaysFree)
{
    BoxScene scene;
    // A walkthrough's layer over the whole window, with its own button.
    juce::Component layer;
    DialogFrame::keepAboveDialogs(layer);
    layer.setInterceptsMouseClicks(false, true);
    juce::TextButton next("Next");
    int nexts = 0;
    next.onClick = [&nexts] { ++nexts; };
    layer.addAndMakeVisible(next);
    next.setBounds(700, 650, 100, 40);
    scene.window.addAndMakeVisible(layer);
    layer.setBounds(scene.window.getLocalBounds());

    juce::StringArray answers;
    auto error = TYCustomErrorDialog::show(&scene.view, "Error", "Message", closed(answers), -1, -1);
    pumpFor(20);
    scene.click(next);
    EXPECT_EQ(nexts, 1) << "the walkthrough's button was blocked";
    scene.click(scene.home);
    EXPECT_EQ(scene.behind(), "");
    // Given the keyboard (the window asking for the system's back where another window on the
    // display took it), the walkthrough keeps it: the box does not take it back.
    ASSERT_TRUE(awaitKeyboardFocus(next, [&] { next.grabKeyboardFocus(); }))
        << "the walkthrough never had the keyboard";
    pumpFor(20);
    const auto* focused = juce::Component::getCurrentlyFocusedComponent();
    EXPECT_TRUE(focused == nullptr || focused == &next) << "the box took the keyboard from the walkthrough";
    if (focused == &next) // the window has the system's keyboard
    {
        scene.press(juce::KeyPress(juce::KeyPress::returnKey));
        EXPECT_EQ(nexts, 2);
    }
    EXPECT_TRUE(answers.isEmpty());
    scene.window.removeChildComponent(&layer);
}
} // namespace

namespace
{
/** Whether the keyboard ring is drawn round `control` in the box's picture: the middle of the
    ring's left side, 2 px left of the control, in the contrast colour of the dialogs' background. */
bool ringDrawnRound(juce::Component& box, juce::Component& control)
{
    const auto picture = box.createComponentSnapshot(box.getLocalBounds(), true, 1.0f);
    const auto at = box.getLocalPoint(&control, juce::Point<int>(-2, control.getHeight() / 2));
    return picture.getPixelAt(at.x, at.y)
           == DialogContrast::getContrastTextColour(TemplateConstantsV2::DialogOverlay::BACKGROUND);
}

TEST_F(DialogTest, AQuestionThatDeletesIsConfirmedOnlyByAMoveToItsConfirm)
{
    const juce::KeyPress tab(juce::KeyPress::tabKey),
        backTab(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0), enter(juce::KeyPress::returnKey),
        space(juce::KeyPress::spaceKey), escape(juce::KeyPress::escapeKey);
    const auto times = [](int n, juce::KeyPress key) { return std::vector<juce::KeyPress>(size_t(n), key); };
    const auto then = [](std::vector<juce::KeyPress> keys, juce::KeyPress key) {
        keys.push_back(key);
        return keys;
    };
    enum class Click
    {
        none,
        confirm,
        cancel
    };
    const struct
    {
        const char* what;
        std::vector<juce::KeyPress> keys;
        Click click;
        const char* answer;
    } moves[] = {
        {"Space as it opens", {space}, Click::none, "no"},
        {"Escape as it opens", {escape}, Click::none, "no"},
        {"Tab x20, Space", then(times(20, tab), space), Click::none, "no"},
        {"Tab x20, Return", then(times(20, tab), enter), Click::none, "no"},
        {"Tab, Return", {tab, enter}, Click::none, "yes"},
        {"shift-Tab, Space", {backTab, space}, Click::none, "yes"},
        {"Tab x21, Return", then(times(21, tab), enter), Click::none, "yes"},
        {"a click on the confirm", {}, Click::confirm, "yes"},
        {"a click on cancel", {}, Click::cancel, "no"},
    };
    // The two kinds of question, each with its confirm and cancel.
    struct Shown
    {
        std::shared_ptr<juce::Component> box;
        juce::Button* confirm;
        juce::Button* cancel;
    };
    const std::function<Shown(juce::Component&, juce::StringArray&, DialogFrame::Confirming)> kinds[] = {
        [](juce::Component& view, juce::StringArray& answers, DialogFrame::Confirming confirming) {
            std::shared_ptr<CustomConfirmDialog> box = CustomConfirmDialog::show(
                &view, "Delete", "Message", yesNo(answers), "Delete", "Cancel", 0, confirming);
            return Shown{box, &box->getConfirmButton(), &box->getCancelButton()};
        },
        [](juce::Component& view, juce::StringArray& answers, DialogFrame::Confirming confirming) {
            std::shared_ptr<TYCustomConfirmDialog> box = TYCustomConfirmDialog::show(
                &view, "Delete Hearing Test", "Message", yesNo(answers), "Delete", "Cancel", -1, -1, confirming);
            return Shown{box, &box->getConfirmButton(), &box->getCancelButton()};
        },
    };
    for (const auto& kind : kinds)
    {
        {
            // The ring is drawn round cancel from the start, whatever has the system's keyboard; a
            // harmless question shows none until a Tab.
            BoxScene scene;
            juce::StringArray answers;
            const auto harmless = kind(scene.view, answers, DialogFrame::Confirming::keepsWhatIsStored);
            EXPECT_FALSE(ringDrawnRound(*harmless.box, *harmless.confirm));
            EXPECT_FALSE(ringDrawnRound(*harmless.box, *harmless.cancel));
            loseTheKeyboard(scene.window);
            const auto deletes = kind(scene.view, answers, DialogFrame::Confirming::destroysWhatIsStored);
            EXPECT_TRUE(ringDrawnRound(*deletes.box, *deletes.cancel)) << "no ring round cancel as it opens";
            EXPECT_FALSE(ringDrawnRound(*deletes.box, *deletes.confirm));
            getTheKeyboardBack(scene.window);
        }
        for (const auto& move : moves)
        {
            SCOPED_TRACE(move.what);
            BoxScene scene;
            juce::StringArray answers;
            const auto shown = kind(scene.view, answers, DialogFrame::Confirming::destroysWhatIsStored);
            const juce::Component::SafePointer<juce::Component> box(shown.box.get());
            for (const auto& key : move.keys)
                scene.press(key);
            if (move.click != Click::none)
                scene.click(move.click == Click::confirm ? *shown.confirm : *shown.cancel);
            EXPECT_TRUE(pumpUntil([&] { return answers.size() == 1; }, 2000));
            EXPECT_EQ(answers.joinIntoString("|"), move.answer);
            EXPECT_TRUE(box == nullptr || box->getParentComponent() == nullptr);
            EXPECT_EQ(scene.behind(), "");
        }
        // A click on the question's text moves no keyboard: the ring stays where the keyboard is,
        // and Return answers there (it hid the ring while Return still answered cancel).
        for (const bool tabbedToConfirm : {false, true})
        {
            SCOPED_TRACE(tabbedToConfirm ? "a click on the text after a Tab" : "a click on the text");
            BoxScene scene;
            juce::StringArray answers;
            const auto shown = kind(scene.view, answers, DialogFrame::Confirming::destroysWhatIsStored);
            if (tabbedToConfirm)
                scene.press(tab);
            auto& ringed = tabbedToConfirm ? *shown.confirm : *shown.cancel;
            ASSERT_TRUE(ringDrawnRound(*shown.box, ringed));
            scene.click(*shown.box); // its middle: the message, no button
            EXPECT_TRUE(answers.isEmpty());
            EXPECT_TRUE(ringDrawnRound(*shown.box, ringed));
            scene.press(enter);
            EXPECT_TRUE(pumpUntil([&] { return answers.size() == 1; }, 2000));
            EXPECT_EQ(answers.joinIntoString("|"), tabbedToConfirm ? "yes" : "no");
        }
    }
}
} // namespace
