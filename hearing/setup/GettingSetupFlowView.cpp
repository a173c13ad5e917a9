/*
 * Hosts the setup slides, keeps the selected device and the progress flags, and builds the summary
 * text. The constructor creates the slides and wires their callbacks to this view; the destructor
 * unhooks them. updateFinalSubmitButtonState turns testCreated and deviceSubmitted into the submit
 * button's state and, on the express path, also starts the device submission and then the final
 * setup, each once. The static helpers at the end read bundled text and list the devices that have
 * calibration data on disk.
 */
#include "hearing/setup/GettingSetupFlowView.h"

#include "BinaryData.h"
#include "common/BoundedParse.h"
#include "common/LocaleManager.h"
#include "common/PathConstants.h"
#include "hearing/drive/HearingJsonFile.h"
#include "hearing/engine/AnonymousTestMode.h"
#include "hearing/setup/ComponentAvailability.h"
#include "hearing/setup/PhonModelService.h"

#include <set>

// The content of the submit card: the setup summary and the submit button.
class GettingSetupFlowView::StartContainer : public juce::Component
{
public:
    StartContainer() : startButton(localised("setup_button_submit_start"))
    {
        const auto label = localised("setup_button_submit_start");
        startButton.setStateTexts(label, label);
        startButton.setClickingTogglesState(false);
        // The same state that updateFinalSubmitButtonState sets while the test or the device is
        // still outstanding.
        ComponentAvailability::set(startButton, false, 0.4f);
        summaryLabel.setText(localised("setup_summary_placeholder"));
        summaryLabel.setFont(juce::Font(14.0f));
        summaryLabel.setJustification(juce::Justification::topLeft);
        addAndMakeVisible(summaryLabel);
        addAndMakeVisible(startButton);
    }

    void resized() override
    {
        const int innerWidth = std::max(0, getWidth() - 24);
        const int innerHeight = std::max(0, getHeight() - 24);
        // The label takes up to 200 px and the gap up to 12 px of what remains. At a height of 300
        // the label covers 12 to 212 and the button 236 to 280.
        const int labelHeight = std::min(innerHeight, 200);
        summaryLabel.setBounds(12, 12, innerWidth, labelHeight);
        const int gap = std::min(innerHeight - labelHeight, 12);
        startButton.setBounds((innerWidth - 200) / 2, labelHeight + gap + 24, 200, 44);
    }

    HorizontalButton startButton;
    LabelComponent summaryLabel;
};

juce::String GettingSetupFlowView::localised(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

// Gives a void var for a null tree, an absent or empty text, or JSON that is not an object, so one
// check by the caller covers them all. A missing child needs no test, as an invalid ValueTree
// returns the default.
juce::var GettingSetupFlowView::readStoredProfile(const juce::AudioProcessorValueTreeState* tree)
{
    if (tree == nullptr)
        return {};
    const auto json = tree->state.getChildWithName("Transient").getProperty("profile_json", {}).toString();
    if (json.isEmpty())
        return {};
    auto profile = BoundedParse::parseJson(json);
    return profile.getDynamicObject() != nullptr ? profile : juce::var();
}

bool GettingSetupFlowView::isLocalTest() const
{
    // parameters may be null; an empty tree then stands in for the state.
    return AnonymousTestMode::isLocalTest(parameters != nullptr ? parameters->state : juce::ValueTree());
}

GettingSetupFlowView::GettingSetupFlowView(juce::AudioProcessorValueTreeState* tree) : parameters(tree)
{
    addAndMakeVisible(pathSelectionCard);
    pathSelectionCard.onExpressStart = [this] {
        // Clearing expressPathSelected keeps updateFinalSubmitButtonState from running its
        // automatic steps; the test is started directly instead.
        expressPathSelected = false;
        expressDeviceSubmitStarted = false;
        finalSetupStarted = false;
        if (onStartTest)
            onStartTest();
    };

    detailsForm = std::make_unique<ProfileForm>(parameters);
    // A plain alias: detailsForm owns the form, and this pointer is valid only as long as it does.
    activeProfileForm = detailsForm.get();
    detailsForm->continueButton->onClick = [this] { performCreateHearingTest(); };
    // addChildComponent leaves the slide hidden, unlike the path card, which is visible from the
    // start.
    addChildComponent(*detailsForm);

    deviceSearch = std::make_unique<UnifiedDeviceSearch>();
    unifiedSearch = deviceSearch.get();
    deviceSearch->onDeviceChosen = [this](const juce::String& name, const juce::String& source,
                                          const AutoEqService::DeviceIndexEntry& entry) {
        // Keeps its own copy of the choice, which the summary and the later submission read.
        selectedDeviceName = name;
        selectedDeviceSource = source;
        selectedDeviceEntry = entry;
        updateCurrentSummary();
    };
    addChildComponent(*deviceSearch);

    responseCard = std::make_unique<FrequencyResponseCard>();
    frequencyResponseCard = responseCard.get();
    addChildComponent(*responseCard);

    submitContainer = std::make_unique<StartContainer>();
    // Both pointers refer to members of submitContainer, so replacing the container means setting
    // them again.
    finalSubmitButton = &submitContainer->startButton;
    summaryLabel = &submitContainer->summaryLabel;
    finalSubmitButton->onClick = [this] { submitSetup(); };
    updateSummaryCallback = [this](const juce::String& summary) { showSummary(summary); };
    addChildComponent(*submitContainer);

    // Needs the callback and the form pointer set above; without the callback it would return at
    // once and leave the placeholder text.
    updateCurrentSummary();
}

GettingSetupFlowView::~GettingSetupFlowView()
{
    // These handlers capture this. They are cleared while every member still exists, so nothing
    // that happens during teardown can call back into a half-destroyed view.
    pathSelectionCard.onPathSelected = nullptr;
    pathSelectionCard.onExpressStart = nullptr;
    deviceSearch->onDeviceChosen = nullptr;
    finalSubmitButton->onClick = nullptr;
    detailsForm->continueButton->onClick = nullptr;
    onStartTest = nullptr;
    updateSummaryCallback = nullptr;
    errorDialog.reset();
}

void GettingSetupFlowView::resized()
{
    const auto bounds = getLocalBounds();
    // The path card is at most 340 px tall. The other slides share the full bounds, so visibility
    // rather than layout decides which one is seen. Their pointers are used unchecked, so the
    // constructor must have created them all before a resize.
    pathSelectionCard.setBounds(bounds.withHeight(std::min(bounds.getHeight(), 340)));
    for (auto* slide : std::initializer_list<juce::Component*>{detailsForm.get(), deviceSearch.get(),
                                                              responseCard.get(), submitContainer.get()})
        slide->setBounds(bounds);
    // The dialog may exist without being a child of this view; it is centred only when these
    // coordinates apply to it.
    if (errorDialog != nullptr && errorDialog->getParentComponent() == this)
        errorDialog->setCentrePosition(bounds.getCentre());
}

void GettingSetupFlowView::updateCurrentSummary()
{
    if (!updateSummaryCallback)
        return;

    const auto nl = localised("setup_summary_newline");
    const auto profile = activeProfileForm != nullptr ? activeProfileForm->getValues() : ProfileForm::Values();
    // Puts a localised placeholder where a text is empty; age is a number and is printed as it is.
    const auto orElse = [](const juce::String& value, const char* key) { return value.isNotEmpty() ? value : localised(key); };

    juce::String summary;
    summary << localised("setup_summary_current") << nl << nl;
    summary << localised("setup_summary_field_name") << orElse(profile.fullName, "setup_status_not_entered") << nl;
    summary << localised("setup_summary_field_email") << orElse(profile.email, "setup_status_not_entered") << nl;
    summary << localised("setup_summary_field_age") << profile.age << nl;
    summary << localised("setup_summary_field_gender") << orElse(profile.gender, "setup_status_not_specified") << nl;
    summary << localised("setup_summary_field_device") << orElse(selectedDeviceName, "setup_status_not_selected") << nl;
    // The reference level is listed only for these two sources. The comparison is exact, so the
    // strings must match the source names as stored, not their translations.
    if (selectedDeviceSource == "Community database" || selectedDeviceSource == "My headphones")
        summary << localised("setup_summary_field_volume") << referenceLevel << localised("setup_summary_db_unit") << nl;
    summary << nl << localised("setup_summary_field_status");
    // Shows the first step still outstanding: create the test, then choose a device, then submit
    // it. Ready appears only when both flags are set.
    if (!testCreated)
        summary << localised("setup_status_create_test");
    else if (deviceSubmitted)
        summary << localised("setup_status_ready");
    else
        summary << localised(selectedDeviceName.isNotEmpty() ? "setup_status_submit_device" : "setup_status_select_device");

    updateSummaryCallback(summary);
}

// Meant to be called after each change of the flags. On the express path the first call with
// testCreated set submits the device; calls made while that is pending do nothing more, and the
// first one with deviceSubmitted set starts the final setup.
void GettingSetupFlowView::updateFinalSubmitButtonState()
{
    if (finalSubmitButton != nullptr)
        ComponentAvailability::set(*finalSubmitButton, deviceSubmitted && testCreated, 0.4f);

    if (!expressPathSelected || !testCreated)
        return;

    if (!expressDeviceSubmitStarted)
    {
        // Set before the submission starts, so a call that comes back here meanwhile cannot submit
        // twice. finalSetupStarted below works the same way.
        expressDeviceSubmitStarted = true;
        // Name and source are filled in separately, so a choice already made is kept.
        if (selectedDeviceName.isEmpty())
            selectedDeviceName = "UNKNOWN UNKNOWN";
        if (selectedDeviceSource.isEmpty())
            selectedDeviceSource = "Calibrated headphones";
        pathSelectionCard.setExpressBusy(localised("setup_status_submitting_headphones"));
        submitDeviceSelectionAsync(selectedDeviceName, selectedDeviceSource);
        return;
    }

    if (deviceSubmitted && !finalSetupStarted)
    {
        finalSetupStarted = true;
        pathSelectionCard.setExpressBusy(localised("setup_status_preparing_test"));
        performFinalTestSetup();
    }
}

void GettingSetupFlowView::showDeviceResetDialog(const juce::String& title, const juce::String& message)
{
    // The view may be deleted while the dialog is open; the SafePointer then turns null and the
    // handler does nothing.
    juce::Component::SafePointer<GettingSetupFlowView> view(this);
    showErrorDialog(title, message, [view] {
        if (auto* owner = view.getComponent())
        {
            owner->resetDeviceSelectionForRetry();
            // Comes last because it destroys the dialog whose close action led here.
            owner->errorDialog.reset();
        }
    });
    // Relies on showErrorDialog having left a dialog in errorDialog.
    errorDialog->getCloseButton().setButtonText(localised("setup_device_reset_button"));
}

// An unknown name or an empty resource gives an empty string. A negative size means the length is
// not given, so the text is read up to its terminating null.
juce::String GettingSetupFlowView::readResourceText(const char* resourceName)
{
    int size = 0;
    const char* data = BinaryData::getNamedResource(resourceName, size);
    if (data == nullptr || size == 0)
        return {};
    if (size < 0)
        return juce::String::fromUTF8(data);
    return juce::String::fromUTF8(data, size);
}

// Appends to rows without clearing them. Blank lines are dropped, so a row's index need not match
// its line in the text.
void GettingSetupFlowView::parseCSV(const juce::String& text, juce::Array<juce::StringArray>& rows)
{
    for (const auto& line : PhonModelService::splitLines(text))
    {
        const auto content = PhonModelService::trimmed(line);
        if (content.isEmpty())
            continue;
        juce::StringArray cells;
        PhonModelService::splitCSVLine(content, cells);
        rows.add(cells);
    }
}

void GettingSetupFlowView::loadOfflineDeviceIndex(juce::StringArray& manufacturers,
                                                  juce::Array<AutoEqService::DeviceIndexEntry>& entries)
{
    // Cleared first, so each early return below leaves both lists empty.
    manufacturers.clear();
    entries.clear();

    // The ids that have downloaded calibration data.
    std::set<int> calibrated;
    const auto cal = PathConstants::getProductDirectory().getChildFile("cal");
    for (int n = 0; n <= 5; ++n)
    {
        juce::var responses;
        // A missing or unreadable file is skipped, so some of the six are enough.
        if (HearingJsonFile::read(cal.getChildFile("fr_data_" + juce::String(n) + ".json"), responses).failed())
            continue;
        if (auto* object = responses.getDynamicObject())
            for (const auto& property : object->getProperties())
                if (const int id = property.name.toString().getIntValue(); id >= 1)
                    calibrated.insert(id);
    }
    if (calibrated.empty())
        return;

    const auto index = BoundedParse::parseJson(readResourceText("device_index_json"));
    const auto* elements = index.getArray();
    if (elements == nullptr)
        return;

    for (const auto& element : *elements)
    {
        const auto* object = element.getDynamicObject();
        if (object == nullptr)
            continue;
        AutoEqService::DeviceIndexEntry entry;
        // A missing id reads as 0, which cannot be in the calibrated set, so such an entry is
        // dropped below.
        entry.id = static_cast<int>(object->getProperty("id"));
        entry.manufacturer = object->getProperty("manufacturer").toString();
        entry.model = object->getProperty("model").toString();
        // The joined name is used only when the property is absent; a fullName that is present but
        // empty is kept.
        entry.fullName = object->hasProperty("fullName")
                             ? object->getProperty("fullName").toString()
                             : AutoEqService::DeviceIndexEntry::joinedName(entry.manufacturer, entry.model);
        entry.source = object->getProperty("source").toString();
        entry.autoeqId = static_cast<int>(object->getProperty("autoeqId"));
        if (calibrated.count(entry.id) > 0)
            entries.add(entry);
    }

    // Built from the kept entries, so each manufacturer listed has at least one calibrated device.
    // Entries with a blank manufacturer stay in entries but add no name here.
    for (const auto& entry : entries)
        if (entry.manufacturer.isNotEmpty())
            manufacturers.addIfNotAlreadyThere(entry.manufacturer);
    // The argument makes the sort ignore case.
    manufacturers.sort(true);
}
