/*
 * Turns a RestartContext into the texts, buttons and painting of the restart card, and a click
 * into one posted answer. The context is copied at construction and not changed here: buildPage()
 * derives the member strings from it, resized() places the buttons and paint() draws the strings,
 * so a language change only needs the strings and captions built again. A refusal takes the card
 * out of its parent, while a restart leaves it there so that the owner can call showSuccess() on
 * the same card. From then on closing gives no further answer. isSelectionPage() is fixed for the
 * dialog's life, and showingSuccess goes from false to true and never back.
 */
#include "hearing/testscreen/RestartDialog.h"

#include "common/LocaleForms.h"
#include "common/LocaleManager.h"
#include "common/LocaleNumbers.h"
#include "common/OnboardingDemoTargetIds.h"
#include "common/TemplateConstantsV2.h"
#include "ui/dialogs/TYDialogCard.h"
#include "hearing/testscreen/ButtonCaption.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/widgets/TextFit.h"
#include "common/TextCase.h"

#include <algorithm>

namespace TC = TemplateConstantsV2;

namespace
{
// The space between a caption's last line and the button under it.
constexpr float captionClearance = 4.0f;
// Looks the key up anew on each call, so building a string again after a language change is enough
// to translate it.
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

// Fills {db} with the level formatted for the current language. A pattern without {db} comes back
// unchanged, so texts for a tone that was not heard can take the same path as those that name a
// level.
juce::String withDb(juce::String pattern, float db)
{
    return pattern.replace("{db}", LocaleNumbers::fixed(db, 1, LocaleManager::getInstance().getCurrentLanguage()));
}

// Worked out at each call rather than stored, so each paint follows the card background as it is
// then.
juce::Colour readableText()
{
    return contrastingDialogTextColour(TC::DialogOverlay::BACKGROUND);
}
} // namespace

// ---- Construction -----------------------------------------------------------------------------

RestartDialog::RestartDialog(const RestartContext& restartContext) : context(restartContext)
{
    backdropButton.setButtonText({});
    // At zero alpha the button is not seen, but JUCE still sends it the mouse. The dimming itself
    // is drawn by paint().
    backdropButton.setAlpha(0.0f);
    backdropButton.setWantsKeyboardFocus(false); // the dimmed screen is the mouse's way out, not a control
    backdropButton.onClick = [this] { close(); };
    // Added first, so the buttons added later lie above it.
    addAndMakeVisible(backdropButton);

    // Only fills strings from context, so it can run before the buttons are set up.
    buildPage();

    const auto prepare = [this](HorizontalButton& button, const char* key) {
        ButtonCaption::set(button, text(key));
        button.setClickingTogglesState(false);
        button.setFontSize(14.0f);
    };
    // Each page adds just the buttons it uses. A JUCE component starts out invisible, so a button
    // left out here answers false to isVisible(), which registerDemoTargets() relies on to skip
    // it.
    if (!isSelectionPage())
    {
        prepare(restartButton, "restart_button_restart");
        restartButton.onClick = [this] { onResult(true); };
        addAndMakeVisible(restartButton);
    }
    prepare(cancelButton, "restart_button_cancel");
    // Gives the same answers as close() does on these pages. The success page needs no case here,
    // because showSuccess() hides this button.
    cancelButton.onClick = [this] {
        if (isSelectionPage())
            onSelectionResult(RestartSelection::Cancel);
        else
            onResult(false);
    };
    addAndMakeVisible(cancelButton);

    if (isSelectionPage())
    {
        const std::tuple<HorizontalButton*, const char*, bool, RestartSelection> choices[] = {
            {&currentButton, "restart_button_current", context.canRestartCurrent, RestartSelection::RestartCurrent},
            {&priorButton, "restart_button_prior", context.canGoPrior, RestartSelection::RestartPrior},
            {&checkpointButton, "restart_button_checkpoint", context.canRestartCheckpoint,
             RestartSelection::RestartCheckpoint}};
        for (const auto& [button, key, offered, selection] : choices)
        {
            prepare(*button, key);
            // A choice that is not offered keeps its place but is disabled, under a label saying
            // it is not available, so the layout does not depend on the context.
            button->setEnabled(offered);
            // The value is copied by an init capture, because C++17 does not let a lambda capture
            // a structured binding by its plain name.
            button->onClick = [this, selection = selection] { onSelectionResult(selection); };
            addAndMakeVisible(*button);
        }
    }

    dismissButton.setButtonText("X");
    dismissButton.setLookAndFeel(&dismissLookAndFeel);
    dismissButton.onClick = [this] { close(); };
    addAndMakeVisible(dismissButton);

    prepare(okButton, "common_ok");
    okButton.onClick = [this] { close(); };
    // Added without being made visible; showSuccess() reveals it.
    addChildComponent(okButton);

    // CANCEL first on every page, its ring shown: a stray Return or Space never restarts a part of
    // the test (a choice restarts at once; a confirmed restart drops measured answers).
    blockBehind.startAtSafeAnswer(&cancelButton);
    // The dialog starts hidden and nothing in this class shows it, so that is left to its owner.
    setVisible(false);
    LocaleManager::getInstance().addLocaleListener(this);
    refreshThemeColours();
}

RestartDialog::~RestartDialog()
{
    // Leaving the listener list comes first, so no language change reaches a dialog that is being
    // taken apart. A refresh already posted finds its SafePointer null and does nothing.
    LocaleManager::getInstance().removeLocaleListener(this);
    // dismissLookAndFeel is declared after dismissButton and is therefore destroyed before it.
    // JUCE expects components to let go of a look-and-feel before it goes away.
    for (juce::Button* button : std::initializer_list<juce::Button*>{
             &restartButton, &cancelButton, &currentButton, &priorButton, &checkpointButton, &dismissButton, &okButton})
        button->setLookAndFeel(nullptr);
}

// ---- Pages ------------------------------------------------------------------------------------

juce::String RestartDialog::sampleLine(int hz, const juce::String& ear)
{
    return LocaleForms::withUnit((juce::int64) hz, LocaleForms::Unit::hertz) + " - "
           + text(ear.equalsIgnoreCase("right") ? "restart_ear_right" : "restart_ear_left");
}

// Part one counts its steps from 2 and part two from 7, so the index is stepCode minus that start.
// Step 3 of part one gives 1, the second segment; step 9 of part two gives 2, the third. Codes
// outside the four steps are clamped to the first or last segment, so the array is never read out
// of range.
juce::String RestartDialog::segmentLabel(int stepCode, bool isPartTwo)
{
    static const char* const partOne[] = {"restart_segment_1_right", "restart_segment_2_left",
                                          "restart_segment_3_right", "restart_segment_4_left"};
    static const char* const partTwo[] = {"restart_part2_segment_1", "restart_part2_segment_2",
                                          "restart_part2_segment_3", "restart_part2_segment_4"};
    const int first = isPartTwo ? 7 : 2;
    return text((isPartTwo ? partTwo : partOne)[juce::jlimit(0, 3, stepCode - first)]);
}

// Derives the page's strings from context alone, so it can run again at any time and in any
// language. On the success page it still builds the texts of the page before, which paint() then
// leaves undrawn, and the end of the method puts the success title back over theirs.
void RestartDialog::buildPage()
{
    const auto title = [](const char* key) { return TextCase::toUpperCase(text(key)); };
    // The note on what a restart throws away, shared by the current and prior pages. The
    // placeholders are replaced by name in the translated pattern, so a language may put them in
    // any order.
    const auto willDelete = [this] {
        return withDb(text(context.targetNotHeard ? "restart_warn_will_delete_not_heard" : "restart_warn_will_delete"),
                      context.targetDb)
            .replace("{freq}", juce::String(context.targetHz))
            .replace("{ear}",
                     text(context.targetEar.equalsIgnoreCase("right") ? "restart_ear_right" : "restart_ear_left"));
    };
    switch (context.initialPage)
    {
        case Selection:
            titleText = title("restart_title_selection");
            buildSelectionContent();
            break;
        case CurrentFrequency:
            titleText = title("restart_title_current");
            infoText = sampleLine(context.targetHz, context.targetEar);
            messageText = context.hasExistingResult
                              ? text("restart_msg_current_existing")
                              : text("restart_msg_current_no_data").replace("{freq}", juce::String(context.targetHz));
            // With no result there is nothing to lose, and the card says so; an empty warning
            // would simply not be painted.
            warningText = context.hasExistingResult ? willDelete() : text("restart_warn_nothing_deleted");
            break;
        case PriorFrequency:
            titleText = title("restart_title_prior");
            infoText = sampleLine(context.targetHz, context.targetEar);
            messageText = text("restart_msg_prior");
            warningText = willDelete();
            break;
        // A page value outside the enum ends here too. isSelectionPage() is false for it, so it
        // also gets the Restart and Cancel pair.
        case Checkpoint:
        default:
            titleText = title("restart_title_checkpoint");
            infoText = segmentLabel(context.stepCode, context.isPartTwo);
            messageText = text("restart_msg_checkpoint");
            warningText = text("restart_warn_checkpoint");
            break;
    }
    if (showingSuccess) // a language change keeps the success page's own title
    {
        titleText = title("dialog_success_title");
        // The subtitle has to be empty on the success page: paint() starts the success message at
        // y = 66, inside the subtitle's band from 51 to 81.
        infoText = {};
    }
}

void RestartDialog::buildSelectionContent()
{
    // The choice page has no subtitle, message or warning; its content is in the three labels.
    infoText = messageText = warningText = {};
    currentLabel = context.canRestartCurrent ? sampleLine(context.currentHz, context.currentEar)
                                             : text("restart_label_not_available_segment");
    if (context.canGoPrior)
    {
        priorLabel = sampleLine(context.priorHz, context.priorEar);
        // The note tells what going back deletes. "Not heard" goes before a level, and a level is
        // named only above zero: priorDb = 35 adds the level note, while priorDb = 0 on a tone not
        // marked as unheard leaves the plain sample line.
        if (context.priorNotHeard)
            priorLabel << " " << text("restart_label_will_delete_not_heard");
        else if (context.priorDb > 0.0f)
            priorLabel << " " << withDb(text("restart_label_will_delete_db"), context.priorDb);
    }
    else
        priorLabel = text("restart_label_not_available_first");
    checkpointLabel = context.canRestartCheckpoint ? segmentLabel(context.stepCode, context.isPartTwo)
                                                   : text("restart_label_not_available_segment");
}

// Changes captions only, so the enabled states and click handlers set at construction stay as they
// are.
void RestartDialog::relabelButtons()
{
    ButtonCaption::set(restartButton, text("restart_button_restart"));
    ButtonCaption::set(cancelButton, text("restart_button_cancel"));
    if (isSelectionPage())
    {
        ButtonCaption::set(currentButton, text("restart_button_current"));
        ButtonCaption::set(priorButton, text("restart_button_prior"));
        ButtonCaption::set(checkpointButton, text("restart_button_checkpoint"));
    }
}

// Turns whichever page is up into the success page, with no way back. The message is shown as the
// caller passes it, so it has to arrive in the listener's language.
void RestartDialog::showSuccess(const juce::String& message)
{
    showingSuccess = true;
    successMessage = message;
    for (auto* button : {&restartButton, &cancelButton, &currentButton, &priorButton, &checkpointButton})
        button->setVisible(false);
    // Made visible before the keyboard is moved to it, since JUCE gives focus only to a component
    // that is showing. Cancel, where Return and Space went until now, has just been hidden.
    okButton.setVisible(true);
    blockBehind.setDefaultControl(&okButton);
    blockBehind.moveKeyboardTo(&okButton);
    titleText = TextCase::toUpperCase(text("dialog_success_title"));
    infoText = {};
    // The dialog's size has not changed, so JUCE would not lay it out on its own, and OK would
    // keep the empty bounds it has had so far.
    resized();
    repaint();
}

// ---- Answers ----------------------------------------------------------------------------------

void RestartDialog::close()
{
    // Shared by the backdrop, the close button, Escape and OK. On the success page the answer has
    // already gone out, so the dialog only leaves its parent; on the other pages closing counts as
    // a Cancel.
    if (showingSuccess)
    {
        if (auto* parent = getParentComponent())
            parent->removeChildComponent(this);
    }
    else if (isSelectionPage())
        onSelectionResult(RestartSelection::Cancel);
    else
        onResult(false);
}

// Answers at most once: the callback is taken out of its member first, so a second click moves out
// an empty one and its message does nothing. Only Cancel removes the dialog; any restart leaves it
// in place.
void RestartDialog::onSelectionResult(RestartSelection selection)
{
    auto callback = std::move(selectionCallback);
    // A moved-from std::function holds an unspecified value, so the member is emptied explicitly.
    selectionCallback = nullptr;
    if (selection == RestartSelection::Cancel)
        if (auto* parent = getParentComponent())
            parent->removeChildComponent(this);
    // Posted, so the owner's code runs after the button's click handler has returned and may then
    // delete the dialog. The message owns the callback and touches no member, so it still arrives
    // if the dialog is gone by then.
    juce::MessageManager::callAsync([callback = std::move(callback), selection] {
        if (callback)
            callback(selection);
    });
}

// The confirmation pages' counterpart, working on resultCallback: true keeps the card up for
// showSuccess(), false takes it down before the owner hears of it.
void RestartDialog::onResult(bool ok)
{
    auto callback = std::move(resultCallback);
    resultCallback = nullptr;
    if (!ok)
        if (auto* parent = getParentComponent())
            parent->removeChildComponent(this);
    juce::MessageManager::callAsync([callback = std::move(callback), ok] {
        if (callback)
            callback(ok);
    });
}

// ---- Layout and painting ----------------------------------------------------------------------

void RestartDialog::resized()
{
    const int w = getWidth(), h = getHeight();
    // A third of the screen, but at least 300: 1200 wide gives 400, while 600 gives 300 and not
    // 200.
    panelWidth = std::max(300, w / 3);
    // Half the width inside the 16-pixel margins, so the card's middle is at c + 16. With
    // panelWidth = 400, c is 184 and the middle 200; a 120-wide button at c - 44 = 140 ends at 260
    // and is centred on it.
    const int c = (panelWidth - 32) / 2;
    backdropButton.setBounds(panelWidth, 0, w - panelWidth, h);
    dismissButton.setBounds(panelWidth - 40, 10, 30, 30);
    if (showingSuccess)
    {
        okButton.setBounds(c - 44, h - 81, 120, 45);
        return;
    }
    if (isSelectionPage())
    {
        // The three choices are panelWidth - 72 wide, or grow alike about the card's middle to
        // what the longest needs to keep its text off its rounded ends, up to the card's margins.
        const int needed = std::max({currentButton.getWidthClearOfEnds(40), priorButton.getWidthClearOfEnds(40),
                                     checkpointButton.getWidthClearOfEnds(40)});
        const int width = std::clamp(needed, panelWidth - 72, panelWidth - 32);
        // With panelWidth = 400 the width lies between 328 and 368. At 328, x = 184 - 164 + 16 =
        // 36, which leaves 36 on both sides; at 368, x is 16, the card's margin.
        const int x = c - width / 2 + 16;
        // Each button starts where its label's box in paint() ends: 76 + 30 = 106, 166 + 30 = 196,
        // 256 + 30 = 286. Move a button and its label together.
        currentButton.setBounds(x, 106, width, 40);
        priorButton.setBounds(x, 196, width, 40);
        checkpointButton.setBounds(x, 286, width, 40);
        cancelButton.setBounds(c - 44, h - 81, 120, 45);
    }
    else
    {
        // The pair is even about the card's middle: with c = 184, Cancel spans 65 to 185 and
        // Restart 215 to 335, 15 to either side of 200.
        cancelButton.setBounds(c - 119, h - 81, 120, 45);
        restartButton.setBounds(c + 31, h - 81, 120, 45);
    }
}

void RestartDialog::paint(juce::Graphics& g)
{
    if (!isShowing)
        return;
    const int w = getWidth(), h = getHeight(), p = panelWidth;
    g.setColour(TC::TYDialog::BACKDROP);
    // The same rectangle as backdropButton has in resized(), so the part that looks dimmed is the
    // part that closes the card.
    g.fillRect(p, 0, w - p, h);
    DialogFrame::paintRoundedSurface(g, {0, 0, p, h}, 12.0f);
    // A long title is set smaller, clear of the close button in the corner (and of as much on the
    // other side, so that it stays centred).
    DialogFrame::paintTitle(
        g, titleText, HorizontalButton::fittingFontSize(titleText, (float) (p - 96), 22.0f, 15.0f, juce::Font::bold),
        {16, 16, p - 32, 35});

    if (infoText.isNotEmpty())
    {
        g.setColour(TC::TYDialog::SUBTITLE_ACCENT);
        g.setFont(juce::Font(18.0f, juce::Font::bold));
        g.drawText(infoText, juce::Rectangle<int>(16, 51, p - 32, 30), juce::Justification::centredTop, true);
    }

    if (showingSuccess)
    {
        g.setColour(readableText());
        g.setFont(juce::Font(14.0f));
        // The box ends above OK: at h = 600 it is 518 - 80 = 438 high, from 66 to 504, and OK
        // starts at 519. On a very low screen the inner maximum keeps the height at 0 or more.
        g.drawFittedText(successMessage, {16, 66, p - 32, std::max(h - 82, 80) - 80}, juce::Justification::centredTop,
                         20);
    }
    else if (isSelectionPage())
    {
        const std::tuple<const juce::String*, bool, int> labels[] = {
            {&currentLabel, context.canRestartCurrent, 76},
            {&priorLabel, context.canGoPrior, 166},
            {&checkpointLabel, context.canRestartCheckpoint, 256}};
        for (const auto& [label, offered, y] : labels)
        {
            g.setColour(offered ? readableText() : TC::TYDialog::LABEL_DISABLED);
            // At its size on one line centred in its box; a caption the width does not hold takes
            // a second line at that size, reaching up into the space above (its button stays
            // where it is), rather than be set smaller than the captions above and below it. Its
            // second line ends as far above its button as a one-line caption does, or near it.
            const juce::Font font(16.0f);
            const juce::Rectangle<float> box(16.0f, (float) y, (float) (p - 32), 30.0f);
            // Tries the label on one line at full size; shrunk tells that it did not fit. For the
            // label at y = 76 the two-line box then runs from 68 to 102, so it grows upwards and
            // still ends clear of the button at 106.
            if (TextFit::layout(*label, font, box.getWidth(), box.getHeight(), 1).shrunk)
            {
                // Two lines break before the note in brackets ("(will delete: not heard)") where
                // each line holds its part: the sample on one line, what it deletes on the next.
                const auto twoLines = box.withTop(box.getY() - 8.0f).withTrimmedBottom(captionClearance);
                // A label without " (" comes back unchanged, and the comparison below then leaves
                // the line break to the normal wrapping. The same happens when either part is too
                // wide for a line of its own.
                const auto atTheNote = label->replaceFirstOccurrenceOf(" (", "\n(");
                const bool noteOnItsLine =
                    atTheNote != *label
                    && !TextFit::layout(atTheNote, font, twoLines.getWidth(), twoLines.getHeight(), 2).shrunk;
                TextFit::draw(g, noteOnItsLine ? atTheNote : *label, twoLines, font, juce::Justification::centredBottom,
                              2);
            }
            else
                TextFit::draw(g, *label, box, font, juce::Justification::centred, 1);
        }
    }
    else
    {
        // 0xD9 is 217 of 255, about 85 per cent opaque.
        g.setColour(readableText().withAlpha((juce::uint8) 0xD9));
        g.setFont(juce::Font(15.0f));
        g.drawFittedText(messageText, {16, 91, p - 32, 80}, juce::Justification::centredTop, 4);
        if (warningText.isNotEmpty())
        {
            g.setColour(TC::TYDialog::WARNING_TEXT);
            g.setFont(juce::Font(14.0f, juce::Font::bold));
            // The message box ends at 171 and this one starts at 176. drawFittedText squeezes a
            // long translation into the lines allowed, so the two do not run into each other.
            g.drawFittedText(warningText, {16, 176, p - 32, 40}, juce::Justification::centredTop, 2);
        }
    }
}

// ---- Theme and language -----------------------------------------------------------------------

void RestartDialog::refreshThemeColours()
{
    // Contrast is taken against the fill colour used for this button, not against the card
    // background that readableText() uses.
    DialogFrame::setButtonTextColour(dismissButton, contrastingDialogTextColour(TC::DialogOverlay::PILL_FILL));
    // Buttons that are hidden or belong to another page are refreshed too, so OK has the current
    // colours when it appears.
    for (auto* button : {&restartButton, &cancelButton, &currentButton, &priorButton, &checkpointButton, &okButton})
        button->refreshThemeColours();
    repaint();
}

void RestartDialog::localeChanged()
{
    // The refresh runs later from the message loop, when the dialog may have been deleted or taken
    // out of its parent. The SafePointer covers the first case and the parent test the second.
    juce::Component::SafePointer<RestartDialog> safe(this);
    juce::MessageManager::callAsync([safe] {
        if (safe == nullptr || safe->getParentComponent() == nullptr)
            return;
        // Both calls are needed: buildPage() renews the strings that paint() draws, while the
        // buttons hold captions of their own.
        safe->buildPage();
        safe->relabelButtons();
        safe->repaint();
    });
}

// ---- Demonstration targets --------------------------------------------------------------------

void RestartDialog::registerDemoTargets(TargetRegistry& registry)
{
    namespace Test = OnboardingDemoTargetIds::Tessaly::Test;
    OnboardingDemoRegistration::registerPanel(registry, Test::restartDialog, this,
                                              "Restart and recovery dialog shown during the Tessaly hearing test.");
    // The flag marks buttons that are registered only while visible. Backdrop and close button are
    // there on every page; the rest depends on the page and on showSuccess(), so a registration
    // made before the success page does not include OK.
    const std::tuple<const juce::String*, juce::Button*, bool, const char*> buttons[] = {
        {&Test::restartBackdropDismiss, &backdropButton, false,
         "Dismiss the Tessaly restart dialog by clicking outside the panel."},
        {&Test::restartDismissBtn, &dismissButton, false, "Dismiss the Tessaly restart dialog."},
        {&Test::restartConfirmBtn, &restartButton, true, "Confirm the current Tessaly restart action."},
        {&Test::restartCancelBtn, &cancelButton, true, "Cancel the current Tessaly restart action."},
        {&Test::restartCurrentBtn, &currentButton, true, "Restart the current frequency in the Tessaly hearing test."},
        {&Test::restartPriorBtn, &priorButton, true, "Go back to the prior frequency in the Tessaly hearing test."},
        {&Test::restartCheckpointBtn, &checkpointButton, true,
         "Restart from the last checkpoint in the Tessaly hearing test."},
        {&Test::restartOkBtn, &okButton, true, "Dismiss the Tessaly restart success state."}};
    std::vector<TYDialogCard::ClickTarget> shown;
    for (const auto& [id, button, onlyWhenVisible, description] : buttons)
        if (!onlyWhenVisible || button->isVisible())
            shown.push_back({id, button, description});
    TYDialogCard::registerClickTargets(registry, *this, shown);
}
