/*
 * Runs the hearing test's setup along two paths. On the calibrated path the user works through the
 * slide list and submits each part; on the express path the device submission and the final setup
 * follow by themselves once the test exists. Both share the selected device, the reference level
 * and the flags testCreated and deviceSubmitted, and updateFinalSubmitButtonState reads these
 * flags to move the express path on. The catalogue load fills the search panel and the profile
 * forms from the message thread. Cards belong to the slide list, and the view keeps plain pointers
 * into them.
 */
#include "hearing/setupviews/GettingSetupFlowView.h"

#include "services/hearing/drive/TessalyLocalTestFile.h"

#include "common/EmbeddedResource.h"
#include "common/BoundedParse.h"
#include "common/LocaleManager.h"
#include "common/PathConstants.h"
#include "common/HearingJsonFile.h"
#include "common/TemplateConstantsV2.h"
#include "hearing/setupviews/ComponentAvailability.h"
#include "hearing/setupviews/LocaleRefresh.h"
#include "services/hearing/setup/OfflineCalibration.h"
#include "services/hearing/setup/PhonModelService.h"
#include "net/AppState.h"
#include "ui/widgets/CompactLayoutProvider.h"

#include <cmath>
#include <set>

// The content of a section header: one 18 px bold label.
class GettingSetupFlowView::TitleContainer : public juce::Component, public Theme::ThemeRefreshable
{
public:
    explicit TitleContainer(const juce::String& text)
    {
        label.setText(text);
        label.setFont(juce::Font(18.0f, juce::Font::bold));
        label.setTextColour(TemplateConstantsV2::Text::PRIMARY);
        label.setJustification(juce::Justification::topLeft);
        label.setUnderline(false);
        addAndMakeVisible(label);
        getProperties().set("preferredHeight", 50);
    }

    void resized() override
    {
        // The margins of 16 px give way before the height turns negative. Example: height 50 gives
        // top 16 and a label of 18; height 20 gives top 10 and a label of 0.
        const int top = std::min(16, getHeight() / 2);
        label.setBounds(0, top, getWidth(), std::max(0, getHeight() - top - std::min(16, getHeight() - top)));
    }

    void refreshThemeColours() override
    {
        label.refreshThemeColours();
        repaint();
    }

    LabelComponent label;
};

// The content of the submit card: the setup summary and the submit button.
class GettingSetupFlowView::StartContainer : public juce::Component, public Theme::ThemeRefreshable
{
public:
    StartContainer() : startButton(localised("setup_button_submit_start"))
    {
        const auto label = localised("setup_button_submit_start");
        // Both states carry the same text because the button acts as a plain push button and does
        // not toggle.
        startButton.setStateTexts(label, label);
        startButton.setClickingTogglesState(false);
        // Starts disabled; updateFinalSubmitButtonState enables it once the test is created and
        // the device submitted.
        ComponentAvailability::set(startButton, false, 0.4f);
        summaryLabel.setText(localised("setup_summary_placeholder"));
        summaryLabel.setFont(juce::Font(14.0f));
        summaryLabel.setTextColour(TemplateConstantsV2::Text::PRIMARY);
        summaryLabel.setJustification(juce::Justification::topLeft);
        summaryLabel.setUnderline(false);
        summaryLabel.setWrappedTextLayout(true);
        addAndMakeVisible(summaryLabel);
        addAndMakeVisible(startButton);
        getProperties().set("preferredHeight", 290);
    }

    void resized() override
    {
        const int innerWidth = std::max(0, getWidth() - 24);
        const int innerHeight = std::max(0, getHeight() - 24);
        const int labelHeight = std::min(innerHeight, 200);
        summaryLabel.setBounds(12, 12, innerWidth, labelHeight);
        // At the preferred height of 290 the inner height is 266: the summary takes 200, the gap
        // 12, and the button runs from y 236 to 280. On a shorter card the gap shrinks to 0 first.
        const int gap = std::min(innerHeight - labelHeight, 12);
        startButton.setBounds((innerWidth - 200) / 2, labelHeight + gap + 24, 200, 44);
    }

    void refreshThemeColours() override
    {
        summaryLabel.refreshThemeColours();
        startButton.refreshThemeColours();
        repaint();
    }

    HorizontalButton startButton;
    LabelComponent summaryLabel;
};

juce::String GettingSetupFlowView::localised(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

juce::var GettingSetupFlowView::storedProfile() const
{
    // Without a test the result is a void var, so callers have to allow for a missing profile.
    return hearingTest ? hearingTest->setup().storedProfile() : juce::var();
}

bool GettingSetupFlowView::isLocalTest() const
{
    // Before a test exists, the application's offline state decides which kind it counts as.
    return hearingTest ? hearingTest->isLocalTest() : AppState::getInstance().isOffline();
}

LabelComponent* GettingSetupFlowView::addSectionHeader(const char* key)
{
    auto header = std::make_unique<TitleContainer>(localised(key));
    // Taken before the header is moved into the card. The move hands over ownership but leaves the
    // object where it is, so the pointer holds as long as the card keeps this content.
    auto* label = &header->label;
    auto card = std::make_unique<SlideCard>();
    card->transparent = true;
    card->borderless = true;
    card->setShowTitle(false);
    card->setInset(0);
    card->setCustomContent(std::move(header));
    slideList.addCard(std::move(card));
    return label;
}

// A slide shows either a component or a body text. bodyKey is read only when content is null, so
// callers that pass content may give nullptr for it, while callers without content must name a
// key. The returned pointer does not own the card, which goes to the slide list.
SlideCard* GettingSetupFlowView::addTitledSlide(const char* titleKey, std::unique_ptr<juce::Component> content,
                                                const char* bodyKey)
{
    auto card = std::make_unique<SlideCard>();
    card->setTitle(localised(titleKey));
    if (content != nullptr)
        card->setCustomContent(std::move(content));
    else
        card->setBody(localised(bodyKey));
    auto* raw = card.get();
    slideList.addCard(std::move(card));
    return raw;
}

// Adds the cards in the order in which they are to appear. For each component that is needed
// later, a plain pointer is kept before its unique_ptr moves into the card, since the local
// unique_ptr is empty afterwards.
GettingSetupFlowView::GettingSetupFlowView(std::optional<HearingTestModel> test, bool startCatalogueLoad)
    : hearingTest(std::move(test))
{
    addAndMakeVisible(pathSelectionCard);
    pathSelectionCard.onPathSelected = [this](PathSelectionCard::PathChoice choice) { handlePathSelection(choice); };
    pathSelectionCard.onExpressStart = [this] {
        // The express flags are cleared before onStartTest runs. testCreated may still be true
        // then, and with expressPathSelected set, a later updateFinalSubmitButtonState would
        // submit the device again.
        expressPathSelected = false;
        expressDeviceSubmitStarted = false;
        finalSetupStarted = false;
        if (onStartTest)
            onStartTest();
    };
    // Added hidden: the path card comes first, and the calibrated choice in handlePathSelection
    // shows the list.
    addChildComponent(slideList);

    section1TitleLabel = addSectionHeader("setup_section1_title");
    auto form = std::make_unique<ProfileForm>(hearingTest);
    activeProfileForm = form.get();
    form->continueButton->onClick = [this] { performCreateHearingTest(); };
    detailsCard = addTitledSlide("setup_card_your_details", std::move(form), nullptr);

    section2TitleLabel = addSectionHeader("setup_section2_title");
    bluetoothVolumeCard = addTitledSlide("setup_card_volume_bluetooth", nullptr, "setup_card_volume_bluetooth_text");
    otherVolumeCard = addTitledSlide("setup_card_volume_other", nullptr, "setup_card_volume_other_text");

    section3TitleLabel = addSectionHeader("setup_section3_title");
    auto search = std::make_unique<UnifiedDeviceSearch>();
    unifiedSearch = search.get();
    // A choice in the search panel is only noted and shown in the summary. The submission waits
    // for the panel's submit button, which leads to confirmSearchDevice.
    search->onDeviceChosen = [this](const juce::String& name, const juce::String& source,
                                    const AutoEqService::DeviceIndexEntry& entry) {
        selectedDeviceName = name;
        selectedDeviceSource = source;
        selectedDeviceEntry = entry;
        updateCurrentSummary();
    };
    search->onLevelChanged = [this](int level) { referenceLevel = level; };
    // The search panel sits inside a card, so a change of its height moves the cards below it and
    // the list has to be laid out again.
    search->onHeightChanged = [this] { slideList.doLayout(); };
    search->submitButton->onClick = [this] { confirmSearchDevice(); };
    selectDeviceCard = addTitledSlide("setup_card_select_device", std::move(search), nullptr);

    auto chart = std::make_unique<FrequencyResponseCard>();
    frequencyResponseCard = chart.get();
    chart->getProperties().set("preferredHeight", 220);
    frequencyResponseSlideCard = addTitledSlide("setup_card_frequency_response", std::move(chart), nullptr);

    section5TitleLabel = addSectionHeader("setup_section5_title");
    auto start = std::make_unique<StartContainer>();
    submitContainer = start.get();
    finalSubmitButton = &start->startButton;
    summaryLabel = &start->summaryLabel;
    finalSubmitButton->onClick = [this] { submitSetup(); };
    // Both summary builders write through this callback and do nothing while it is empty, which
    // the destructor uses to silence them.
    updateSummaryCallback = [this](const juce::String& summary) { showSummary(summary); };
    submitCard = addTitledSlide("setup_card_submit_test", std::move(start), nullptr);

    if (startCatalogueLoad)
        fetchAutoEqPreload();

    // Has to follow the assignment of updateSummaryCallback; before it, the call would return
    // without filling the label.
    updateCurrentSummary();
    LocaleManager::getInstance().addLocaleListener(this);
}

GettingSetupFlowView::~GettingSetupFlowView()
{
    // Local test files that this view created are passed on for removal only if no test start was
    // requested; a started test still needs its file.
    if (!testStartRequested)
        for (const auto& file : createdLocalTestFiles)
            TessalyLocalTestFile::removeIfNeverSaved(file);
    LocaleManager::getInstance().removeLocaleListener(this);
    // The callbacks set here hold a plain pointer to this view. They are cleared while all members
    // still exist, so that no child can call into a half-destroyed view during its own
    // destruction.
    pathSelectionCard.onPathSelected = nullptr;
    pathSelectionCard.onExpressStart = nullptr;
    if (unifiedSearch != nullptr)
    {
        unifiedSearch->onDeviceChosen = nullptr;
        unifiedSearch->onLevelChanged = nullptr;
        unifiedSearch->onHeightChanged = nullptr;
        unifiedSearch->submitButton->onClick = nullptr;
    }
    finalSubmitButton->onClick = nullptr;
    // Covers the form in the slide as well as the one of the quick flow, whichever of them exist.
    for (auto* form : profileForms())
    {
        form->continueButton->onClick = nullptr;
        form->onDeviceMatchChosen = nullptr;
        form->onDeviceNotListed = nullptr;
        form->onDeviceMatchCleared = nullptr;
        form->onDeviceTextChanged = nullptr;
    }
    onStartTest = nullptr;
    if (quickChecklist != nullptr)
    {
        quickChecklist->onContinue = nullptr;
        quickChecklist->onViewFrequencyResponse = nullptr;
    }
    if (quickSoundCheck != nullptr)
    {
        quickSoundCheck->onContinue = nullptr;
        quickSoundCheck->cleanupOnExit();
    }
    updateSummaryCallback = nullptr;
    // The dialog and the overlay go first, while the rest of the view is still whole, rather than
    // in the order of member destruction.
    errorDialog.reset();
    frequencyResponseOverlay.reset();
}

// Collects the forms that exist at the moment: the one in the details card and the one of the
// quick flow. The list may hold none, one or two. The cast is needed because a card keeps its
// content as a plain component; content of another type is passed over.
juce::Array<ProfileForm*> GettingSetupFlowView::profileForms() const
{
    juce::Array<ProfileForm*> forms;
    if (detailsCard != nullptr)
        if (auto* form = dynamic_cast<ProfileForm*>(detailsCard->customContent.get()))
            forms.add(form);
    if (quickProfileForm != nullptr)
        forms.add(quickProfileForm.get());
    return forms;
}

void GettingSetupFlowView::resized()
{
    const auto bounds = getLocalBounds();
    // The quick flow takes precedence and lays out the whole area itself, even if the path card is
    // still marked visible.
    if (quickSetupActive)
        layoutQuickSetupFlow(bounds);
    else if (pathSelectionCard.isVisible())
    {
        // The path card is served first, then the gap, and the list gets the rest. Example: in the
        // wider layout at height 800 the card takes 340 and the gap 10, so the list starts at 350
        // with 450 left. At height 345 the gap is 5 and the list gets 0, never a negative height.
        const int limit = CompactLayoutProvider::isCompactFor(this) ? 600 : 340;
        const int card = std::min(bounds.getHeight(), limit);
        const int gap = std::min(bounds.getHeight() - card, 10);
        pathSelectionCard.setBounds(0, 0, bounds.getWidth(), card);
        slideList.setBounds(0, card + gap, bounds.getWidth(), bounds.getHeight() - card - gap);
    }
    else
        slideList.setBounds(bounds);

    if (frequencyResponseOverlay != nullptr)
        frequencyResponseOverlay->setBounds(bounds);
    // The centre is in this view's coordinates, so a dialog that has another parent is not moved.
    if (errorDialog != nullptr && errorDialog->getParentComponent() == this)
        errorDialog->setCentrePosition(bounds.getCentre());
}

void GettingSetupFlowView::localeChanged()
{
    LocaleRefresh::postOnce(*this, &GettingSetupFlowView::localeRefreshPending,
                            [](GettingSetupFlowView& view) { view.relabel(); });
}

void GettingSetupFlowView::relabel()
{
    // The keys here and in the table of card titles repeat those used in the constructor. A card
    // or header added there needs its entry here too, or it keeps the old language.
    const std::pair<LabelComponent*, const char*> sections[] = {{section1TitleLabel, "setup_section1_title"},
                                                                {section2TitleLabel, "setup_section2_title"},
                                                                {section3TitleLabel, "setup_section3_title"},
                                                                {section5TitleLabel, "setup_section5_title"}};
    for (const auto& [label, key] : sections)
        if (label != nullptr)
            label->setText(localised(key));
    const std::pair<SlideCard*, const char*> titles[] = {{detailsCard, "setup_card_your_details"},
                                                         {bluetoothVolumeCard, "setup_card_volume_bluetooth"},
                                                         {otherVolumeCard, "setup_card_volume_other"},
                                                         {selectDeviceCard, "setup_card_select_device"},
                                                         {frequencyResponseSlideCard, "setup_card_frequency_response"},
                                                         {submitCard, "setup_card_submit_test"}};
    for (const auto& [card, key] : titles)
        if (card != nullptr)
            card->setTitle(localised(key));
    if (bluetoothVolumeCard != nullptr)
        bluetoothVolumeCard->setBody(localised("setup_card_volume_bluetooth_text"));
    if (otherVolumeCard != nullptr)
        otherVolumeCard->setBody(localised("setup_card_volume_other_text"));
    if (frequencyResponseOverlay != nullptr)
    {
        // The overlay is laid out again after its title changes, because the new text may need a
        // different width.
        frequencyResponseOverlay->updateTitleText();
        frequencyResponseOverlay->resized();
        frequencyResponseOverlay->repaint();
    }
    if (finalSubmitButton != nullptr)
    {
        const auto text = localised("setup_button_submit_start");
        finalSubmitButton->setButtonText(text);
        finalSubmitButton->setStateTexts(text, text);
        finalSubmitButton->updateButtonText();
    }
    updateCurrentSummary();
    // Both summaries go to the same label, so the locked one has to be written last to remain
    // visible.
    if (selectionsLocked)
        updateFinalSummary();
    slideList.doLayout();
    repaint();
}

void GettingSetupFlowView::confirmSearchDevice()
{
    if (unifiedSearch == nullptr)
        return;
    // The device is submitted for an existing test, so without one the user is told to create it
    // first and nothing is sent.
    if (!testCreated)
    {
        showErrorDialog(localised("setup_error_device_not_recognized"), localised("setup_error_test_required"));
        return;
    }
    auto& search = *unifiedSearch;
    // The selection is read from the panel itself at the moment of submitting, not from what the
    // earlier callbacks stored.
    selectedDeviceEntry = search.selectedEntry;
    referenceLevel = search.referenceLevel;
    const auto name = search.selectedName;
    // An empty name means nothing was chosen; leaving here keeps beginSubmitting from being called
    // without a submission to follow.
    if (name.isEmpty())
        return;
    const auto source = search.selectedSource;
    selectedDeviceName = name;
    selectedDeviceSource = source;
    search.beginSubmitting();
    submitDeviceSelectionAsync(name, source);

    // Takes a copy of the form for updateFinalSummary. Once the selections are locked, the summary
    // shows these values, so later typing in the form does not alter what was confirmed.
    const auto profile = activeProfileForm != nullptr ? activeProfileForm->getValues() : ProfileForm::Values();
    confirmedName = profile.fullName;
    confirmedEmail = profile.email;
    confirmedAge = profile.age;
    confirmedGender = profile.gender;
    // Example: the name "Model X" from "My headphones" becomes "Model X (Source: My headphones)".
    confirmedDeviceText = name + " (Source: " + source + ")";
    confirmedReferenceLevel = referenceLevel;
}

// ---- Paths ------------------------------------------------------------------------------------

void GettingSetupFlowView::handlePathSelection(PathSelectionCard::PathChoice choice)
{
    // The express choice resets the progress of an earlier attempt and starts creating a test at
    // once. The calibrated choice creates nothing; it swaps the path card for the slide list,
    // where the form's continue button does that.
    if (choice == PathSelectionCard::express)
    {
        expressPathSelected = true;
        expressDeviceSubmitStarted = false;
        expressTestReady = false;
        expressFailed = false;
        expressFailureReason = {};
        finalSetupStarted = false;
        slideList.setVisible(false);
        // During the quick flow the path card's visibility is left alone, since that flow has the
        // whole area.
        if (!quickSetupActive)
            pathSelectionCard.setVisible(true);
        resized();

        if (guidedEntryActive && activeProfileForm != nullptr)
        {
            // When a device has already been applied, the typed text must not replace it.
            // Otherwise the trimmed text counts, and an empty field falls back to the placeholder
            // name.
            if (!guidedSelectionApplied)
            {
                const auto typed = activeProfileForm->headphoneEditor.getText().trim();
                selectedDeviceName = typed.isNotEmpty() ? typed : juce::String("UNKNOWN UNKNOWN");
                selectedDeviceSource = "Calibrated headphones";
            }
            referenceLevel = activeProfileForm->referenceLevelDb;
        }
        else
        {
            // Without a guided entry the express path asks for no device, so it uses the
            // placeholder name and a level of 112. updateFinalSubmitButtonState falls back to the
            // same name and source, and the two places have to agree.
            selectedDeviceName = "UNKNOWN UNKNOWN";
            selectedDeviceSource = "Calibrated headphones";
            guidedSelectionApplied = false;
            referenceLevel = 112;
        }
        // Cleared before the new test is requested. If they kept the values of an earlier test,
        // updateFinalSubmitButtonState could submit the device or begin the final setup before the
        // new test exists.
        testCreated = false;
        deviceSubmitted = false;
        pathSelectionCard.setExpressBusy(localised("setup_status_creating_test"));
        performCreateHearingTest();
    }
    else if (choice == PathSelectionCard::calibrated)
    {
        expressPathSelected = false;
        expressDeviceSubmitStarted = false;
        finalSetupStarted = false;
        // Undoes the express choice on the path card, including its error text, so that the card
        // is in its neutral state if it is shown again.
        pathSelectionCard.selectedPath = PathSelectionCard::none;
        pathSelectionCard.updateButtonStates();
        pathSelectionCard.setExpressError({});
        pathSelectionCard.setVisible(false);
        slideList.setVisible(true);
        resized();
    }
}

void GettingSetupFlowView::performExpressPathToChecklist()
{
    expressErrorsSilenced = false;
    expressTestReady = false;
    // Cleared before handlePathSelection, which would otherwise take the device and the level from
    // the profile form instead of the defaults.
    guidedEntryActive = false;
    guidedSelectionApplied = false;
    pendingMatchReady = false;
    unlistedDeviceChosen = false;
    if (quickProfileForm != nullptr)
        quickProfileForm->setVisible(false);
    handlePathSelection(PathSelectionCard::express);
    // The checklist step comes after handlePathSelection, which lays out the view and starts the
    // test's creation.
    showQuickStep(1);
}

// ---- The recent banner and the deep-link headphone ---------------------------------------------

void GettingSetupFlowView::maybeShowRecentBanner()
{
    // Offers the newest own headphone that was added within the last 24 hours, has not been used
    // yet and whose banner was not dismissed. The panel must exist and be in a parent, because the
    // banner appears inside it.
    if (unifiedSearch == nullptr || unifiedSearch->getParentComponent() == nullptr || userHeadphoneEntries.isEmpty())
        return;
    const auto now = clock().toMilliseconds();
    const auto& dismissed = UnifiedDeviceSearch::dismissedRecentBannerUuids();
    // Points into userHeadphoneEntries, so the array must not change until the banner has been
    // filled from it.
    const UserHeadphoneService::Entry* best = nullptr;
    juce::int64 bestCreated = 0;
    for (const auto& entry : userHeadphoneEntries)
    {
        if (entry.lastUsedAt.isNotEmpty() || entry.createdAt.isEmpty() || dismissed.contains(entry.uuid))
            continue;
        // A text that cannot be parsed yields time 0, which the check for less than 1 drops.
        const auto created = juce::Time::fromISO8601(entry.createdAt).toMilliseconds();
        // Milliseconds to hours: an entry 90,000,000 ms old is 25 hours old and is passed over,
        // one of 82,800,000 ms is 23 hours old and stays.
        if (created < 1 || (double) (now - created) / 1000.0 / 3600.0 > 24.0)
            continue;
        // With equal creation times the earlier entry in the list wins, since only a strictly
        // later one replaces it.
        if (best == nullptr || created > bestCreated)
        {
            best = &entry;
            bestCreated = created;
        }
    }
    if (best != nullptr)
        unifiedSearch->showBanner(best->toDeviceIndexEntry());
}

void GettingSetupFlowView::resolvePendingUserHeadphone()
{
    if (pendingUserHeadphoneUuid.isEmpty())
        return;
    // The uuid is copied and cleared before anything else, so a second catalogue result does not
    // start the express path again for the same request.
    const auto uuid = pendingUserHeadphoneUuid;
    pendingUserHeadphoneUuid.clear();

    for (const auto& entry : userHeadphoneEntries)
    {
        if (entry.uuid != uuid)
            continue;
        if (unifiedSearch != nullptr)
            unifiedSearch->hideBanner();
        // Has to come before the selection below: the express path resets the device to the
        // placeholder and the level to 112, and would overwrite the headphone found here.
        performExpressPathToChecklist();
        selectedDeviceEntry = entry.toDeviceIndexEntry();
        selectedDeviceName = entry.fullName;
        selectedDeviceSource = "My headphones";
        // Rounds to the nearest whole dB, so 97.6 becomes 98. An entry without a positive stored
        // level gets 112, the default of the express path.
        referenceLevel = entry.defaultOneKhzDbVolume > 0.0f ? (int) std::nearbyint(entry.defaultOneKhzDbVolume) : 112;
        // Marks the device as chosen, so that a guided express start does not replace it with the
        // text of the form.
        guidedSelectionApplied = true;
        updateCurrentSummary();
        return;
    }

    // No entry has this uuid, so the user returns to the choice of path and is told why.
    pathSelectionCard.setVisible(true);
    resized();
    showErrorDialog(localised("setup_deeplink_missing_title"), localised("setup_deeplink_missing_message"));
}

// ---- Catalogue load ---------------------------------------------------------------------------

void GettingSetupFlowView::fetchAutoEqPreload()
{
    // The handlers run later on the message thread, so they hold a weak pointer rather than this.
    // It is typed, unlike the one in the result record, because they call a method of this class.
    juce::Component::SafePointer<GettingSetupFlowView> safe(this);
    if (AppState::getInstance().isOffline() || (hearingTest && hearingTest->isScopedAnonymousTest()))
        cataloguePreload = DeviceCataloguePreload::startOffline(this, [safe](const OfflineCataloguePreloadResult& r) {
            // Besides being alive, the view must still have a parent; a result that arrives after
            // it was taken out of its parent is dropped.
            if (safe != nullptr && safe->getParentComponent() != nullptr)
                safe->applyCataloguePreload(r);
        });
    else
        cataloguePreload = DeviceCataloguePreload::startOnline(this, [safe](const AutoEqPreloadResult& r) {
            if (safe != nullptr && safe->getParentComponent() != nullptr)
                safe->applyCataloguePreload(r);
        });
}

void GettingSetupFlowView::fillOwnHeadphones(ProfileForm& form)
{
    // The old entries are cleared first, so a repeated load replaces the list and does not double
    // it. The drop-down is shown only when there is at least one entry, and height and layout come
    // after that decision because they depend on what is visible.
    form.myHeadphoneEntries.clearQuick();
    for (const auto& entry : userHeadphoneEntries)
        form.myHeadphoneEntries.add(entry.toDeviceIndexEntry());
    form.rebuildMyHeadphonesItems();
    form.myHeadphonesVisible = !form.myHeadphoneEntries.isEmpty();
    form.myHeadphonesDropDown.setVisible(form.myHeadphonesVisible);
    form.updatePreferredHeight();
    form.resized();
    form.repaint();
}

void GettingSetupFlowView::applyCataloguePreload(const AutoEqPreloadResult& result)
{
    juce::StringArray calibrated;
    for (const auto& headphone : result.headphones)
        calibrated.add(AutoEqService::DeviceIndexEntry::joinedName(headphone.manufacturer, headphone.model));
    // A null pointer for the devices means that they were not loaded, which is different from an
    // empty list: null keeps the devices already held, an empty list replaces them.
    applyCatalogueLists(calibrated, result.devicesLoaded ? &result.devices : nullptr, result.userHeadphones,
                        result.userHeadphonesLoaded);
}

void GettingSetupFlowView::applyCataloguePreload(const OfflineCataloguePreloadResult& result)
{
    // The offline lists are handed over as loaded, so even an empty own-headphone list replaces
    // the one shown in the search panel.
    applyCatalogueLists(result.calibratedNames, &result.devices, result.userHeadphones, true);
}

void GettingSetupFlowView::applyCatalogueLists(const juce::StringArray& calibratedNames,
                                               const juce::Array<AutoEqService::DeviceIndexEntry>* devices,
                                               const juce::Array<UserHeadphoneService::Entry>& ownHeadphones,
                                               bool ownHeadphonesLoaded)
{
    // Stored first, because the forms, the banner and the pending headphone below all read this
    // member and not the parameter.
    userHeadphoneEntries = ownHeadphones;
    if (devices != nullptr)
        deviceIndexEntries = *devices;
    if (unifiedSearch != nullptr)
    {
        unifiedSearch->calibratedNames = calibratedNames;
        unifiedSearch->updateFootnote();
        if (devices != nullptr)
            unifiedSearch->communityDevices = *devices;
        // If the own headphones did not load, the search panel keeps the records it has.
        if (ownHeadphonesLoaded)
        {
            juce::Array<AutoEqService::DeviceIndexEntry> records;
            for (const auto& entry : ownHeadphones)
                records.add(entry.toDeviceIndexEntry());
            unifiedSearch->setUserHeadphoneEntries(records);
        }
    }
    for (auto* form : profileForms())
        fillOwnHeadphones(*form);
    // The banner comes before the pending headphone, which hides it again when it finds its entry.
    // In the other order the banner could appear over a flow that has already started.
    maybeShowRecentBanner();
    resolvePendingUserHeadphone();
}

void GettingSetupFlowView::updateCurrentSummary()
{
    if (!updateSummaryCallback)
        return;

    const auto nl = localised("setup_summary_newline");
    // Reads the live form, so the summary follows what is typed; updateFinalSummary uses the
    // confirmed copies instead.
    const auto profile = activeProfileForm != nullptr ? activeProfileForm->getValues() : ProfileForm::Values();
    const auto orElse = [](const juce::String& value, const char* key) {
        return value.isNotEmpty() ? value : localised(key);
    };

    juce::String summary;
    summary << localised("setup_summary_current") << nl << nl;
    summary << localised("setup_summary_field_name") << orElse(profile.fullName, "setup_status_not_entered") << nl;
    summary << localised("setup_summary_field_email") << orElse(profile.email, "setup_status_not_entered") << nl;
    summary << localised("setup_summary_field_age") << profile.age << nl;
    summary << localised("setup_summary_field_gender") << orElse(profile.gender, "setup_status_not_specified") << nl;
    summary << localised("setup_summary_field_device") << orElse(selectedDeviceName, "setup_status_not_selected") << nl;
    // The level is listed only for these two sources. The comparison is with the fixed source
    // names set elsewhere in this class, which are not translated.
    if (selectedDeviceSource == "Community database" || selectedDeviceSource == "My headphones")
        summary << localised("setup_summary_field_volume") << referenceLevel << localised("setup_summary_db_unit")
                << nl;
    summary << nl << localised("setup_summary_field_status");
    // The status names the next step. Example: with a created test, no submitted device and the
    // name "Model X", it asks to submit the device; with an empty name it asks to select one.
    if (!testCreated)
        summary << localised("setup_status_create_test");
    else if (deviceSubmitted)
        summary << localised("setup_status_ready");
    else
        summary << localised(selectedDeviceName.isNotEmpty() ? "setup_status_submit_device"
                                                             : "setup_status_select_device");

    updateSummaryCallback(summary);
}

void GettingSetupFlowView::updateFinalSummary()
{
    // Does nothing until the selections are locked, so it cannot replace the live summary too
    // early.
    if (!updateSummaryCallback || !selectionsLocked)
        return;
    const auto nl = localised("setup_summary_newline");
    const auto orElse = [](const juce::String& value, const char* key) {
        return value.isNotEmpty() ? value : localised(key);
    };

    juce::String summary;
    summary << localised("setup_summary_confirmation") << nl << nl;
    summary << localised("setup_summary_field_name") << orElse(confirmedName, "setup_status_not_provided") << nl;
    summary << localised("setup_summary_field_email") << orElse(confirmedEmail, "setup_status_not_provided") << nl;
    summary << localised("setup_summary_field_age") << confirmedAge << nl;
    summary << localised("setup_summary_field_gender") << orElse(confirmedGender, "setup_status_not_specified") << nl;
    summary << localised("setup_summary_field_device") << orElse(confirmedDeviceText, "setup_status_not_selected")
            << nl;
    if (selectedDeviceSource == "Community database" || selectedDeviceSource == "My headphones")
        summary << localised("setup_summary_field_volume") << confirmedReferenceLevel
                << localised("setup_summary_db_unit") << nl;
    summary << localised("setup_summary_field_status") << localised("setup_status_submitted_locked");
    updateSummaryCallback(summary);
}

// Moves the express path on by at most one step per call, so it has to be called after testCreated
// or deviceSubmitted changes. The first call with a created test submits the device, and a later
// one with the device submitted begins the final setup. On the calibrated path only the button is
// updated.
void GettingSetupFlowView::updateFinalSubmitButtonState()
{
    if (finalSubmitButton != nullptr)
        ComponentAvailability::set(*finalSubmitButton, deviceSubmitted && testCreated, 0.4f);

    if (!expressPathSelected || !testCreated)
        return;

    if (!expressDeviceSubmitStarted)
    {
        // Set before the submission begins, so a further call in the meantime does not submit the
        // device twice.
        expressDeviceSubmitStarted = true;
        if (selectedDeviceName.isEmpty())
            selectedDeviceName = "UNKNOWN UNKNOWN";
        if (selectedDeviceSource.isEmpty())
            selectedDeviceSource = "Calibrated headphones";
        pathSelectionCard.setExpressBusy(localised("setup_status_submitting_headphones"));
        submitDeviceSelectionAsync(selectedDeviceName, selectedDeviceSource);
        // The final setup waits for a later call, when the submission has set deviceSubmitted.
        return;
    }

    if (deviceSubmitted && !finalSetupStarted)
    {
        // Set before the setup starts, for the same reason: repeated calls with the device
        // submitted must begin it only once.
        finalSetupStarted = true;
        pathSelectionCard.setExpressBusy(localised("setup_status_preparing_test"));
        performFinalTestSetup();
    }
}

void GettingSetupFlowView::showDeviceResetDialog(const juce::String& title, const juce::String& message)
{
    // The dialog's callback runs later, when the user answers, and the view may be gone by then;
    // the weak pointer turns the callback into a no-op in that case.
    juce::Component::SafePointer<GettingSetupFlowView> view(this);
    showErrorDialog(title, message, [view] {
        if (auto* owner = view.getComponent())
        {
            owner->resetDeviceSelectionForRetry();
            // Comes last, because it destroys the dialog that this callback was given to.
            owner->errorDialog.reset();
        }
    });
    // Relies on showErrorDialog having created errorDialog by the time it returns; the button's
    // text is then replaced to say that closing resets the device.
    errorDialog->getCloseButton().setButtonText(localised("setup_device_reset_button"));
}

// Called by DeviceCataloguePreload from its load thread, so it has to work on its arguments alone
// and touch no component.
void GettingSetupFlowView::parseCSV(const juce::String& text, juce::Array<juce::StringArray>& rows)
{
    OfflineCalibration::parseRows(text, rows);
}

// Also runs on the load thread during an offline start: the lists go into the caller's result
// record and reach the view only through applyCataloguePreload.
void GettingSetupFlowView::loadOfflineDeviceIndex(juce::StringArray& manufacturers,
                                                  juce::Array<AutoEqService::DeviceIndexEntry>& entries)
{
    OfflineCalibration::loadDeviceIndex(manufacturers, entries);
}
