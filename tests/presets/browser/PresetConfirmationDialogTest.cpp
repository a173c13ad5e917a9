// The delete and resave confirmations: their buttons, answers, texts and colours.

#include "common/TemplateConstantsV2Default.h"
#include "presets/browser/CustomPresetSaveDialog.h"
#include "presets/browser/PresetConfirmationDialog.h"
#include "tests/ui/dialogs/BoxKeyboardCheck.h"
#include "tests/ui/dialogs/DialogTestSupport.h"
#include "ui/dialogs/DialogContrast.h"
#include "ui/theme/FactoryThemes.h"

#include <thread>

using namespace tessaly::test;
namespace DO = TemplateConstantsV2::DialogOverlay;

namespace
{
// Runs the delete and resave dialogs directly, with no preset panel around them, and checks what
// each one answers, where it places its parts, what it says and in which colours. A test connects
// counters or string lists to the two callbacks, clicks a button or calls a handler, then pumps
// the message loop, because answers arrive through posted messages and not within the click.
// Layout, text and colour checks read the dialog's public members, or the image that render
// returns. The last test gives both confirmations and the save dialog to a shared keyboard check,
// which needs a fresh box from a factory function for each entry.
struct ConfirmationCounts
{
    int confirms = 0, cancels = 0;
};

// Replaces both callbacks with lambdas that hold a reference to counts. The counters therefore
// have to live until every posted answer has been pumped, which is why the callers pump before
// their scope ends.
void countAnswers(PresetConfirmationDialog& dialog, ConfirmationCounts& counts)
{
    dialog.confirmCallback = [&counts] { ++counts.confirms; };
    dialog.cancelCallback = [&counts] { ++counts.cancels; };
}
} // namespace

TEST_F(DialogTest, ConfirmationsRunOneCallbackOnceWhateverIsPressedAfterwards)
{
    // Covers all four pairs of dialog and answer. Each pass builds its own parent, dialog and
    // counters, so an answer left over from one pass cannot be counted in the next.
    for (const bool deleteDialog : {true, false})
        for (const bool confirm : {true, false})
        {
            SCOPED_TRACE(juce::String(deleteDialog ? "delete " : "resave ") + (confirm ? "confirm" : "cancel"));
            auto parent = parentOfSize(800, 600);
            std::unique_ptr<PresetConfirmationDialog> dialog;
            if (deleteDialog)
                dialog = std::make_unique<CustomPresetDeleteDialog>("Warm");
            else
                dialog = std::make_unique<CustomPresetResaveDialog>("Resave?");
            parent->addAndMakeVisible(*dialog);
            ConfirmationCounts counts;
            countAnswers(*dialog, counts);

            auto& first = confirm ? dialog->confirmButton : dialog->cancelButton;
            // triggerClick posts the click instead of running it, so both clicks are already
            // queued when pumpFor starts. The second one then meets a dialog that has answered.
            first.triggerClick();
            first.triggerClick();
            pumpFor(10);
            // Answering takes the dialog off its parent, but the unique_ptr still owns it. That is
            // what allows the two handlers below to be called on it.
            EXPECT_EQ(dialog->getParentComponent(), nullptr);
            // Calls the handlers directly, past the button's own queue, and tries the opposite
            // answer as well. After a cancel, for instance, the confirm handler runs here and the
            // totals must still be 0 confirms and 1 cancel.
            dialog->confirmButton.onClick();
            dialog->cancelButton.onClick();
            pumpFor(10);
            EXPECT_EQ(counts.confirms, confirm ? 1 : 0);
            EXPECT_EQ(counts.cancels, confirm ? 0 : 1);
        }

    // The dialog may go before its posted answer runs; the answer still arrives, once.
    auto parent = parentOfSize(800, 600);
    auto dialog = std::make_unique<CustomPresetDeleteDialog>("Warm");
    parent->addAndMakeVisible(*dialog);
    ConfirmationCounts counts;
    countAnswers(*dialog, counts);
    // onDelete posts the answer and the dialog is destroyed before the loop runs. For the count to
    // reach 1, the posted message has to carry the callback itself and not reach back into the
    // dialog.
    dialog->onDelete();
    dialog.reset();
    pumpFor(10);
    EXPECT_EQ(counts.confirms, 1);
}

TEST_F(DialogTest, ConfirmationsSizeThemselvesAndPlaceTheirButtonsAtTheBottomCorners)
{
    using R = juce::Rectangle<int>;
    // Neither dialog has a parent or is given bounds here, so the sizes checked below come from
    // the constructors.
    CustomPresetDeleteDialog remove("Warm");
    EXPECT_EQ(remove.getBounds(), R(0, 0, 450, 250));
    // The margin is 20 px on each side: 190 + 40 = 230 is 20 short of the height of 250, and the
    // confirm button ends at 310 + 120 = 430, 20 short of the width of 450.
    EXPECT_EQ(remove.cancelButton.getBounds(), R(20, 190, 120, 40));
    EXPECT_EQ(remove.confirmButton.getBounds(), R(310, 190, 120, 40));
    // The body is inset 30 px left and right (30 + 390 = 420 of 450) and ends at 70 + 100 = 170,
    // 20 px above the buttons.
    EXPECT_EQ(remove.bodyArea(), R(30, 70, 390, 100));

    CustomPresetResaveDialog resave("Resave?");
    EXPECT_EQ(resave.getBounds(), R(0, 0, 520, 240));
    EXPECT_EQ(resave.cancelButton.getBounds(), R(20, 180, 140, 40));
    EXPECT_EQ(resave.confirmButton.getBounds(), R(360, 180, 140, 40)) << "20 px from the right edge";

    // Shrunk by a narrow owner below 40 px: the confirm button leaves to the left, the body has no width.
    remove.setSize(30, 120);
    // The x of -100 fits a 20 px inset on both sides whose width stops at zero: 30 - 40 gives no
    // width, the right edge lies at 20, and 20 - 120 = -100. A plain 30 - 20 - 120 would give
    // -110.
    EXPECT_EQ(remove.confirmButton.getBounds(), R(-100, 60, 120, 40));
    EXPECT_EQ(remove.bodyArea().getWidth(), 0);
    remove.repaint();
    const auto image = render(remove); // paints without failing
    EXPECT_EQ(image.getWidth(), 30);
}

TEST_F(DialogTest, ConfirmationsShowTheirTextsAndRelabelAfterALanguageChange)
{
    // The name holds quotes, a line break and something that looks like a placeholder. All of it
    // must reach the body unchanged, so the inserted name may not itself be scanned for {1}.
    CustomPresetDeleteDialog remove("Say \"hi\"\nthen {1}");
    EXPECT_EQ(remove.titleText(), "DELETE PRESET");
    EXPECT_EQ(remove.bodyText(),
              "ARE YOU SURE YOU WANT TO PERMANENTLY DELETE THE PRESET:\n\n\"Say \"hi\"\nthen {1}\"\n\n"
              "THIS ACTION CANNOT BE UNDONE.");
    EXPECT_EQ(remove.confirmButton.getButtonText(), "DELETE");
    EXPECT_EQ(remove.cancelButton.getButtonText(), "CANCEL");

    CustomPresetResaveDialog resave("Resave [{0}] as is?");
    EXPECT_EQ(resave.titleText(), "RESAVE PRESET");
    EXPECT_EQ(resave.bodyText(), "Resave [{0}] as is?") << "the caller's text, without lookup";
    EXPECT_EQ(resave.confirmButton.getButtonText(), "CONFIRM");

    // The label is already DELETE, so relabelling would leave no trace. The stale text makes it
    // visible when the new label is set.
    remove.confirmButton.setButtonText("stale");
    // localeChanged runs on another thread, which has ended before the next check. The label must
    // still be stale then, since changing it is work for the message loop, which first runs in the
    // pumpUntil below.
    std::thread([&] { remove.localeChanged(); }).join();
    EXPECT_EQ(remove.confirmButton.getButtonText(), "stale");
    ASSERT_TRUE(pumpUntil([&] { return remove.confirmButton.getButtonText() == "DELETE"; }));

    // No localeChanged call is made by hand here: loading the locale has to reach both open
    // dialogs by itself.
    LocaleManager::getInstance().loadLocale("fr");
    ASSERT_TRUE(pumpUntil([&] { return resave.confirmButton.getButtonText() == "CONFIRMER"; }));
    EXPECT_EQ(remove.confirmButton.getButtonText(), "SUPPRIMER");
    EXPECT_EQ(remove.cancelButton.getButtonText(), "ANNULER");
    EXPECT_EQ(remove.titleText(), "SUPPRIMER LE PRESET");
    // The title and frame of the text change language, while the preset's name stays as it was
    // given.
    EXPECT_TRUE(remove.bodyText().contains("Say \"hi\""));
    // The locale manager is a singleton shared with the other tests, so English is put back.
    // Pumping then delivers the relabelling while both dialogs still exist.
    LocaleManager::getInstance().loadLocale("en");
    pumpFor(10);
}

TEST_F(DialogTest, DeleteDialogTextsReadOnDarkAndLightThemes)
{
    const auto white = TemplateConstantsV2Default::Text::PRIMARY;
    const auto nearBlack = TemplateConstantsV2Default::CorePalette::NEAR_BLACK;
    // Dark has to come first. Nothing in the loop sets a dark theme, so the first pass uses the
    // one in force at the start and the second switches to light.
    for (const bool light : {false, true})
    {
        SCOPED_TRACE(light ? "light" : "dark");
        if (light)
            Theme::FactoryThemes::applyLightPreview();
        pumpFor(10);
        CustomPresetDeleteDialog dialog("Warm");
        dialog.refreshThemeColours();

        const auto title = light ? nearBlack : white;
        // The premise for the rest of the pass: on this ground the contrast rule picks white in
        // the dark theme and near black in the light one. If it fails, the comparisons below mean
        // nothing, hence the ASSERT.
        ASSERT_EQ(DialogContrast::getContrastTextColour(DO::BACKGROUND), title) << "the theme's dialog ground";
        EXPECT_EQ(PresetConfirmationDialog::titleColour(), title);
        // The body uses the title's colour at alpha 0xD9, which is 217 of 255 or about 85 percent.
        EXPECT_EQ(PresetConfirmationDialog::bodyColour(), title.withAlpha((juce::uint8) 0xD9));
        // Button labels are contrasted with the pill they sit on, not with the dialog's ground, so
        // their colour may differ from the title's.
        const auto buttons = DialogContrast::getContrastTextColour(DO::PILL_FILL);
        EXPECT_EQ(dialog.confirmButton.findColour(juce::TextButton::textColourOffId), buttons);
        EXPECT_EQ(dialog.cancelButton.findColour(juce::TextButton::textColourOnId), buttons);

        // The painted title is in that colour: its strokes' cores take it exactly.
        const auto image = render(dialog);
        EXPECT_TRUE(containsColour(image, {20, 15, 410, 35}, title));
        // The opposite colour must be absent from the same strip, so a title painted for the other
        // theme fails here. The strip ends at y = 50, above the body, which starts at 70.
        EXPECT_FALSE(containsColour(image, {20, 15, 410, 35}, light ? white : nearBlack));
    }
}

TEST_F(DialogTest, ThePresetBoxesKeepTheKeyboardUntilTheyAreAnswered)
{
    // addAndMakeVisible takes no ownership, so the box is returned as a shared_ptr for the caller
    // to keep alive. toFront(true) also asks for the keyboard focus, which has to happen after the
    // box is in the view.
    const auto placed = [](juce::Component& view, std::shared_ptr<juce::Component> box) {
        view.addAndMakeVisible(*box);
        box->setCentrePosition(view.getLocalBounds().getCentre());
        box->toFront(true);
        return box;
    };
    // Turns a function that makes a dialog into one that makes, connects and places it. The inner
    // lambda copies placed and make, because it runs long after this call has returned; answers is
    // held by reference and must outlive the box.
    const auto confirmation = [placed](auto make) {
        return [placed, make](juce::Component& view, juce::StringArray& answers) {
            std::shared_ptr<PresetConfirmationDialog> box = make();
            box->confirmCallback = [&answers] { answers.add("confirmed"); };
            box->cancelCallback = [&answers] { answers.add("cancelled"); };
            return placed(view, box);
        };
    };
    const AnswerBox boxes[] = {
        // Both delete or write over a preset: CANCEL holds the keyboard, ringed, from the start, and
        // only Space a Tab on, at the confirm, confirms.
        {"delete", confirmation([] { return std::make_shared<CustomPresetDeleteDialog>("Warm"); }), "cancelled",
         "confirmed", "cancelled", 1, "CANCEL"},
        {"resave", confirmation([] { return std::make_shared<CustomPresetResaveDialog>("Resave?"); }), "cancelled",
         "confirmed", "cancelled", 1, "CANCEL"},
        // Return and Space in the name field, Space at the type list (a Tab on) and Escape: none
        // answers it, and nothing behind it moves.
        {"save (the name field has the keyboard; no key of its own answers it)",
         [placed](juce::Component& view, juce::StringArray& answers) {
             auto box = std::make_shared<CustomPresetSaveDialog>("SAVE PRESET");
             box->cancelCallback = [&answers] { answers.add("cancelled"); };
             // Saving is recorded too, although no answer is expected. Any key that saved or
             // cancelled would then leave an entry where the table expects empty text.
             box->saveCallback = [&answers](const juce::String&, const juce::String&, const juce::String&, bool) {
                 answers.add("saved");
             };
             return placed(view, box);
         },
         "", "", ""},
    };
    for (const auto& box : boxes)
        checkTheBoxKeepsTheKeyboard(box);
}
