/*
 * Runs the pause card from construction to the user's choice. show() records the type, fetches the
 * texts and brings the card to the front, and hide() undoes this; both report only a real change
 * of state. Clicks on the buttons or on the strips around the card go out through the callbacks,
 * and the card stays up until hide() is called. The enabled state of the buttons doubles as the
 * mark of running work: setInProgress switches it, and applyCaptions reads it so as not to
 * overwrite a progress caption.
 */
#include "hearing/testscreen/BreakpointModal.h"

#include "common/LocaleForms.h"
#include "common/LocaleManager.h"
#include "common/OnboardingDemoTargetIds.h"
#include "common/TemplateConstantsV2.h"
#include "ui/dialogs/TYDialogCard.h"
#include "hearing/testscreen/ButtonCaption.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/dialogs/DialogFrame.h"

#include <utility>

namespace TC = TemplateConstantsV2;

namespace
{
// Looks the key up at each call, so the text follows the language in force at that moment.
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}
} // namespace

BreakpointModal::BreakpointModal()
{
    // Four strips instead of one large button, so the card's own area stays free for its controls.
    // An alpha of zero hides them but they still receive clicks.
    for (auto* backdrop : {&backdropTop, &backdropBottom, &backdropLeft, &backdropRight})
    {
        backdrop->setAlpha(0.0f);
        backdrop->setWantsKeyboardFocus(false); // the screen around the card is the mouse's way back
        addAndMakeVisible(*backdrop);
        backdrop->onClick = [this] {
            // Calling an empty std::function throws, so each callback is tested before use.
            if (onResume)
                onResume();
        };
    }
    for (auto* label : {&titleLabel, &progressLabel})
        label->setFont(juce::Font(18.0f, juce::Font::bold));
    descriptionLabel.setFont(juce::Font(14.0f));
    concludeHintLabel.setFont(juce::Font(12.0f));
    for (auto* label : {&titleLabel, &progressLabel, &descriptionLabel, &concludeHintLabel})
    {
        label->setJustification(juce::Justification::centred);
        label->setUnderline(false);
        // Added hidden. The labels and buttons that always belong to the card are switched on
        // below, while the conclude button and its hint wait for setConcludeAvailable.
        addChildComponent(*label);
    }
    for (auto* label : {&titleLabel, &progressLabel, &descriptionLabel})
        label->setVisible(true);
    for (auto* button : {&resumeButton, &saveButton, &concludeButton})
    {
        button->setClickingTogglesState(false);
        button->setFontSize(14.0f);
        addChildComponent(*button);
    }
    resumeButton.setVisible(true);
    saveButton.setVisible(true);
    resumeButton.onClick = [this] {
        if (onResume)
            onResume();
    };
    saveButton.onClick = [this] {
        if (onSaveAndExit)
            onSaveAndExit();
    };
    concludeButton.onClick = [this] {
        if (onConcludeNow)
            onConcludeNow();
    };
    concludeHintLabel.toFront(false);
    // While a conclusion runs every button is disabled: the keyboard stays with the card, which
    // answers no key, and never passes to the screen behind it ("I heard it" under Space).
    setWantsKeyboardFocus(true);
    refreshThemeColours();
    setVisible(false);
    // Registered last, when all that a language change touches is set up; the destructor removes
    // it so that the manager is not left with a dead listener.
    LocaleManager::getInstance().addLocaleListener(this);
}

BreakpointModal::~BreakpointModal()
{
    LocaleManager::getInstance().removeLocaleListener(this);
}

void BreakpointModal::show(ModalType type)
{
    currentType = type;
    // Remembers the earlier state so that a second show() can change the type without announcing
    // the card again.
    const bool wasShown = std::exchange(shown, true);
    updateTextsForType();
    // Without a parent the state and texts are still set, but the component is not made visible.
    if (getParentComponent() != nullptr)
    {
        setVisible(true);
        // Also takes the keyboard focus, which works only on a visible component, hence the order.
        toFront(true);
    }
    repaint();
    if (!wasShown && onShownChanged)
        onShownChanged(true);
}

void BreakpointModal::hide()
{
    currentType = ModalType::None;
    const bool wasShown = std::exchange(shown, false);
    if (getParentComponent() != nullptr)
        setVisible(false);
    if (wasShown && onShownChanged)
        onShownChanged(false);
}

void BreakpointModal::applyCaptions()
{
    ButtonCaption::set(resumeButton, resumeText);
    // A disabled button may be showing its progress caption, and resized() comes through here too;
    // without the test, resizing the window would replace that caption in the middle of the work.
    if (saveButton.isEnabled())
        ButtonCaption::set(saveButton, saveText);
    if (concludeButton.isEnabled())
        ButtonCaption::set(concludeButton, concludeText);
}

void BreakpointModal::updateTextsForType()
{
    resumeText = text("breakpoint_modal_resume_button");
    saveText = text("breakpoint_modal_save_button");
    concludeText = text("breakpoint_modal_conclude_button");
    applyCaptions();
    concludeHintLabel.setText(text("breakpoint_modal_conclude_hint"));

    static const char* const lines[][3] = {
        {"breakpoint_modal_progress_25", "breakpoint_modal_title_25", "breakpoint_modal_desc_break"},
        {"breakpoint_modal_progress_50", "breakpoint_modal_title_50", "breakpoint_modal_desc_break"},
        {"breakpoint_modal_progress_75", "breakpoint_modal_title_75", "breakpoint_modal_desc_break"},
    };
    // Turns the type into a table row: Progress50 is 2, so row 1, and 25 * (1 + 1) gives 50
    // percent. None gives -1 and leaves the three labels empty.
    const int index = static_cast<int>(currentType) - 1;
    const bool known = index >= 0 && index < 3;
    // How far the test has come, with the percent sign as the language sets it ("25 %" in French).
    progressLabel.setText(known ? text(lines[index][0]).replace("{percent}", LocaleForms::percent(25 * (index + 1)))
                                : juce::String());
    titleLabel.setText(known ? text(lines[index][1]) : juce::String());
    descriptionLabel.setText(known ? text(lines[index][2]) : juce::String());
}

void BreakpointModal::setConcludeAvailable(bool available)
{
    concludeAvailable = available;
    concludeButton.setVisible(available);
    concludeHintLabel.setVisible(available);
    if (available)
    {
        // A fresh offer starts usable and with its normal caption, whatever an earlier run left on
        // the button.
        concludeButton.setEnabled(true);
        ButtonCaption::set(concludeButton, concludeText);
    }
    // The flag must be set before this, because the layout picks its spacing from it and may hide
    // the hint again.
    resized();
}

void BreakpointModal::setSaveInProgress(bool inProgress)
{
    // The normal caption comes from the stored text, so ending the work restores it without
    // another lookup.
    setInProgress(saveButton, inProgress ? text("report_card_saving_text") : saveText, inProgress);
}

void BreakpointModal::setConcludeInProgress(bool inProgress)
{
    setInProgress(concludeButton, inProgress ? text("breakpoint_modal_concluding_text") : concludeText, inProgress);
}

void BreakpointModal::setInProgress(HorizontalButton& busy, const juce::String& caption, bool inProgress)
{
    ButtonCaption::set(busy, caption);
    // The strips are included so that a click beside the card cannot resume while the work runs.
    // Disabling resume also stops Escape, whose handler asks that button.
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &resumeButton, &saveButton, &concludeButton, &backdropTop, &backdropBottom, &backdropLeft, &backdropRight})
        c->setEnabled(!inProgress);
}

juce::Rectangle<int> BreakpointModal::cardFor(int width, int height) noexcept
{
    // An overlay of 800 by 600 gives a card of 760 by 560 at (20, 20); at a height of 1000 the
    // card stops at 570 and starts at 215. Below the minimum the card is larger than the overlay
    // and its origin turns negative: a width of 200 gives 300 at x = -50.
    const int cw = std::max(width, 340) - 40;
    const int ch = std::max(std::min(height, 610), 340) - 40;
    return {(width - cw) / 2, (height - ch) / 2, cw, ch};
}

void BreakpointModal::resized()
{
    const int W = getWidth(), H = getHeight();
    cardBounds = cardFor(W, H);
    const int x0 = cardBounds.getX(), y0 = cardBounds.getY(), cw = cardBounds.getWidth(), ch = cardBounds.getHeight();
    // Tighter steps when concluding is offered, to make room for the hint and a third button.
    const int g = concludeAvailable ? 48 : 56;
    const int s = concludeAvailable ? 46 : 50;
    const int bw = std::max(W, 348) - 168;
    // The terms centre the buttons on the card. For W = 800 the width is 632 and the left edge 20
    // + 356 - 316 + 24 = 84, so the middle falls on 400.
    const int bx = x0 + (cw - 48) / 2 - bw / 2 + 24;

    progressLabel.setBounds(x0 + 34, y0 + 44, cw - 68, 40);
    titleLabel.setBounds(x0 + 34, y0 + 44 + g, cw - 68, 40);
    descriptionLabel.setBounds(x0 + 40, y0 + 44 + 2 * g, cw - 80, 40);
    resumeButton.setBounds(bx, y0 + 44 + 3 * g, bw, 40);
    saveButton.setBounds(bx, y0 + 44 + 3 * g + s, bw, 40);
    if (concludeAvailable)
    {
        const int yc = y0 + 44 + 3 * g + 2 * s;
        // The hint and the button below it take 62 pixels and must end 24 above the card's bottom.
        // Here yc lies 280 below the card's top, so the card must be at least 366 high; otherwise
        // the hint is hidden and the button takes its place.
        const bool hintFits = yc + 62 <= y0 + ch - 24;
        concludeHintLabel.setVisible(hintFits);
        concludeHintLabel.setBounds(x0 + 40, yc, cw - 80, 18);
        concludeButton.setBounds(bx, hintFits ? yc + 22 : yc, bw, 40);
    }

    // Top and bottom span the full width and the sides just the card's height, so the strips meet
    // at the corners without overlapping.
    backdropTop.setBounds(0, 0, W, std::min(H, y0));
    backdropBottom.setBounds(0, y0 + ch, W, H - y0 - ch);
    backdropLeft.setBounds(0, y0, x0, ch);
    backdropRight.setBounds(x0 + cw, y0, W - x0 - cw, ch);
    applyCaptions();
}

void BreakpointModal::paint(juce::Graphics& g)
{
    // Uses the same function as resized(), so the painted surface and the laid-out controls agree.
    if (shown)
        DialogFrame::paintRoundedSurface(g, cardFor(getWidth(), getHeight()), 44.0f);
}

void BreakpointModal::refreshThemeColours()
{
    progressLabel.setTextColour(TC::Text::PRIMARY);
    titleLabel.setTextColour(TC::Text::PRIMARY);
    descriptionLabel.setTextColour(TC::Text::SECONDARY);
    concludeHintLabel.setTextColour(TC::Text::SECONDARY);
    for (auto* button : {&resumeButton, &saveButton, &concludeButton})
        button->refreshThemeColours();
    repaint();
}

void BreakpointModal::localeChanged()
{
    // The update runs later on the message thread, by which time the modal may be gone; the weak
    // reference then yields null. A modal without a parent is passed over, since show() fetches
    // the texts anew anyway.
    juce::WeakReference<BreakpointModal> weak(this);
    juce::MessageManager::callAsync([weak] {
        if (auto* modal = weak.get(); modal != nullptr && modal->getParentComponent() != nullptr)
        {
            modal->updateTextsForType();
            modal->repaint();
        }
    });
}

void BreakpointModal::registerDemoTargets(TargetRegistry& registry)
{
    namespace Test = OnboardingDemoTargetIds::Tessaly::Test;
    OnboardingDemoRegistration::registerPanel(registry, Test::breakpointModal, this,
                                              "Progress checkpoint modal shown during the Tessaly hearing test.");
    std::vector<TYDialogCard::ClickTarget> buttons{
        {&Test::breakpointBackdropTop, &backdropTop,
         "Resume the Tessaly hearing test by clicking above the breakpoint modal."},
        {&Test::breakpointBackdropBottom, &backdropBottom,
         "Resume the Tessaly hearing test by clicking below the breakpoint modal."},
        {&Test::breakpointBackdropLeft, &backdropLeft,
         "Resume the Tessaly hearing test by clicking left of the breakpoint modal."},
        {&Test::breakpointBackdropRight, &backdropRight,
         "Resume the Tessaly hearing test by clicking right of the breakpoint modal."},
        {&Test::breakpointResumeBtn, &resumeButton, "Resume the Tessaly hearing test from the breakpoint modal."},
        {&Test::breakpointSaveExitBtn, &saveButton,
         "Save progress and exit the Tessaly hearing test from the breakpoint modal."}};
    // Decided at the time of the call: a later change by setConcludeAvailable does not alter
    // targets already registered.
    if (concludeAvailable)
        buttons.push_back({&Test::breakpointConcludeBtn, &concludeButton,
                           "Conclude the Tessaly hearing test early from the Part One halfway modal."});
    TYDialogCard::registerClickTargets(registry, *this, buttons);
}
