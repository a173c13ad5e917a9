/*
 * Builds and lays out a panel of six stepper rows from one table: the mix row sits on the panel
 * itself, the other five inside a collapsible section. The constructor creates and attaches the
 * rows and starts listening; later changes come in through parameterChanged and localeChanged,
 * which hand their work to the message thread. Toggling a description or the section ends in
 * relayoutAndNotify, which lays out again and then tells the owner. neededHeight and resized add
 * up the same heights and gaps, so a change to one has to be made in the other too.
 */
#include "mobile/pages/MobileCrossfeedPanel.h"

#include "common/LocaleManager.h"
#include "common/MobileDemoTargetIds.h"
#include "common/TooltipStrings.h"
#include "chrome/MobileSectionLabel.h"
#include "mobile/pages/MobileAccordionSection.h"
#include "mobile/pages/MobileSheetRows.h"
#include "params/ParamIds.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/widgets/MessageThreadRelay.h"
#include "ui/widgets/MobileStepperComponent.h"
#include "common/Plurals.h"

#include <algorithm>

namespace
{
struct CrossfeedRowSpec
{
    // A pointer to the panel's member, not to a row, so one static table serves any number of
    // panels; this->*spec.row yields the unique_ptr itself, which may still be null.
    std::unique_ptr<MobileStepperComponent> MobileCrossfeedPanel::*row;
    ParamId parameter;
    float step;
    int decimals;
    const char* unit;
    const char* labelKey;
    const char* descriptionKey;
    // Held by address, so the id string is read only when the targets are registered.
    const juce::String* targetId;
    const char* const* tooltip;
    const char* plainDescription;
};

// In the order the rows are created, relabelled and registered.
const CrossfeedRowSpec kCrossfeedRows[] = {
    {&MobileCrossfeedPanel::mixRow, Param::cf_wetdry, 4.0f, 1, "%", "mobilecrossfeed_stepper_mix",
     "mobiledsp_row_desc_xf_mix", &MobileDemoTargetIds::Control::crossfeedMix, TooltipStrings::crossfeed_wet_dry,
     "Blend between the dry input and processed crossfeed signal."},
    {&MobileCrossfeedPanel::feedbackRow, Param::cf_feedback_param_db, 0.1f, 2, "", "mobilecrossfeed_stepper_feedback",
     "mobiledsp_row_desc_xf_feedback", &MobileDemoTargetIds::Control::crossfeedFeedback,
     TooltipStrings::crossfeed_feedback, "Adjust how much crossfed signal bleeds between channels."},
    {&MobileCrossfeedPanel::boostRow, Param::cf_boost_db, 0.1f, 2, "", "mobilecrossfeed_stepper_boost",
     "mobiledsp_row_desc_xf_boost", &MobileDemoTargetIds::Control::crossfeedBoost, TooltipStrings::crossfeed_boost,
     "Adjust the high-frequency boost or compensation in the crossfeed path."},
    {&MobileCrossfeedPanel::cutoffRow, Param::cf_cutoff, 1.0f, 2, "", "mobilecrossfeed_stepper_cutoff",
     "mobiledsp_row_desc_xf_cutoff", &MobileDemoTargetIds::Control::crossfeedCutoff, TooltipStrings::crossfeed_cutoff,
     "Adjust the low-pass corner frequency used in the crossfeed path."},
    {&MobileCrossfeedPanel::focusRow, Param::cf_focus, 0.1f, 2, "", "mobilecrossfeed_stepper_focus",
     "mobiledsp_row_desc_xf_focus", &MobileDemoTargetIds::Control::crossfeedFocus, TooltipStrings::crossfeed_focus,
     "Adjust the amount of center-focus emphasis after crossfeed mixing."},
    {&MobileCrossfeedPanel::widthRow, Param::cf_width, 0.1f, 2, "", "mobilecrossfeed_stepper_width",
     "mobiledsp_row_desc_xf_width", &MobileDemoTargetIds::Control::crossfeedWidth, TooltipStrings::crossfeed_width,
     "Scale the stereo width after crossfeed processing."},
};

juce::String crossfeedText(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}
} // namespace

// Accepts a null model: the rows are then created without a parameter, nothing is listened to and
// no row is greyed out. A model that lacks the crossfeed tree still has its handles attached, but
// is not listened to either.
MobileCrossfeedPanel::MobileCrossfeedPanel(const ParameterModel* parametersToUse)
    : parameters(parametersToUse),
      crossfeedBound(parametersToUse != nullptr && parametersToUse->hasTree(ONYR_TREE_CROSSFEED))
{
    transparentBackground = true;
    borderThickness = 0.0f;
    LocaleManager::getInstance().addLocaleListener(this);

    advancedSection = std::make_unique<MobileAccordionSection>();
    // Opening or closing the section changes the result of neededHeight, so the toggle lays out
    // again and reports it.
    advancedSection->onToggle = [safe = juce::Component::SafePointer<MobileCrossfeedPanel>(this)](bool) {
        if (auto* panel = safe.getComponent())
            panel->relayoutAndNotify();
    };
    addAndMakeVisible(*advancedSection);

    for (const auto& spec : kCrossfeedRows)
    {
        auto& row = this->*spec.row;
        row = std::make_unique<MobileStepperComponent>();
        row->stepSize = spec.step;
        row->decimalPlaces = spec.decimals;
        row->unitSuffix = spec.unit;
        row->updateValueText();
        if (parameters != nullptr)
            row->attachToParameter(parameters->handle(spec.parameter));
        configureRow(*row);
        // Only the mix row becomes a child of the panel; the others are children of the section,
        // so their bounds are relative to it.
        if (spec.row == &MobileCrossfeedPanel::mixRow)
            addAndMakeVisible(*row);
        else
            advancedSection->addAndMakeVisible(*row);
    }

    if (crossfeedBound)
    {
        // Listening starts before the switch is read, so a change that falls between the two lines
        // still arrives as a posted callback.
        listening = parameters->listen({Param::cf_wetdry, Param::cf_enabled}, *this);
        syncStepperEnabledState(parameters->value(Param::cf_enabled) >= 0.5f);
    }
    // Comes last because it labels the rows and the section made above. onLayoutChanged is still
    // empty here, so the owner has to ask neededHeight for the first height itself.
    refreshLocalizedText();
}

// The callbacks are cleared while the members still exist: a SafePointer to this panel becomes
// null only in the Component base destructor, so a callback fired during teardown would still
// reach the panel.
MobileCrossfeedPanel::~MobileCrossfeedPanel()
{
    LocaleManager::getInstance().removeLocaleListener(this);
    for (const auto& spec : kCrossfeedRows)
        if (auto& row = this->*spec.row)
            row->onExpandedChanged = nullptr;
    if (advancedSection != nullptr)
        advancedSection->onToggle = nullptr;
    onLayoutChanged = nullptr;
    listening.reset();
    advancedSection.reset(); // holds the five advanced rows as children
}

std::array<MobileStepperComponent*, 5> MobileCrossfeedPanel::advancedRows() const
{
    return {feedbackRow.get(), boostRow.get(), cutoffRow.get(), focusRow.get(), widthRow.get()};
}

void MobileCrossfeedPanel::configureRow(MobileStepperComponent& row)
{
    MobileSheetRows::useRowStyle(row);
    row.onExpandedChanged = [safe = juce::Component::SafePointer<MobileCrossfeedPanel>(this)](
                                MobileStepperComponent* changed, bool opened) {
        if (auto* panel = safe.getComponent())
            panel->handleDescriptionToggled(changed, opened);
    };
}

// A row that opens first closes the others, so the heights are measured with a single open
// description. A row that closes only needs the new layout.
void MobileCrossfeedPanel::handleDescriptionToggled(MobileStepperComponent* row, bool opened)
{
    if (opened)
        MobileSheetRows::closeOthers(
            {mixRow.get(), feedbackRow.get(), boostRow.get(), cutoffRow.get(), widthRow.get(), focusRow.get()}, row);
    relayoutAndNotify();
}

// resized() is called directly because JUCE calls it only when the size changes, while here only
// the contents did.
void MobileCrossfeedPanel::relayoutAndNotify()
{
    resized();
    if (onLayoutChanged)
        onLayoutChanged();
}

// The gaps of 8 lie between rows, not after the last one. Five rows of 44 give 5 * 44 + 8 * 4 =
// 252; without rows the result is 0, not -8.
int MobileCrossfeedPanel::advancedContentHeight(int width) const
{
    int total = 0, n = 0;
    for (auto* row : advancedRows())
        if (row != nullptr)
        {
            total += MobileSheetRows::rowHeight(*row, width);
            ++n;
        }
    return n == 0 ? 0 : total + 8 * (n - 1);
}

// 34 is the label's 20, the 6 below it and the 8 above the section. With all rows 44 high, the
// panel needs 34 + 44 + 48 = 126 closed and 34 + 44 + 252 + 64 = 394 open.
int MobileCrossfeedPanel::neededHeight(int width) const
{
    int h = 34 + (mixRow != nullptr ? MobileSheetRows::rowHeight(*mixRow, width) : 0);
    if (advancedSection != nullptr)
        h += advancedSection->isExpanded() ? advancedContentHeight(width - 16) + 64 : 48;
    return h;
}

void MobileCrossfeedPanel::resized()
{
    const int W = getWidth();
    MobileSheetRows::Stack stack{0, getHeight()};
    auto take = [&stack](int size) { return stack.take(size); };
    int& y = stack.y;
    sectionLabelBounds = {0, 0, W, std::min(getHeight(), 20)};
    take(20);
    take(6);
    if (mixRow != nullptr)
    {
        // Read before take moves y, because C++ does not fix the order in which the arguments of a
        // call are evaluated.
        const int top = y;
        mixRow->setBounds(0, top, W, take(MobileSheetRows::rowHeight(*mixRow, W)));
    }
    if (advancedSection == nullptr)
        return;
    take(8);
    const bool open = advancedSection->isExpanded();
    const int top = y;
    advancedSection->setBounds(0, top, W, take(open ? advancedContentHeight(W - 16) + 64 : 48));

    const int w = std::max(advancedSection->getWidth() - 16, 0);
    // In a panel lower than neededHeight the rows use up what the section got. With 110 left and
    // rows of 44, the heights are 44, 44, 6, 0 and 0.
    int rowsLeft = std::max(advancedSection->getHeight() - 64, 0), rowY = MobileAccordionSection::kBodyTop;
    for (auto* row : advancedRows())
    {
        if (row == nullptr)
            continue;
        // Rows of a closed section are hidden and keep their last bounds.
        row->setVisible(open);
        if (!open)
            continue;
        const int h = std::min(rowsLeft, MobileSheetRows::rowHeight(*row, w));
        row->setBounds(MobileAccordionSection::kBodyInset, rowY, w, h);
        rowsLeft -= h;
        const int gap = std::min(rowsLeft, 8);
        rowsLeft -= gap;
        rowY += h + gap;
    }
}

void MobileCrossfeedPanel::paintContent(juce::Graphics& g)
{
    MobileSectionLabel::paint(g, sectionLabelBounds, sectionLabelText);
}

void MobileCrossfeedPanel::refreshLocalizedText()
{
    sectionLabelText = crossfeedText("mobiledsp_section_essentials");
    for (const auto& spec : kCrossfeedRows)
    {
        auto& row = this->*spec.row;
        if (row == nullptr)
            continue;
        row->setLabel(crossfeedText(spec.labelKey));
        MobileSheetRows::setDescription(*row, crossfeedText(spec.descriptionKey));
    }
    if (advancedSection != nullptr)
    {
        advancedSection->setTitle(crossfeedText("mobiledsp_expand_advanced"));
        advancedSection->setSubtitle(Plurals::format("mobiledsp_advanced_parameters", 5));
    }
    relayoutAndNotify();
    repaint();
}

void MobileCrossfeedPanel::localeChanged()
{
    // Off the message thread the call is posted and this one ends; the posted call enters here
    // again and goes on to the relabelling.
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](MobileCrossfeedPanel& p) { p.localeChanged(); }, false))
        return;
    refreshLocalizedText();
}

void MobileCrossfeedPanel::parameterChanged(ParamId id, float newValue)
{
    // The change is reduced to two bools that the posted lambda copies. A value of exactly 0.5
    // counts as on, as in the constructor; a mix change only repaints.
    const bool isSwitch = id == Param::cf_enabled;
    const bool on = newValue >= 0.5f;
    juce::MessageManager::callAsync([safe = juce::Component::SafePointer<MobileCrossfeedPanel>(this), isSwitch, on] {
        if (auto* panel = safe.getComponent())
        {
            if (isSwitch)
                panel->syncStepperEnabledState(on);
            else
                panel->repaint();
        }
    });
}

void MobileCrossfeedPanel::syncStepperEnabledState(bool enabled)
{
    for (const auto& spec : kCrossfeedRows)
        if (auto& row = this->*spec.row)
        {
            row->setEnabled(enabled);
            row->setAlpha(enabled ? 1.0f : 0.35f);
        }
}

void MobileCrossfeedPanel::registerDemoTargets(TargetRegistry& registry)
{
    namespace Ids = MobileDemoTargetIds;
    MobileDemoRegistration::registerPanel(
        registry, Ids::Panel::crossfeedControls, this,
        "The crossfeed controls: the MIX row, and below it the ADVANCED section with the FEEDBACK, BOOST, CUTOFF, "
        "FOCUS and WIDTH rows.");
    MobileAccordionSection::registerOpenTarget(
        registry, Ids::Control::crossfeedAdvancedOpen, advancedSection.get(),
        "Open or close the ADVANCED crossfeed section with the FEEDBACK, BOOST, CUTOFF, FOCUS and WIDTH rows.");
    // Registered in the order FEEDBACK, MIX, BOOST, FOCUS, CUTOFF, WIDTH.
    for (const int index : {1, 0, 2, 4, 3, 5})
    {
        const auto& spec = kCrossfeedRows[index];
        auto* row = (this->*spec.row).get();
        if (row == nullptr)
            continue;
        // Without the crossfeed tree there is no parameter to register, so the row gets its plain
        // description only.
        if (crossfeedBound)
            MobileDemoRegistration::registerVtsControl(registry, *spec.targetId, row, spec.parameter, spec.tooltip[0],
                                                       "slider");
        else
            MobileDemoRegistration::registerSemantic(registry, *spec.targetId, row, spec.plainDescription);
    }
}
