// The quick setup flow of the setup view: one centred panel at a time (the profile form in quick
// mode with the guided device matching, the listening checklist, the sound check), always on the
// express path, and the frequency-response overlay opened from the checklist.

#include "hearing/setupviews/GettingSetupFlowView.h"
#include "hearing/setupviews/SetupFailureReason.h"

#include "common/TemplateConstantsV2.h"
#include "ui/widgets/CompactLayoutProvider.h"

#include <algorithm>

namespace
{
// Leads the listener through steps 0, 1 and 2, which show the profile form, the checklist and the
// sound check. The form's callbacks keep a pending device match; leaving the form turns it into
// the selected device and starts the express preparation, which runs on while the other steps are
// shown. Continue on the sound check then meets a preparation that is ready, failed or still
// running, and startWhenPrepared carries the wish to start over to its end. A failed preparation
// can be repeated as a local test with the same device.
const char* const closeIconSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
    "<path d=\"M6 6 L18 18 M18 6 L6 18\" stroke=\"#FFFFFF\" stroke-width=\"2\" stroke-linecap=\"round\" fill=\"none\"/>"
    "</svg>";

/** The generic device of a Continue without a usable candidate. */
AutoEqService::DeviceIndexEntry unknownDevice()
{
    AutoEqService::DeviceIndexEntry entry;
    entry.manufacturer = "UNKNOWN";
    entry.model = "UNKNOWN";
    // The same text that leaveQuickProfileForm sets as the device name, so entry and name agree.
    entry.fullName = "UNKNOWN UNKNOWN";
    entry.source = "User";
    return entry;
}
} // namespace

// ---- The overlay ------------------------------------------------------------------------------

GettingSetupFlowView::FrequencyResponseOverlay::FrequencyResponseOverlay()
{
    updateTitleText();
    titleLabel.setFont(juce::Font(18.0f, juce::Font::bold));
    titleLabel.setTextColour(TemplateConstantsV2::Text::PRIMARY);
    titleLabel.setJustification(juce::Justification::centred);
    titleLabel.setUnderline(false);
    closeButton.setClickingTogglesState(false);
    closeButton.setIconFromSvg(closeIconSvg);
    closeButton.setStyle(3);
    // The overlay does not remove itself: its owner sets onClose and decides when to destroy it.
    closeButton.onClick = [this] {
        if (onClose)
            onClose();
    };
    card.getProperties().set("preferredHeight", 240);
    addAndMakeVisible(titleLabel);
    addAndMakeVisible(closeButton);
    addAndMakeVisible(card);
}

GettingSetupFlowView::FrequencyResponseOverlay::~FrequencyResponseOverlay()
{
    closeButton.onClick = nullptr;
}

void GettingSetupFlowView::FrequencyResponseOverlay::updateTitleText()
{
    titleLabel.setText(localised("frequency_response_title"));
}

// Shared by paint and resized, so that the frame and its contents agree. The panel is at most 620
// by 360 and keeps a margin of 16 on each side in smaller views: 1000 by 800 gives 620 by 360 at
// (190, 220), and 400 by 300 gives 368 by 268 at (16, 16).
juce::Rectangle<int> GettingSetupFlowView::FrequencyResponseOverlay::panelBounds(int width, int height)
{
    const int panelWidth = std::min(width, 652) - 32;
    const int panelHeight = std::min(height, 392) - 32;
    return {(width - panelWidth) / 2, (height - panelHeight) / 2, panelWidth, panelHeight};
}

void GettingSetupFlowView::FrequencyResponseOverlay::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black.withAlpha((juce::uint8) 140));
    const auto panel = panelBounds(getWidth(), getHeight()).toFloat();
    g.setColour(TemplateConstantsV2::DialogOverlay::BACKGROUND);
    g.fillRoundedRectangle(panel, 12.0f);
    juce::ColourGradient border(TemplateConstantsV2::DialogOverlay::BORDER_1, panel.getTopLeft(),
                                TemplateConstantsV2::DialogOverlay::BORDER_3, panel.getBottomRight(), false);
    border.addColour(0.5, TemplateConstantsV2::DialogOverlay::BORDER_2);
    g.setGradientFill(border);
    g.drawRoundedRectangle(panel, 12.0f, 2.0f);
}

void GettingSetupFlowView::FrequencyResponseOverlay::resized()
{
    const auto panel = panelBounds(getWidth(), getHeight());
    const int x1 = panel.getX() + 22;
    const int y1 = panel.getY() + 22;
    // Clamped at 0, since a very small view makes the panel smaller than its two insets of 22.
    const int innerWidth = std::max(0, panel.getWidth() - 44);
    const int innerHeight = std::max(0, panel.getHeight() - 44);
    const int headerHeight = std::min(innerHeight, 32);
    closeButton.setBounds(x1 + innerWidth - 24, y1 + headerHeight / 2 - 12, 24, 24);
    // Indented by 36 on both sides, which keeps the title centred and clear of the button: with an
    // inner width of 576 the title ends at 540 and the button starts at 552.
    titleLabel.setBounds(x1 + 36, y1, std::max(0, innerWidth - 72), headerHeight);
    // The gap shrinks before the card's height could turn negative: an inner height of 40 leaves a
    // header of 32, a gap of 8 and a card of 0.
    const int gap = std::min(innerHeight - headerHeight, 12);
    card.setBounds(x1, y1 + headerHeight + gap, innerWidth, innerHeight - headerHeight - gap);
}

void GettingSetupFlowView::FrequencyResponseOverlay::refreshThemeColours()
{
    titleLabel.refreshThemeColours();
    closeButton.refreshThemeColours();
    card.captionLabel.setColour(juce::Label::textColourId, TemplateConstantsV2::Text::PRIMARY);
    card.repaint();
    repaint();
}

// ---- Building and laying out the flow ---------------------------------------------------------

void GettingSetupFlowView::initialiseQuickSetupFlow()
{
    // Without a processor no panel is built and quickSetupActive is not set.
    if (processor == nullptr)
        return;
    quickSetupActive = true;
    pathSelectionCard.setVisible(false);
    slideList.setVisible(false);

    quickProfileForm = std::make_unique<ProfileForm>(hearingTest);
    // A plain pointer to the form owned by quickProfileForm. Test creation and offline calibration
    // read the profile through it, so it must not outlive that form.
    activeProfileForm = quickProfileForm.get();
    auto& form = *quickProfileForm;
    form.quickMode = true;
    if (form.continueButton != nullptr)
    {
        const auto text = localised("profile_form_continue_button");
        form.continueButton->setStateTexts(text, text);
        form.continueButton->updateButtonText();
        form.continueButton->setVisible(true);
    }
    form.quickStatusLabel.setVisible(true);
    form.quickStatusLabel.setText(localised("profile_form_device_match_status"));
    form.quickStatusLabel.setTextColour(form.primaryColour().withAlpha((juce::uint8) 204));
    form.resized();
    form.repaint();
    fillOwnHeadphones(form);

    quickChecklist = std::make_unique<AudioSetupChecklistForm>();
    quickSoundCheck = std::make_unique<TYSoundCheckPanel>(processor);

    // The callbacks hold a SafePointer instead of this, so a call that arrives after the view has
    // gone does nothing.
    juce::Component::SafePointer<GettingSetupFlowView> safe(this);
    form.continueButton->onClick = [safe] {
        if (safe != nullptr)
            safe->leaveQuickProfileForm();
    };
    form.onDeviceMatchChosen = [safe](const ProfileForm::DeviceMatchCandidate& candidate) {
        if (safe == nullptr || safe->activeProfileForm == nullptr)
            return;
        safe->pendingDeviceMatch = candidate;
        // The text is kept with the match, because the match holds only as long as the editor
        // still shows that text when the form is left.
        safe->pendingMatchQuery = safe->activeProfileForm->headphoneEditor.getText().trim();
        safe->pendingMatchReady = true;
        safe->unlistedDeviceChosen = false;
        safe->activeProfileForm->showSelectedDeviceMatch(
            candidate.fullName + " "
            + (candidate.isCalibrated ? localised("unified_calibrated_suffix") : "(" + candidate.source + ")"));
    };
    form.onDeviceNotListed = [safe] {
        if (safe == nullptr || safe->activeProfileForm == nullptr)
            return;
        safe->pendingDeviceMatch = {};
        safe->pendingMatchQuery = safe->activeProfileForm->headphoneEditor.getText().trim();
        safe->pendingMatchReady = true;
        // Tells this choice from a listed one: pendingMatchReady is true in both cases, and this
        // flag makes leaveQuickProfileForm take the generic device.
        safe->unlistedDeviceChosen = true;
        safe->activeProfileForm->showSelectedDeviceMatch(localised("profile_form_device_not_listed"));
    };
    form.onDeviceMatchCleared = [safe] {
        if (safe == nullptr)
            return;
        safe->guidedSelectionApplied = false;
        safe->pendingMatchReady = false;
        safe->unlistedDeviceChosen = false;
        safe->pendingDeviceMatch = {};
        safe->pendingMatchQuery = safe->activeProfileForm != nullptr
                                      ? safe->activeProfileForm->headphoneEditor.getText().trim()
                                      : juce::String();
    };
    // The text argument is ignored; the update reads the editor itself and trims it.
    form.onDeviceTextChanged = [safe](const juce::String&) {
        if (safe != nullptr)
            safe->updateGuidedDeviceMatchesFromProfileForm();
    };
    quickChecklist->onContinue = [safe] {
        if (safe != nullptr)
            safe->showQuickStep(2);
    };
    quickChecklist->onViewFrequencyResponse = [safe] {
        if (safe != nullptr)
            safe->showFrequencyResponseOverlay();
    };
    quickSoundCheck->onContinue = [safe] {
        if (safe == nullptr)
            return;
        // Cleaned up before continuing, because continuing may start the test and end this view.
        safe->quickSoundCheck->cleanupOnExit();
        safe->continueFromSoundCheck();
    };

    // Hidden first, so that adding the sound check does not load its clip.
    quickChecklist->setVisible(false);
    quickSoundCheck->setVisible(false);
    addAndMakeVisible(form);
    addChildComponent(*quickChecklist);
    addChildComponent(*quickSoundCheck);
    showQuickStep(0);
}

// Shows one panel and hides the other two. Leaving step 2 cleans up the sound check, while showing
// step 2 again leaves it alone.
void GettingSetupFlowView::showQuickStep(int step)
{
    if (quickSetupStep == 2 && step != 2 && quickSoundCheck != nullptr)
        quickSoundCheck->cleanupOnExit();
    quickSetupStep = step;
    if (quickProfileForm != nullptr)
        quickProfileForm->setVisible(step == 0);
    if (quickChecklist != nullptr)
        quickChecklist->setVisible(step == 1);
    if (quickSoundCheck != nullptr)
        quickSoundCheck->setVisible(step == 2);
    // Needed after each change of step, since the layout skips hidden panels and the one just
    // shown may have no current bounds.
    resized();
}

// Centres the visible panel, at most 760 wide, in an area with margins of 24; a compact layout
// drops the side margins. In a view of 1000 by 700 the area is 952 by 652, and a panel that
// prefers a height of 500 lands at (120, 100) with 760 by 500.
void GettingSetupFlowView::layoutQuickSetupFlow(juce::Rectangle<int> bounds)
{
    const int width = bounds.getWidth();
    const int height = bounds.getHeight();
    const auto area = CompactLayoutProvider::isCompactFor(this)
                          ? juce::Rectangle<int>(0, 24, std::max(0, width), std::max(0, height - 48))
                          : juce::Rectangle<int>(24, 24, std::max(0, width - 48), std::max(0, height - 48));
    const std::pair<juce::Component*, int> panels[] = {
        {quickProfileForm.get(), 500}, {quickChecklist.get(), 340}, {quickSoundCheck.get(), 410}};
    for (const auto& [panel, fallback] : panels)
    {
        if (panel == nullptr || !panel->isVisible())
            continue;
        // A panel's own preferred height wins over the fallback in the table and is still cut to
        // the height of the area.
        const auto property = panel->getProperties()["preferredHeight"];
        const int preferred = property.isVoid() ? fallback : (int) property;
        const int w = std::min(area.getWidth(), 760);
        const int h = std::min(area.getHeight(), preferred);
        panel->setBounds(area.getX() + (area.getWidth() - w) / 2, area.getY() + (area.getHeight() - h) / 2, w, h);
    }
    // The overlay covers the whole view, margins included, because it dims everything behind it.
    if (frequencyResponseOverlay != nullptr)
        frequencyResponseOverlay->setBounds(0, 0, width, height);
}

// ---- Leaving the form -------------------------------------------------------------------------

void GettingSetupFlowView::leaveQuickProfileForm()
{
    if (activeProfileForm == nullptr)
        return;
    auto& form = *activeProfileForm;
    const auto typed = form.headphoneEditor.getText().trim();
    // A match applies only if it was chosen for exactly the text now in the editor. After a choice
    // made for "abc", a text of "abcd" gives the generic device.
    const bool candidateApplies = pendingMatchReady && typed == pendingMatchQuery && !unlistedDeviceChosen;

    form.saveToValueTreeState();
    // Makes the test creation keep the age and gender from the form, which the express path would
    // otherwise replace.
    guidedEntryActive = true;
    guidedSelectionApplied = true;
    expressErrorsSilenced = false;

    if (candidateApplies)
    {
        selectedDeviceEntry = pendingDeviceMatch;
        selectedDeviceName =
            pendingDeviceMatch.fullName.isNotEmpty() ? pendingDeviceMatch.fullName : juce::String("UNKNOWN UNKNOWN");
        // The order decides: a calibrated match counts as calibrated even if it has a uuid, and a
        // uuid marks the listener's own headphones among the rest.
        selectedDeviceSource = pendingDeviceMatch.isCalibrated        ? "Calibrated headphones"
                               : pendingDeviceMatch.uuid.isNotEmpty() ? "My headphones"
                                                                      : "Community database";
    }
    else
    {
        selectedDeviceEntry = unknownDevice();
        selectedDeviceName = "UNKNOWN UNKNOWN";
        selectedDeviceSource = "Calibrated headphones";
    }
    referenceLevel = form.referenceLevelDb;
    pendingMatchReady = false;

    // Comes after device, level and profile are set, because selecting the path sets off the
    // preparation that uses them. The checklist is shown without waiting for its end.
    handlePathSelection(PathSelectionCard::express);
    showQuickStep(1);
}

// ---- Continuing from the sound check -------------------------------------------------------

void GettingSetupFlowView::continueFromSoundCheck()
{
    // Checked first, since without a local test file there is nothing to start or to wait for.
    if (localCreationFailure != juce::File())
    {
        startWhenPrepared = false;
        showLocalCreationFailure();
        return;
    }
    // Ready, or not on the express path: the final button is clicked in code, so the start takes
    // the same way as a click by the listener.
    if (!expressPathSelected || expressTestReady)
    {
        startWhenPrepared = false;
        if (finalSubmitButton != nullptr)
            finalSubmitButton->triggerClick();
        return;
    }
    if (expressFailed)
    {
        offerLocalTest();
        return;
    }
    // Every step of the preparation ends within its request's time-out: the notice gives way to
    // the test, or to the offer of the local test, as soon as the preparation has ended.
    startWhenPrepared = true;
    juce::Component::SafePointer<GettingSetupFlowView> safe(this);
    showErrorDialog(localised("setup_wait_title"), localised("setup_error_test_preparing"), [safe] {
        // Closing the notice withdraws the wish to start. The preparation goes on, and the
        // listener presses Continue again to start the test.
        if (safe != nullptr)
            safe->startWhenPrepared = false;
    });
}

// Records a failed preparation. An error text is reworded for the listener, and an empty one is
// replaced by the card's text, so the later offer has a reason to show.
void GettingSetupFlowView::failExpressPreparation(const juce::String& cardText, const juce::String& reason)
{
    pathSelectionCard.setExpressError(cardText);
    expressFailed = true;
    expressFailureReason = reason.isNotEmpty() ? SetupFailureReason::forListener(reason) : cardText;
    // If nobody is waiting for the start, the failure is just kept, and the next Continue on the
    // sound check brings up the offer.
    if (!startWhenPrepared)
        return;
    startWhenPrepared = false;
    offerLocalTest();
}

void GettingSetupFlowView::offerLocalTest()
{
    // Takes down the waiting notice, so that it does not stand beside the offer.
    errorDialog.reset();
    localTestOffer.reset();
    juce::Component::SafePointer<GettingSetupFlowView> safe(this);
    localTestOffer = TYCustomConfirmDialog::show(
        getTopLevelComponent(), localised("setup_local_test_title"),
        localised("setup_local_test_message").replace("{error}", expressFailureReason),
        [safe](bool confirmed) {
            if (safe == nullptr)
                return;
            safe->localTestOffer.reset();
            // Declining changes nothing else: expressFailed stays set, and the next Continue makes
            // the same offer again.
            if (confirmed)
                safe->takeTestLocally();
        },
        localised("setup_local_test_button"), localised("common_cancel"), 480, 300);
}

void GettingSetupFlowView::takeTestLocally()
{
    // Sends performCreateHearingTest to the local file although the express path stays selected.
    localTestChosen = true;
    // The old failure is cleared before the new run, or Continue would offer the local test again
    // while it is being prepared.
    expressFailed = false;
    expressFailureReason = {};
    startWhenPrepared = true;
    // The device the form fixed stays: the express path creates the local test file, writes the
    // device into it, prepares the test and, with startWhenPrepared, starts it.
    handlePathSelection(PathSelectionCard::express);
}

// ---- Guided matching --------------------------------------------------------------------------

void GettingSetupFlowView::updateGuidedDeviceMatchesFromProfileForm()
{
    if (activeProfileForm == nullptr)
        return;
    auto& form = *activeProfileForm;
    // Each edit of the text makes an earlier choice invalid, so these flags are cleared before the
    // new search, even if the text has become empty.
    guidedSelectionApplied = false;
    pendingMatchReady = false;
    unlistedDeviceChosen = false;
    const auto text = form.headphoneEditor.getText().trim();
    pendingMatchQuery = text;

    if (text.isEmpty())
    {
        form.hideDeviceMatches();
        return;
    }
    expressErrorsSilenced = false;
    guidedEntryActive = true;

    // Stays empty when there is no search object; the form is then still told to show the result
    // for this text.
    juce::Array<ProfileForm::DeviceMatchCandidate> candidates;
    if (unifiedSearch != nullptr)
        candidates = unifiedSearch->buildSearchResults(text, ProfileForm::maxMatchCandidates);
    form.showDeviceMatchCandidates(text, candidates);
    // Lays the flow out again, because the form's preferred height is read there and may differ
    // with the matches shown.
    resized();
}

// ---- The overlay ------------------------------------------------------------------------------

void GettingSetupFlowView::showFrequencyResponseOverlay()
{
    // Built on first use and kept until closed. A second call while it is open just refreshes
    // name, data and bounds.
    if (frequencyResponseOverlay == nullptr)
    {
        frequencyResponseOverlay = std::make_unique<FrequencyResponseOverlay>();
        juce::Component::SafePointer<GettingSetupFlowView> safe(this);
        frequencyResponseOverlay->onClose = [safe] {
            // The close comes from a button inside the overlay, so destroying it at once would
            // delete the button during its own click. Posting lets the click finish first.
            juce::MessageManager::callAsync([safe] {
                if (safe == nullptr)
                    return;
                safe->frequencyResponseOverlay.reset();
                safe->resized();
            });
        };
        addAndMakeVisible(*frequencyResponseOverlay);
    }
    auto name = selectedDeviceName;
    // Falls back to the device name stored with the test when the view has no selection of its
    // own.
    if (name.isEmpty() && hearingTest)
        name = hearingTest->store().chosenDeviceName();
    auto& card = frequencyResponseOverlay->card;
    card.captionLabel.setText(name, juce::dontSendNotification);
    card.updateFromFrequencyData(hearingTest);

    frequencyResponseOverlay->setBounds(getLocalBounds());
    frequencyResponseOverlay->toFront(true);
    // JUCE expects a component to be on screen before it takes the keyboard focus, so a hidden
    // view skips this.
    if (frequencyResponseOverlay->isShowing())
        frequencyResponseOverlay->grabKeyboardFocus();
    repaint();
}
