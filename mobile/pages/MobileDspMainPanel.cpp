/*
 * Runs the main DSP panel of the phone layout: mood buttons with a Save mode, two macro rows, a
 * preset stepper with its scale bar, and a meter readout. Parameter, state, router and language
 * callbacks move to the message thread and refresh the row they concern. The timer drives the mood
 * hold, the Save timeout, the confirm flash, the glows and the drive note, and does so only while
 * the panel shows. setSheetRowLayout switches for good from the fixed layout to stacked rows,
 * whose changes of height reach the owner through relayoutAndNotify. updateStepperPosition keeps
 * the stepper's place in the state for the next construction.
 */
#include "mobile/pages/MobileDspMainPanel.h"

#include "common/FolderWalk.h"
#include "common/LocaleNumbers.h"
#include "common/StoredFile.h"
#include "common/BoundedParse.h"
#include "common/LocaleManager.h"
#include "common/LocaleStrings.h"
#include "common/MobileDemoTargetIds.h"
#include "common/TemplateConstantsV2.h"
#include "chrome/MobileSectionLabel.h"
#include "mobile/pages/InlineWarningLink.h"
#include "mobile/pages/MacroDisplayNames.h"
#include "mobile/pages/MobileMeterReadoutComponent.h"
#include "mobile/pages/MobileSheetRows.h"
#include "params/ParamIds.h"
#include "services/presets/MobileStateXml.h"
#include "services/presets/MoodSlotCache.h"
#include "services/presets/PresetAssignmentFile.h"
#include "services/presets/PresetDirectoryManager.h"
#include "services/presets/PresetService.h"
#include "processor/ProcessorModels.h"
#include "processor/metering/ONYRVisualizationEngine.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/theme/ThemeContrast.h"
#include "ui/widgets/MessageThreadRelay.h"
#include "ui/widgets/MobileStepperComponent.h"
#include "ui/widgets/ToggleIconButtonComponent.h"
#include "mobile/pages/PresetStepperPosition.h"

#include <algorithm>
#include <cmath>

namespace
{
// The index into this array is the mood number used everywhere in the panel. The caption keys,
// tooltip keys, icons, both button arrays and the demo ids follow the same order, so a change of
// order has to be made in all of them.
const ParamId kMoodParameters[3] = {Param::mobile_mood_smooth, Param::mobile_mood_balanced,
                                    Param::mobile_mood_aggressive};
const char* const kMoodCaptionKeys[3] = {"mobiledsp_mood_calm", "mobiledsp_mood_natural", "mobiledsp_mood_intense"};
const char* const kMoodTooltipKeys[3] = {"tooltip_mobiledsp_mood_relaxed", "tooltip_mobiledsp_mood_balanced",
                                         "tooltip_mobiledsp_mood_energetic"};
// The preset row's description items and the mood row description, as (lead, text) keys.
const char* const kPresetRowDescriptionKeys[4][2] = {{"mobiledsp_row_lead_preset", "mobiledsp_row_desc_preset"},
                                                     {"mobiledsp_row_lead_modern", "mobiledsp_row_desc_modern"},
                                                     {"mobiledsp_row_lead_show_all", "mobiledsp_row_desc_show_all"},
                                                     {"mobiledsp_row_lead_meters", "mobiledsp_row_desc_meters"}};
const char* const kMoodRowDescriptionKeys[2][2] = {{"mobiledsp_row_lead_moods", "mobiledsp_row_desc_moods"},
                                                   {"mobiledsp_row_lead_save", "mobiledsp_row_desc_save"}};
// One flag for every panel: a language change that arrives while one is being applied is ignored.
bool mainPanelRelabelling = false;
// The constructor listens to those of these that the parameters hold. An id added here also needs
// a branch in parameterChanged, or its changes arrive and do nothing. The hearing correction's
// power is left out because followCorrection attaches and detaches it on its own.
const ParamId kListenedParameters[] = {Param::macro_bipolar_0,
                                       Param::macro_bipolar_1,
                                       Param::macro_bipolar_2,
                                       Param::macro_enabled,
                                       Param::drive,
                                       Param::macro_knob_0,
                                       Param::inputLevelingEnabled,
                                       Param::outputLevelingEnabled,
                                       Param::factory_drive_mode,
                                       Param::mobile_mood_smooth,
                                       Param::mobile_mood_balanced,
                                       Param::mobile_mood_aggressive};

// 24 by 24 icons, white fill; the buttons retint them.
const char* const kMoodIcons[3] = {
    // a seated figure
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><circle cx="12" cy="5" r="2.5" fill="#FFFFFF"/><path fill="#FFFFFF" d="M12 9c-2 0-3.5 1.2-3.8 3L7 16h2.2l.8-2.6V16H5v2h14v-2h-5v-2.6l.8 2.6H17l-1.2-4c-.3-1.8-1.8-3-3.8-3z"/></svg>)",
    // a level balance
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="#FFFFFF" d="M11 3h2v3h6v2h-1.2l2.7 6.5c-.6 1.4-2 2.5-3.5 2.5s-2.9-1.1-3.5-2.5L16.2 8H13v11h4v2H7v-2h4V8H7.8l2.7 6.5C9.9 15.9 8.5 17 7 17s-2.9-1.1-3.5-2.5L6.2 8H5V6h6z"/></svg>)",
    // a lightning bolt
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="#FFFFFF" d="M13 2L4 14h6l-1 8 9-12h-6z"/></svg>)"};
const char* const kSaveIcon =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="#FFFFFF" d="M5 3h11l5 5v11a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2V5a2 2 0 0 1 2-2zm2 2v5h9V5zm5 8a3 3 0 1 0 0 6 3 3 0 0 0 0-6z"/></svg>)";

juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

// A preset name from the assignment file is used as a file name in the full-state folder only
// when it cannot reach outside it.
bool isPlainFileName(const juce::String& name)
{
    // Both kinds of slash are refused on every platform, ".." bars climbing to a parent folder,
    // and the colon bars a drive prefix. "Rock 2" passes, "../Rock" and "C:Rock" do not.
    return name.isNotEmpty() && !name.containsAnyOf("/\\") && !name.contains("..") && !juce::File::isAbsolutePath(name)
           && !name.containsChar(':');
}

int asInt(const juce::var& v)
{
    return BoundedParse::intValue(v, 0);
}
} // namespace

// ---- slot presets ----------------------------------------------------------------------------

MobileDspMainPanel::SlotPresets MobileDspMainPanel::readSlotPresets(const juce::File& assignmentFile,
                                                                    const juce::File& fullStateFolder)
{
    SlotPresets result;
    // Anything but an object with a "slots" array ends the method before readable is set, so a
    // caller can tell a file that could not be used from one that merely names no existing preset.
    const auto json = StoredFile::readJson(assignmentFile, BoundedParse::maxTextBytes, StoredFile::Kind::settings);
    auto* object = json.getDynamicObject();
    if (object == nullptr || !object->getProperty("slots").isArray())
        return result;
    result.readable = true;

    const auto listed = FolderWalk::filesIn(fullStateFolder, "*.xml");
    // Files are gathered by slot number first, so the entries come out in slot order whatever the
    // order in the JSON. When two elements name the same slot, the later one that finds a file
    // wins.
    std::array<juce::File, 12> slotFiles;
    for (const auto& element : *object->getProperty("slots").getArray())
    {
        if (!element.isObject())
            continue;
        // A missing "slot" reads as 0 and is dropped by the range test, since slots count from 1
        // to 12.
        const int slot = asInt(element.getProperty("slot", 0));
        if (slot < 1 || slot > 12)
            continue;
        const auto preset = element.getProperty("preset", {}).toString();
        if (preset.isEmpty() || !isPlainFileName(preset))
            continue;
        // A file with exactly the preset's name is preferred; the folder listing is searched only
        // when there is none.
        const auto candidate = fullStateFolder.getChildFile(preset + ".xml");
        if (candidate.existsAsFile())
        {
            slotFiles[(size_t) slot - 1] = candidate;
            continue;
        }
        // The other accepted file name carries an id after the preset name. The prefix includes "
        // [id=", so preset "Warm" finds "Warm [id=7].xml" but not "Warm Hall [id=7].xml". The
        // first match in the listing is taken.
        const auto prefix = preset + " [id=";
        for (const auto& file : listed)
            if (file.getFileName().startsWith(prefix))
            {
                slotFiles[(size_t) slot - 1] = file;
                break;
            }
    }
    // A slot without a file adds no entry, so there may be fewer than 12 entries, or none.
    for (const auto& file : slotFiles)
        if (file != juce::File() && file.existsAsFile())
            result.entries.push_back({file.getFileNameWithoutExtension(), file});

    if (const auto* quick = object->getProperty("simple_slots").getArray())
        for (const auto& element : *quick)
        {
            // An element may be an object with "source_slot" or a bare number. Both count from 1
            // and are stored from 0: 6 becomes 5. A missing "source_slot" becomes -1 and is
            // dropped by the test below.
            const int source = (element.isObject() ? asInt(element.getProperty("source_slot", 0)) : asInt(element)) - 1;
            if (source >= 0 && source <= 11)
                result.quickIndices.push_back(source);
        }
    // With no usable quick slot in the file, the second, sixth and twelfth slots are used, written
    // here as indices from 0.
    if (result.quickIndices.empty())
        result.quickIndices = {1, 5, 11};
    return result;
}

// ---- construction ----------------------------------------------------------------------------

MobileDspMainPanel::MobileDspMainPanel(ProcessorModels& modelsToUse, Clock clockToUse)
    : models(modelsToUse), clock(std::move(clockToUse))
{
    LocaleManager::getInstance().addLocaleListener(this);
    borderThickness = 1.4f;
    useMobileBacking = true;

    for (int i = 0; i < 3; ++i)
    {
        auto& button = moodButtons[(size_t) i];
        button = std::make_unique<ToggleIconButtonComponent>();
        button->setIconFromSvg(kMoodIcons[i]);
        // A click alone must not change a mood button. Its toggle state is set by activateMood,
        // setActiveMoodIndex and the two sync methods, after a hold, a double click, a save or a
        // parameter change.
        button->setClickingTogglesState(false);
        button->setRadioGroupId(1);
        button->setTooltip(text(kMoodTooltipKeys[i]));
        // The panel hears the buttons' mouse events itself, which is how a hold or a double click
        // reaches mouseDown, mouseUp and mouseDoubleClick. Those tell the buttons apart by the
        // event's component.
        button->addMouseListener(this, false);
        addAndMakeVisible(*button);
    }
    // Runs after the loop because it sets the toggle state of all three buttons. It also writes
    // the mood parameters to match what it found.
    syncMoodButtonsByStateMatch();

    saveButton = std::make_unique<ToggleIconButtonComponent>();
    saveButton->setClickingTogglesState(false);
    saveButton->setIconFromSvg(kSaveIcon);
    saveButton->setTooltip(text("mobiledsp_save_tap"));
    addAndMakeVisible(*saveButton);
    saveButton->onClick = [this] { toggleSave(); };

    for (int i = 0; i < 3; ++i)
    {
        auto& button = saveToMoodButtons[(size_t) i];
        button = std::make_unique<ToggleIconButtonComponent>();
        button->setIconFromSvg(kMoodIcons[i]);
        button->setClickingTogglesState(false);
        // These start hidden; toggleSave shows them in place of the mood buttons, and
        // layoutChildren gives both sets the same bounds.
        addChildComponent(*button);
        button->onClick = [this, i] { handleArmedMoodSelection(i); };
    }

    auto makeMacroRow = [this](const char* labelKey, ParamId parameterID) {
        auto row = std::make_unique<MobileStepperComponent>();
        row->setLabel(text(labelKey));
        row->attachToParameter(models.parameters.handle(parameterID));
        row->stepSize = 0.02f;
        addAndMakeVisible(*row);
        return row;
    };
    macroOneRow = makeMacroRow("mobiledsp_macro1", Param::macro_knob_0);
    macroTwoRow = makeMacroRow("mobiledsp_macro2", Param::macro_knob_1);

    presetRow = std::make_unique<MobileStepperComponent>();
    presetRow->setListMode(true);
    presetRow->resized();
    presetRow->attachToPresets(models.parameters);
    // Beside the preset list, its MODERN pill moves the output leveling by hand.
    models.parameters.heldHandle(Param::outputLevelingEnabled).mark(*presetRow);
    presetRow->setDirectEntryEnabled(false);
    // Listening reports changes only, so the pill takes its first state from the parameter here;
    // later changes come through parameterChanged.
    presetRow->setModernSelected(parameterPlain(Param::outputLevelingEnabled, 0.0f) > 0.5f);
    presetRow->onListIndexChanged = [this](int index, const PresetStepperEntry&) {
        updateStepperPosition(index, (int) presetRow->listEntries.size());
    };
    presetRow->onModernToggled = [this](bool on) {
        if (models.parameters.holds(Param::outputLevelingEnabled))
            models.parameters.handle(Param::outputLevelingEnabled).setNormalised(on ? 1.0f : 0.0f);
    };
    addAndMakeVisible(*presetRow);

    meterReadout = std::make_unique<MobileMeterReadoutComponent>(models);
    meterReadout->setCaptionStripEnabled(false);
    addAndMakeVisible(*meterReadout);

    warningLink = std::make_unique<InlineWarningLink>();
    warningLink->setMouseCursor(juce::MouseCursor::PointingHandCursor);
    warningLink->setInterceptsMouseClicks(true, false);
    warningLink->onClick = [this] {
        if (onWarningLinkClicked)
            onWarningLinkClicked();
    };
    addChildComponent(*warningLink);
    applyFactoryDriveWarningText();

    // Needs the finished presetRow, and its onListIndexChanged already set, because it fills the
    // list and puts the row on the stored position.
    fillPresetRowFromAssignmentFile();

    lastShowing = isShowing();
    startTimer(lastShowing ? kShowingRateMs : kHiddenRateMs);
    const auto& names = StateKeys::macroDisplayNames;
    // Each macro name has its own listener with its index captured, so the callback knows its row
    // without comparing keys. The SafePointer turns a callback that comes after the panel is gone
    // into nothing.
    for (const int i : {0, 1})
        nameListening[(size_t) i] = models.state.listen(
            {names[(size_t) i]}, [safe = juce::Component::SafePointer<MobileDspMainPanel>(this), i] {
                if (auto* panel = safe.getComponent())
                    panel->macroNameChanged(i);
            });
    router = &models.stages.router();
    if (router != nullptr)
        router->addListener(this);
    // A parameter that is not held is skipped here, and parameterPlain returns its fallback for
    // it, so the panel also works with a reduced set of parameters.
    for (const auto id : kListenedParameters)
        if (models.parameters.holds(id))
            listening.add(models.parameters.handle(id).listen(*this));

    // The listeners tell of later changes, so the names and bipolar flags already in force are
    // read once here.
    for (int i = 0; i < 2; ++i)
    {
        const auto name = models.state.get(names[(size_t) i]).toString();
        if (name.isNotEmpty())
            updateSliderLabel(i, name);
        auto* row = i == 0 ? macroOneRow.get() : macroTwoRow.get();
        const auto bipolarId = ParameterRouter::macroBipolars[(size_t) i];
        if (models.parameters.holds(bipolarId))
        {
            row->bipolar = parameterPlain(bipolarId, 0.0f) > 0.5f;
            row->updateValueText();
            row->repaint();
        }
    }
    // Without a macro_enabled parameter the rows start disabled and dimmed, the same as when it is
    // off.
    setMacroComponentsEnabled(models.parameters.holds(Param::macro_enabled)
                              && parameterPlain(Param::macro_enabled, 0.0f) > 0.5f);
    setLowDriveHintVisible(lowDriveRule());
    applyWarningRule();
    // Sets every translated text in one go and forces the drive label and note to be written, so
    // the constructor needs no second copy of that work.
    localeChanged();
    // Comes after the row has been filled, since moveRowTo refuses a position beyond the row's
    // list.
    restoreStoredStepperPosition();
    refreshEffectiveDriveDisplay();
}

MobileDspMainPanel::~MobileDspMainPanel()
{
    // Listeners and callbacks are detached before any member is destroyed, so that none of them
    // can call into a half-destroyed panel.
    if (router != nullptr)
        router->removeListener(this);
    correctionListening.reset();
    onLayoutChanged = nullptr;
    onWarningLinkClicked = nullptr;
    warningLink->onClick = nullptr;
    for (auto* row : {macroOneRow.get(), macroTwoRow.get(), presetRow.get()})
        row->onExpandedChanged = nullptr;
    listening.reset();
    for (auto& l : nameListening)
        l.reset();
    LocaleManager::getInstance().removeLocaleListener(this);
    stopTimer();
    for (auto& button : moodButtons)
        button->removeMouseListener(this);
    saveButton->onClick = nullptr;
    for (auto& button : saveToMoodButtons)
        button->onClick = nullptr;
    onSaveMoodRequested = nullptr;
    onMoodActivated = nullptr;
    onTooltipRequested = nullptr;
    // The watcher is a member of this panel, so the overlay has to let go of it before either is
    // destroyed.
    if (warmupOverlay != nullptr)
        warmupOverlay->removeComponentListener(&overlayWatcher);
}

juce::int64 MobileDspMainPanel::nowMs() const
{
    // The Save timeout and the mood hold both take their time from here, so a clock given to the
    // constructor controls both.
    return clock ? clock() : juce::Time::currentTimeMillis();
}

float MobileDspMainPanel::parameterPlain(ParamId id, float fallback) const
{
    // The value comes back in the parameter's own range, not as 0 to 1, so drive can be compared
    // with 0.5 in its own units. Callers choose the fallback so that an absent parameter acts as
    // the harmless state, for instance 1 for the correction's power, which reads as on.
    if (!models.parameters.holds(id))
        return fallback;
    auto* p = models.parameters.parameter(id);
    return p->convertFrom0to1(p->getValue());
}

bool MobileDspMainPanel::lowDriveRule() const
{
    // The hint is wanted when drive is below 0.5 and input leveling is not working on it. Drive
    // 0.4 with leveling off gives true; the same drive with leveling on, or a set of parameters
    // without drive, gives false.
    const bool levelingOn = models.parameters.holds(Param::inputLevelingEnabled)
                            && parameterPlain(Param::inputLevelingEnabled, 0.0f) > 0.5f;
    return !levelingOn && models.parameters.holds(Param::drive) && parameterPlain(Param::drive, 0.0f) < 0.5f;
}

// ---- preset row --------------------------------------------------------------------------------

void MobileDspMainPanel::fillPresetRowFromAssignmentFile()
{
    PresetAssignmentFile::ensureExistsWithDefaults();
    const auto file = PresetAssignmentFile::getFile();
    if (!file.existsAsFile())
        return;
    const auto slots = readSlotPresets(file, PresetDirectoryManager::getFullStateDirectory(true));
    if (slots.entries.empty())
        return;

    // Both are read before the row is touched: updateStepperPosition, called at the end of this
    // method and from the row's onListIndexChanged, writes over them.
    const int savedCount = PresetStepperPosition::storedCount(models.state, 3);
    const int savedIndex = PresetStepperPosition::storedIndex(models.state, 1);
    const int entries = (int) slots.entries.size();

    presetRow->setPresetBrowserSource(slots.entries, slots.quickIndices);
    const auto& quick = presetRow->curatedIndices;
    // The row opens on its second quick entry, or on the first if there is just one. With quick
    // indices 1, 5, 11 and 12 entries this gives 5; with 4 entries the limit pulls it down to 3.
    // Without quick indices it is 0.
    const int initial =
        quick.empty() ? 0 : juce::jlimit(0, entries - 1, quick[(size_t) std::min((int) quick.size(), 2) - 1]);
    presetRow->rebuildPresetBrowserEntries(initial);
    presetRow->listActive = true;
    presetRow->resized();

    // A count below four belongs to the short quick list. With quick indices 1, 5, 11, a stored
    // index of 1 and the list collapsed, the row stands at position 1 and browserAllIndex becomes
    // 5, that preset's place in the full list. A position without a quick entry gives -1.
    if (savedCount < 4)
    {
        const int size = (int) presetRow->listEntries.size();
        const int position = juce::jlimit(0, std::max(size - 1, 0), savedIndex);
        if (position < size)
        {
            presetRow->listIndex = position;
            presetRow->browserAllIndex = presetRow->presetBrowserExpanded
                                             ? position
                                             : (position < (int) quick.size() ? quick[(size_t) position] : -1);
            presetRow->listActive = true;
            presetRow->updateListText();
        }
    }
    else
    {
        // A stored count of four or more was stored while the full list showed: show it again,
        // so the stored position names the same preset.
        presetRow->presetBrowserExpanded = true;
        presetRow->rebuildPresetBrowserEntries(juce::jlimit(0, entries - 1, savedIndex));
    }
    // The row is active only while it is being filled and ends this method inactive. A later
    // moveRowTo that changes the position makes it active again.
    presetRow->listActive = false;
    presetRow->syncPresetNameLabel();
    presetRow->repaint();
    updateStepperPosition(presetRow->listIndex, (int) presetRow->listEntries.size());
}

void MobileDspMainPanel::moveRowTo(int position)
{
    // A position the row already has returns here, so a move that began in the row is not applied
    // to it twice. A position past the end of the list leaves the row alone, although the callers
    // still keep it for the scale bar.
    if (presetRow == nullptr || presetRow->listIndex == position || position >= (int) presetRow->listEntries.size())
        return;
    presetRow->listIndex = position;
    // In browser mode the row keeps two indices, its place in the list shown and its place in the
    // full list. They have to move together, or switching between the short and the full list
    // would land on another preset.
    if (presetRow->presetBrowserMode)
    {
        const auto& quick = presetRow->curatedIndices;
        presetRow->browserAllIndex = presetRow->presetBrowserExpanded
                                         ? position
                                         : (position < (int) quick.size() ? quick[(size_t) position] : -1);
    }
    presetRow->listActive = true;
    presetRow->updateListText();
}

void MobileDspMainPanel::restoreStoredStepperPosition()
{
    // Reads the stored position without storing anything itself. The lower limits, 0 for the index
    // and 1 for the count, keep the scale bar's arithmetic valid if the state holds something
    // smaller.
    stepperPosition = std::max(PresetStepperPosition::storedIndex(models.state, stepperPosition), 0);
    stepperCount = std::max(PresetStepperPosition::storedCount(models.state, stepperCount), 1);
    moveRowTo(stepperPosition);
    repaint();
}

void MobileDspMainPanel::updateStepperPosition(int index, int count)
{
    stepperPosition = std::max(index, 0);
    // A list of 0 or 1 entries counts as 1; paintContent then divides by 1 instead of 0 or less
    // and puts the dot of position 0 at the bar's left end.
    stepperCount = count < 2 ? 1 : count;
    moveRowTo(stepperPosition);
    repaint();
    // Stores the limited values, not the arguments. The count is kept with the index because
    // fillPresetRowFromAssignmentFile uses it to tell which list the index belongs to.
    PresetStepperPosition::store(models.state, stepperPosition, stepperCount);
}

// ---- moods and Save ----------------------------------------------------------------------------

void MobileDspMainPanel::setMoodParameters(int mood)
{
    // Writes all three, so at most one mood is on: mood 1 gives 0, 1, 0. A mood of -1 matches no
    // index and switches all three off, which syncMoodButtonsByStateMatch relies on.
    for (int i = 0; i < 3; ++i)
        if (models.parameters.holds(kMoodParameters[i]))
            models.parameters.handle(kMoodParameters[i]).setNormalised(i == mood ? 1.0f : 0.0f);
}

void MobileDspMainPanel::activateMood(int mood)
{
    if (mood < 0 || mood > 2)
        return;
    // With a callback set, applying the mood and its parameters is left to the owner; without one
    // the panel sets the parameters itself. The buttons show the new mood either way.
    if (onMoodActivated)
        onMoodActivated(mood);
    else
        setMoodParameters(mood);
    for (int i = 0; i < 3; ++i)
        moodButtons[(size_t) i]->setToggleState(i == mood, juce::dontSendNotification);
}

// The first tap arms Save and puts pulsing save-to buttons where the mood buttons were. A second
// tap, a chosen mood or the timeout in timerCallback ends it, each through disarmSave.
void MobileDspMainPanel::toggleSave()
{
    if (saveArmed)
    {
        disarmSave();
        return;
    }
    saveArmed = true;
    saveArmedAtMs = nowMs();
    saveButton->setToggleState(true, juce::dontSendNotification);
    for (auto& button : moodButtons)
        button->setVisible(false);
    for (auto& button : saveToMoodButtons)
    {
        button->setVisible(true);
        // A pulse that is already running is left alone.
        if (!button->isPulseActive())
            button->setPulseActive(true);
    }
}

// Undoes everything toggleSave did, so each way out of the Save mode leaves the same state.
// Anything added to toggleSave needs its counterpart here.
void MobileDspMainPanel::disarmSave()
{
    saveArmed = false;
    saveArmedAtMs = 0;
    saveButton->setToggleState(false, juce::dontSendNotification);
    for (auto& button : saveToMoodButtons)
    {
        if (button->isPulseActive())
            button->setPulseActive(false);
        button->setVisible(false);
    }
    for (auto& button : moodButtons)
        button->setVisible(true);
}

void MobileDspMainPanel::handleArmedMoodSelection(int mood)
{
    // Disarming first brings the mood buttons back before the flash is painted over one of them.
    // The owner's callback then runs while the mood parameters still have their old values; the
    // chosen mood is marked after it returns.
    disarmSave();
    if (onSaveMoodRequested)
        onSaveMoodRequested(mood);
    setActiveMoodIndex(mood);
    setMoodParameters(mood);
    triggerConfirmFlash(mood);
}

void MobileDspMainPanel::setActiveMoodIndex(int mood)
{
    // The relay returns true when it has posted the call to the message thread, and the caller
    // must then stop. On the message thread it returns false and the work goes on. The other
    // methods here that begin like this follow the same pattern.
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [mood](MobileDspMainPanel& p) { p.setActiveMoodIndex(mood); }, false))
        return;
    // Switching one button on clears the other two through their shared radio group. An index
    // outside 0 to 2 changes nothing, so this cannot be used to clear the moods.
    if (mood >= 0 && mood <= 2)
        moodButtons[(size_t) mood]->setToggleState(true, juce::dontSendNotification);
}

void MobileDspMainPanel::triggerConfirmFlash(int mood)
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [mood](MobileDspMainPanel& p) { p.triggerConfirmFlash(mood); }, false))
        return;
    // The flash starts at full strength and timerCallback takes off a thirtieth each tick, so it
    // lasts about 30 ticks. A new flash replaces one still running.
    flashAmount = 1.0f;
    flashIndex = mood;
    repaint();
}

void MobileDspMainPanel::syncMoodButtonsByStateMatch()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](MobileDspMainPanel& p) { p.syncMoodButtonsByStateMatch(); }, false))
        return;
    // Slots count from 1, which leaves 0 for "no match". The loop stops at the first file that
    // agrees with the present parameters within 0.001, so of two equal slots the lower one is
    // marked. Slots without an id or without a file are passed over.
    int match = 0;
    for (int slot = 1; slot <= 3 && match == 0; ++slot)
    {
        const auto uuid = MoodSlotCache::getSlot(slot).first;
        if (uuid.isEmpty())
            continue;
        const auto file = MobileStateXml::findByUuid(uuid);
        if (file == juce::File() || !file.existsAsFile())
            continue;
        if (MobileStateXml::matchesCurrentState(file, models.parameters, 0.001f))
            match = slot;
    }
    for (int i = 0; i < 3; ++i)
        moodButtons[(size_t) i]->setToggleState(match == i + 1, juce::dontSendNotification);
    // Turns a slot number into a mood number: slot 2 becomes mood 1, and no match becomes -1,
    // which switches all three parameters off.
    setMoodParameters(match - 1);
}

void MobileDspMainPanel::syncMoodButtonsFromVTS()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](MobileDspMainPanel& p) { p.syncMoodButtonsFromVTS(); }, false))
        return;
    // Reads all three parameters whichever of them changed. A mood change writes them one after
    // another, and this may run between the writes; the last run sees the final values.
    for (int i = 0; i < 3; ++i)
        moodButtons[(size_t) i]->setToggleState(parameterPlain(kMoodParameters[i], 0.0f) > 0.5f,
                                                juce::dontSendNotification);
}

// ---- macro and drive state -----------------------------------------------------------------------

juce::String MobileDspMainPanel::getMacroOneDisplayLabel() const
{
    return MacroDisplayNames::localized(0, models.state.get(StateKeys::macroDisplayNames[0]).toString());
}

void MobileDspMainPanel::updateSliderLabel(int macroIndex, const juce::String& displayName)
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [macroIndex, displayName](MobileDspMainPanel& p) { p.updateSliderLabel(macroIndex, displayName); },
            false))
        return;
    // For the first row the name passed in is ignored and the label is read from the state, which
    // is why localeChanged can pass an empty one. The second row uses the name it is given.
    if (macroIndex == 0)
        macroOneRow->setLabel(getMacroOneDisplayLabel());
    else if (macroIndex == 1)
        macroTwoRow->setLabel(MacroDisplayNames::localized(1, displayName));
}

bool MobileDspMainPanel::isPureDriveMacro() const
{
    if (router == nullptr)
        return false;
    // Counts the enabled slots of the first macro that name a parameter. The answer is true for
    // exactly one such slot, and that one must be drive; drive together with a second parameter
    // gives a count of 2 and false.
    int assigned = 0;
    bool drive = false;
    for (const auto& slot : router->macroSlots[0])
        if (slot.enabled && slot.paramID.isNotEmpty())
        {
            ++assigned;
            drive = slot.paramID == Param::drive.identifier();
        }
    return assigned == 1 && drive;
}

void MobileDspMainPanel::refreshEffectiveDriveDisplay()
{
    // This runs on every tick while the panel shows, so the row is written to only when a text
    // differs from the last one. Clearing driveLabelApplied beforehand forces one full rewrite, as
    // localeChanged and setSheetRowLayout do.
    const bool wasApplied = driveLabelApplied;
    driveLabelApplied = true;
    const auto label = getMacroOneDisplayLabel();
    if (!wasApplied || label != lastDriveLabel)
    {
        macroOneRow->setLabel(label);
        lastDriveLabel = label;
    }
    if (isPureDriveMacro())
    {
        float drive = parameterPlain(Param::drive, 0.0f);
        if (parameterPlain(Param::macro_enabled, 0.0f) > 0.5f)
        {
            float factor = 1.0f;
            // The router may be used without a null test because isPureDriveMacro is false without
            // one. The macro's factor is turned into an offset on the 0 to 20 scale, at half
            // weight: a factor of 1.5 adds 0.5 * 20 * 0.5 = 5, so drive 4 shows as 9.0. A factor
            // of 0.5 takes 5 off, and the limit below then shows 0.
            if (router->getModifierSnapshot().findFactor(Param::drive.identifier(), factor))
                drive += (factor - 1.0f) * 20.0f * 0.5f;
        }
        drive = juce::jlimit(0.0f, 20.0f, drive);
        auto note = LocaleNumbers::shown(drive, 1);
        // With input leveling on, the note gets a second line, "A" and the present adaptive drive
        // in dB.
        if (parameterPlain(Param::inputLevelingEnabled, 0.0f) > 0.5f)
            note << "\nA" << LocaleNumbers::shown(models.monitors.adaptiveDrive().driveDb, 1);
        if (!wasApplied || driveNoteCleared || note != lastDriveNoteText)
        {
            macroOneRow->setSecondaryValueText(note);
            lastDriveNoteText = note;
            driveNoteCleared = false;
        }
    }
    else if (!wasApplied || !driveNoteCleared)
    {
        // Once the macro no longer moves drive alone, the note is removed a single time and
        // driveNoteCleared keeps later ticks from repeating it.
        if (macroOneRow->secondaryValueText.isNotEmpty())
            macroOneRow->setSecondaryValueText({});
        driveNoteCleared = true;
        lastDriveNoteText = {};
    }
}

void MobileDspMainPanel::followCorrection(bool follow)
{
    // The old listener goes first, so repeated calls never leave two attached. If the parameter is
    // not held, the correction counts as not followed and the row shows no note.
    correctionListening.reset();
    correctionFollowed = follow && models.parameters.holds(Param::hearingCorrectionEnabled);
    if (correctionFollowed)
        correctionListening = models.parameters.handle(Param::hearingCorrectionEnabled).listen(*this);
    syncCorrectionRowFromState();
}

void MobileDspMainPanel::syncCorrectionRowFromState()
{
    // The "off" note appears only in the sheet layout, while the correction is followed and its
    // power is off. In all other cases the row returns to its plain form.
    bool off = false;
    if (sheetRowLayout && correctionFollowed)
        off = parameterPlain(Param::hearingCorrectionEnabled, 1.0f) <= 0.5f;
    const auto note = off ? text("mobiledsp_row_correction_off") : juce::String();
    auto& row = *macroTwoRow;
    // Nothing is touched when both the flag and the text are as before. The text is compared as
    // well, so a language change still gets through while the note is showing.
    if (off == row.showsSubLabel && note == row.subLabelText)
        return;
    row.showsSubLabel = off;
    row.subLabelText = note;
    if (off)
    {
        // Ends a press that is in progress on the row: its timer, the repeat direction and both
        // pressed flags are cleared, so a held button does not go on stepping once the note
        // appears.
        row.stopTimer();
        row.repeatDirection = 0;
        row.minusPressed = row.plusPressed = false;
    }
    if (row.rowLayout)
        row.resized();
    row.repaint();
}

void MobileDspMainPanel::setMacroComponentsEnabled(bool enabled)
{
    macroComponentsEnabled = enabled;
    // The macro switch also governs the preset row, not just the two macro rows.
    for (auto* row : {macroOneRow.get(), macroTwoRow.get(), presetRow.get()})
    {
        row->setEnabled(enabled);
        row->setAlpha(enabled ? 1.0f : 0.35f);
    }
}

void MobileDspMainPanel::setLowDriveHintVisible(bool visible)
{
    if (lowDriveHintVisible == visible)
        return;
    lowDriveHintVisible = visible;
    // In the sheet layout the preset row shows the hint itself; in the fixed layout
    // paintOverChildren draws it, which is what the repaint is for.
    if (sheetRowLayout)
        presetRow->setPresetRowHint(visible ? text("mobiledsp_low_drive_hint") : juce::String());
    repaint();
}

// ---- listeners -----------------------------------------------------------------------------------

void MobileDspMainPanel::parameterChanged(ParamId id, float)
{
    // Off the message thread the call is posted and the test below ends this one. The value sent
    // along is a dummy 0: every branch reads the parameter afresh, so a call that arrives late
    // still shows the newest value.
    MessageThreadRelay::postIfOffMessageThread(
        *this, [id](MobileDspMainPanel& p) { p.parameterChanged(id, 0.0f); }, false);
    if (!juce::MessageManager::existsAndIsCurrentThread())
        return;
    if (std::find(std::begin(kMoodParameters), std::end(kMoodParameters), id) != std::end(kMoodParameters))
        syncMoodButtonsFromVTS();
    else if (id == Param::hearingCorrectionEnabled)
        syncCorrectionRowFromState();
    else if (id == Param::macro_enabled)
    {
        setMacroComponentsEnabled(parameterPlain(id, 0.0f) > 0.5f);
        refreshEffectiveDriveDisplay();
    }
    else if (id == Param::drive || id == Param::inputLevelingEnabled)
    {
        // Without a parent the hint is left as it is; parentHierarchyChanged applies the rule when
        // the panel is added to one.
        if (getParentComponent() != nullptr)
            setLowDriveHintVisible(lowDriveRule());
        refreshEffectiveDriveDisplay();
    }
    else if (id == Param::macro_knob_0)
        refreshEffectiveDriveDisplay();
    else if (id == Param::outputLevelingEnabled)
        presetRow->setModernSelected(parameterPlain(id, 0.0f) > 0.5f);
    else if (id == Param::factory_drive_mode)
        applyWarningRule();
    else if (const auto bipolar =
                 std::find(ParameterRouter::macroBipolars.begin(), ParameterRouter::macroBipolars.end(), id);
             bipolar != ParameterRouter::macroBipolars.end())
    {
        const int i = (int) (bipolar - ParameterRouter::macroBipolars.begin());
        // A bipolar flag beyond the first two macros has no row here, so it leads only to the
        // refresh below.
        if (i == 0 || i == 1)
        {
            auto* row = i == 0 ? macroOneRow.get() : macroTwoRow.get();
            row->bipolar = parameterPlain(id, 0.0f) > 0.5f;
            row->updateValueText();
            row->repaint();
        }
        refreshEffectiveDriveDisplay();
    }
}

void MobileDspMainPanel::macroNameChanged(int index)
{
    // The name is read before the thread check, so a posted call carries the name as it was when
    // the change was reported.
    const auto value = models.state.get(StateKeys::macroDisplayNames[(size_t) index]).toString();
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [index, value](MobileDspMainPanel& p) { p.updateSliderLabel(index, value); }, false))
        return;
    updateSliderLabel(index, value);
}

void MobileDspMainPanel::routerStateChanged()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](MobileDspMainPanel& p) { p.routerStateChanged(); }, false))
        return;
    refreshEffectiveDriveDisplay();
}

void MobileDspMainPanel::localeChanged()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](MobileDspMainPanel& p) { p.localeChanged(); }, false))
        return;
    // The flag is shared by all panels of this type, so a language change that comes in while
    // texts are being set is skipped instead of nesting.
    MessageThreadRelay::runGuarded(mainPanelRelabelling, [this] {
        for (int i = 0; i < 3; ++i)
            moodButtons[(size_t) i]->setTooltip(text(kMoodTooltipKeys[i]));
        saveButton->setTooltip(text("mobiledsp_save_tap"));
        updateSliderLabel(0, {});
        updateSliderLabel(1, models.state.get(StateKeys::macroDisplayNames[1]).toString());
        // Makes the next refresh write the label and note even if their text happens to be
        // unchanged.
        driveLabelApplied = false;
        refreshEffectiveDriveDisplay();
        applyFactoryDriveWarningText();
        if (sheetRowLayout)
        {
            applySheetRowDescriptions();
            syncCorrectionRowFromState();
            presetRow->setPresetRowHint(lowDriveHintVisible ? text("mobiledsp_low_drive_hint") : juce::String());
            // Translated descriptions wrap to other heights, so the rows are placed again and the
            // owner is told to fit the sheet.
            relayoutAndNotify();
        }
        repaint();
    });
}

void MobileDspMainPanel::applySheetRowDescriptions()
{
    MobileSheetRows::setDescription(*macroOneRow, text("mobiledsp_row_desc_drive"));
    MobileSheetRows::setDescription(*macroTwoRow, text("mobiledsp_row_desc_correction"));

    auto& row = *presetRow;
    const auto title = text("mobiledsp_row_title_limiter_preset").toUpperCase();
    if (title != row.presetRowTitle)
    {
        row.presetRowTitle = title;
        if (row.presetRowLayout)
            row.resized();
        row.repaint();
    }
    std::vector<std::pair<juce::String, juce::String>> items;
    for (const auto& [lead, body] : kPresetRowDescriptionKeys)
        items.emplace_back(text(lead), text(body));
    // The row's cached text layout is dropped only when a text really differs. An open description
    // needs a new layout at once, because the height of the text may have changed.
    if (items != row.descriptionSections)
    {
        row.descriptionSections = std::move(items);
        row.descriptionLayoutValid = false;
        if (row.rowLayout && row.expanded)
            row.resized();
        row.repaint();
    }
    // The cached mood description is checked against width and colour but not against its text, so
    // a new language has to invalidate it here.
    moodDescriptionValid = false;
}

const juce::TextLayout* MobileDspMainPanel::sheetDescriptionLayoutForWidth(float width) const
{
    // Returns a pointer to the panel's own cached layout, which the next call with another width
    // or colour overwrites, so it should not be kept. Widths up to 1 px give null, and both
    // callers test for that. A cached layout is reused within half a pixel of its width.
    if (width <= 1.0f)
        return nullptr;
    const auto textColour = TemplateConstantsV2::Text::SECONDARY;
    if (moodDescriptionValid && std::abs(moodDescriptionWidth - width) <= 0.5f && moodDescriptionColour == textColour)
        return &moodDescriptionLayout;
    const juce::Font plain(14.0f), bold(14.0f, juce::Font::bold);
    const auto leadColour = TemplateConstantsV2::Text::PRIMARY.withAlpha((juce::uint8) 0xEB);
    juce::AttributedString description;
    description.setLineSpacing(2.0f);
    description.setJustification(juce::Justification::topLeft);
    description.setWordWrap(juce::AttributedString::byWord);
    bool first = true;
    for (const auto& [lead, body] : kMoodRowDescriptionKeys)
    {
        if (!first)
            description.append("\n", plain, textColour);
        first = false;
        description.append(text(lead) + " ", bold, leadColour);
        description.append(text(body), plain, textColour);
    }
    moodDescriptionLayout = juce::TextLayout();
    // The height limit is far beyond any real text, so the layout wraps by width alone and its
    // getHeight tells layoutChildren how much room to leave.
    moodDescriptionLayout.createLayout(description, width, 10000000.0f);
    moodDescriptionWidth = width;
    moodDescriptionColour = textColour;
    moodDescriptionValid = true;
    return &moodDescriptionLayout;
}

// ---- timer and mouse -------------------------------------------------------------------------------

void MobileDspMainPanel::chooseTimerRate()
{
    const bool showing = isShowing();
    // Starting a running timer again would restart its countdown, so it is done only when the
    // showing state has changed or the timer has stopped.
    if (showing != lastShowing || !isTimerRunning())
    {
        lastShowing = showing;
        startTimer(showing ? kShowingRateMs : kHiddenRateMs);
    }
}

void MobileDspMainPanel::timerCallback()
{
    // Asked on every tick because hiding a parent changes isShowing without calling this panel's
    // visibilityChanged.
    chooseTimerRate();
    // While hidden nothing below runs. A Save timeout that passes in that time takes effect on the
    // first tick after the panel shows again.
    if (!isShowing())
        return;

    if (auto* engine = models.monitors.visualisation())
    {
        engine->noteDisplayed();
        const auto& meters = engine->output().meters[0];
        // The acquire load keeps the relaxed loads of the values from moving ahead of the flag.
        // Until the flag is set, the glows keep their last strength.
        if (meters.updated.load(std::memory_order_acquire))
        {
            const float level =
                0.5f
                * (meters.values[6].load(std::memory_order_relaxed) + meters.values[7].load(std::memory_order_relaxed));
            // Each tick closes a fraction of the gap between the smoothed and the measured level,
            // with one fraction for rising and another for falling levels. A fraction of 0.25
            // would take -40 a quarter of the way to -20, to -35.
            smoothedLevelDb += (level > smoothedLevelDb ? levelAttack : levelRelease) * (level - smoothedLevelDb);
            // Maps -20 to -6 dB onto a strength of 0.1 to 0.4: -13 gives 7 * 0.3 / 14 + 0.1 =
            // 0.25. Louder levels stay at 0.4, quieter ones at 0.1, so this glow never goes out
            // entirely.
            const float r = std::min(smoothedLevelDb, -6.0f) + 20.0f;
            levelGlowAlpha = smoothedLevelDb <= -20.0f ? 0.1f : r * 0.3f / 14.0f + 0.1f;

            const float reduction =
                0.5f
                * (meters.values[8].load(std::memory_order_relaxed) + meters.values[9].load(std::memory_order_relaxed));
            smoothedReductionDb += (reduction > smoothedReductionDb ? reductionAttack : reductionRelease)
                                   * (reduction - smoothedReductionDb);
            // Reduction of 12 dB or more counts as 12. At 6 dB the strength is 6 * 0.2 / 12 + 0.1
            // = 0.2 and the pulse 0.5. Up to 0.01 dB the glow is off, and just above that it
            // starts at about 0.1.
            const float w = std::min(smoothedReductionDb, 12.0f);
            reductionGlowAlpha = smoothedReductionDb <= 0.01f ? 0.0f : w * 0.2f / 12.0f + 0.1f;
            reductionGlowPulse = smoothedReductionDb < 0.0f ? 0.0f : w / 12.0f;
        }
    }

    // Polled here because the adaptive drive value in the note comes from a monitor, for which the
    // panel has no listener.
    refreshEffectiveDriveDisplay();
    const auto now = nowMs();
    if (saveArmed && now - saveArmedAtMs > kSaveTimeoutMs - 1)
        disarmSave();
    // A mood is activated once its button has been held for kMoodHoldMs. The pending index is
    // cleared before the call, so one press activates the mood once even if the button stays down.
    if (pendingMoodIndex >= 0 && now - pendingMoodSinceMs >= kMoodHoldMs)
    {
        const int mood = pendingMoodIndex;
        pendingMoodIndex = -1;
        activateMood(mood);
    }
    if (flashAmount > 0.0f)
    {
        // The flash repaints on every tick and so redraws the glows too. Only without a flash are
        // the glow strengths compared with those last painted, and a repaint follows when the two
        // differences add up to more than 0.0001.
        flashAmount -= 1.0f / 30.0f;
        if (flashAmount < 0.0f)
        {
            flashAmount = 0.0f;
            flashIndex = -1;
        }
        repaint();
    }
    else if (std::abs(levelGlowAlpha - lastPaintedLevelAlpha) + std::abs(reductionGlowAlpha - lastPaintedReductionAlpha)
             > 0.0001f)
    {
        lastPaintedLevelAlpha = levelGlowAlpha;
        lastPaintedReductionAlpha = reductionGlowAlpha;
        repaint();
    }
}

int MobileDspMainPanel::buttonIndex(const juce::Component* c) const
{
    // Gives -1 for any other component. The panel receives its own mouse events as well as the
    // buttons', and this is what separates them.
    for (int i = 0; i < 3; ++i)
        if (moodButtons[(size_t) i].get() == c)
            return i;
    return -1;
}

void MobileDspMainPanel::mouseDown(const juce::MouseEvent& e)
{
    if (const int i = buttonIndex(e.eventComponent); i >= 0)
    {
        // Only notes the press and its time; timerCallback activates the mood if the button is
        // still down when the hold time is over.
        pendingMoodIndex = i;
        pendingMoodSinceMs = nowMs();
        return;
    }
    if (e.eventComponent == this && sheetRowLayout)
    {
        const auto p = e.position;
        // The right and bottom edges do not belong to the area, so a press exactly on the save
        // button's left edge does not open the description.
        if (p.x >= chevronArea.getX() && p.y >= chevronArea.getY() && p.x < chevronArea.getRight()
            && p.y < chevronArea.getBottom())
            setMoodRowExpanded(!moodRowExpanded);
    }
}

void MobileDspMainPanel::mouseUp(const juce::MouseEvent& e)
{
    // Letting go before the hold time is over cancels the activation, so a short tap on a mood
    // does nothing.
    if (buttonIndex(e.eventComponent) >= 0)
        pendingMoodIndex = -1;
}

void MobileDspMainPanel::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (const int i = buttonIndex(e.eventComponent); i >= 0)
    {
        // The second press of the double click has started a new hold. It is cancelled here, or
        // the timer could activate the same mood again.
        pendingMoodIndex = -1;
        activateMood(i);
    }
}

void MobileDspMainPanel::visibilityChanged()
{
    chooseTimerRate();
    // The readout's own visibility flag does not change when its parent is hidden or shown, so the
    // panel passes the news on.
    meterReadout->chooseTimerRate();
    setLowDriveHintVisible(lowDriveRule());
}

void MobileDspMainPanel::parentHierarchyChanged()
{
    chooseTimerRate();
    meterReadout->chooseTimerRate();
    setLowDriveHintVisible(lowDriveRule());
}

// ---- layout modes --------------------------------------------------------------------------------------

void MobileDspMainPanel::relayoutAndNotify()
{
    // The children get their new bounds before the owner is called. Only the sheet layout notifies
    // it, because there the height needed depends on the content.
    resized();
    repaint();
    if (sheetRowLayout && onLayoutChanged)
        onLayoutChanged();
}

void MobileDspMainPanel::applyWarningRule()
{
    // The link shows only in the sheet layout while the factory drive mode is 1. It takes its room
    // at the top, so a change moves everything below it and needs a new layout.
    const bool shown = sheetRowLayout && PresetService::getFactoryDriveMode(models.parameters) == 1;
    warningLink->setVisible(shown);
    if (shown != warningShown)
    {
        warningShown = shown;
        if (sheetRowLayout)
            relayoutAndNotify();
    }
}

void MobileDspMainPanel::applyFactoryDriveWarningText()
{
    warningLink->setTexts(text("mobiledsp_factory_drive_warning"), text("mobiledsp_factory_drive_warning_link"));
    warningLink->setTooltip(LocaleStrings::getLocalizedText(LocaleStrings::presetsettings_factory_drive_desc,
                                                            models.parameters.language()));
}

void MobileDspMainPanel::applyStepperRowLayout(MobileStepperComponent* row)
{
    if (row == nullptr)
        return;
    // The preset row has a layout of its own that is switched on once, before the row style shared
    // by all three rows is applied.
    if (row == presetRow.get() && !row->presetRowLayout)
        row->setPresetRowLayout(true);
    MobileSheetRows::useRowStyle(*row);
    row->setRowButtonSize(0.0f);
    juce::Component::SafePointer<MobileDspMainPanel> safe(this);
    row->onExpandedChanged = [safe](MobileStepperComponent* changed, bool opened) {
        if (auto* panel = safe.getComponent())
            panel->handleRowExpansion(changed, opened);
    };
}

void MobileDspMainPanel::closeRowDescription(MobileStepperComponent& row)
{
    MobileSheetRows::closeDescription(row);
}

void MobileDspMainPanel::handleRowExpansion(MobileStepperComponent* row, bool opened)
{
    if (opened)
    {
        // At most one description is open at a time, the mood row's included. The mood flag is
        // cleared directly, not through setMoodRowExpanded, so that the relayout below is not done
        // twice.
        MobileSheetRows::closeOthers({macroOneRow.get(), macroTwoRow.get(), presetRow.get()}, row);
        moodRowExpanded = false;
    }
    relayoutAndNotify();
}

void MobileDspMainPanel::setMoodRowExpanded(bool expanded)
{
    // Without effect in the fixed layout, which has no mood description. Opening closes whichever
    // row description is open.
    if (!sheetRowLayout || expanded == moodRowExpanded)
        return;
    moodRowExpanded = expanded;
    if (expanded)
        for (auto* row : {macroOneRow.get(), macroTwoRow.get(), presetRow.get()})
            if (row->expanded)
                closeRowDescription(*row);
    relayoutAndNotify();
}

void MobileDspMainPanel::setSheetRowLayout(bool shouldUseSheetRows)
{
    // The switch goes one way: a request for the fixed layout is ignored, and so is a second
    // request for the sheet layout.
    if (sheetRowLayout || !shouldUseSheetRows)
        return;
    // Set before the calls below, because the correction note and the warning rule both test it.
    sheetRowLayout = true;
    for (auto* row : {macroOneRow.get(), macroTwoRow.get(), presetRow.get()})
        applyStepperRowLayout(row);
    applySheetRowDescriptions();
    syncCorrectionRowFromState();
    applyWarningRule();
    presetRow->setPresetRowHint(lowDriveHintVisible ? text("mobiledsp_low_drive_hint") : juce::String());
    driveLabelApplied = false;
    refreshEffectiveDriveDisplay();
    resized();
    repaint();
}

void MobileDspMainPanel::setSheetText(juce::String& field, const juce::String& value)
{
    if (value == field)
        return;
    // A text that appears or disappears adds or frees its place above the mood row, so everything
    // below it has to move.
    const bool emptinessChanged = value.isEmpty() != field.isEmpty();
    field = value;
    if (sheetRowLayout && emptinessChanged)
        relayoutAndNotify();
    else if (sheetRowLayout)
        repaint();
}

void MobileDspMainPanel::setSheetTitle(const juce::String& title)
{
    setSheetText(sheetTitle, title);
}

void MobileDspMainPanel::setSheetBlurb(const juce::String& blurb)
{
    setSheetText(sheetBlurb, blurb);
}

void MobileDspMainPanel::setWarmupOverlay(std::unique_ptr<juce::Component> overlay)
{
    if (warmupOverlay != nullptr)
    {
        // The old overlay is detached while it still exists; the assignment below destroys it.
        // Passing null just removes it.
        warmupOverlay->removeComponentListener(&overlayWatcher);
        removeChildComponent(warmupOverlay.get());
    }
    warmupOverlay = std::move(overlay);
    if (warmupOverlay != nullptr)
    {
        addChildComponent(*warmupOverlay); // keeps the visibility the caller gave it
        warmupOverlay->addComponentListener(&overlayWatcher);
    }
    resized();
}

void MobileDspMainPanel::resized()
{
    // The overlay is handled after the children, so that it covers the whole panel and lies in
    // front of them. The false keeps it from taking the keyboard focus.
    layoutChildren();
    if (warmupOverlay != nullptr && warmupOverlay->isVisible())
    {
        warmupOverlay->setBounds(getLocalBounds());
        warmupOverlay->toFront(false);
    }
}

void MobileDspMainPanel::layoutChildren()
{
    const int w = getWidth(), h = getHeight();
    if (!sheetRowLayout)
    {
        // Fixed layout: heights stay constant and the spare height is shared out as three equal
        // gaps, above the macro rows, above the preset row and above the scale bar. The 295 is
        // what the parts need: 114 + 134 + 20 + 7 + 20. At 390 by 600, W is 374, R is 524 and
        // spare is 229 / 3 = 76, so the macro rows start at 136, the preset row at 326, the bar at
        // 556 and the readout at 563.
        const int top = std::min(h, 16);
        for (int i = 0; i < 3; ++i)
        {
            moodButtons[(size_t) i]->setBounds(12 + 44 * i, top, 36, 36);
            saveToMoodButtons[(size_t) i]->setBounds(moodButtons[(size_t) i]->getBounds());
        }
        saveButton->setBounds(w - 48, top, 36, 36);
        const int e = std::min(w, 8);
        const int W = (w - e) - std::min(w - e, 8);
        const int c = std::max(h - top - 16, 0);
        const int b = std::min(c, 36);
        const int g = std::min(c - b, 8);
        const int y0 = top + b + g;
        const int R = c - b - g;
        const int spare = std::max(R - 295, 0) / 3;
        const int y1 = y0 + spare;
        const int A = (W - 32) / 2;
        macroOneRow->setBounds(e + 8, y1, A, 114);
        macroTwoRow->setBounds(e + A + 24, y1, A, 114);
        const int y2 = y1 + 114 + spare;
        // The preset row is 100 px wider than a macro row where the width allows, and centred: at
        // a width of 390, A is 171, P is 271 and the row starts at 59.
        const int P = std::min(A + 100, W - 16);
        presetRow->setBounds(e + 8 + (W - 16 - P) / 2, y2, P, 134);
        scaleLabelArea = {(float) e, (float) (y2 + 134), (float) W, (float) (spare + 20)};
        scaleBarArea = {(float) (e + 19), (float) (y2 + 134 + spare + 20), (float) (W - 38), 7.0f};
        const int readoutTop = y2 + 134 + spare + 20 + 7;
        meterReadout->setBounds(e, readoutTop, W, std::max(h - readoutTop, 20));
        titleArea = blurbArea = moodDescriptionArea = {};
        chevronArea = {};
        return;
    }

    // Sheet layout: everything is stacked from y = 15 with 15 px margins, and y carries the next
    // free position. With a title and neither warning nor blurb, the title takes 36 + 8 px, the
    // mood row starts at 59 and the macro rows follow from 111.
    const int W = std::max(w - 30, 0);
    int y = 15;
    if (warningShown)
    {
        const bool measurable =
            w - 30 >= 1 && (warningLink->message.isNotEmpty() || warningLink->linkText.isNotEmpty());
        // The text height is rounded up so that the last line is not cut. A link without texts, or
        // a panel too narrow to measure in, gets a height of 0.
        const int height = measurable ? (int) std::ceil(warningLink->layoutForWidth((float) W).getHeight()) + 2 : 0;
        warningLink->setBounds(15, 15, W, height);
        y = 15 + height + 8;
    }
    else
    {
        warningLink->setBounds({});
    }
    titleArea = {};
    if (sheetTitle.isNotEmpty())
    {
        titleArea = {15, y, W, 36};
        y += 44;
    }
    blurbArea = {};
    if (sheetBlurb.isNotEmpty())
    {
        const int bh = MobileSectionLabel::blurbHeightForWidth(sheetBlurb, W);
        blurbArea = {15, y, W, bh};
        y += bh + 12;
    }
    const int yM = y;
    for (int i = 0; i < 3; ++i)
    {
        moodButtons[(size_t) i]->setBounds(15 + 44 * i, yM + 8, 36, 36);
        saveToMoodButtons[(size_t) i]->setBounds(moodButtons[(size_t) i]->getBounds());
    }
    saveButton->setBounds(15 + W - 36, yM + 8, 36, 36);
    // Takes the gap between the third mood button, whose right edge is 15 + 88 + 36 = 139, and the
    // save button. At a width of 390 that is 200 px. mouseDown and paintContent use the same area.
    chevronArea = {139.0f, (float) yM, (float) std::max(saveButton->getX() - 139, 0), 52.0f};
    y = yM + 52;
    moodDescriptionArea = {};
    if (moodRowExpanded)
    {
        const auto* layout = sheetDescriptionLayoutForWidth((float) W);
        const int height = layout != nullptr ? (int) std::ceil(layout->getHeight()) + 4 : 0;
        moodDescriptionArea = {15, y, W, height};
        y += height + 12;
    }
    for (auto* row : {macroOneRow.get(), macroTwoRow.get(), presetRow.get()})
    {
        // A hidden row takes neither height nor gap, so the rows after it move up.
        if (!row->isVisible())
            continue;
        y += 8;
        const int height = MobileSheetRows::rowHeight(*row, W);
        row->setBounds(15, y, W, height);
        y += height;
    }
    scaleLabelArea = {15.0f, (float) (y + 8), (float) W, 20.0f};
    scaleBarArea = {26.0f, (float) (y + 28), (float) (W - 22), 7.0f};
    meterReadout->setBounds(15, y + 35, W, 20);
}

// ---- painting ------------------------------------------------------------------------------------------

void MobileDspMainPanel::paintContent(juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const juce::Point<float> centre(w / 2.0f, h / 2.0f + 10.0f);
    // Draws a round gradient that fades to nothing at the radius. Zero strength or radius draws
    // nothing, which is how the reduction glow disappears without gain reduction.
    auto glow = [&](juce::Colour colour, float alpha, float radius) {
        if (radius <= 0.0f || alpha <= 0.0f)
            return;
        g.setGradientFill(juce::ColourGradient(colour.withAlpha(alpha), centre, colour.withAlpha(0.0f),
                                               centre.translated(radius, 0.0f), true));
        g.fillRect(getLocalBounds());
    };
    glow(TemplateConstantsV2::MobileUI::GLOW_PURPLE_MAGENTA, levelGlowAlpha, 0.477f * w);
    // This glow has 0.554 of the other's radius and grows by up to 5 percent with the pulse: at a
    // width of 390 from about 103 to 108 px.
    glow(TemplateConstantsV2::MobileUI::GLOW_LEFT_CHANNEL, reductionGlowAlpha,
         0.477f * w * 0.554f * (1.0f + 0.05f * reductionGlowPulse));

    if (scaleBarArea.getWidth() > 0.0f)
    {
        const auto bar = scaleBarArea;
        const float labelHeight = scaleLabelArea.getHeight() > 0.0f ? scaleLabelArea.getHeight() : 20.0f;
        // The captions are placed upwards from the bar, so they stay right above it even when the
        // label area is taller than they are.
        const float labelTop = bar.getY() - labelHeight;
        g.setFont(juce::Font(14.0f));
        g.setColour(Theme::readableText(TemplateConstantsV2::MobileUI::TEXT_WHITE_70));
        g.drawText(text(kMoodCaptionKeys[0]), moodCaptionArea(bar, labelTop, labelHeight, 0),
                   juce::Justification::centred, true);
        g.setColour(
            Theme::readableText(TemplateConstantsV2::CorePalette::ACCENT_PURPLE.withAlpha((juce::uint8) 0xD9), 6.0));
        g.drawText(text(kMoodCaptionKeys[1]), moodCaptionArea(bar, labelTop, labelHeight, 1),
                   juce::Justification::centred, true);
        g.setColour(
            Theme::readableText(TemplateConstantsV2::CorePalette::ACCENT_PINK.withAlpha((juce::uint8) 0xD9), 6.0));
        g.drawText(text(kMoodCaptionKeys[2]), moodCaptionArea(bar, labelTop, labelHeight, 2),
                   juce::Justification::centred, true);

        const float midY = bar.getCentreY();
        juce::ColourGradient gradient(TemplateConstantsV2::MobileUI::TEXT_WHITE_60, bar.getX(), midY,
                                      TemplateConstantsV2::CorePalette::ACCENT_PINK.withAlpha((juce::uint8) 0xD9),
                                      bar.getRight(), midY, false);
        gradient.addColour(0.5, TemplateConstantsV2::CorePalette::ACCENT_PURPLE.withAlpha((juce::uint8) 0x99));
        g.setGradientFill(gradient);
        g.fillRoundedRectangle(bar, bar.getHeight() / 2.0f);
        g.setColour(TemplateConstantsV2::MobileUI::TEXT_WHITE_15);
        g.drawRoundedRectangle(bar, bar.getHeight() / 2.0f, 0.5f);
        if (stepperCount > 0)
        {
            // The dot spans the bar from the first to the last position: position 5 of 12 lies at
            // 5 / 11 of the width. With a count of 1 the divisor is raised to 1.
            const float cx =
                bar.getX() + bar.getWidth() * (float) stepperPosition / (float) std::max(stepperCount - 1, 1);
            const juce::Rectangle<float> dot(cx - 2.0f, midY - 2.0f, 4.0f, 4.0f);
            g.setColour(TemplateConstantsV2::DialogOverlay::BACKGROUND);
            g.fillEllipse(dot);
            g.setColour(TemplateConstantsV2::MobileUI::TEXT_WHITE_50);
            g.drawEllipse(dot, 0.5f);
        }
    }

    if (!sheetRowLayout)
        return;
    if (sheetTitle.isNotEmpty() && !titleArea.isEmpty())
    {
        g.setColour(TemplateConstantsV2::Text::PRIMARY);
        g.setFont(titleFont);
        g.drawFittedText(sheetTitle, titleArea, juce::Justification::centredLeft, 1, 0.8f);
    }
    if (sheetBlurb.isNotEmpty() && !blurbArea.isEmpty())
        MobileSectionLabel::paintBlurb(g, blurbArea, sheetBlurb);
    if (!chevronArea.isEmpty())
    {
        // Centres a 14 px box in the area and puts the 8 by 6 chevron in its middle, 3 px in and 4
        // px down. It points up while the description is open.
        const float ox = chevronArea.getX() + (chevronArea.getWidth() - 14.0f) / 2.0f + 3.0f;
        const float oy = chevronArea.getY() + (chevronArea.getHeight() - 14.0f) / 2.0f + 4.0f;
        juce::Path chevron;
        if (moodRowExpanded)
        {
            chevron.startNewSubPath(ox, oy + 6.0f);
            chevron.lineTo(ox + 4.0f, oy);
            chevron.lineTo(ox + 8.0f, oy + 6.0f);
        }
        else
        {
            chevron.startNewSubPath(ox, oy);
            chevron.lineTo(ox + 4.0f, oy + 6.0f);
            chevron.lineTo(ox + 8.0f, oy);
        }
        g.setColour(TemplateConstantsV2::Text::SECONDARY.withAlpha((juce::uint8) 0xB2));
        g.strokePath(chevron, juce::PathStrokeType(1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    if (moodRowExpanded && moodDescriptionArea.getWidth() > 0 && moodDescriptionArea.getHeight() > 0)
        if (const auto* layout = sheetDescriptionLayoutForWidth((float) moodDescriptionArea.getWidth()))
            layout->draw(g, moodDescriptionArea.toFloat());
}

void MobileDspMainPanel::paintOverChildren(juce::Graphics& g)
{
    // Drawn here and not in paintContent because the mood buttons are children and would cover it.
    // The strength fades with flashAmount, from 0.35 to 0.
    if (flashAmount > 0.0f && flashIndex >= 0 && flashIndex <= 2)
    {
        const auto bounds = moodButtons[(size_t) flashIndex]->getBounds().toFloat();
        g.setColour(TemplateConstantsV2::Text::PRIMARY.withAlpha(flashAmount * 0.35f));
        g.fillRoundedRectangle(bounds, bounds.getHeight() / 2.0f);
    }
    if (!sheetRowLayout && lowDriveHintVisible && presetRow->isVisible() && presetRow->isEnabled())
    {
        const auto r = presetRow->getBounds();
        // Places the hint in a strip along the bottom of the preset row. For the row's 134 px, H
        // is 126 and t is 16, so the strip starts 117 px down and ends 1 px above the row's lower
        // edge.
        const int H = std::max(r.getHeight() - 8, 0);
        const int t = std::min(H / 3, 16);
        g.setColour(TemplateConstantsV2::Text::PRIMARY.withAlpha((juce::uint8) 0xC7));
        g.setFont(juce::Font(10.5f));
        g.drawFittedText(text("mobiledsp_low_drive_hint"),
                         juce::Rectangle<int>(r.getX() + 12, r.getY() + 7 + H - t,
                                              std::max(std::max(r.getWidth() - 16, 0) - 8, 0), t),
                         juce::Justification::centred, 2);
    }
}

// ---- demonstration targets -----------------------------------------------------------------------

void MobileDspMainPanel::registerDemoTargets(TargetRegistry& registry,
                                             const std::function<juce::String(const juce::String&)>& idFor)
{
    namespace Ids = MobileDemoTargetIds;
    auto id = [&idFor](const juce::String& catalogueId) { return idFor ? idFor(catalogueId) : catalogueId; };
    // The registered callbacks may outlive the panel, so they hold a SafePointer and do nothing,
    // or return an empty or false value, once it is gone.
    juce::Component::SafePointer<MobileDspMainPanel> safe(this);

    MobileDemoRegistration::registerPanel(
        registry, id(Ids::Panel::dspMain), this,
        "VIZIZAR OROREZEDAZ: the mood row, DRIVE and CORRECTION, the limiter preset and the heat bar / meters. Lives in the "
        "Sound-tab sheet opened from the VIZIZAR OROREZEDAZ card (or the Home tab's Hearing card).");
    const juce::String* moodIds[3] = {&Ids::Button::moodSmooth, &Ids::Button::moodBalanced,
                                      &Ids::Button::moodAggressive};
    // This activates the mood directly, with no hold or double click.
    for (int i = 0; i < 3; ++i)
        MobileDemoRegistration::registerButton(
            registry, id(*moodIds[i]), moodButtons[(size_t) i].get(),
            [safe, i] {
                if (auto* panel = safe.getComponent())
                    panel->activateMood(i);
            },
            text(kMoodTooltipKeys[i]));
    MobileDemoRegistration::registerButton(
        registry, id(Ids::Button::moodSave), saveButton.get(),
        [safe] {
            // Goes through the button's own click, so it arms or disarms Save just as a tap does.
            if (auto* panel = safe.getComponent(); panel != nullptr && panel->saveButton != nullptr)
                panel->saveButton->triggerClick();
        },
        text("mobiledsp_save_tap"));
    const juce::String* saveIds[3] = {&Ids::Button::moodSaveToSmooth, &Ids::Button::moodSaveToBalanced,
                                      &Ids::Button::moodSaveToAggressive};
    const char* const slotNames[3] = {"Relaxed", "Balanced", "Energetic"};
    for (int i = 0; i < 3; ++i)
        MobileDemoRegistration::registerButton(
            registry, id(*saveIds[i]), saveToMoodButtons[(size_t) i].get(),
            [safe, i] {
                auto* panel = safe.getComponent();
                // A save target acts only while Save is armed and its button is showing; called at
                // another time, it does nothing and no mood is overwritten.
                if (panel != nullptr && panel->saveArmed && panel->saveToMoodButtons[(size_t) i] != nullptr
                    && panel->saveToMoodButtons[(size_t) i]->isVisible())
                    panel->handleArmedMoodSelection(i);
            },
            juce::String("While Save is armed, store the current VIZIZAR OROREZEDAZ settings in the ") + slotNames[i]
                + " mood slot.");
    if (macroOneRow != nullptr)
        MobileDemoRegistration::registerVtsControl(
            registry, id(Ids::Control::macroSlider1), macroOneRow.get(), Param::macro_knob_0,
            "Adjust DRIVE, the first VIZIZAR OROREZEDAZ row (Adaptive Drive amount; auto-gain follows it). Its label and "
            "effect follow the current macro assignment.",
            "slider");
    if (macroTwoRow != nullptr)
        MobileDemoRegistration::registerVtsControl(
            registry, id(Ids::Control::macroSlider2), macroTwoRow.get(), Param::macro_knob_1,
            "Adjust CORRECTION, the second VIZIZAR OROREZEDAZ row (how much of the hearing correction is applied). Its "
            "label and effect follow the current macro assignment.",
            "slider");
    if (presetRow != nullptr)
    {
        MobileDemoRegistration::registerGetSet(
            registry, id(Ids::Control::homePresetStepper), presetRow.get(),
            [safe] {
                auto* panel = safe.getComponent();
                return panel != nullptr && panel->presetRow != nullptr ? juce::var(panel->presetRow->listIndex)
                                                                       : juce::var();
            },
            [safe](const juce::var& value) {
                auto* panel = safe.getComponent();
                if (panel == nullptr || panel->presetRow == nullptr)
                    return;
                auto& row = *panel->presetRow;
                const int i = (int) value;
                // An index outside the present list is ignored. Which preset an index means
                // depends on whether the short or the full list is showing, and browserAllIndex is
                // set to match below.
                if (i < 0 || i >= (int) row.listEntries.size())
                    return;
                row.listIndex = i;
                if (row.presetBrowserMode)
                {
                    if (row.presetBrowserExpanded)
                        row.browserAllIndex = i;
                    else
                        row.browserAllIndex = i < (int) row.curatedIndices.size() ? row.curatedIndices[(size_t) i] : -1;
                }
                row.listActive = true;
                row.updateListText();
            },
            "LIMITER PRESET row in VIZIZAR OROREZEDAZ: switch the current limiter preset and output-leveling mode.",
            "list");

        RegisteredTarget pill;
        pill.component = presetRow.get();
        pill.parameter = Param::outputLevelingEnabled;
        pill.type = "toggle";
        pill.description =
            "MODERN / CLASSICAL pill in the LIMITER PRESET row header: get/set outputLevelingEnabled (1 = MODERN).";
        // The pill is an area inside the preset row and not a component, so its bounds are asked
        // for on demand and follow each new layout of the row.
        pill.boundsProvider = [row = juce::Component::SafePointer<MobileStepperComponent>(presetRow.get())] {
            return row != nullptr ? row->modernPillBounds.getSmallestIntegerContainer() : juce::Rectangle<int>();
        };
        registry.registerTarget(id(Ids::Button::homePresetModern), std::move(pill));
    }

    // Builds one open/closed switch from a getter and a setter. Both are copied into the
    // registered callbacks, because the local functions are gone when those run.
    auto registerOpen = [&](const juce::String& targetId, std::function<bool(MobileDspMainPanel&)> get,
                            std::function<void(MobileDspMainPanel&, bool)> set, const char* description) {
        MobileDemoRegistration::registerGetSet(
            registry, targetId, this,
            [safe, get] {
                auto* panel = safe.getComponent();
                return juce::var(panel != nullptr && get(*panel));
            },
            [safe, set](const juce::var& value) {
                if (auto* panel = safe.getComponent())
                    set(*panel, (bool) value);
            },
            description, "toggle");
    };
    registerOpen(
        id(Ids::Control::essentialsMoodsOpen), [](MobileDspMainPanel& p) { return p.moodRowExpanded; },
        [](MobileDspMainPanel& p, bool open) { p.setMoodRowExpanded(open); },
        "VIZIZAR OROREZEDAZ sheet: whether the moods / save description is open.");
    using RowMember = std::unique_ptr<MobileStepperComponent> MobileDspMainPanel::*;
    auto rowOpen = [&](const juce::String& targetId, RowMember member, const char* description) {
        registerOpen(
            targetId, [member](MobileDspMainPanel& p) { return (p.*member) != nullptr && (p.*member)->expanded; },
            [member](MobileDspMainPanel& p, bool open) {
                // Row descriptions open only in the sheet layout. The row is reached through a
                // member pointer at the time of the call, so one helper serves all three rows.
                if (p.sheetRowLayout && (p.*member) != nullptr)
                    MobileSheetRows::setDescriptionOpen(*(p.*member), open);
            },
            description);
    };
    rowOpen(id(Ids::Control::essentialsDriveOpen), &MobileDspMainPanel::macroOneRow,
            "VIZIZAR OROREZEDAZ sheet: whether the DRIVE row description is open.");
    rowOpen(id(Ids::Control::essentialsCorrectionOpen), &MobileDspMainPanel::macroTwoRow,
            "VIZIZAR OROREZEDAZ sheet: whether the CORRECTION row description is open.");
    rowOpen(id(Ids::Control::essentialsPresetOpen), &MobileDspMainPanel::presetRow,
            "VIZIZAR OROREZEDAZ sheet: whether the LIMITER PRESET row description (preset, Modern/Classical, Show all, "
            "meters) is open.");
    // The overlay is registered only under its plain identifier and only if it is visible at this
    // moment; one that is shown later needs another registration.
    if (!idFor && warmupOverlay != nullptr && warmupOverlay->isVisible())
        MobileDemoRegistration::registerPanel(
            registry, Ids::Panel::warmupOverlay, warmupOverlay.get(),
            "Temporary warmup overlay that blocks mobile DSP interaction while the audio engine stabilizes.");
}

// The outer captions are 72 px wide and centred on the bar's ends, so they reach 36 px beyond it.
// For a bar of 338 px the middle one gets 338 - 72 - 8 = 258 px, 4 px clear of each neighbour. A
// bar of 100 px would leave 20, and the minimum of 80 applies.
juce::Rectangle<float> MobileDspMainPanel::moodCaptionArea(juce::Rectangle<float> bar, float top, float height,
                                                           int index)
{
    if (index == 0)
        return {bar.getX() - 36.0f, top, 72.0f, height};
    if (index == 2)
        return {bar.getRight() - 36.0f, top, 72.0f, height};
    // The middle caption is centred on the bar with all the room its neighbours leave, at least
    // its 80 px, so that a long word in a language reads whole.
    const float room = std::max(80.0f, bar.getWidth() - 2.0f * 36.0f - 8.0f);
    return {bar.getCentreX() - room / 2.0f, top, room, height};
}
