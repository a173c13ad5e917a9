/*
 * Tests the pop-up dialogs and the looks that paint them: size and button layout, posted answers,
 * texts that follow the language and colours that follow the theme. Several tests show a dialog on
 * a parent of known size, press a button through its onClick and pump the message queue before
 * they count answers. The caller owns the dialog that show returns, so resetting or replacing that
 * pointer takes a dialog away unanswered. Others paint a look into an image and read its pixels,
 * or hand a box to a shared keyboard check.
 */
#include "hearing/dialogs/SampleDownloadDialog.h"
#include "ui/dialogs/TYAppDesLookAndFeel.h"
#include "ui/dialogs/TYCustomConfirmDialog.h"
#include "ui/dialogs/TYCustomErrorDialog.h"
#include "ui/dialogs/TYDialogCard.h"
#include "ui/widgets/TextFit.h"
#include "common/TemplateConstantsV2Default.h"
#include "tests/ui/dialogs/BoxKeyboardCheck.h"
#include "tests/ui/dialogs/DialogTestSupport.h"
#include "ui/demo/TargetRegistry.h"

namespace
{
using namespace tessaly::test;
namespace DO = TemplateConstantsV2::DialogOverlay;

using TYDialogTest = DialogTest;

// A width or height of zero or less drops both to 450 x 250. The size is then held 16 pixels
// inside the parent on each side and centred. In a 400 x 300 parent the width becomes 400 - 32 =
// 368, the height of 250 fits within 268, and the top is (300 - 250) / 2 = 25.
TEST_F(TYDialogTest, DialogsTakeTheirSizeRulesAndFitTheirParent)
{
    const struct
    {
        bool confirm;
        int parentW, parentH, width, height;
        juce::Rectangle<int> bounds;
    } cases[] = {
        {false, 1000, 800, 0, 0, {275, 275, 450, 250}},     {false, 1000, 800, -5, 300, {275, 275, 450, 250}},
        {false, 1000, 800, 300, 0, {275, 275, 450, 250}}, // not 300 x 250
        {false, 400, 300, -1, -1, {16, 25, 368, 250}},    // narrow
        {false, 1000, 800, 500, 300, {250, 250, 500, 300}}, {true, 1000, 800, 0, 0, {275, 275, 450, 250}},
        {true, 1000, 800, 200, -3, {275, 275, 450, 250}},   {true, 400, 200, 0, 0, {16, 16, 368, 168}},
        {true, 1000, 800, 450, 500, {275, 150, 450, 500}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE((c.confirm ? "confirm " : "error ") + juce::String(c.width) + "x" + juce::String(c.height));
        // Declared before the dialog, so that it is destroyed after it.
        auto parent = parentOfSize(c.parentW, c.parentH);
        std::unique_ptr<juce::Component> dialog;
        if (c.confirm)
            dialog = TYCustomConfirmDialog::show(parent.get(), "T", "M", {}, "Yes", "No", c.width, c.height);
        else
            dialog = TYCustomErrorDialog::show(parent.get(), "T", "M", {}, c.width, c.height);
        EXPECT_EQ(dialog->getBounds(), c.bounds);
        // JUCE paints the last child on top, so the dialog must come after whatever else show
        // added to the parent.
        EXPECT_EQ(parent->getChildComponent(parent->getNumChildComponents() - 1), dialog.get());
    }
}

// From 380 pixels up, two 100-pixel buttons and a gap of 20 take 220, so at 450 the pair starts at
// (450 - 220) / 2 = 115. At 379 the gap falls to 10 and the height to 34, and (379 - 210) / 2 =
// 84.5 is cut to 84. At 200 the buttons also shrink to 78, which gives (200 - 166) / 2 = 17.
TEST_F(TYDialogTest, ConfirmButtonsLayOutCompactBelow380)
{
    const struct
    {
        int width;
        juce::Rectangle<int> cancel, confirm;
    } cases[] = {
        {450, {115, 190, 100, 40}, {235, 190, 100, 40}},
        {380, {80, 190, 100, 40}, {200, 190, 100, 40}},
        {379, {84, 190, 100, 34}, {194, 190, 100, 34}},
        {200, {17, 190, 78, 34}, {105, 190, 78, 34}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.width);
        auto parent = parentOfSize(1000, 1000);
        auto dialog = TYCustomConfirmDialog::show(parent.get(), "T", "M", {}, "Yes", "No", c.width, 250);
        EXPECT_EQ(dialog->getCancelButton().getBounds(), c.cancel);
        EXPECT_EQ(dialog->getConfirmButton().getBounds(), c.confirm);
    }
    // A label that needs more than 100 pixels widens its own button where the content has room,
    // so that it reads whole on one line at its own size (TAKE THE TEST HERE, TEST HIER MACHEN);
    // the pair stays centred.
    for (const char* confirmText : {"TAKE THE TEST HERE", "TEST HIER MACHEN"})
    {
        SCOPED_TRACE(confirmText);
        auto parent = parentOfSize(1000, 1000);
        auto dialog = TYCustomConfirmDialog::show(parent.get(), "T", "M", {}, confirmText, "No", 480, 300);
        auto& confirm = dialog->getConfirmButton();
        auto& look = TYCustomConfirmDialog::getDialogLookAndFeel();
        // Measures with the font the dialog's own look uses, in the button's width less 40 pixels.
        // One line without shrinking shows that the button grew enough for its label.
        const auto laid = TextFit::layout(confirm.getButtonText(), look.textFontOf(confirm),
                                          (float) confirm.getWidth() - 40.0f, (float) confirm.getHeight(), 2);
        EXPECT_EQ(laid.lines.size(), 1);
        EXPECT_FALSE(laid.shrunk);
        EXPECT_EQ(dialog->getCancelButton().getWidth(), 100);
        EXPECT_EQ(confirm.getX() - dialog->getCancelButton().getRight(), 20);
        // The 50s cancel out, so this compares the space left of Cancel with the space right of
        // Confirm. One pixel is allowed for an odd remainder.
        EXPECT_NEAR(dialog->getCancelButton().getX() - 50, 480 - 50 - confirm.getRight(), 1);
    }
    auto parent = parentOfSize(1000, 1000);
    auto error = TYCustomErrorDialog::show(parent.get(), "T", "M", {}, 0, 0);
    // The single close button is centred in the default width: 56 + 338 + 56 = 450.
    EXPECT_EQ(error->getCloseButton().getBounds(), juce::Rectangle<int>(56, 190, 338, 40));
}

// Each answer arrives once, after the dialog left its parent, and may reset the dialog's owner.
TEST_F(TYDialogTest, AnswersArePostedOnceAfterTheDialogLeft)
{
    auto parent = parentOfSize(800, 600);
    std::unique_ptr<TYCustomConfirmDialog> confirm;
    std::vector<bool> answers;
    bool wasDetached = false;
    confirm = TYCustomConfirmDialog::show(
        parent.get(), "T", "M",
        [&](bool ok) {
            answers.push_back(ok);
            // Has to be read before the reset, which leaves confirm null.
            wasDetached = confirm->getParentComponent() == nullptr;
            // Destroys the dialog from inside its own callback, so the dialog must not touch its
            // members once it has called it.
            confirm.reset();
        },
        "Yes", "No", 0, 0);
    confirm->getConfirmButton().onClick();
    EXPECT_TRUE(answers.empty()) << "never inside the click";
    // The answer is still queued and the owner still holds the dialog, so the second press reaches
    // a live object.
    auto* raw = confirm.get();
    raw->getCancelButton().onClick(); // a second answer has no callback left
    pumpFor(20);
    // Exactly one true: the false from the Cancel press was dropped, not queued behind it.
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_TRUE(wasDetached);
    EXPECT_EQ(confirm, nullptr);

    std::unique_ptr<TYCustomErrorDialog> error;
    int closes = 0;
    error = TYCustomErrorDialog::show(
        parent.get(), "T", "M",
        [&] {
            ++closes;
            error.reset();
        },
        0, 0);
    error->getCloseButton().onClick();
    // Checked before the pump: the dialog and anything shown with it leave the parent at once, and
    // only the callback waits.
    EXPECT_EQ(parent->getNumChildComponents(), 0);
    pumpFor(20);
    EXPECT_EQ(closes, 1);
}

TEST_F(TYDialogTest, ReplacedOrDestroyedDialogsAnswerNothingAndTheirTargetsGoQuiet)
{
    auto parent = parentOfSize(800, 600);
    int firstAnswers = 0, secondAnswers = 0;
    auto owner = TYCustomConfirmDialog::show(
        parent.get(), "T", "M", [&](bool) { ++firstAnswers; }, "Y", "N", 0, 0);
    TargetRegistry registry(nullptr);
    owner->registerDemoTargets(registry, "x.confirmDialog", "x.confirmDialog.okBtn", "x.confirmDialog.cancelBtn",
                               "Confirm");
    // The right-hand side runs first, so the second dialog is shown while owner still holds the
    // first, which the assignment then destroys.
    owner = TYCustomConfirmDialog::show(
        parent.get(), "T2", "M", [&](bool) { ++secondAnswers; }, "Y", "N", 0, 0);
    EXPECT_EQ(parent->getNumChildComponents(), 2) << "the second show (and the sheet behind it) replaced the first";
    // The id is still the first dialog's. It must not press the second one, which has not
    // registered yet.
    EXPECT_FALSE(registry.trigger("x.confirmDialog.okBtn")); // the first dialog is gone
    pumpFor(20);
    EXPECT_EQ(firstAnswers, 0);
    EXPECT_EQ(secondAnswers, 0);

    // Registering the same ids again points them at the live dialog.
    owner->registerDemoTargets(registry, "x.confirmDialog", "x.confirmDialog.okBtn", "x.confirmDialog.cancelBtn",
                               "Confirm");
    EXPECT_TRUE(registry.trigger("x.confirmDialog.okBtn"));
    pumpFor(20);
    EXPECT_EQ(secondAnswers, 1);

    // Borrows firstAnswers, still 0, as the close counter: destroying an error dialog must not
    // count as closing it.
    auto error = TYCustomErrorDialog::show(
        parent.get(), "T", "M", [&] { ++firstAnswers; }, 0, 0);
    error->registerDemoTargets(registry, "x.errorDialog", "x.errorDialog.closeBtn", "Error");
    error.reset();
    EXPECT_FALSE(registry.trigger("x.errorDialog.closeBtn"));
    pumpFor(20);
    EXPECT_EQ(firstAnswers, 0);
}

TEST_F(TYDialogTest, ButtonTextsFollowTheLanguageUnlessFixed)
{
    auto parent = parentOfSize(800, 600);
    // Labels handed to show last only until the language changes. Below, Delete gives way to the
    // common OK text and Keep to Abbrechen.
    auto confirm = TYCustomConfirmDialog::show(parent.get(), "T", "M", {}, "Delete", "Keep", 0, 0);
    auto plain = TYCustomErrorDialog::show(parent.get(), "T", "M", {}, 0, 0);
    auto fixed = TYCustomErrorDialog::show(parent.get(), "T", "M", {}, 0, 0);
    // A text set in this field survives language changes; the update call puts it on the button
    // straight away.
    fixed->closeButtonText = "Reset device";
    fixed->updateCloseButtonText();
    EXPECT_EQ(confirm->getConfirmButton().getButtonText(), "Delete");
    EXPECT_EQ(plain->getCloseButton().getButtonText(), "OK");

    LocaleManager::getInstance().loadLocale("de");
    pumpFor(20);
    const auto& locale = LocaleManager::getInstance();
    EXPECT_EQ(confirm->getConfirmButton().getButtonText(), locale.getString("common_ok"));
    EXPECT_EQ(confirm->getCancelButton().getButtonText(), "Abbrechen");
    EXPECT_EQ(plain->getCloseButton().getButtonText(), locale.getString("common_ok"));
    EXPECT_EQ(fixed->getCloseButton().getButtonText(), "Reset device");
    EXPECT_EQ(confirm->getTitle(), "T");
    // Puts the shared locale back for later tests, and the pump lets the relabels run while the
    // dialogs still exist.
    LocaleManager::getInstance().loadLocale("en");
    pumpFor(20);
}

TEST_F(TYDialogTest, TextContrastsWithDarkAndLightFills)
{
    const auto white = TemplateConstantsV2Default::Text::PRIMARY;
    const auto dark = TemplateConstantsV2Default::CorePalette::NEAR_BLACK;
    // The two middle greys pin the switch from both sides: 0x8C (140) still takes white text, 0x90
    // (144) already takes dark.
    const struct
    {
        juce::Colour fill, text;
    } cases[] = {{juce::Colour(0xFF101018), white},
                 {juce::Colour(0xFFF0F0F0), dark},
                 {juce::Colour(0xFF8C8C8C), white},
                 {juce::Colour(0xFF909090), dark}};
    for (const auto& c : cases)
        EXPECT_EQ(contrastingDialogTextColour(c.fill), c.text) << hex(c.fill);

    // The close button's text follows PILL_FILL after a theme refresh.
    auto parent = parentOfSize(800, 600);
    auto error = TYCustomErrorDialog::show(parent.get(), "T", "M", {}, 0, 0);
    // Applied after the dialog was shown, so the light fill can reach the close button's text only
    // through the refresh.
    ColourOverride fill{{&DO::PILL_FILL, juce::Colour(0xFFF4F4F4)}};
    error->refreshThemeColours();
    EXPECT_EQ(error->getCloseButton().findColour(juce::TextButton::textColourOffId), dark);
}

TEST_F(TYDialogTest, PillTextVanishesAt40PixelsAndHalvesWhenDisabled)
{
    TYDialogPillButtonLookAndFeel look;
    ColourOverride fill{{&DO::PILL_FILL, juce::Colour(0xFF202020)}};
    // Needed after the override, so that the look works with the dark fill the limits below are
    // based on.
    look.refreshThemeColours();
    juce::Component parent;
    parent.setSize(200, 100);
    juce::TextButton button("WWWWWWWW");
    parent.addAndMakeVisible(button);
    button.setLookAndFeel(&look);
    // Returns the brightest green value in the painted button. Fill and text are both grey or
    // white, so one channel is enough to tell whether text was drawn.
    const auto textPixels = [&](int width, bool enabled) {
        button.setBounds(0, 0, width, 30);
        // A JUCE component counts as disabled when its parent is, so the button's own flag stays
        // untouched.
        parent.setEnabled(enabled);
        auto image = render(button);
        juce::uint8 brightest = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < width; ++x)
                brightest = std::max(brightest, image.getPixelAt(x, y).getGreen());
        return brightest;
    };
    // The fill's green is 32, so the limit is 72: room for the rim, but far below white text.
    const auto pillOnly = juce::Colour(0xFF202020).getGreen() + 40; // pill fill and rim, no white text
    EXPECT_GT(textPixels(120, true), 0xE0);
    EXPECT_LT(textPixels(40, true), pillOnly);
    const auto disabled = textPixels(120, false);
    // Half-strength white over a fill of 32 comes to about 143, inside the band from 0x70 (112) to
    // 0xB0 (176).
    EXPECT_GT(disabled, 0x70);
    EXPECT_LT(disabled, 0xB0);
    // Detached before the locals go, so the button never points at a destroyed look.
    button.setLookAndFeel(nullptr);
}

TEST_F(TYDialogTest, AppLookKeepsItsTableWhileTheViewportThumbFollowsTheAccent)
{
    // Must be in place before the look is built, because the constructor fills the colour table
    // from the accent of that moment.
    ColourOverride before{{&TemplateConstantsV2::CorePalette::ACCENT_PINK, juce::Colour(0xFFFF0080)}};
    HomeViewportLookAndFeel look;
    EXPECT_EQ(look.findColour(juce::ComboBox::buttonColourId), juce::Colour(0xFFFF0080));
    EXPECT_EQ(look.findColour(juce::ComboBox::focusedOutlineColourId), TemplateConstantsV2::Status::DIAGNOSTIC);
    EXPECT_EQ(look.findColour(juce::TooltipWindow::backgroundColourId), TemplateConstantsV2::TYDialog::TOOLTIP_BG);

    // Changes the accent under an existing look. The table keeps the old pink while the scrollbar,
    // which reads the accent as it paints, turns green.
    ColourOverride after{{&TemplateConstantsV2::CorePalette::ACCENT_PINK, juce::Colour(0xFF00C040)}};
    EXPECT_EQ(look.findColour(juce::ComboBox::buttonColourId), juce::Colour(0xFFFF0080))
        << "table fixed at construction";

    juce::ScrollBar bar(false);
    for (const int thumb : {100, 400}) // a long thumb is drawn too
    {
        auto image = paintInto(600, 12, [&](juce::Graphics& g) {
            look.drawScrollbar(g, bar, 0, 0, 600, 12, false, 40, thumb, true, true);
        });
        // Samples the middle of the thumb, which starts at 40: x is 90 for a length of 100 and 240
        // for 400, on the middle row of 12.
        EXPECT_EQ(image.getPixelAt(40 + thumb / 2, 6), juce::Colour(0xFF00C040));
        // x = 20 lies before the thumb, so any paint there would be a track.
        EXPECT_EQ(image.getPixelAt(20, 6).getAlpha(), 0) << "no track";
    }
}

// A slider takes the thick "Control" track when an ancestor's name holds "Control" but not "Pass".
TEST_F(TYDialogTest, ControlSliderRule)
{
    // A name with "Pass" is passed over but does not end the search: PassControl alone gives
    // false, yet inside ToneControls the outer name still gives true.
    const struct
    {
        const char *inner, *outer;
        bool control;
    } cases[] = {{"ControlPanel", "", true},
                 {"PassControl", "", false},
                 {"PassControl", "ToneControls", true},
                 {"Panel", "Settings", false}};
    for (const auto& c : cases)
    {
        juce::Component outer(c.outer), inner(c.inner);
        juce::Slider slider;
        outer.addAndMakeVisible(inner);
        inner.addAndMakeVisible(slider);
        EXPECT_EQ(TYAppDesLookAndFeel::isInControlPanel(slider), c.control) << c.inner << " in " << c.outer;
    }
}
TEST_F(TYDialogTest, TheDownloadOfferKeepsTheKeyboardUntilItIsAnswered)
{
    // Download and Later, as the listener answers them (the download itself is not started here).
    const AnswerBox box{"download offer",
                        [](juce::Component& view, juce::StringArray& answers) {
                            auto shown = std::make_shared<SampleDownloadDialog>();
                            // The handlers capture a plain pointer. A shared one would make the
                            // dialog own itself through its buttons, and it would never be freed.
                            auto* raw = shown.get();
                            // Assigning onClick replaces whatever handler the button had, so a
                            // press here just records its answer and dismisses the dialog.
                            shown->getDownloadButton().onClick = [&answers, raw] {
                                answers.add("download");
                                raw->dismissDialog();
                            };
                            // Later takes the same path as Download and differs only in the word
                            // recorded, which is how the check tells the two apart.
                            shown->getLaterButton().onClick = [&answers, raw] {
                                answers.add("later");
                                raw->dismissDialog();
                            };
                            DialogFrame::present(view, *shown, SampleDownloadDialog::defaultWidth,
                                                 SampleDownloadDialog::defaultHeight);
                            return std::shared_ptr<juce::Component>(shown);
                        },
                        "download", "later", "later"};
    // The check builds the dialog through the function above and compares the recorded words with
    // those given in the box.
    checkTheBoxKeepsTheKeyboard(box);
}
} // namespace
