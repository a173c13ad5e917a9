/*
 * Runs a panel of macro rows, stereo mode buttons and a preset stepper, with a plain layout and a
 * sheet layout that adds a title, blurb and status, over a glow driven by the meters. Parameter
 * and state changes come in through parameterChanged and a state listener, which both post to the
 * message thread. resized computes the bounds that paintContent draws into, and sheetContentHeight
 * repeats its sheet sums. A timer runs from construction to destruction and moves the glow while
 * the panel is showing. The preset stepper and the hearing toggle can be null; the other controls
 * live as long as the panel.
 */
#include "mobile/pages/MobileDspExpandPanel.h"

#include "common/LocaleManager.h"
#include "common/MobileDemoTargetIds.h"
#include "common/TemplateConstantsV2.h"
#include "common/TooltipStrings.h"
#include "chrome/MobileSectionLabel.h"
#include "mobile/pages/MacroDisplayNames.h"
#include "mobile/pages/MobileSheetRows.h"
#include "params/ParamIds.h"
#include "processor/ProcessorModels.h"
#include "processor/metering/ONYRVisualizationEngine.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/MessageThreadRelay.h"
#include "ui/widgets/MobileStepperComponent.h"
#include "ui/widgets/PresetStepperComponent.h"
#include "ui/widgets/ToggleIconButtonComponent.h"
#include "processor/ParameterRouter.h"
#include "mobile/pages/PresetStepperPosition.h"

#include <algorithm>
#include <cmath>

namespace
{
const char* const kMacroPowerIcon =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path d="M0 0h24v24H0z" fill="none"/><path fill="#FFFFFF" d="M3 17v2h6v-2H3zM3 5v2h10V5H3zm10 16v-2h8v-2h-8v-2h-2v6h2zM7 9v2H3v2h4v2h2V9H7zm14 4v-2H11v2h10zm-6-4h2V7h4V5h-4V3h-2v6z"/></svg>)";

// Shared by every panel: a language change that arrives while one relabels itself is dropped.
bool expandPanelRelabelling = false;

juce::String expandText(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

// One-pole smoothing factors for steps of 1/60 s: the first, for rising values, has a time
// constant of 5 ms and comes to about 0.964; the second, for falling values, has 200 ms and comes
// to about 0.080. They fit only a timer that ticks about 60 times a second, so another showing
// rate needs other factors.
std::array<double, 2> smootherCoefficients()
{
    return {1.0 - std::exp(-(1.0 / 60.0) / 0.005), 1.0 - std::exp(-(1.0 / 60.0) / 0.2)};
}

// Clamps before converting, since a value outside 0 to 1 would wrap around in the uint8. 0.4 gives
// 102.
juce::uint8 alphaByte(float a)
{
    return a <= 0.0f ? 0 : (a >= 1.0f ? 255 : (juce::uint8) juce::roundToInt(a * 255.0f));
}
} // namespace

// Creates the controls first, then starts listening, then reads the stored names, modes and
// positions. Changes that arrive during the reading are posted, so they run after the constructor
// and find complete controls.
MobileDspExpandPanel::MobileDspExpandPanel(ProcessorModels& modelsToUse)
    : models(modelsToUse), levelCoefficients(smootherCoefficients()), reductionCoefficients(smootherCoefficients())
{
    const auto& parameters = models.parameters;
    setTitle(expandText("mobiledsp_expand_advanced"));
    LocaleManager::getInstance().addLocaleListener(this);
    borderThickness = 1.4f;
    repaint();

    presetStepper = std::make_unique<PresetStepperComponent>(models.parameters);
    // Runs when the stepper itself has loaded a preset; positions that come from the state tree go
    // through applyPresetPosition instead.
    presetStepper->onPresetLoaded =
        [safe = juce::Component::SafePointer<MobileDspExpandPanel>(this)](int index, const PresetStepperEntry&) {
            if (auto* panel = safe.getComponent())
                panel->onPresetSelected(index);
        };
    addAndMakeVisible(*presetStepper);

    intensityRow = std::make_unique<MobileStepperComponent>();
    intensityRow->setLabel(expandText("mobiledsp_macro3"));
    intensityRow->attachToParameter(models.parameters.handle(Param::macro_knob_2));
    intensityRow->stepSize = 0.02f;
    addAndMakeVisible(*intensityRow);
    smoothRow = std::make_unique<MobileStepperComponent>();
    smoothRow->setLabel(expandText("mobiledsp_expand_macro4"));
    smoothRow->attachToParameter(models.parameters.handle(Param::macro_knob_3));
    smoothRow->stepSize = 0.02f;
    addAndMakeVisible(*smoothRow);
    toggleRow = std::make_unique<MobileStepperComponent>();
    // One row carries both toggle parameters, so the two toggles share a description area, an
    // enabled state and a place in the layout.
    toggleRow->setDualToggleParameters(models.parameters.handle(Param::macro_toggle_1),
                                       models.parameters.handle(Param::macro_toggle_2));
    toggleRow->setDualToggleLabels(expandText("mobiledsp_expand_toggle1"), expandText("mobiledsp_expand_toggle2"));
    addAndMakeVisible(*toggleRow);

    // Copied into the callbacks below, so a callback that outlives the panel finds null and does
    // nothing.
    juce::Component::SafePointer<MobileDspExpandPanel> safe(this);
    macroPowerToggle = std::make_unique<ToggleIconButtonComponent>();
    macroPowerToggle->setIconFromSvg(kMacroPowerIcon);
    macroPowerToggle->setClickingTogglesState(true);
    macroPowerToggle->setTooltip(expandText("tooltip_macro_enabled"));
    macroPowerToggle->setToggleState(rawValue(Param::macro_enabled, 0.0f) > 0.5f, juce::dontSendNotification);
    macroPowerToggle->onClick = [safe] {
        auto* panel = safe.getComponent();
        if (panel == nullptr || !panel->models.parameters.holds(Param::macro_enabled))
            return;
        // The next value is the opposite of the parameter, not of the button's own state, so a
        // button that is out of step cannot write the wrong value. parameterChanged then sets the
        // button to what the parameter holds.
        const float next = panel->rawValue(Param::macro_enabled, 0.0f) > 0.5f ? 0.0f : 1.0f;
        panel->models.parameters.set(Param::macro_enabled, next);
    };
    addAndMakeVisible(*macroPowerToggle);

    presetsButton = std::make_unique<HorizontalButton>(expandText("mobiledsp_expand_presets"));
    presetsButton->setFontSize(13.0f);
    presetsButton->setClickingTogglesState(false);
    presetsButton->setTooltip(expandText("tooltip_mobiledsp_expand_presets_btn"));
    presetsButton->onClick = [safe] {
        if (auto* panel = safe.getComponent(); panel != nullptr && panel->onPresetBrowserRequested)
            panel->onPresetBrowserRequested();
    };
    addAndMakeVisible(*presetsButton);

    const struct
    {
        // References to the panel's members, so the loop below fills the members themselves. The
        // mode numbers are the values written to the stereo mode parameter and compared in
        // showStereoMode.
        std::unique_ptr<HorizontalButton>& button;
        const char* text;
        const char* tooltip;
        int mode;
    } stereo[] = {{stereoMsButton, "M/S", "tooltip_mobiledsp_stereo_ms", 0},
                  {stereoLrcButton, "LRC", "tooltip_mobiledsp_stereo_lrc", 1},
                  {stereoLrsButton, "LRS", "tooltip_mobiledsp_stereo_lrs", 2}};
    for (const auto& s : stereo)
    {
        s.button = std::make_unique<HorizontalButton>(s.text);
        s.button->setFontSize(13.0f);
        // A click must not light the button by itself: the lit one is chosen by showStereoMode
        // after the parameter has changed, which keeps the three exclusive.
        s.button->setClickingTogglesState(false);
        s.button->setTooltip(expandText(s.tooltip));
        s.button->onClick = [safe, mode = s.mode] {
            if (auto* panel = safe.getComponent())
                panel->setStereoMode(mode);
        };
        addAndMakeVisible(*s.button);
    }

    const auto& names = StateKeys::macroDisplayNames;
    // Names 2 and 3 belong to the slider rows, 4 and 5 to the two toggles. The listener carries no
    // value; followState reads the whole set again on the message thread, so several changes in a
    // row end in the latest state.
    stateListening = models.state.listen(
        {names[2], names[3], names[4], names[5], StateKeys::presetStepperIndex, StateKeys::presetStepperCount}, [safe] {
            juce::MessageManager::callAsync([safe] {
                if (auto* panel = safe.getComponent())
                    panel->followState();
            });
        });
    // A parameter the model does not hold is skipped, and its control then keeps the state it is
    // given in this constructor.
    for (const auto id : {Param::macro_bipolar_2, Param::macro_bipolar_3, Param::macro_enabled, Param::stereoMode})
        if (parameters.holds(id))
            listening.add(parameters.handle(id).listen(*this));

    // Without this parameter the toggle stays null, which is why every later use checks it.
    if (parameters.holds(Param::hearingCorrectionEnabled))
    {
        hearingPowerToggle = std::make_unique<ToggleIconButtonComponent>();
        hearingPowerToggle->setClickingTogglesState(true);
        hearingPowerToggle->setTooltip(
            TooltipStrings::getTooltipText(TooltipStrings::convo_hearing_correction, parameters.language()));
        hearingPowerToggle->setToggleState(rawValue(Param::hearingCorrectionEnabled, 0.0f) > 0.5f,
                                           juce::dontSendNotification);
        // JUCE has already flipped the button when onClick runs, so its new state is what gets
        // written.
        hearingPowerToggle->onClick = [safe] {
            auto* panel = safe.getComponent();
            if (panel == nullptr || panel->hearingPowerToggle == nullptr)
                return;
            panel->models.parameters.handle(Param::hearingCorrectionEnabled)
                .setNormalised(panel->hearingPowerToggle->getToggleState() ? 1.0f : 0.0f);
        };
        // Added without being made visible: it belongs to the sheet layout, and setSheetRowLayout
        // or expandedStateChanged shows it.
        addChildComponent(*hearingPowerToggle);
        listening.add(parameters.handle(Param::hearingCorrectionEnabled).listen(*this));
    }

    // The tree's names replace the default labels set above; an empty name leaves the default in
    // place.
    for (const int n : {2, 3})
    {
        const auto name = models.state.get(names[(size_t) n]).toString();
        if (name.isNotEmpty())
            updateSliderLabel(n, name);
        const auto id = ParameterRouter::macroBipolars[(size_t) n];
        if (parameters.holds(id))
        {
            auto& row = n == 2 ? *intensityRow : *smoothRow;
            // The flag is set before updateValueText, so the value text is formed for the right
            // kind of range.
            row.bipolar = rawValue(id, 0.0f) > 0.5f;
            row.updateValueText();
            row.repaint();
        }
    }
    for (const int n : {4, 5})
    {
        const auto name = models.state.get(names[(size_t) n]).toString();
        if (name.isNotEmpty())
            updateToggleLabel(n - 4, name);
    }

    // Without a stereo mode parameter, or with one that is not a choice, the LRS button is lit.
    int mode = 2;
    if (parameters.holds(Param::stereoMode))
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*>(parameters.parameter(Param::stereoMode)))
            mode = choice->getIndex();
    showStereoMode(mode);

    setMacroComponentsEnabled(rawValue(Param::macro_enabled, 0.0f) > 0.5f);
    // Relabels everything once more in the current language and adds the stored names again. It
    // comes after all controls exist, because it dereferences most of them without a check.
    localeChanged();

    presetIndex = PresetStepperPosition::storedIndex(models.state, presetIndex);
    // At least 1, so the marker's position always has a valid range to divide by.
    presetCount = std::max(PresetStepperPosition::storedCount(models.state, presetCount), 1);
    // Starts the timer, which from here on also notices when the panel comes into view.
    retime();
}

// Timer, callbacks and listeners are stopped before the members go. A SafePointer to this panel is
// still valid during this destructor, so it would not hold back a callback that fires now.
MobileDspExpandPanel::~MobileDspExpandPanel()
{
    stopTimer();
    for (auto* row : {intensityRow.get(), smoothRow.get(), toggleRow.get()})
        row->onExpandedChanged = nullptr;
    onLayoutChanged = nullptr;
    listening.reset();
    stateListening.reset();
    if (hearingPowerToggle != nullptr)
        hearingPowerToggle->onClick = nullptr;
    LocaleManager::getInstance().removeLocaleListener(this);
    macroPowerToggle->onClick = nullptr;
}

// The fallback keeps the panel usable with a model that lacks the parameter; with 0.0f, as used
// here, a missing switch reads as off.
float MobileDspExpandPanel::rawValue(ParamId id, float fallback) const
{
    return models.parameters.holds(id) ? models.parameters.value(id) : fallback;
}

// ---- controls ----------------------------------------------------------------------------------

void MobileDspExpandPanel::onPresetSelected(int index)
{
    // The stepper exists here, because this runs from its own callback. The count comes from its
    // entries and is at least 1 even when the list is empty.
    presetIndex = std::max(index, 0);
    presetCount = std::max((int) presetStepper->entries.size(), 1);
    if (index < (int) presetStepper->entries.size())
    {
        presetStepper->setCurrentIndex(index);
        presetStepper->updateNameLabel();
        presetStepper->repaint();
    }
    // Writes the position to the state tree, where other views can follow it. applyPresetPosition,
    // which handles positions read from the tree, does not write, so the two cannot feed each
    // other endlessly.
    PresetStepperPosition::store(models.state, presetIndex, presetCount);
    repaint();
}

// Only writes the parameter; the buttons light up when the change returns through
// parameterChanged.
void MobileDspExpandPanel::setStereoMode(int mode)
{
    if (models.parameters.holds(Param::stereoMode))
        models.parameters.set(Param::stereoMode, (float) mode);
}

// Sends no notification, so showing a mode does not count as a click. A mode outside 0 to 2 leaves
// all three unlit.
void MobileDspExpandPanel::showStereoMode(int mode)
{
    stereoMsButton->setToggleState(mode == 0, juce::dontSendNotification);
    stereoLrcButton->setToggleState(mode == 1, juce::dontSendNotification);
    stereoLrsButton->setToggleState(mode == 2, juce::dontSendNotification);
}

// ---- layouts and sheet texts -------------------------------------------------------------------

void MobileDspExpandPanel::setSheetRowLayout(bool enabled)
{
    // Returning early keeps open descriptions open when the owner sets the same layout again.
    if (sheetRowLayout == enabled)
        return;
    sheetRowLayout = enabled;
    for (auto* row : {smoothRow.get(), intensityRow.get(), toggleRow.get()})
    {
        // Rows that already have the wanted layout are left alone. On leaving the sheet the
        // description is closed as well, since the plain layout gives each row a fixed height of
        // 104.
        if (row->rowLayout != enabled)
        {
            row->setRowLayout(enabled);
            if (!enabled)
                row->expanded = false;
            row->applyValueLabelStyle();
            row->resized();
            row->repaint();
        }
        // Cleared in both cases, so that only a sheet reacts to a row's description being opened.
        row->onExpandedChanged = nullptr;
        if (enabled)
            row->onExpandedChanged = [safe = juce::Component::SafePointer<MobileDspExpandPanel>(this)](
                                         MobileStepperComponent* changed, bool opened) {
                if (auto* panel = safe.getComponent())
                    panel->handleDescriptionToggled(changed, opened);
            };
    }
    // The texts are filled in only for the sheet; localeChanged refreshes them under the same
    // condition.
    if (enabled)
        applySheetRowDescriptions();
    // The presets and macro power buttons belong to the plain layout, the hearing toggle to the
    // sheet. expandedStateChanged repeats these conditions, so both places must change together.
    presetsButton->setVisible(!enabled && expanded);
    macroPowerToggle->setVisible(!enabled && expanded);
    if (hearingPowerToggle != nullptr)
        hearingPowerToggle->setVisible(enabled && expanded);
    resized();
    repaint();
}

void MobileDspExpandPanel::handleDescriptionToggled(MobileStepperComponent* row, bool opened)
{
    // Closing the others comes before the layout, so the row heights are taken with one
    // description open at most.
    if (opened)
        MobileSheetRows::closeOthers({smoothRow.get(), intensityRow.get(), toggleRow.get()}, row);
    resized();
    if (onLayoutChanged)
        onLayoutChanged();
}

void MobileDspExpandPanel::removePresetStepper()
{
    // May be called again without effect. Afterwards the plain layout closes up the 90 pixels of
    // the stepper and its bar (44 + 46), and the bar, its marker and the mood words are no longer
    // painted.
    if (presetStepper == nullptr)
        return;
    removeChildComponent(presetStepper.get());
    presetStepper.reset();
    resized();
}

void MobileDspExpandPanel::sheetTextChanged(bool relayout)
{
    // Outside the sheet the texts are not shown. The setters have stored them already, and
    // setSheetRowLayout lays them out when the sheet is switched on.
    if (!sheetRowLayout)
        return;
    // A text that keeps its height needs painting only, which spares the owner a layout pass.
    if (!relayout)
    {
        repaint();
        return;
    }
    resized();
    repaint();
    if (onLayoutChanged)
        onLayoutChanged();
}

void MobileDspExpandPanel::setSheetBlurb(const juce::String& text)
{
    // The blurb wraps, so any new text can change the height and asks for a new layout.
    if (text == sheetBlurb)
        return;
    sheetBlurb = text;
    sheetTextChanged(true);
}

void MobileDspExpandPanel::setSheetTitle(const juce::String& text)
{
    if (text == sheetTitle)
        return;
    // The title has a fixed height of 36, so only its appearing or vanishing moves what lies
    // below. Changing one title into another just repaints.
    const bool emptinessChanged = text.isEmpty() != sheetTitle.isEmpty();
    sheetTitle = text;
    sheetTextChanged(emptinessChanged);
}

void MobileDspExpandPanel::setSheetStatus(const juce::String& text, bool active)
{
    if (text == sheetStatus && active == sheetStatusActive)
        return;
    // The status wraps, so a new text needs a layout; a change of the active flag only recolours
    // the dot.
    const bool textChanged = text != sheetStatus;
    sheetStatus = text;
    sheetStatusActive = active;
    sheetTextChanged(textChanged);
}

void MobileDspExpandPanel::expandedStateChanged()
{
    // The casts give the list one element type. Only the preset stepper can be null among these.
    for (juce::Component* c : {(juce::Component*) stereoMsButton.get(), (juce::Component*) stereoLrcButton.get(),
                               (juce::Component*) stereoLrsButton.get(), (juce::Component*) presetStepper.get(),
                               (juce::Component*) intensityRow.get(), (juce::Component*) smoothRow.get(),
                               (juce::Component*) toggleRow.get()})
        if (c != nullptr)
            c->setVisible(expanded);
    // Being expanded is not enough for these three: each also depends on which layout is in use.
    macroPowerToggle->setVisible(expanded && !sheetRowLayout);
    presetsButton->setVisible(expanded && !sheetRowLayout);
    if (hearingPowerToggle != nullptr)
        hearingPowerToggle->setVisible(expanded && sheetRowLayout);
    // Showing or hiding can go along with this change, so the timer rate is chosen again.
    retime();
}

void MobileDspExpandPanel::headerVisibilityChanged()
{
    resized();
}

void MobileDspExpandPanel::refreshThemeColours()
{
    repaint();
}

// Repeats the vertical sums of the sheet branch in resized without placing anything, and must stay
// in step with it. With a title, no blurb, no status and three rows of 44: 59 + 55 + 3 * 52 = 270,
// then the gap after the last row goes and the bottom margin comes, 270 - 8 + 15 = 277.
int MobileDspExpandPanel::sheetContentHeight(int width) const
{
    const int Ci = std::max(width - 30, 0);
    int y = sheetTitle.isNotEmpty() ? 59 : 15;
    if (sheetBlurb.isNotEmpty())
        y += MobileSectionLabel::blurbHeightForWidth(sheetBlurb, Ci) + (sheetStatus.isNotEmpty() ? 8 : 12);
    if (sheetStatus.isNotEmpty())
        y += MobileSectionLabel::statusHeightForWidth(sheetStatus, Ci) + 12;
    y += 55;
    for (auto* row : {smoothRow.get(), intensityRow.get(), toggleRow.get()})
        y += MobileSheetRows::rowHeight(*row, Ci) + 8;
    return y - 8 + 15;
}

void MobileDspExpandPanel::resized()
{
    const int W = getWidth();
    const float C = (float) std::max(W - 30, 0);
    const int Ci = (int) C;
    const int t = std::max(W - 16, 0);
    // Three slots of 50 share the width inside a margin of 8 on each side, with four equal gaps d
    // around them. A panel 366 wide gives t = 350 and d = 50.
    const int d = (t - 150) / 4;
    auto placeStereoRow = [&](int y) {
        // Each button of 40 is centred in its slot of 50. With d = 50 the buttons start at 63, 163
        // and 263 and the centres are 83, 183 and 283; paintContent centres the mood words on the
        // same columns.
        columnCentres = {(float) (d + 33), (float) (2 * d + 83), (float) (3 * d + 133)};
        stereoMsButton->setBounds(d + 13, y, 40, 40);
        stereoLrcButton->setBounds(2 * d + 63, y, 40, 40);
        stereoLrsButton->setBounds(3 * d + 113, y, 40, 40);
    };

    // Collapsed, the controls get empty bounds, so they take no space and no clicks.
    if (!expanded)
    {
        for (juce::Component* c : {(juce::Component*) stereoMsButton.get(), (juce::Component*) stereoLrcButton.get(),
                                   (juce::Component*) stereoLrsButton.get(), (juce::Component*) presetStepper.get(),
                                   (juce::Component*) intensityRow.get(), (juce::Component*) smoothRow.get(),
                                   (juce::Component*) toggleRow.get(), (juce::Component*) macroPowerToggle.get(),
                                   (juce::Component*) presetsButton.get()})
            if (c != nullptr)
                c->setBounds({});
        return;
    }
    // Set on the first expanded layout and not cleared here; until then paintContent has no bar
    // bounds to draw with.
    laidOutExpanded = true;

    if (!sheetRowLayout)
    {
        if (hearingPowerToggle != nullptr)
            hearingPowerToggle->setBounds({});
        placeStereoRow(5);
        int y = 60;
        if (presetStepper != nullptr)
        {
            presetStepper->setBounds(d + 8, y, 2 * d + 150, 44);
            y += 44;
            // The bar starts 4 below the stepper and 4 in from either end of it. The 46 added next
            // cover the bar and the mood words, which paintContent places 6 below it.
            presetBarBounds = {(float) (d + 12), (float) (y + 4), (float) (2 * d + 142), 5.0f};
            y += 46;
        }
        // Two cards side by side with 8 between them, the toggle card centred below. A width of
        // 366 gives Ci = 336 and A = 164: the upper cards span 15 to 179 and 187 to 351, the
        // toggle card starts at 101.
        const int A = (Ci - 8) / 2;
        intensityRow->setBounds(15, y, A, 104);
        smoothRow->setBounds(A + 23, y, A, 104);
        toggleRow->setBounds((Ci - A) / 2 + 15, y + 112, A, 104);
        // Two cards of 104, the gap of 8 between them and 15 below: 231.
        y += 231;
        // The button is 4 lower in height than the power toggle beside it, so it starts 2 further
        // down to share its centre line.
        presetsButton->setBounds((int) ((C - 140.0f) * 0.5f + 15.0f), y + 2, 140, 32);
        macroPowerToggle->setBounds((int) (C + 15.0f) - 36, y, 36, 36);
        return;
    }

    // Title, blurb and status bounds are emptied before they are set, so a text that has gone
    // leaves no old rectangle behind.
    sheetTitleBounds = {};
    if (hearingPowerToggle != nullptr)
        hearingPowerToggle->setBounds({});
    int y = 15;
    if (sheetTitle.isNotEmpty())
    {
        if (hearingPowerToggle != nullptr)
        {
            // In a narrow sheet the icon slot shrinks first to the width there is, and the title
            // gets what is left. At Ci = 336 the title starts at 61 and is 290 wide. At Ci = 20
            // the slot is 20, the toggle stays centred on it at x = 7, and the title has width 0
            // and is not painted.
            const int s = std::min(Ci, 36), g = std::min(Ci - s, 10);
            hearingPowerToggle->setBounds(15 + (s - 36) / 2, 15, 36, 36);
            sheetTitleBounds = {15 + s + g, 15, Ci - s - g, 36};
        }
        else
            sheetTitleBounds = {15, 15, Ci, 36};
        y = 59;
    }
    sheetBlurbBounds = {};
    if (sheetBlurb.isNotEmpty())
    {
        const int h = MobileSectionLabel::blurbHeightForWidth(sheetBlurb, Ci);
        sheetBlurbBounds = {15, y, Ci, h};
        // The gap is 8 when the status follows and 12 when the stereo row does; sheetContentHeight
        // uses the same two values.
        y += h + (sheetStatus.isNotEmpty() ? 8 : 12);
    }
    sheetStatusBounds = {};
    if (sheetStatus.isNotEmpty())
    {
        const int h = MobileSectionLabel::statusHeightForWidth(sheetStatus, Ci);
        sheetStatusBounds = {15, y, Ci, h};
        y += h + 12;
    }
    placeStereoRow(y);
    // 40 for the buttons and 15 below them.
    y += 55;
    for (auto* row : {smoothRow.get(), intensityRow.get(), toggleRow.get()})
    {
        const int h = MobileSheetRows::rowHeight(*row, Ci);
        row->setBounds(15, y, Ci, h);
        y += h + 8;
    }
    // The sheet has no place for these two; setSheetRowLayout hides them as well.
    presetsButton->setBounds({});
    macroPowerToggle->setBounds({});
}

// ---- painting ----------------------------------------------------------------------------------

void MobileDspExpandPanel::paintContent(juce::Graphics& g)
{
    namespace TC = TemplateConstantsV2;
    const float W = (float) getWidth(), H = (float) getHeight();
    // Both glows are centred 10 below the middle of the panel.
    const juce::Point<float> centre(W * 0.5f, H * 0.5f + 10.0f);
    auto glow = [&](juce::Colour colour, float alpha, float radius) {
        if (radius <= 0.0f)
            return;
        // The outer colour is the same hue at alpha 0, so the gradient fades out without shifting
        // towards another colour. The last argument makes it radial, reaching from the centre to a
        // point one radius away.
        g.setGradientFill(juce::ColourGradient(colour.withAlpha(alphaByte(alpha)), centre,
                                               colour.withAlpha((juce::uint8) 0), centre.translated(radius, 0.0f),
                                               true));
        g.fillRect(0.0f, 0.0f, W, H);
    };
    glow(TC::MobileUI::GLOW_PURPLE_MAGENTA, levelGlowAlpha, W * 0.477f);
    // The inner glow is 0.554 times the size of the outer one and grows by up to 5 percent with
    // reductionAmount. At a width of 366 the outer radius is about 175 and the inner one goes from
    // about 97 to 102.
    glow(TC::MobileUI::GLOW_LEFT_CHANNEL, reductionGlowAlpha, W * 0.477f * 0.554f * (1.0f + 0.05f * reductionAmount));

    // Needs the bounds that resized computes, hence the check that an expanded layout has taken
    // place.
    if (expanded && presetStepper != nullptr && laidOutExpanded)
    {
        g.setFont(juce::Font(12.0f));
        const char* keys[3] = {"mobiledsp_mood_calm", "mobiledsp_mood_natural", "mobiledsp_mood_intense"};
        const juce::Colour colours[3] = {TC::Text::PRIMARY.withAlpha((juce::uint8) 0xB2),
                                         TC::CorePalette::ACCENT_PURPLE.withAlpha((juce::uint8) 0xD9),
                                         TC::CorePalette::ACCENT_PINK.withAlpha((juce::uint8) 0xD9)};
        for (int i = 0; i < 3; ++i)
        {
            g.setColour(colours[i]);
            g.drawText(expandText(keys[i]),
                       juce::Rectangle<float>(columnCentres[(size_t) i] - 40.0f, presetBarBounds.getBottom() + 6.0f,
                                              80.0f, 12.0f),
                       juce::Justification::centred, false);
        }
        const auto bar = presetBarBounds;
        juce::ColourGradient fill(TC::Text::PRIMARY.withAlpha((juce::uint8) 0x99), bar.getX(), bar.getCentreY(),
                                  TC::CorePalette::ACCENT_PINK.withAlpha((juce::uint8) 0xD9), bar.getRight(),
                                  bar.getCentreY(), false);
        fill.addColour(0.5, TC::CorePalette::ACCENT_PURPLE.withAlpha((juce::uint8) 0x99));
        g.setGradientFill(fill);
        g.fillRoundedRectangle(bar, bar.getHeight() * 0.5f);
        g.setColour(TC::Text::PRIMARY.withAlpha((juce::uint8) 0x26));
        g.drawRoundedRectangle(bar, bar.getHeight() * 0.5f, 0.5f);
        if (presetCount >= 1)
        {
            // Index 0 lies at the left end, the last preset at the right. With 5 presets, index 2
            // is at 2 / 4, the middle of the bar. A single preset would divide by 0, so the
            // divisor is at least 1 and the marker stays at the left.
            const float x = bar.getX() + (float) presetIndex / (float) std::max(presetCount - 1, 1) * bar.getWidth();
            const juce::Rectangle<float> marker(x - 2.0f, bar.getCentreY() - 2.0f, 4.0f, 4.0f);
            g.setColour(TC::DialogOverlay::BACKGROUND);
            g.fillEllipse(marker);
            g.setColour(TC::Text::PRIMARY.withAlpha((juce::uint8) 0x80));
            g.drawEllipse(marker, 0.5f);
        }
    }

    // The rest belongs to the sheet layout only.
    if (!sheetRowLayout || !expanded)
        return;
    if (sheetTitle.isNotEmpty() && sheetTitleBounds.getWidth() >= 1 && sheetTitleBounds.getHeight() >= 1)
    {
        g.setFont(sheetTitleFont);
        g.setColour(TC::Text::PRIMARY);
        // One line, squeezed to no less than 80 percent of its width before it is cut short.
        g.drawFittedText(sheetTitle, sheetTitleBounds, juce::Justification::centredLeft, 1, 0.8f);
    }
    if (sheetBlurb.isNotEmpty() && sheetBlurbBounds.getWidth() >= 1 && sheetBlurbBounds.getHeight() >= 1)
        MobileSectionLabel::paintBlurb(g, sheetBlurbBounds, sheetBlurb);
    if (sheetStatus.isNotEmpty() && sheetStatusBounds.getWidth() >= 1 && sheetStatusBounds.getHeight() >= 1)
    {
        const auto b = sheetStatusBounds.toFloat();
        g.setColour(TC::Text::PRIMARY.withAlpha((juce::uint8) 0x24));
        // Moved in by half a pixel, so the line of width 1 falls inside the bounds and is not
        // clipped at the edge.
        g.drawRoundedRectangle(b.getX() + 0.5f, b.getY() + 0.5f, std::max(b.getWidth() - 1.0f, 0.0f),
                               std::max(b.getHeight() - 1.0f, 0.0f), 10.0f, 1.0f);
        // The inside has margins of 10 at the sides and 6 above and below. The dot takes up to 7,
        // the gap up to 8 and the text the rest: bounds 336 wide leave 316 inside and 301 for the
        // text.
        const float iw = std::max(b.getWidth() - 20.0f, 0.0f), ih = std::max(b.getHeight() - 12.0f, 0.0f);
        const float s = std::min(iw, 7.0f);
        g.setColour(sheetStatusActive ? TC::CorePalette::ACCENT_PINK : TC::Text::PRIMARY.withAlpha((juce::uint8) 0x4C));
        g.fillEllipse(b.getX() + 10.0f + s / 2.0f - 3.5f, b.getY() + 6.0f + ih / 2.0f - 3.5f, 7.0f, 7.0f);
        const float gap = std::min(iw - s, 8.0f);
        const juce::Font font(12.0f, juce::Font::bold);
        g.setFont(font);
        g.setColour(TC::Text::SECONDARY);
        // As many lines as fit the height, but at least one. The scale of 1 keeps the text from
        // being squeezed.
        g.drawFittedText(
            sheetStatus,
            juce::Rectangle<float>(b.getX() + 10.0f + s + gap, b.getY() + 6.0f, iw - s - gap, ih).toNearestInt(),
            juce::Justification::centredLeft, std::max(1, (int) (ih / font.getHeight())), 1.0f);
    }
}

// ---- glow timer --------------------------------------------------------------------------------

void MobileDspExpandPanel::retime()
{
    // Remembers the state the rate was chosen for, so timerCallback can tell when it no longer
    // fits. Starting a running JUCE timer again just changes its interval.
    wasShowing = getParentComponent() != nullptr && isShowing();
    startTimer(wasShowing ? kShowingRateMs : kHiddenRateMs);
}

void MobileDspExpandPanel::visibilityChanged()
{
    retime();
}

void MobileDspExpandPanel::parentHierarchyChanged()
{
    retime();
}

void MobileDspExpandPanel::timerCallback()
{
    // JUCE calls visibilityChanged for the component itself, not when a parent is shown or hidden.
    // That is why the timer keeps running slowly while hidden: this check finds the change and
    // switches the rate.
    const bool showing = getParentComponent() != nullptr && isShowing();
    if (showing != wasShowing)
        retime();
    // While hidden the engine is not touched, so noteDisplayed is reported only for a panel that
    // is really on screen.
    if (!showing)
        return;
    if (auto* engine = models.monitors.visualisation())
    {
        engine->noteDisplayed();
        const auto& meters = engine->output().meters[0];
        // While the flag reads false, the glow keeps its last values.
        if (meters.updated.load(std::memory_order_acquire))
        {
            // Moves the state a fraction of the way to the target, quickly upwards and slowly
            // downwards. From -20 to a target of -10 one step reaches about -10.4; from -10 back
            // to -20 it reaches only about -10.8.
            auto smooth = [](float& state, float target, const std::array<double, 2>& c) {
                state += (float) (target > state ? c[0] : c[1]) * (target - state);
            };
            smooth(levelDb, 0.5f * (meters.values[2].load() + meters.values[3].load()), levelCoefficients);
            // Maps -20 to -6 dB onto an alpha of 0.1 to 0.4, flat beyond both ends. -13 dB lies
            // halfway and gives 0.25, so a faint glow remains in silence.
            levelGlowAlpha = levelDb <= -20.0f ? 0.1f : 0.1f + 0.3f * (std::min(levelDb, -6.0f) + 20.0f) / 14.0f;
            smooth(reductionDb, 0.5f * (meters.values[8].load() + meters.values[9].load()), reductionCoefficients);
            // No glow up to 0.01 dB, then a step to 0.1 and a rise to 0.3 at 12 dB. 6 dB gives an
            // alpha of 0.2 and a reductionAmount of 0.5.
            reductionGlowAlpha = reductionDb <= 0.01f ? 0.0f : 0.1f + 0.2f * std::min(reductionDb, 12.0f) / 12.0f;
            reductionAmount = reductionDb < 0.0f ? 0.0f : std::min(reductionDb, 12.0f) / 12.0f;
        }
    }
    // Compared with the values at the last repaint, not at the last tick, so a slow drift adds up
    // until it is drawn, while a steady glow costs no painting.
    if (std::abs(levelGlowAlpha - lastGlowAlphas[0]) + std::abs(reductionGlowAlpha - lastGlowAlphas[1]) > 0.0001f)
    {
        lastGlowAlphas = {levelGlowAlpha, reductionGlowAlpha};
        repaint();
    }
}

// ---- following the trees and the language ------------------------------------------------------

void MobileDspExpandPanel::parameterChanged(ParamId id, float newValue)
{
    // May run on any thread, so the branches below only post, and the controls are touched when
    // the message runs.
    juce::Component::SafePointer<MobileDspExpandPanel> safe(this);
    const bool on = newValue > 0.5f;
    // Bipolar 2 belongs to the intensity row and 3 to the smooth row, the same pairing as in the
    // constructor.
    if (id == Param::macro_bipolar_2 || id == Param::macro_bipolar_3)
    {
        const bool intensity = id == Param::macro_bipolar_2;
        juce::MessageManager::callAsync([safe, intensity, on] {
            if (auto* panel = safe.getComponent())
            {
                auto& row = intensity ? *panel->intensityRow : *panel->smoothRow;
                row.bipolar = on;
                row.updateValueText();
                row.repaint();
            }
        });
    }
    else if (id == Param::macro_enabled)
        juce::MessageManager::callAsync([safe, on] {
            if (auto* panel = safe.getComponent())
            {
                // The rows and the toggle are updated together, whether the change came from the
                // button or from elsewhere.
                panel->setMacroComponentsEnabled(on);
                panel->macroPowerToggle->setToggleState(on, juce::dontSendNotification);
            }
        });
    else if (id == Param::stereoMode)
        juce::MessageManager::callAsync([safe, mode = juce::roundToInt(newValue)] {
            if (auto* panel = safe.getComponent())
                panel->showStereoMode(mode);
        });
    else if (id == Param::hearingCorrectionEnabled)
        juce::MessageManager::callAsync([safe] {
            // Reads the parameter again when the message runs instead of using the value passed
            // in, so the button shows the latest state.
            if (auto* panel = safe.getComponent(); panel != nullptr && panel->hearingPowerToggle != nullptr)
                panel->hearingPowerToggle->setToggleState(panel->rawValue(Param::hearingCorrectionEnabled, 0.0f) > 0.5f,
                                                          juce::dontSendNotification);
        });
}

void MobileDspExpandPanel::followState()
{
    // Reads all names and the position again, whichever of them changed. An empty name leaves the
    // label as it is.
    const auto& names = StateKeys::macroDisplayNames;
    for (const int n : {2, 3})
        if (const auto text = models.state.get(names[(size_t) n]).toString(); text.isNotEmpty())
            updateSliderLabel(n, text);
    for (const int n : {4, 5})
        if (const auto text = models.state.get(names[(size_t) n]).toString(); text.isNotEmpty())
            updateToggleLabel(n - 4, text);
    const int index = PresetStepperPosition::storedIndex(models.state, presetIndex);
    const int count = PresetStepperPosition::storedCount(models.state, presetCount);
    applyPresetPosition(index, count < 2 ? 1 : count);
}

void MobileDspExpandPanel::applyPresetPosition(int index, int count)
{
    // Shows a position without storing it. An index beyond the stepper's entries still moves the
    // marker, but leaves the stepper on its present entry.
    presetIndex = std::max(index, 0);
    presetCount = count;
    if (presetStepper != nullptr && presetIndex < (int) presetStepper->entries.size())
    {
        presetStepper->setCurrentIndex(presetIndex);
        presetStepper->updateNameLabel();
        presetStepper->repaint();
    }
    repaint();
}

// Greys out the three macro rows only. The power toggle has to stay usable to switch them on
// again, and the stereo buttons do not depend on it.
void MobileDspExpandPanel::setMacroComponentsEnabled(bool enabled)
{
    for (auto* row : {intensityRow.get(), smoothRow.get(), toggleRow.get()})
    {
        row->setEnabled(enabled);
        row->setAlpha(enabled ? 1.0f : 0.35f);
    }
}

void MobileDspExpandPanel::updateSliderLabel(int macroIndex, const juce::String& displayName)
{
    // A call from another thread is posted with its own copy of the name and ends here.
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [macroIndex, displayName](MobileDspExpandPanel& p) { p.updateSliderLabel(macroIndex, displayName); },
            false))
        return;
    const auto text = MacroDisplayNames::localized(macroIndex, displayName);
    // Indices other than 2 and 3 are ignored.
    if (macroIndex == 2)
        intensityRow->setLabel(text);
    else if (macroIndex == 3)
        smoothRow->setLabel(text);
}

void MobileDspExpandPanel::updateToggleLabel(int toggleIndex, const juce::String& displayName)
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this,
            [toggleIndex, displayName](MobileDspExpandPanel& p) { p.updateToggleLabel(toggleIndex, displayName); },
            false))
        return;
    // The toggle index is 0 or 1, while the names count on from the sliders as 4 and 5, hence the
    // + 4 below.
    if (toggleIndex < 0 || toggleIndex > 1)
        return;
    const auto text = MacroDisplayNames::localized(toggleIndex + 4, displayName);
    // The row takes both labels at once, so the one that does not change is passed back from the
    // row.
    toggleRow->setDualToggleLabels(toggleIndex == 0 ? text : toggleRow->dualLabelA,
                                   toggleIndex == 1 ? text : toggleRow->dualLabelB);
}

void MobileDspExpandPanel::applySheetRowDescriptions()
{
    MobileSheetRows::setDescription(*intensityRow, expandText("mobiledsp_row_desc_intensity"));
    MobileSheetRows::setDescription(*smoothRow, expandText("mobiledsp_row_desc_smooth"));
    const auto a = expandText("mobiledsp_row_desc_ms_width"), b = expandText("mobiledsp_row_desc_loud");
    // Unchanged texts are skipped, which avoids a needless layout of the row.
    if (toggleRow->dualDescriptionA != a || toggleRow->dualDescriptionB != b)
    {
        toggleRow->dualDescriptionA = a;
        toggleRow->dualDescriptionB = b;
        // Cleared before resized() runs, because the existing description layout belongs to the
        // old texts.
        toggleRow->descriptionLayoutValid = false;
        if (toggleRow->rowLayout && toggleRow->expanded)
            toggleRow->resized();
        toggleRow->repaint();
    }
}

void MobileDspExpandPanel::localeChanged()
{
    // Must come before the guard below: the shared flag is a plain bool and may only be used on
    // the message thread.
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](MobileDspExpandPanel& p) { p.localeChanged(); }, false))
        return;
    MessageThreadRelay::runGuarded(expandPanelRelabelling, [this] {
        setTitle(expandText("mobiledsp_expand_advanced"));
        // The default labels go in first and the loop further down puts the stored names over
        // them. In the reverse order the defaults would wipe out the names of the current macro
        // assignment.
        intensityRow->setLabel(expandText("mobiledsp_macro3"));
        smoothRow->setLabel(expandText("mobiledsp_expand_macro4"));
        toggleRow->setDualToggleLabels(expandText("mobiledsp_expand_toggle1"), expandText("mobiledsp_expand_toggle2"));
        macroPowerToggle->setTooltip(expandText("tooltip_macro_enabled"));
        if (hearingPowerToggle != nullptr)
            hearingPowerToggle->setTooltip(
                TooltipStrings::getTooltipText(TooltipStrings::convo_hearing_correction, models.parameters.language()));
        if (sheetRowLayout)
            applySheetRowDescriptions();
        const auto presets = expandText("mobiledsp_expand_presets");
        // Both state texts are set to the same string, so the button reads the same whether on or
        // off.
        if (presetsButton->getButtonText() != presets)
        {
            presetsButton->setStateTexts(presets, presets);
            presetsButton->repaint();
        }
        presetsButton->setTooltip(expandText("tooltip_mobiledsp_expand_presets_btn"));
        stereoMsButton->setTooltip(expandText("tooltip_mobiledsp_stereo_ms"));
        stereoLrcButton->setTooltip(expandText("tooltip_mobiledsp_stereo_lrc"));
        stereoLrsButton->setTooltip(expandText("tooltip_mobiledsp_stereo_lrs"));
        for (const int n : {2, 3, 4, 5})
        {
            const auto name = models.state.get(StateKeys::macroDisplayNames[(size_t) n]).toString();
            if (name.isEmpty())
                continue;
            if (n < 4)
                updateSliderLabel(n, name);
            else
                updateToggleLabel(n - 4, name);
        }
        toggleRow->repaint();
        repaint();
    });
}

// ---- demonstration targets ---------------------------------------------------------------------

void MobileDspExpandPanel::registerDemoTargets(TargetRegistry& registry,
                                               const std::function<juce::String(const juce::String&)>& idFor)
{
    namespace Ids = MobileDemoTargetIds;
    // An empty idFor keeps the catalogue ids; a given one lets the owner register this panel's
    // targets under ids of its own.
    auto id = [&idFor](const juce::String& catalogueId) { return idFor ? idFor(catalogueId) : catalogueId; };
    juce::Component::SafePointer<MobileDspExpandPanel> safe(this);
    // Takes the member rather than the button, so the button is looked up when the action runs.
    // triggerClick goes through onClick, the same path as a real press.
    auto clickAction = [safe](std::unique_ptr<HorizontalButton> MobileDspExpandPanel::*button) {
        return [safe, button] {
            if (auto* panel = safe.getComponent(); panel != nullptr && panel->*button != nullptr)
                (panel->*button)->triggerClick();
        };
    };

    MobileDemoRegistration::registerPanel(
        registry, id(Ids::Panel::dspExpand), this,
        "Advanced Hearing controls: stereo mode row, SMOOTH and INTENSITY steppers, MS WIDTH / LOUD toggle card.");
    // What gets registered depends on the layout in use, here and for the hearing toggle, so this
    // method belongs after setSheetRowLayout and removePresetStepper.
    if (presetsButton != nullptr && !sheetRowLayout)
        MobileDemoRegistration::registerButton(registry, id(Ids::Button::presets), presetsButton.get(),
                                               clickAction(&MobileDspExpandPanel::presetsButton),
                                               "Open preset browsing from the expanded Advanced Hearing section.");
    if (hearingPowerToggle != nullptr && sheetRowLayout)
        MobileDemoRegistration::registerVtsControl(
            registry, id(Ids::Toggle::hearingPower), hearingPowerToggle.get(), Param::hearingCorrectionEnabled,
            "Power toggle in the ADVANCED HEARING title row: the hearing-correction curve on (1) / off (0). The limiter, "
            "Crossfeed and Headphone EQ keep running.",
            "toggle");
    MobileDemoRegistration::registerButton(registry, id(Ids::Button::stereoMS), stereoMsButton.get(),
                                           clickAction(&MobileDspExpandPanel::stereoMsButton),
                                           "Switch the stereo mode to Mid/Side.");
    MobileDemoRegistration::registerButton(registry, id(Ids::Button::stereoLRC), stereoLrcButton.get(),
                                           clickAction(&MobileDspExpandPanel::stereoLrcButton),
                                           "Switch the stereo mode to Left/Right/Centre.");
    MobileDemoRegistration::registerButton(registry, id(Ids::Button::stereoLRS), stereoLrsButton.get(),
                                           clickAction(&MobileDspExpandPanel::stereoLrsButton),
                                           "Switch the stereo mode to Left/Right/Side.");
    MobileDemoRegistration::registerVtsControl(
        registry, id(Ids::Control::macroSlider3), intensityRow.get(), Param::macro_knob_2,
        "INTENSITY row (third macro, macro_knob_2) in the Advanced Hearing section. Its "
        "label and effect follow the current macro assignment.",
        "slider");
    MobileDemoRegistration::registerVtsControl(
        registry, id(Ids::Control::macroSlider4), smoothRow.get(), Param::macro_knob_3,
        "SMOOTH row (fourth macro, macro_knob_3) in the Advanced Hearing section. Its "
        "label and effect follow the current macro assignment.",
        "slider");
    MobileDemoRegistration::registerSemantic(registry, id(Ids::Control::macroToggleCard), toggleRow.get(),
                                             "MS WIDTH / LOUD dual toggle row in the Advanced Hearing section.");
    // The two toggles inside the row are registered one by one, each with its own parameter,
    // besides the row as a whole.
    if (toggleRow->dualToggleButtonA != nullptr)
        MobileDemoRegistration::registerVtsControl(
            registry, id(Ids::Control::macroToggle1), toggleRow->dualToggleButtonA.get(), Param::macro_toggle_1,
            "MS WIDTH toggle (macro_toggle_1) in the Advanced Hearing section.", "toggle");
    if (toggleRow->dualToggleButtonB != nullptr)
        MobileDemoRegistration::registerVtsControl(
            registry, id(Ids::Control::macroToggle2), toggleRow->dualToggleButtonB.get(), Param::macro_toggle_2,
            "LOUD toggle (macro_toggle_2) in the Advanced Hearing section.", "toggle");

    auto registerDescriptionOpen = [&](const juce::String& targetId, MobileStepperComponent* row,
                                       const char* description) {
        if (row == nullptr)
            return;
        // The row has its own SafePointer, so the getter answers false once the row is gone.
        juce::Component::SafePointer<MobileStepperComponent> safeRow(row);
        MobileDemoRegistration::registerGetSet(
            registry, targetId, row, [safeRow] { return juce::var(safeRow != nullptr && safeRow->expanded); },
            [safe, safeRow](const juce::var& value) {
                auto* panel = safe.getComponent();
                auto* r = safeRow.getComponent();
                // Descriptions exist only in the sheet, so setting the value in the plain layout
                // does nothing.
                if (panel == nullptr || !panel->sheetRowLayout || r == nullptr)
                    return;
                MobileSheetRows::setDescriptionOpen(*r, (bool) value);
            },
            description, "toggle");
    };
    registerDescriptionOpen(id(Ids::Control::advancedSmoothOpen), smoothRow.get(),
                            "ADVANCED HEARING sheet: whether the SMOOTH row description is open.");
    registerDescriptionOpen(id(Ids::Control::advancedIntensityOpen), intensityRow.get(),
                            "ADVANCED HEARING sheet: whether the INTENSITY row description is open.");
    registerDescriptionOpen(id(Ids::Control::advancedTogglesOpen), toggleRow.get(),
                            "ADVANCED HEARING sheet: whether the MS WIDTH / LOUD row description is open.");

    // A removed or hidden stepper is left out.
    if (presetStepper != nullptr && presetStepper->isVisible())
    {
        juce::Component::SafePointer<PresetStepperComponent> stepper(presetStepper.get());
        MobileDemoRegistration::registerGetSet(
            registry, id(Ids::Control::presetStepper), presetStepper.get(),
            [safe, stepper] {
                // An empty var stands for a stepper that no longer exists, which keeps it apart
                // from index 0.
                return safe != nullptr && stepper != nullptr ? juce::var(stepper->getCurrentIndex()) : juce::var();
            },
            [safe, stepper](const juce::var& value) {
                const int i = (int) value;
                // An index outside the entries is ignored rather than clamped, so a wrong value
                // leaves the stepper as it was.
                if (safe == nullptr || stepper == nullptr || i < 0 || i >= (int) stepper->entries.size())
                    return;
                stepper->setCurrentIndex(i);
                stepper->updateNameLabel();
                stepper->repaint();
            },
            "Preset stepper used to browse available sound presets from the expanded Advanced Hearing section.",
            "list");
    }
}
