/*
 * Builds setup screens as standalone components, each placed on a backdrop and brought into a
 * chosen state by setting the view's own members and calling its own methods. Views that need data
 * come in two steps: a create function returns the component, then the matching fill function
 * finds the view inside it and loads lists, curves and search text. A fill function casts its
 * argument to PreviewBackdrop unchecked, so it must be given what its create function returned.
 * Curves travel through the processor's state, and the flow view keeps a pointer to the processor,
 * which must therefore outlive the preview.
 */
#include "hearing/setupviews/SetupViewPreviews.h"

#include "services/hearing/engine/HearingTestModel.h"
#include "common/LocaleForms.h"
#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2Default.h"
#include "hearing/testscreen/SettingsComponent.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "hearing/setupviews/CustomSelectionDialog.h"
#include "hearing/setupviews/FrequencyResponseCard.h"
#include "hearing/setupviews/GettingSetupFlowView.h"
#include "hearing/setupviews/PathSelectionCard.h"
#include "hearing/setupviews/ProfileForm.h"
#include "hearing/setupviews/UnifiedDeviceSearch.h"
#include "ui/widgets/CompactLayoutProvider.h"
#include "ui/dialogs/DialogPreviews.h"
#include "ui/dialogs/TYCustomErrorDialog.h"
#include "ui/widgets/PreviewBackdrop.h"

namespace
{
// The folders of a listener's home after a start with sudo, and the command that mends them.
const char* const previewDataFolder = "/home/listener/Music/corvane/product/TESSALY/data";
// The shell expands $USER before sudo starts, so ownership goes to the listener and not to root.
// The folder named here is a parent of the data folder above, and -R takes in everything below it.
const char* const previewMendCommand = "sudo chown -R \"$USER\" \"/home/listener/Music/corvane\"";
} // namespace

namespace SetupViewPreviews
{
namespace
{
/** A backdrop that asks its views for the compact layout. The compact hosts are always dark
    (their views take the fixed default text colours), so it paints the default near-black. */
class CompactBackdrop : public PreviewBackdrop, public CompactLayoutProvider
{
public:
    using PreviewBackdrop::PreviewBackdrop;
    bool isCompactMode() const override { return true; }
    void paint(juce::Graphics& g) override { g.fillAll(TemplateConstantsV2::CorePalette::DARK_BG); }
};

juce::String localised(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

// The full name is joined by the entry type's own function, so it cannot drift from the
// manufacturer and model. The uuid may be left out, as the community devices below do.
AutoEqService::DeviceIndexEntry device(const juce::String& manufacturer, const juce::String& model,
                                       const juce::String& source, const juce::String& uuid = {})
{
    AutoEqService::DeviceIndexEntry entry;
    entry.manufacturer = manufacturer;
    entry.model = model;
    entry.fullName = AutoEqService::DeviceIndexEntry::joinedName(manufacturer, model);
    entry.source = source;
    entry.uuid = uuid;
    return entry;
}

// Fills the lists only; it runs no search, so callers start one afterwards. A null search is
// accepted because the flow view may not have one.
void fillCatalogue(UnifiedDeviceSearch* search)
{
    if (search == nullptr)
        return;
    auto own = device("Sennheiser", "HD 650", "My headphones", "demo-uuid-1");
    // The device helper does not set these two flags, so they are added before the entry is copied
    // into the list.
    own.measuredOnBk5128 = true;
    own.transferApplied = true;
    search->setUserHeadphoneEntries({own});
    search->calibratedNames = {"Sennheiser HD 600", "Sennheiser HD 560S", "Audio-Technica ATH-M50x"};
    // The names above are assigned straight to a member, which triggers nothing, so the footnote
    // is refreshed by hand.
    search->updateFootnote();
    search->communityDevices = {device("Sennheiser", "HD 600", "oratory1990"),
                                device("Sennheiser", "HD 800 S", "crinacle"), device("Sennheiser", "HD 25", "Rtings"),
                                device("AKG", "K371", "oratory1990"), device("Philips", "SHP9500", "crinacle")};
}

/** The calibration curve of the demonstration device, written into the state. */
void writeDemoCurve(TessalyProcessor& processor)
{
    // The model is a temporary, but the curve lands in the processor's store, so another model
    // made on the same processor reads it back. The ten points run in rising order from 125 to
    // 12000, with the peak of 114 at 3000.
    HearingTestModel(processor).store().setDeviceCurve({{125, 98},
                                                        {250, 103},
                                                        {500, 106},
                                                        {1000, 108},
                                                        {2000, 111},
                                                        {3000, 114},
                                                        {4000, 109},
                                                        {6000, 104},
                                                        {8000, 101},
                                                        {12000, 95}});
}
} // namespace

std::unique_ptr<juce::Component> createPathCard()
{
    auto preview = std::make_unique<PreviewBackdrop>(840, 400);
    preview->place(std::make_unique<PathSelectionCard>());
    return preview;
}

std::unique_ptr<juce::Component> createPathCardExpress()
{
    auto preview = std::make_unique<PreviewBackdrop>(840, 400);
    auto& card = preview->place(std::make_unique<PathSelectionCard>());
    // Writing the member directly does not touch the buttons, so updateButtonStates has to follow
    // before the card is marked ready.
    card.selectedPath = PathSelectionCard::express;
    card.updateButtonStates();
    card.setExpressReady(localised("setup_status_ready"));
    return preview;
}

std::unique_ptr<juce::Component> createSelectionDialog()
{
    juce::StringArray options;
    // The entries start at 80, so an entry's index is its level minus 80: the index 32 passed
    // below selects 112. Changing the start of the range means changing that index too.
    for (int level = 80; level <= 120; ++level)
        options.add(LocaleForms::withUnit((juce::int64) level, LocaleForms::Unit::decibel));
    auto preview = std::make_unique<PreviewBackdrop>(450, 420);
    preview->place(std::make_unique<CustomSelectionDialog>(
        localised("profile_form_reference_level_title"), localised("profile_form_reference_level_message"), options, 32,
        localised("audio_settings_apply_button"), localised("common_cancel")));
    return preview;
}

std::unique_ptr<juce::Component> createLocalTestFailedDialog()
{
    // The sizes are the flow view's own constants, so the picture keeps to the real dialog's
    // measurements. The width also goes to the message builder. Being compile-time constants, both
    // can be used in the lambda without a capture.
    constexpr int width = GettingSetupFlowView::localFailureDialogWidth;
    constexpr int height = GettingSetupFlowView::localFailureDialogHeight;
    return DialogPreviews::createDialogPreview(width, height, [](juce::Component* parent) {
        // A juce::File only holds a path, so neither the folder nor the test file has to exist on
        // the machine that draws the preview.
        const juce::File folder(previewDataFolder);
        return TYCustomErrorDialog::show(
            parent, LocaleManager::getInstance().getString("setup_error_title"),
            GettingSetupFlowView::localCreationFailureMessage(folder.getChildFile("tests/anonymous-test.json"), folder,
                                                              true, previewMendCommand, width),
            {}, width, height);
    });
}

std::unique_ptr<juce::Component> createFrequencyResponse()
{
    auto preview = std::make_unique<PreviewBackdrop>(400, 260);
    preview->place(std::make_unique<FrequencyResponseCard>());
    return preview;
}

void fillFrequencyResponse(juce::Component& view, TessalyProcessor& processor)
{
    auto* card = static_cast<PreviewBackdrop&>(view).find<FrequencyResponseCard>();
    if (card == nullptr)
        return;
    // The curve has to be in the processor's state before the card reads it through a new model in
    // the next call.
    writeDemoCurve(processor);
    card->updateFromFrequencyData(HearingTestModel(processor));
    card->captionLabel.setText("Sennheiser HD 600", juce::dontSendNotification);
}

std::unique_ptr<juce::Component> createProfileForm(TessalyProcessor& processor, bool compact)
{
    auto form = std::make_unique<ProfileForm>(HearingTestModel(processor));
    // The form is built first because the backdrop takes its height from this property. It has to
    // be read before the form is moved into the backdrop.
    const int height = (int) form->getProperties()["preferredHeight"];
    // The type is written out because the two branches make different pointer types, which meet
    // only in the base class.
    std::unique_ptr<PreviewBackdrop> preview =
        compact ? std::make_unique<CompactBackdrop>(760, height) : std::make_unique<PreviewBackdrop>(760, height);
    preview->place(std::move(form));
    return preview;
}

std::unique_ptr<juce::Component> createDeviceSearch()
{
    auto preview = std::make_unique<PreviewBackdrop>(760, 700);
    preview->place(std::make_unique<UnifiedDeviceSearch>());
    return preview;
}

void fillDeviceSearch(juce::Component& view)
{
    auto* search = static_cast<PreviewBackdrop&>(view).find<UnifiedDeviceSearch>();
    if (search == nullptr)
        return;
    // The lists go in before the search runs, or it would have nothing to match. The text is set
    // silently and performSearch is called directly, so the results do not wait for a change
    // event.
    fillCatalogue(search);
    search->searchInput.setText("hd", juce::dontSendNotification);
    search->performSearch();
}

// Any negative step gives the wizard and returns early; the remaining steps share the quick flow's
// setup.
std::unique_ptr<juce::Component> createSetupFlow(TessalyProcessor& processor, int quickStep)
{
    auto preview = std::make_unique<PreviewBackdrop>(1000, 800);
    auto view = std::make_unique<GettingSetupFlowView>(HearingTestModel(processor), false);
    view->processor = &processor;
    auto& placed = preview->place(std::move(view));
    if (quickStep < 0)
    {
        placed.handlePathSelection(PathSelectionCard::calibrated);
        return preview;
    }
    placed.initialiseQuickSetupFlow();
    // Steps 3 to 5 are variants of the three real ones: 3 shows step 1, 4 shows step 0 and 5 shows
    // step 2, and the code below adds what sets each apart. Steps 0 to 2 pass through unchanged.
    placed.showQuickStep(quickStep == 3 ? 1 : quickStep == 4 ? 0 : quickStep == 5 ? 2 : quickStep);
    if (quickStep == 3)
        placed.showFrequencyResponseOverlay();
    if (quickStep == 5 && placed.quickSoundCheck != nullptr)
    {
        // Both checks are replaced with fixed answers, so the picture does not depend on the audio
        // devices of the machine. updateOutputState then has to run to apply them.
        placed.quickSoundCheck->outputAvailable = [] { return false; };
        placed.quickSoundCheck->outputReturning = [] { return true; };
        placed.quickSoundCheck->updateOutputState();
    }
    if (quickStep == 4 && placed.quickProfileForm != nullptr)
        placed.quickProfileForm->setTestCreationFailed(juce::File(previewDataFolder), previewMendCommand);
    return preview;
}

// What is filled depends on the state createSetupFlow left behind: a visible quick form, an open
// overlay or the wizard. The blocks test for these separately, and the catalogue is loaded first
// because the matching and the search draw on it.
void fillSetupFlow(juce::Component& preview, TessalyProcessor& processor)
{
    auto* view = static_cast<PreviewBackdrop&>(preview).find<GettingSetupFlowView>();
    if (view == nullptr)
        return;
    fillCatalogue(view->unifiedSearch);
    if (auto* form = view->quickProfileForm.get(); form != nullptr && form->isVisible())
    {
        form->headphoneEditor.setText("hd", juce::dontSendNotification);
        view->updateGuidedDeviceMatchesFromProfileForm();
        // Index 1 is the second match, so at least two are needed; with fewer, none is chosen.
        // Calling onClick directly runs the handler at once, where triggerClick would leave it to
        // the message loop.
        if (form->matchButtons.size() > 1 && form->matchButtons[1]->onClick)
            form->matchButtons[1]->onClick();
    }
    // The overlay was first opened before there was a curve, so it is shown again once the curve
    // and the device name are in place.
    if (view->frequencyResponseOverlay != nullptr)
    {
        writeDemoCurve(processor);
        view->selectedDeviceName = "Sennheiser HD 600";
        view->showFrequencyResponseOverlay();
    }
    // This part is for the wizard only, where the response card and the search results are filled
    // directly and not through the quick form.
    if (!view->quickSetupActive && view->unifiedSearch != nullptr)
    {
        writeDemoCurve(processor);
        view->frequencyResponseCard->updateFromFrequencyData(HearingTestModel(processor));
        view->frequencyResponseCard->captionLabel.setText("Sennheiser HD 600", juce::dontSendNotification);
        view->unifiedSearch->searchInput.setText("hd", juce::dontSendNotification);
        view->unifiedSearch->performSearch();
    }
}

std::unique_ptr<juce::Component> createSettingsOverlay(TessalyProcessor& processor)
{
    auto preview = std::make_unique<PreviewBackdrop>(1000, 700);
    auto& overlay = preview->place(std::make_unique<SettingsComponent>(&processor));
    // The overlay is opened only after it has been placed on the backdrop, through the reference
    // that place returns.
    overlay.show();
    return preview;
}
} // namespace SetupViewPreviews
