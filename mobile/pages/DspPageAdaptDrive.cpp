/*
 * Lays out and runs the page that controls adaptive input leveling. One table, kAdaptRows, drives
 * the creation, relabelling and teardown of the four stepper rows. The leveling parameter is the
 * main switch: its changes are passed to the message thread, where syncEnabledState dims or wakes
 * the controls and starts or stops the timer. Each tick reads the adaptive-drive monitor into the
 * value label and the text readout. Opening the accordion or a row's description changes heights,
 * so both end in relayoutAndNotify, which lays the page out again and then calls onLayoutChanged.
 */
#include "mobile/pages/DspPageAdaptDrive.h"

#include "common/LocaleForms.h"
#include "common/LocaleNumbers.h"
#include "common/LocaleManager.h"
#include "common/MobileDemoTargetIds.h"
#include "common/TemplateConstantsV2.h"
#include "common/TooltipStrings.h"
#include "chrome/MobileSectionLabel.h"
#include "mobile/pages/MobileAccordionSection.h"
#include "mobile/pages/MobileSheetRows.h"
#include "params/ParamIds.h"
#include "player/home/PlayerHomeAdaptDriveCard.h"
#include "processor/ProcessorModels.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/theme/ThemeContrast.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widgets/MessageThreadRelay.h"
#include "ui/widgets/MobileStepperComponent.h"
#include "ui/widgets/ToggleIconButtonComponent.h"
#include "common/Plurals.h"

#include <algorithm>
#include <cmath>

namespace
{
// A check mark inside two circling arrows.
const char* const kCommitIcon =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="#FFFFFF" d="M12 4a8 8 0 0 1 7.4 5H22l-3.5 4L15 9h2.2A6 6 0 0 0 6.3 10.1L4.4 9.4A8 8 0 0 1 12 4zm-7.5 7L8 15H5.8a6 6 0 0 0 10.9 1.1l1.9.7A8 8 0 0 1 3.6 15H1z"/><path fill="#FFFFFF" d="M10.6 15.4l-2.5-2.5 1.1-1.1 1.4 1.4 3.9-3.9 1.1 1.1z"/></svg>)";
// Two circling refresh arrows.
const char* const kResetIcon =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="#FFFFFF" d="M12 4a8 8 0 0 1 7.4 5H22l-3.5 4L15 9h2.2A6 6 0 0 0 6.3 10.1L4.4 9.4A8 8 0 0 1 12 4zm-7.5 7L8 15H5.8a6 6 0 0 0 10.9 1.1l1.9.7A8 8 0 0 1 3.6 15H1z"/></svg>)";

juce::String adaptText(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

// Describes one stepper row. The row is given as a pointer to member, so a single constant table
// serves any page object through this->*spec.row, and a row can be recognised by comparing that
// pointer.
struct AdaptRowSpec
{
    std::unique_ptr<MobileStepperComponent> DspPageAdaptDrive::*row;
    ParamId parameter;
    float step, clampLow, clampHigh;
    const char* labelKey;
    const char* descriptionKey;
};

const AdaptRowSpec kAdaptRows[] = {
    {&DspPageAdaptDrive::targetRow, Param::adaptTargetPercent, 0.01f, 0.0f, 2.0f, "dropdown_target_percent",
     "mobiledsp_row_desc_adapt_target"},
    {&DspPageAdaptDrive::bendRow, Param::adaptAccelThreshold, 0.01f, 0.0f, 5.0f, "dropdown_bend",
     "mobiledsp_row_desc_adapt_bend"},
    {&DspPageAdaptDrive::grCountRow, Param::adaptGrEngagementEvals, 1.0f, 1.0f, 5.0f, "adapt_timeline_gr_count",
     "mobiledsp_row_desc_adapt_gr_count"},
    {&DspPageAdaptDrive::maxDriveRow, Param::adaptMaxDriveDb, 0.5f, 0.0f, 24.0f, "adapt_timeline_max_db",
     "mobiledsp_row_desc_adapt_max_db"},
};

/** The metric readout's text colour. */
juce::Colour readoutText()
{
    return Theme::readableText(TemplateConstantsV2::AdaptTimeline::DIAG_TEXT);
}

/** The metric readout's opacity: set back while the engine is off, but only as far as its lines
    (the last phase and drive) still read. */
float readoutOpacity(bool enabled)
{
    return enabled ? 1.0f : Theme::readableOpacity(readoutText(), 0.35f);
}
} // namespace

// ---- metric readout ----------------------------------------------------------------------------

DspPageAdaptDrive::AdaptMetricReadout::AdaptMetricReadout()
    : font(juce::Font::getDefaultMonospacedFontName(), 11.5f, juce::Font::plain)
{
    setInterceptsMouseClicks(false, false);
}

// Shares the height, less 4 above and below, among the lines and keeps the result between 14 and
// 20. At a height of 118, 110 is left: 3 lines get 20 each, 6 lines get 18, and 10 lines get 14
// although they then don't all fit. The empty check also prevents a division by zero.
int DspPageAdaptDrive::AdaptMetricReadout::lineHeight() const
{
    if (lines.isEmpty())
        return 0;
    const int available = std::max(getHeight() - 8, 0);
    return std::max(std::min(available / lines.size(), 20), 14);
}

void DspPageAdaptDrive::AdaptMetricReadout::paint(juce::Graphics& g)
{
    if (lines.isEmpty())
        return;
    g.setColour(readoutText());
    const int L = lineHeight();
    int y = 4, remaining = std::max(getHeight() - 8, 0);
    for (const auto& line : lines)
    {
        // Lines that no longer fit are dropped from the end. With 10 lines in 110, seven take 14
        // each, the eighth gets the last 12, and the other two are not drawn.
        if (remaining < 12)
            break;
        const int h = std::min(remaining, L);
        // The monospaced face covers Latin, Greek and Cyrillic; a line in another script takes the plain face.
        bool monospaceable = true;
        // The choice is made for each line as a whole: a single character at or above the limit,
        // even a symbol such as an arrow, moves the entire line to the plain face.
        for (auto c = line.getCharPointer(); monospaceable && !c.isEmpty(); ++c)
            monospaceable = *c < 0x530;
        g.setFont(monospaceable ? font : juce::Font(font.getHeight()));
        g.drawFittedText(line, 6, y, std::max(getWidth() - 12, 0), h, juce::Justification::centredLeft, 1);
        y += h;
        remaining -= h;
    }
}

// ---- page --------------------------------------------------------------------------------------

DspPageAdaptDrive::DspPageAdaptDrive(ProcessorModels& modelsToUse) : models(modelsToUse)
{
    borderThickness = 1.4f;
    transparentBackground = false;
    useMobileBacking = true;

    enableButton = std::make_unique<ToggleIconButtonComponent>();
    enableButton->setClickingTogglesState(true);
    // The parameter set may lack the leveling parameter. The switch is then disabled and bound to
    // nothing, no listener is added, and the page starts in its off state.
    if (hasLevelingParameter())
    {
        enableButton->setTooltip(
            TooltipStrings::getTooltipText(TooltipStrings::adapt_timeline_power, models.parameters.language()));
        enableAttachment = models.parameters.handle(Param::inputLevelingEnabled).attach(*enableButton);
    }
    else
        enableButton->setEnabled(false);
    addAndMakeVisible(*enableButton);

    titleLabel.setFont(juce::Font(16.0f, juce::Font::bold));
    titleLabel.setJustificationType(juce::Justification::centredLeft);
    titleLabel.setMinimumHorizontalScale(0.6f);
    titleLabel.setBorderSize({0, 0, 0, 5}); // flush with the page's left edge, so the title has its width
    driveCaptionLabel.setFont(juce::Font(8.5f, juce::Font::bold));
    driveCaptionLabel.setJustificationType(juce::Justification::centred);
    driveValueLabel.setFont(juce::Font(12.0f, juce::Font::bold));
    driveValueLabel.setJustificationType(juce::Justification::centred);
    driveValueLabel.setText(LocaleForms::withUnit(0.0, 1, LocaleForms::Unit::decibel), juce::dontSendNotification);
    for (auto* label : {&titleLabel, &driveCaptionLabel, &driveValueLabel})
        addAndMakeVisible(*label);

    juce::Component::SafePointer<DspPageAdaptDrive> safe(this);
    commitButton = std::make_unique<ToggleIconButtonComponent>();
    commitButton->setIconFromSvg(kCommitIcon);
    commitButton->setIconPadding(6.0f);
    commitButton->setTooltip(
        TooltipStrings::getTooltipText(TooltipStrings::adapt_timeline_commit, models.parameters.language()));
    commitButton->onClick = [safe] {
        if (auto* page = safe.getComponent())
            page->commitLearnedDrive();
    };
    resetButton = std::make_unique<ToggleIconButtonComponent>();
    resetButton->setIconFromSvg(kResetIcon);
    resetButton->setIconPadding(5.0f);
    resetButton->setTooltip(
        TooltipStrings::getTooltipText(TooltipStrings::adapt_timeline_reset, models.parameters.language()));
    resetButton->onClick = [safe] {
        if (auto* page = safe.getComponent())
            page->resetAnalysis();
    };
    addAndMakeVisible(*commitButton);
    addAndMakeVisible(*resetButton);

    for (auto* label : {&commitCaptionLabel, &resetCaptionLabel})
    {
        label->setFont(juce::Font(10.0f, juce::Font::bold));
        label->setJustificationType(juce::Justification::centred);
        label->setMinimumHorizontalScale(0.55f);
        label->setBorderSize({}); // the caption uses the whole width under its button
        label->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(*label);
    }

    for (int i = 0; i < 3; ++i)
    {
        auto& slot = presetSlotButtons[(size_t) i];
        slot = std::make_unique<ToggleIconButtonComponent>();
        slot->setStateTexts(juce::String(i + 1), juce::String(i + 1));
        slot->setClickingTogglesState(false);
        slot->setEnabled(false);
        slot->setAlpha(0.35f);
        addAndMakeVisible(*slot);
    }

    advancedSection = std::make_unique<MobileAccordionSection>();
    advancedSection->onToggle = [safe](bool) {
        if (auto* page = safe.getComponent())
            page->relayoutAndNotify();
    };
    addAndMakeVisible(*advancedSection);

    metricReadout = std::make_unique<AdaptMetricReadout>();
    advancedSection->addAndMakeVisible(*metricReadout);

    for (const auto& spec : kAdaptRows)
    {
        auto& row = this->*spec.row;
        row = std::make_unique<MobileStepperComponent>();
        row->stepSize = spec.step;
        if (spec.row == &DspPageAdaptDrive::targetRow)
            row->valueFormatter = [](float v) {
                // The value is rounded to a whole percent, so 1.25 reads as 125 percent.
                return LocaleForms::percent((juce::int64) juce::roundToInt(v * 100.0f));
            };
        else if (spec.row == &DspPageAdaptDrive::grCountRow)
            row->valueFormatter = [](float v) { return juce::String(juce::roundToInt(v)); };
        else if (spec.row == &DspPageAdaptDrive::bendRow)
            row->decimalPlaces = 2;
        else
        {
            row->decimalPlaces = 1;
            row->unitSuffix = "dB";
        }
        row->attachToParameter(models.parameters.handle(spec.parameter));
        row->setCustomRange(spec.clampLow, spec.clampHigh);
        // The text is refreshed after the formatter, decimals, unit, parameter and range are all
        // set, so the first text shown already uses them.
        row->updateValueText();
        configureRow(*row, spec.descriptionKey);
        // The target row sits on the page itself. The other three are children of the accordion,
        // so resized() gives them bounds in the accordion's coordinates.
        if (spec.row == &DspPageAdaptDrive::targetRow)
            addAndMakeVisible(*row);
        else
            advancedSection->addAndMakeVisible(*row);
    }

    if (hasLevelingParameter())
        levelingListening = models.parameters.handle(Param::inputLevelingEnabled).listen(*this);

    applyThemeColours();
    // This ends in resized(), which uses each button, row and section without a null check, so it
    // can run only after all of them have been created. syncEnabledState comes last and may start
    // the timer.
    refreshLocalizedText();
    syncEnabledState(hasLevelingParameter() && models.parameters.value(Param::inputLevelingEnabled) >= 0.5f);
}

// The timer and the parameter listening end first, so no new update begins during teardown. A call
// already queued by parameterChanged finds its safe pointer empty and does nothing. The callbacks
// are then cleared before the rows and the accordion are destroyed.
DspPageAdaptDrive::~DspPageAdaptDrive()
{
    stopTimer();
    levelingListening.reset();
    for (const auto& spec : kAdaptRows)
        if (auto& row = this->*spec.row)
            row->onExpandedChanged = nullptr;
    advancedSection->onToggle = nullptr;
    onLayoutChanged = nullptr;
}

bool DspPageAdaptDrive::hasLevelingParameter() const
{
    return models.parameters.holds(Param::inputLevelingEnabled);
}

// Gives a row the sheet's style and its description, and reports the opening or closing of that
// description to the page, because the row's height changes with it.
void DspPageAdaptDrive::configureRow(MobileStepperComponent& row, const char* descriptionKey)
{
    MobileSheetRows::useRowStyle(row);
    MobileSheetRows::setDescription(row, adaptText(descriptionKey));
    row.onExpandedChanged =
        [safe = juce::Component::SafePointer<DspPageAdaptDrive>(this)](MobileStepperComponent* changed, bool opened) {
            if (auto* page = safe.getComponent())
                page->handleDescriptionToggled(changed, opened);
        };
}

// Opening one description closes those of the other rows, so the page doesn't grow by several at
// once. Closing one only needs the new layout.
void DspPageAdaptDrive::handleDescriptionToggled(MobileStepperComponent* row, bool opened)
{
    if (opened)
        MobileSheetRows::closeOthers({targetRow.get(), bendRow.get(), grCountRow.get(), maxDriveRow.get()}, row);
    relayoutAndNotify();
}

// JUCE calls resized() by itself only when the size changes, but here the content's heights have
// changed inside the same bounds, so it is called directly. The callback comes second, when the
// children already have their new bounds.
void DspPageAdaptDrive::relayoutAndNotify()
{
    resized();
    if (onLayoutChanged)
        onLayoutChanged();
}

// Must run on the message thread. It turns the four rows and the commit button on or off, while
// reset stays usable in both states. The readouts are updated once in either case, so that after
// switching off they hold the last values read when the timer stops.
void DspPageAdaptDrive::syncEnabledState(bool enabled)
{
    for (auto* row : {targetRow.get(), bendRow.get(), grCountRow.get(), maxDriveRow.get()})
    {
        row->setEnabled(enabled);
        row->setAlpha(enabled ? 1.0f : 0.35f);
    }
    commitButton->setEnabled(enabled);
    metricReadout->setAlpha(readoutOpacity(enabled));
    updateAdaptiveDriveReadout();
    updateMetricReadout();
    if (enabled)
        startTimer(kRefreshMs);
    else
        stopTimer();
}

void DspPageAdaptDrive::timerCallback()
{
    // The timer keeps running while the page is out of sight, but its ticks do no work. Once the
    // page shows again, the next tick brings the readouts up to date.
    if (!isShowing())
        return;
    updateAdaptiveDriveReadout();
    updateMetricReadout();
}

void DspPageAdaptDrive::updateAdaptiveDriveReadout()
{
    driveValueLabel.setText(
        LocaleForms::withUnit((double) models.monitors.adaptiveDrive().driveDb, 1, LocaleForms::Unit::decibel),
        juce::dontSendNotification);
}

void DspPageAdaptDrive::updateMetricReadout()
{
    if (metricReadout == nullptr)
        return;
    const auto next = AdaptDriveReadout::buildStatusLines(models.monitors.adaptiveDrive(), models.parameters,
                                                          laneValues, laneValuesCleared);
    // Most ticks can end here: with the same lines there is nothing to repaint.
    if (next == metricReadout->lines)
        return;
    metricReadout->lines = next;
    // An opacity below 1 marks the dimmed state set by syncEnabledState, so it is worked out again
    // from the current text colour. A readout at full opacity is left alone.
    if (metricReadout->getAlpha() < 1.0f)
        metricReadout->setAlpha(readoutOpacity(false));
    metricReadout->repaint();
}

void DspPageAdaptDrive::commitLearnedDrive()
{
    // If the commit is refused, nothing has changed and the readouts stay as they are. Otherwise
    // they are refreshed at once and not only at the next tick.
    if (!models.stages.commitAdaptiveDrive())
        return;
    updateAdaptiveDriveReadout();
    updateMetricReadout();
}

void DspPageAdaptDrive::resetAnalysis()
{
    // Reset also works while leveling is off, when no timer runs, so the readouts have to be
    // refreshed here to show the new state.
    models.stages.restartAdaptiveAnalysis();
    updateAdaptiveDriveReadout();
    updateMetricReadout();
}

// Reacts to the leveling parameter only. The work is posted to the message thread because
// syncEnabledState touches components and the timer. The on/off state is taken from the value
// passed in, with 0.5 and above meaning on, so several quick changes are applied in the order in
// which they were posted.
void DspPageAdaptDrive::parameterChanged(ParamId id, float newValue)
{
    if (!(id == Param::inputLevelingEnabled))
        return;
    juce::MessageManager::callAsync(
        [safe = juce::Component::SafePointer<DspPageAdaptDrive>(this), on = newValue >= 0.5f] {
            if (auto* page = safe.getComponent())
                page->syncEnabledState(on);
        });
}

void DspPageAdaptDrive::localeChanged()
{
    refreshLocalizedText();
}

void DspPageAdaptDrive::applyThemeColours()
{
    namespace TC = TemplateConstantsV2;
    titleLabel.setColour(juce::Label::textColourId, TC::Text::PRIMARY);
    driveCaptionLabel.setColour(juce::Label::textColourId, TC::Text::SECONDARY);
    driveValueLabel.setColour(juce::Label::textColourId, TC::Text::PRIMARY);
    for (auto* label : {&driveCaptionLabel, &driveValueLabel})
    {
        label->setColour(juce::Label::backgroundColourId, TC::Button::TRANSPARENT_BG);
        label->setColour(juce::Label::outlineColourId, TC::Button::TRANSPARENT_BG);
    }
    // 0xD9 is 217 of 255, about 85 percent opacity. The cast selects the withAlpha overload that
    // takes a byte; the float overload expects a value from 0 to 1.
    for (auto* label : {&commitCaptionLabel, &resetCaptionLabel})
        label->setColour(juce::Label::textColourId, TC::Text::PRIMARY.withAlpha((juce::uint8) 0xD9));
}

void DspPageAdaptDrive::refreshThemeColours()
{
    // A label keeps its own copy of a colour, so the colours have to be set again and a repaint
    // alone would not change them. The accordion, the readout and the page itself are only
    // repainted.
    applyThemeColours();
    for (auto* button : {enableButton.get(), commitButton.get(), resetButton.get()})
        button->refreshThemeColours();
    for (auto& slot : presetSlotButtons)
        slot->refreshThemeColours();
    advancedSection->repaint();
    for (auto* row : {targetRow.get(), bendRow.get(), grCountRow.get(), maxDriveRow.get()})
        row->refreshThemeColours();
    metricReadout->repaint();
    repaint();
}

// Runs at the end of construction and on each language change. The layout must follow the new
// texts, because the height of the blurb depends on how it wraps and the row descriptions may
// change height too.
void DspPageAdaptDrive::refreshLocalizedText()
{
    blurbText = adaptText("mobiledsp_blurb_adaptive_drive");
    presetSectionTitle = adaptText("mobiledsp_section_preset");
    essentialsSectionTitle = adaptText("mobiledsp_section_essentials");
    titleLabel.setText(adaptText("mobileadaptdrive_title"), juce::dontSendNotification);
    driveCaptionLabel.setText(adaptText("metercontainer_adapt_drive"), juce::dontSendNotification);
    commitCaptionLabel.setText(adaptText("navigationpanel_adaptive_drive_commit"), juce::dontSendNotification);
    resetCaptionLabel.setText(adaptText("waveformcontainer_reset"), juce::dontSendNotification);
    for (const auto& spec : kAdaptRows)
    {
        auto& row = *(this->*spec.row);
        row.setLabel(adaptText(spec.labelKey));
        MobileSheetRows::setDescription(row, adaptText(spec.descriptionKey));
    }
    advancedSection->setTitle(adaptText("mobiledsp_expand_advanced"));
    // The 3 is the number of rows inside the accordion and has to change together with them.
    advancedSection->setSubtitle(Plurals::format("mobiledsp_advanced_parameters", 3));
    for (auto& slot : presetSlotButtons)
        slot->setTooltip(adaptText("mobileadaptdrive_preset_soon"));
    if (hasLevelingParameter())
        enableButton->setTooltip(
            TooltipStrings::getTooltipText(TooltipStrings::adapt_timeline_power, models.parameters.language()));
    commitButton->setTooltip(
        TooltipStrings::getTooltipText(TooltipStrings::adapt_timeline_commit, models.parameters.language()));
    resetButton->setTooltip(
        TooltipStrings::getTooltipText(TooltipStrings::adapt_timeline_reset, models.parameters.language()));
    updateMetricReadout();
    relayoutAndNotify();
    repaint();
}

// Gives the height that resized() uses up again. Closed, only the header of 48 remains. Open, the
// fixed 182 is 56 above the first row, 118 for the readout and 8 below it, and each row adds its
// height and a gap of 8. Three rows of 60 make 182 + 3 * 68 = 386. The 16 taken off the width are
// the margins of 8 on both sides, so the rows are measured at the width they get.
int DspPageAdaptDrive::advancedSectionHeight(int contentWidth) const
{
    if (!advancedSection->isExpanded())
        return 48;
    int h = 182;
    for (auto* row : {bendRow.get(), grCountRow.get(), maxDriveRow.get()})
        if (row != nullptr)
            h += MobileSheetRows::rowHeight(*row, contentWidth - 16) + 8;
    return h;
}

// Works from top to bottom inside margins of 15, with the stack handing out heights and moving y
// along. Its results, including the blurb and section bounds, are what paintContent draws into, so
// a change of text or of an open state needs a new pass through here.
void DspPageAdaptDrive::resized()
{
    const int W = std::max(getWidth() - 30, 0), H = std::max(getHeight() - 30, 0);
    MobileSheetRows::Stack stack{15, H};
    auto take = [&stack](int size) { return stack.take(size); };
    int& y = stack.y;

    // Header: enable at the left; reset, commit and the drive readout at the right; the title between.
    const int hh = take(36);
    int left = 15, right = 15 + W;
    // Centres a 36 by 36 button in its column. If the column is narrower than that, the button
    // keeps its size and sticks out equally on both sides.
    auto square = [hh](int columnX, int columnW) {
        return juce::Rectangle<int>(columnX + (columnW - 36) / 2, 15 + (hh - 36) / 2, 36, 36);
    };
    const int enableW = std::min(W, 36);
    enableButton->setBounds(square(left, enableW));
    left += enableW;
    left += std::min(right - left, 10);
    // Takes a piece off the right end, but no more than is left beside the enable button, and
    // returns what it got. On a page 390 wide, the right edge goes from 375 to 339 for reset, 297
    // for commit and 225 for the drive column. The title then runs from 61 with a width of 225 -
    // 61 - 8 = 156.
    auto fromRight = [&](int size) {
        const int used = std::min(std::max(right - left, 0), size);
        right -= used;
        return used;
    };
    const int resetW = fromRight(36);
    resetButton->setBounds(square(right, resetW));
    fromRight(6);
    const int commitW = fromRight(36);
    commitButton->setBounds(square(right, commitW));
    fromRight(10);
    const int columnW = fromRight(62);
    const int captionH = std::min(H, 14);
    driveCaptionLabel.setBounds(right, 15, columnW, captionH);
    driveValueLabel.setBounds(right, 15 + captionH, columnW, std::max(hh - captionH, 0));
    titleLabel.setBounds(left, 15, std::max(right - left - 8, 0), hh);

    // Captions under commit and reset.
    const int stripTop = y;
    const int strip = take(15);
    // Each caption is 42 wide and centred under its button. The centres of the two buttons are 36
    // + 6 = 42 apart at full width, so the captions meet without overlapping.
    for (auto [label, button] :
         {std::pair{&commitCaptionLabel, commitButton.get()}, std::pair{&resetCaptionLabel, resetButton.get()}})
        label->setBounds(button->getX() + button->getWidth() / 2 - 21, stripTop + std::min(strip, 2), 42,
                         std::max(strip - 2, 0));

    take(8);
    // take() moves y, and C++ doesn't fix the order in which function arguments are evaluated. The
    // top edge is therefore copied before each call that passes it along with take().
    int top = y;
    blurbBounds = {15, top, W, take(MobileSectionLabel::blurbHeightForWidth(blurbText, W))};
    take(12);
    top = y;
    presetSectionBounds = {15, top, W, take(20)};
    take(6);
    top = y;
    const int slotRow = take(36);
    // Three buttons of 36 with gaps of 20 make 148, and 56 is one button plus one gap. With W at
    // 360 they start at 121, 177 and 233.
    const int slotX = 15 + (W - 148) / 2;
    for (int i = 0; i < 3; ++i)
        presetSlotButtons[(size_t) i]->setBounds(slotX + 56 * i, top + (slotRow - 36) / 2, 36, 36);
    take(12);
    top = y;
    essentialsSectionBounds = {15, top, W, take(20)};
    take(6);
    top = y;
    targetRow->setBounds(15, top, W, take(MobileSheetRows::rowHeight(*targetRow, W)));
    take(8);
    top = y;
    advancedSection->setBounds(15, top, W, take(advancedSectionHeight(W)));

    const bool open = advancedSection->isExpanded();
    const int bodyW = std::max(advancedSection->getWidth() - 16, 0);
    // The room for the accordion's body is its height less the header of 48 and margins of 8 above
    // and below. It can't go below zero, and rows and gaps take from it in turn, so in a section
    // that is too short the later rows and the readout shrink, down to nothing.
    int bodyLeft = std::max(advancedSection->getHeight() - 48, 16) - 16, bodyY = 56;
    for (auto* row : {bendRow.get(), grCountRow.get(), maxDriveRow.get()})
    {
        // In the closed state the rows and the readout are hidden and keep their old bounds, and
        // opening the section lays them out again.
        row->setVisible(open);
        if (!open)
            continue;
        const int h = std::min(bodyLeft, MobileSheetRows::rowHeight(*row, bodyW));
        row->setBounds(8, bodyY, bodyW, h);
        bodyLeft -= h;
        const int gap = std::min(bodyLeft, 8);
        bodyLeft -= gap;
        bodyY += h + gap;
    }
    metricReadout->setVisible(open);
    if (open)
        metricReadout->setBounds(8, bodyY, bodyW, std::min(bodyLeft, 118));
}

void DspPageAdaptDrive::paintContent(juce::Graphics& g)
{
    MobileSectionLabel::paintBlurb(g, blurbBounds, blurbText);
    MobileSectionLabel::paint(g, presetSectionBounds, presetSectionTitle);
    MobileSectionLabel::paint(g, essentialsSectionBounds, essentialsSectionTitle);
}

void DspPageAdaptDrive::registerDemoTargets(TargetRegistry& registry)
{
    namespace Ids = MobileDemoTargetIds;
    MobileDemoRegistration::registerPanel(
        registry, Ids::Panel::dspAdaptDrivePage, this,
        "Adaptive Drive module sheet (Sound offset 2): monitor the adaptive input-leveling engine, set the target, and "
        "commit or reset the learned drive. BEND, GR COUNT and MAX DRIVE sit inside the ADVANCED accordion.");
    MobileAccordionSection::registerOpenTarget(
        registry, Ids::Control::adaptDriveAdvancedOpen, advancedSection.get(),
        "Open (true) or collapse (false) the ADVANCED accordion so BEND, GR COUNT and MAX DRIVE are visible.");
    // The switch is registered only if its parameter exists, since the target is bound to that
    // parameter.
    if (hasLevelingParameter())
        MobileDemoRegistration::registerVtsControl(
            registry, Ids::Button::adaptDriveEnable, enableButton.get(), Param::inputLevelingEnabled,
            "Enable or disable the adaptive input-leveling engine that powers the "
            "Adaptive Drive page.",
            "toggle");
    // The button actions call the same methods as the buttons' own click handlers, through a safe
    // pointer because the registry may still hold them when the page is gone.
    juce::Component::SafePointer<DspPageAdaptDrive> safe(this);
    MobileDemoRegistration::registerButton(
        registry, Ids::Button::adaptDriveCommit, commitButton.get(),
        [safe] {
            if (auto* page = safe.getComponent())
                page->commitLearnedDrive();
        },
        "Commit the currently learned adaptive drive into the Drive parameter.");
    MobileDemoRegistration::registerButton(
        registry, Ids::Button::adaptDriveReset, resetButton.get(),
        [safe] {
            if (auto* page = safe.getComponent())
                page->resetAnalysis();
        },
        "Reset the adaptive gain system, clearing the learned drive state.");
    // Ties each row to its target id and parameter. The parameters here must match those in
    // kAdaptRows, or a target would drive a different value from the one its row shows.
    const struct
    {
        const juce::String& id;
        MobileStepperComponent* row;
        ParamId parameter;
        const char* description;
    } rows[] = {
        {Ids::Control::adaptDriveTargetPercent, targetRow.get(), Param::adaptTargetPercent,
         "Adjust the adaptive target level as a percentage."},
        {Ids::Control::adaptDriveBend, bendRow.get(), Param::adaptAccelThreshold,
         "Adjust the adaptive bend (acceleration) threshold."},
        {Ids::Control::adaptDriveGrCount, grCountRow.get(), Param::adaptGrEngagementEvals,
         "Adjust the adaptive gain-reduction engagement count (1..5)."},
        {Ids::Control::adaptDriveMaxDb, maxDriveRow.get(), Param::adaptMaxDriveDb,
         "Adjust the adaptive maximum drive in dB."},
    };
    for (const auto& r : rows)
        MobileDemoRegistration::registerVtsControl(registry, r.id, r.row, r.parameter, r.description, "slider");
}
