/*
 * Plots one lane's recent gain and carries a strip of controls bound to parameters. While the
 * overlay is visible, a 10 Hz timer copies the newest entry of the timeline ring into a circular
 * history, and painting turns that history into a line; both take the history lock. The
 * constructor builds the controls before it sets texts, colours and visibility, because those
 * steps reach into them. Strip, evidence view and plot take their places from one placement
 * calculation, so they agree on where the strip begins. Parameter and locale changes move to the
 * message thread before they touch the controls.
 */
#include "ui/widgets/WaveformAdaptTimelineOverlay.h"

#include "common/LocaleNumbers.h"
#include "common/LegacyDemoTargetIds.h"
#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "params/ParamIds.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/widgets/MessageThreadRelay.h"
#include "ui/widgets/WidgetColours.h"
#include "common/LocaleForms.h"

#include <algorithm>
#include <cmath>

namespace TC = TemplateConstantsV2;

namespace
{
const char* const kResetIconSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
    "<path fill=\"#FFFFFF\" d=\"M12 5V2L7 6l5 4V7a5 5 0 1 1-5 5H5a7 7 0 1 0 7-7z\"/></svg>";
const char* const kAdvancedIconSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
    "<path fill=\"#FFFFFF\" d=\"M3 6h10v2H3zM17 5h2v4h-2zM15 6h6v2h-6zM3 16h4v2H3zM9 15h2v4H9zM11 16h10v2H11z\"/></svg>";
const char* const kEvidenceIconSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
    "<path fill=\"#FFFFFF\" d=\"M4 19h16v2H4zM6 10h2v7H6zM11 6h2v11h-2zM16 12h2v5h-2z\"/></svg>";

// The main row gives column 0 to the leveling toggle and status, 1 to 4 to slider rows and 5 to
// the three buttons, so another count here also means changing layoutControlStrip.
constexpr int kColumns = 6;
constexpr int kColumnGap = 8;

/** Six columns with gaps of 8: each but the last (w - 40) / 6 wide (at least 1) while room
    remains, the last takes the rest. */
std::array<juce::Rectangle<int>, kColumns> splitColumns(juce::Rectangle<int> r, int* columnWidth = nullptr)
{
    // The 40 is five gaps of 8. A width of 645 gives (645 - 40) / 6 = 100 for the first five
    // columns and 645 - 5 * 108 = 105 for the last, which absorbs the remainder of the division.
    const int d = std::max((r.getWidth() - 40) / kColumns, 1);
    if (columnWidth != nullptr)
        *columnWidth = d;
    std::array<juce::Rectangle<int>, kColumns> columns;
    int x = r.getX();
    int remaining = r.getWidth();
    for (int i = 0; i < kColumns; ++i)
    {
        // Widths and gaps are cut from what remains, so a narrow rectangle gives empty columns and
        // not ones past its right edge: a width of 30 gives four columns of 1 and two of 0.
        const int width = i < kColumns - 1 ? std::min(d, remaining) : remaining;
        columns[(size_t) i] = {x, r.getY(), width, r.getHeight()};
        x += width;
        remaining -= width;
        if (i < kColumns - 1)
        {
            const int gap = std::min(remaining, kColumnGap);
            x += gap;
            remaining -= gap;
        }
    }
    return columns;
}

juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

/** The strip's geometry: false when the overlay is too small or leaves no room. */
struct StripPlacement
{
    float stripW = 0.0f, top = 0.0f, avail = 0.0f, stripH = 0.0f;

    // The fields are for use after a true result. The strip is anchored at the bottom: top + avail
    // comes to height - 32, and the strip takes the lowest stripH of that range. An overlay of 879
    // by 400 gives stripW 800, top 205 and avail 163.
    bool compute(int width, int height, bool advanced)
    {
        if (width < 80 || height < 91)
            return false;
        const float W = (float) width, H = (float) height;
        stripW = W - 75.0f - 4.0f;
        top = 40.0f + (H - 70.0f) / 2.0f;
        avail = H - 30.0f - top - 2.0f;
        if (stripW <= 0.0f || avail <= 0.0f)
            return false;
        // 170 is the 50 high main row plus three bands of 40. An overlay 400 high has 163 to give,
        // so the advanced strip is cut to that; the full 170 needs a height of at least 414.
        stripH = std::min(avail, advanced ? 170.0f : 50.0f);
        return true;
    }
};

/** An icon toggle bound to a boolean parameter; it owns its attachment, so the attachment never
    outlives the button. */
class ParameterToggle : public ToggleIconButtonComponent
{
public:
    ~ParameterToggle() override { attachment.reset(); }

    void attach(const ParameterHandle& handle)
    {
        parameter = handle;
        attachment = handle.attach(*this);
    }

private:
    ParameterHandle parameter;
    // Declared after the handle, so it is destroyed before it.
    std::unique_ptr<ParameterHandle::ButtonAttachment> attachment;
};

// The caller picks the concrete type, so the same steps serve plain icon buttons and
// ParameterToggle, which the caller then attaches to its parameter.
template <typename Button = ToggleIconButtonComponent>
std::unique_ptr<Button> makeIconButton(const juce::String& svg, bool toggles, int style)
{
    auto button = std::make_unique<Button>();
    button->setIconFromSvg(svg);
    button->setClickingTogglesState(toggles);
    button->setStyle(style);
    return button;
}
} // namespace

// ---- parts -------------------------------------------------------------------------------------------

WaveformAdaptTimelineOverlay::ControlSliderRow::ControlSliderRow(const ParameterHandle& handle) : parameter(handle)
{
    slider.setSliderStyle(juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    // The slider has no text box and the row paints the value itself, so a value change has to
    // repaint the row too.
    slider.onValueChange = [this] { repaint(); };
    addAndMakeVisible(slider);
    // registerDemoTargets later finds the row's parameter through this mark on the component.
    parameter.mark(*this);
    attachment = parameter.attach(slider);
    applyThemeColours();
}

WaveformAdaptTimelineOverlay::ControlSliderRow::~ControlSliderRow()
{
    // The attachment works on the slider, so it is released while the slider still exists.
    attachment.reset();
}

void WaveformAdaptTimelineOverlay::ControlSliderRow::setCaption(const juce::String& newCaption)
{
    caption = newCaption;
    repaint();
}

void WaveformAdaptTimelineOverlay::ControlSliderRow::applyThemeColours()
{
    slider.setColour(juce::Slider::trackColourId, TC::CorePalette::ACCENT_PINK);
    slider.setColour(juce::Slider::backgroundColourId, TC::Slider::TRACK_BACKGROUND);
    slider.setColour(juce::Slider::thumbColourId, TC::Text::PRIMARY);
    repaint();
}

void WaveformAdaptTimelineOverlay::ControlSliderRow::paint(juce::Graphics& g)
{
    // Caption and value share one band of 14 pixels, one at each end. resized takes the same 14
    // off the slider's area, so the two numbers have to change together.
    const auto top = getLocalBounds().removeFromTop(std::min(14, getHeight())).reduced(2, 0);
    g.setFont(juce::Font(10.0f, juce::Font::bold));
    g.setColour(TC::Text::SECONDARY);
    g.drawText(caption, top, juce::Justification::centredLeft, true);
    g.setColour(TC::Text::PRIMARY);
    g.drawText(LocaleNumbers::withShownMark(slider.getTextFromValue(slider.getValue())), top,
               juce::Justification::centredRight, true);
}

void WaveformAdaptTimelineOverlay::ControlSliderRow::resized()
{
    auto area = getLocalBounds();
    area.removeFromTop(std::min(14, area.getHeight()));
    slider.setBounds(area);
}

WaveformAdaptTimelineOverlay::ControlDropdownRow::ControlDropdownRow()
{
    dropdown.setStyle(RoundedDropDownContainer::DarkPill);
    dropdown.setFontHeight(11.0f);
    addAndMakeVisible(dropdown);
}

void WaveformAdaptTimelineOverlay::ControlDropdownRow::setCaption(const juce::String& newCaption)
{
    caption = newCaption;
    // The caption's width decides where the dropdown starts, and a new caption does not change the
    // row's own bounds, so the layout is run by hand.
    resized();
    repaint();
}

void WaveformAdaptTimelineOverlay::ControlDropdownRow::paint(juce::Graphics& g)
{
    g.setFont(juce::Font(10.0f, juce::Font::bold));
    g.setColour(TC::Text::SECONDARY);
    g.drawText(caption, getLocalBounds().withWidth(std::max(dropdown.getX() - 4, 0)), juce::Justification::centredLeft,
               true);
}

void WaveformAdaptTimelineOverlay::ControlDropdownRow::resized()
{
    // A caption 43.2 wide in a row of 200 reserves 44 + 8 = 52 pixels, of which paint uses 48 and
    // leaves 4 as a gap. In a row of 80 the reserve is capped at half, 40, and a long caption is
    // cut short by an ellipsis.
    const int captionWidth =
        caption.isEmpty()
            ? 0
            : std::min((int) std::ceil(juce::Font(10.0f, juce::Font::bold).getStringWidthFloat(caption)) + 8,
                       getWidth() / 2);
    dropdown.setBounds(getLocalBounds().withTrimmedLeft(captionWidth));
}

WaveformAdaptTimelineOverlay::ControlStrip::ControlStrip()
{
    cornerRadius = 12.0f;
    borderThickness = 1.0f;
}

// Returns whether the flag changed. layoutControlStrip calls this on each pass, so an unchanged
// flag costs no repaint.
bool WaveformAdaptTimelineOverlay::ControlStrip::setRoundedCorners(bool rounded)
{
    if (rounded == roundedCorners)
        return false;
    roundedCorners = rounded;
    repaint();
    return true;
}

WaveformAdaptTimelineOverlay::EvidenceView::EvidenceView()
{
    detail.setFont(juce::Font(11.0f));
    detail.setJustificationType(juce::Justification::centredLeft);
    addChildComponent(detail);
}

// The markers, their labels and the positions are parallel lists in which one index stands for one
// event. resized walks them together, so an event has to be in all three before the layout call at
// the end.
void WaveformAdaptTimelineOverlay::EvidenceView::addEvent(float position, const juce::String& label)
{
    // The marker paints nothing itself: it holds the bounds that the view's paint fills, and it
    // lets mouse clicks through.
    auto marker = std::make_unique<juce::Component>();
    marker->setInterceptsMouseClicks(false, false);
    addAndMakeVisible(*marker);
    auto markerLabel = std::make_unique<juce::Label>(juce::String(), label);
    markerLabel->setFont(juce::Font(9.0f));
    markerLabel->setColour(juce::Label::textColourId, TC::Text::SECONDARY);
    addAndMakeVisible(*markerLabel);
    markers.push_back(std::move(marker));
    markerLabels.push_back(std::move(markerLabel));
    // The position is a fraction of the view's width, pinned to 0 to 1, so 1.3 is stored as 1.
    // Storing the fraction and not a pixel lets resized place the event again at a new width.
    eventPositions.push_back(juce::jlimit(0.0f, 1.0f, position));
    ++eventCount;
    resized();
    repaint();
}

void WaveformAdaptTimelineOverlay::EvidenceView::clearEvents()
{
    // The components leave the view before the lists that own them are emptied. The positions go
    // too, so the three lists stay equal in length.
    for (auto& marker : markers)
        removeChildComponent(marker.get());
    for (auto& label : markerLabels)
        removeChildComponent(label.get());
    markers.clear();
    markerLabels.clear();
    eventPositions.clear();
    eventCount = 0;
    detail.setVisible(false);
    repaint();
}

void WaveformAdaptTimelineOverlay::EvidenceView::paint(juce::Graphics& g)
{
    g.setColour(TC::CorePalette::ACCENT_PINK.withAlpha((juce::uint8) 0x80));
    for (const auto& marker : markers)
        g.fillRect(marker->getBounds());
}

void WaveformAdaptTimelineOverlay::EvidenceView::resized()
{
    for (size_t i = 0; i < markers.size(); ++i)
    {
        // Scaling by the width less the marker's own 2 pixels keeps the last marker inside: in a
        // view 200 wide, position 1 gives x = 198.
        const int x = juce::roundToInt(eventPositions[i] * (float) std::max(getWidth() - 2, 0));
        markers[i]->setBounds(x, 0, 2, getHeight());
        markerLabels[i]->setBounds(x + 3, 0, 60, 14);
    }
    detail.setBounds(getLocalBounds().removeFromBottom(std::min(18, getHeight())));
}

// ---- overlay -----------------------------------------------------------------------------------------

const std::array<float, 7>& WaveformAdaptTimelineOverlay::baselineChoicesMs()
{
    // The index in this table is also the item index in the baseline list. The constructor fills
    // the list from it, and selectBaselineFromParameter and dropdownChanged convert in both
    // directions, so a changed order or length carries over to them.
    static const std::array<float, 7> choices{1000.0f, 2000.0f, 5000.0f, 10000.0f, 20000.0f, 30000.0f, 60000.0f};
    return choices;
}

juce::String WaveformAdaptTimelineOverlay::collapseChevronSvg(bool up)
{
    // The path itself is a chevron pointing right. SVG rotation is clockwise for positive angles,
    // so 90 about the centre (12, 12) turns it down and -90 turns it up.
    return juce::String("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
                        "<path d=\"M0 0h24v24H0z\" fill=\"none\"/>"
                        "<path fill=\"#FFFFFF\" transform=\"rotate(")
           + (up ? "-90" : "90") + " 12 12)\" d=\"M10 6L8.59 7.41 13.17 12l-4.58 4.59L10 18l6-6z\"/></svg>";
}

WaveformAdaptTimelineOverlay::WaveformAdaptTimelineOverlay(const ParameterModel* parametersToUse,
                                                           AdaptiveStateFeed* ring, int laneNumber)
    : parameters(parametersToUse), timelineRing(ring), lane(laneNumber), self(this)
{
    // The series get their full length here because resetHistorySeries only overwrites elements
    // that exist, and the timer and paint index up to historyLength - 1.
    for (auto& series : history.series)
        series.assign((size_t) historyLength, 0.0f);
    resetHistorySeries();

    controlStrip = std::make_unique<ControlStrip>();
    addAndMakeVisible(*controlStrip);

    auto levelingButton = makeIconButton<ParameterToggle>(ToggleIconButtonComponent::powerIconSvg(), true,
                                                          ToggleIconButtonComponent::ToggleDisc);
    // Attaching comes before the move on the next line, which leaves this local pointer empty.
    levelingButton->attach(handleOf(Param::inputLevelingEnabled));
    levelingToggle = std::move(levelingButton);
    statusDisplay = std::make_unique<juce::Label>("AdaptStatus", juce::String());
    statusDisplay->setFont(juce::Font(12.0f, juce::Font::bold));
    statusDisplay->setJustificationType(juce::Justification::centredLeft);
    statusDisplay->setInterceptsMouseClicks(false, false);

    // Without a parameter model handleOf gives a default handle, so the rows are created in both
    // cases and the layout code can count on the same set.
    const auto row = [this](ParamId id) { return std::make_unique<ControlSliderRow>(handleOf(id)); };
    targetPercentRow = row(Param::adaptTargetPercent);
    bendRow = row(Param::adaptAccelThreshold);
    grEvalsRow = row(Param::adaptGrEngagementEvals);
    maxDriveRow = row(Param::adaptMaxDriveDb);
    grDbRow = row(Param::adaptGrEngagementDb);
    peakThresholdRow = row(Param::peakAdaptThreshold);
    rampRateRow = row(Param::adaptRampRateDbSec);
    evalIntervalRow = row(Param::adaptEvalIntervalMs);
    velocityFloorRow = row(Param::adaptVelocityFloor);
    weightA1MomentaryRow = row(Param::adaptWeightA1Momentary);
    weightBRmsRow = row(Param::adaptWeightBRms);
    weightBMomentaryRow = row(Param::adaptWeightBMomentary);
    weightCRmsRow = row(Param::adaptWeightCRms);
    weightCMomentaryRow = row(Param::adaptWeightCMomentary);

    resetButton = makeIconButton(kResetIconSvg, false, ToggleIconButtonComponent::OutlineRing);
    // The button callbacks capture a copy of self and test it for null before they reach the
    // overlay.
    resetButton->onClick = [overlay = self] {
        if (overlay != nullptr && overlay->onResetAdaptiveGain)
            overlay->onResetAdaptiveGain();
    };
    advancedToggle = makeIconButton(kAdvancedIconSvg, true, ToggleIconButtonComponent::OutlineRing);
    advancedToggle->onClick = [overlay = self] {
        // The button has already flipped its toggle state when onClick runs, so the new state is
        // read back from it.
        if (overlay != nullptr)
            overlay->setAdvancedShown(overlay->advancedToggle->getToggleState());
    };
    collapseButton = makeIconButton(collapseChevronSvg(false), true, ToggleIconButtonComponent::OutlineRing);
    collapseButton->onClick = [overlay = self] {
        if (overlay == nullptr)
            return;
        // Collapsing keeps the strip in place and at its height. It turns the chevron up, clears
        // the strip's rounded-corner flag through the layout call, and hides the evidence view
        // with its button.
        overlay->collapsed = overlay->collapseButton->getToggleState();
        overlay->collapseButton->setIconFromSvg(collapseChevronSvg(overlay->collapsed));
        overlay->applyEvidenceVisibility();
        overlay->layoutControlStrip();
        overlay->layoutEvidenceView();
    };

    baselineDropdown = std::make_unique<ControlDropdownRow>();
    {
        juce::StringArray items;
        // The table is in milliseconds and the items show whole seconds: 1000 becomes "1 s" and
        // 60000 becomes "60 s".
        for (const float ms : baselineChoicesMs())
            items.add(juce::String(juce::roundToInt(ms / 1000.0f)) + " s");
        baselineDropdown->getDropdown().setItems(items);
        baselineDropdown->getDropdown().addListener(this);
    }
    auto clamp = makeIconButton<ParameterToggle>(ToggleIconButtonComponent::powerIconSvg(), true,
                                                 ToggleIconButtonComponent::ToggleDisc);
    clamp->attach(handleOf(Param::adaptPeakGateMode));
    clampModeToggle = std::move(clamp);
    shadowModeDropdown = std::make_unique<ControlDropdownRow>();

    for (juce::Component* c : {(juce::Component*) levelingToggle.get(), (juce::Component*) statusDisplay.get()})
        controlStrip->addAndMakeVisible(c);
    for (auto* r : mainRows())
        controlStrip->addAndMakeVisible(r);
    for (juce::Component* c : {(juce::Component*) resetButton.get(), (juce::Component*) advancedToggle.get(),
                               (juce::Component*) collapseButton.get()})
        controlStrip->addAndMakeVisible(c);
    // addChildComponent leaves the advanced controls hidden; updateControlStripVisibility shows
    // them once the strip is enabled and the advanced part is open.
    for (auto* r : advancedRows())
        controlStrip->addChildComponent(r);
    for (juce::Component* c : {(juce::Component*) baselineDropdown.get(), (juce::Component*) clampModeToggle.get(),
                               (juce::Component*) shadowModeDropdown.get()})
        controlStrip->addChildComponent(c);

    evidenceView = std::make_unique<EvidenceView>();
    addChildComponent(*evidenceView);
    evidenceToggle = makeIconButton(kEvidenceIconSvg, true, ToggleIconButtonComponent::GlassDisc);
    evidenceToggle->onClick = [overlay = self] {
        if (overlay == nullptr)
            return;
        overlay->evidenceShown = overlay->evidenceToggle->getToggleState();
        overlay->applyEvidenceVisibility();
    };
    addAndMakeVisible(*evidenceToggle);

    if (parameters != nullptr)
    {
        // The items go in before the attachment, so there are entries to select when the
        // parameter's value is applied.
        shadowModeDropdown->getDropdown().setItems({text("adaptstrip_shadow_fast"), text("adaptstrip_shadow_slow")});
        shadowModeDropdown->getDropdown().setParameterAttachment(parameters->handle(Param::adaptShadowAnalysisMode));
        // These two need a listener beside the attachments: levelingEnabled is a cached copy of
        // its parameter, and the baseline list has no attachment, so parameterChanged has to bring
        // it in step.
        listening = parameters->listen({Param::inputLevelingEnabled, Param::adaptBaselineMs}, *this);
        // The baseline list writes its parameter by hand, from a table of its own.
        parameters->heldHandle(Param::adaptBaselineMs).mark(baselineDropdown->getComboBox());
        levelingEnabled = parameters->isOn(Param::inputLevelingEnabled);
        selectBaselineFromParameter();
    }

    // The newest entry lies one before the write position. Adding the capacity before taking 1
    // away keeps the unsigned index from wrapping below zero when the position is 0.
    showDrive(timelineRing != nullptr
                  ? (float) timelineRing->at(timelineRing->position() + AdaptiveStateFeed::capacity - 1).publishedDrive
                  : 0.0f);
    LocaleManager::getInstance().addLocaleListener(this);
    updateLocalizedText();
    refreshThemeColours();
    updateControlStripVisibility();
    applyEvidenceVisibility();
}

WaveformAdaptTimelineOverlay::~WaveformAdaptTimelineOverlay()
{
    // The sources of callbacks are cut off first, while the controls those callbacks use still
    // exist.
    stopTimer();
    LocaleManager::getInstance().removeLocaleListener(this);
    listening.reset();
    if (baselineDropdown != nullptr)
        baselineDropdown->getDropdown().removeListener(this);
}

std::array<WaveformAdaptTimelineOverlay::ControlSliderRow*, 4> WaveformAdaptTimelineOverlay::mainRows() const
{
    // The order is the order on screen: layoutControlStrip puts element i into column i + 1.
    return {targetPercentRow.get(), bendRow.get(), grEvalsRow.get(), maxDriveRow.get()};
}

std::array<WaveformAdaptTimelineOverlay::ControlSliderRow*, 10> WaveformAdaptTimelineOverlay::advancedRows() const
{
    // The order carries meaning: layoutControlStrip places elements 0 to 4 in the first slider
    // band and 5 to 9 in the second.
    return {grDbRow.get(),          peakThresholdRow.get(),     rampRateRow.get(),   evalIntervalRow.get(),
            velocityFloorRow.get(), weightA1MomentaryRow.get(), weightBRmsRow.get(), weightBMomentaryRow.get(),
            weightCRmsRow.get(),    weightCMomentaryRow.get()};
}

void WaveformAdaptTimelineOverlay::updateLocalizedText()
{
    const std::array<std::pair<ControlSliderRow*, const char*>, 14> captions{{
        {targetPercentRow.get(), "adaptstrip_target"},
        {bendRow.get(), "adaptstrip_bend"},
        {grEvalsRow.get(), "adaptstrip_evals"},
        {maxDriveRow.get(), "adaptstrip_max_drive"},
        {grDbRow.get(), "adaptstrip_gr_db"},
        {peakThresholdRow.get(), "adaptstrip_peak"},
        {rampRateRow.get(), "adaptstrip_ramp"},
        {evalIntervalRow.get(), "adaptstrip_interval"},
        {velocityFloorRow.get(), "adaptstrip_velocity_floor"},
        {weightA1MomentaryRow.get(), "adaptstrip_weight_a1_mom"},
        {weightBRmsRow.get(), "adaptstrip_weight_b_rms"},
        {weightBMomentaryRow.get(), "adaptstrip_weight_b_mom"},
        {weightCRmsRow.get(), "adaptstrip_weight_c_rms"},
        {weightCMomentaryRow.get(), "adaptstrip_weight_c_mom"},
    }};
    for (const auto& [rowToLabel, key] : captions)
        if (rowToLabel != nullptr)
            rowToLabel->setCaption(text(key));
    if (baselineDropdown != nullptr)
        baselineDropdown->setCaption(text("adaptstrip_baseline"));
    if (shadowModeDropdown != nullptr)
        shadowModeDropdown->setCaption(text("adaptstrip_shadow"));
    const std::array<std::pair<ToggleIconButtonComponent*, const char*>, 6> tips{{
        {levelingToggle.get(), "adaptstrip_leveling"},
        {clampModeToggle.get(), "adaptstrip_clamp"},
        {resetButton.get(), "adaptstrip_reset"},
        {advancedToggle.get(), "adaptstrip_advanced"},
        {collapseButton.get(), "adaptstrip_collapse"},
        {evidenceToggle.get(), "adaptstrip_evidence"},
    }};
    for (const auto& [button, key] : tips)
        if (button != nullptr)
            button->setTooltip(text(key));
    // The two items exist only with a parameter model, because the constructor fills this list in
    // that case alone.
    if (shadowModeDropdown != nullptr && parameters != nullptr)
    {
        // New texts for the same two choices; the attachment keeps the selection in step.
        auto& combo = shadowModeDropdown->getComboBox();
        combo.changeItemText(1, text("adaptstrip_shadow_fast"));
        combo.changeItemText(2, text("adaptstrip_shadow_slow"));
    }
}

void WaveformAdaptTimelineOverlay::localeChanged()
{
    // Off the message thread the call is posted and this pass ends. The posted call enters here
    // again on the message thread, gets false from the relay and goes on to set the texts.
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](WaveformAdaptTimelineOverlay& view) { view.localeChanged(); }, false))
        return;
    updateLocalizedText();
    repaint();
}

void WaveformAdaptTimelineOverlay::refreshThemeColours()
{
    // Colours given through setColour are stored in the components, so a theme change has to hand
    // them over again. The overlay's own paint reads its colours as it draws and needs just the
    // repaint below.
    if (statusDisplay != nullptr)
        statusDisplay->setColour(juce::Label::textColourId, TC::Text::PRIMARY);
    for (auto* r : mainRows())
        if (r != nullptr)
            r->applyThemeColours();
    for (auto* r : advancedRows())
        if (r != nullptr)
            r->applyThemeColours();
    for (auto* button : {levelingToggle.get(), resetButton.get(), advancedToggle.get(), collapseButton.get(),
                         evidenceToggle.get(), clampModeToggle.get()})
        if (button != nullptr)
            button->refreshThemeColours();
    for (auto* row : {baselineDropdown.get(), shadowModeDropdown.get()})
        if (row != nullptr)
            row->getDropdown().refreshThemeColours();
    repaint();
}

// ---- parameters --------------------------------------------------------------------------------------

ParameterHandle WaveformAdaptTimelineOverlay::handleOf(ParamId id) const
{
    return parameters != nullptr ? parameters->handle(id) : ParameterHandle{};
}

void WaveformAdaptTimelineOverlay::selectBaselineFromParameter()
{
    if (parameters == nullptr || baselineDropdown == nullptr)
        return;
    const float ms = parameters->value(Param::adaptBaselineMs);
    const auto& choices = baselineChoicesMs();
    // The parameter may lie between the choices, so the closest one is shown: 7000 is 2000 from
    // 5000 and 3000 from 10000, which selects "5 s". The strict comparison settles a tie for the
    // shorter time, so 3500 selects "2 s".
    int nearest = 0;
    for (int i = 1; i < (int) choices.size(); ++i)
        if (std::abs(choices[(size_t) i] - ms) < std::abs(choices[(size_t) nearest] - ms))
            nearest = i;
    // Selecting without notification keeps dropdownChanged from writing the rounded choice back; a
    // parameter at 7000 would otherwise turn into 5000 by being displayed.
    baselineDropdown->getDropdown().setSelectedItemIndex(nearest, juce::dontSendNotification);
}

void WaveformAdaptTimelineOverlay::dropdownChanged(RoundedDropDownContainer* source, int selectedIndex)
{
    // The index goes straight into the table below, so an empty selection (below 0) or one past
    // the end stops here, as does a change from another dropdown.
    if (parameters == nullptr || baselineDropdown == nullptr || source != &baselineDropdown->getDropdown()
        || selectedIndex < 0 || selectedIndex >= (int) baselineChoicesMs().size())
        return;
    parameters->set(Param::adaptBaselineMs, baselineChoicesMs()[(size_t) selectedIndex]);
}

void WaveformAdaptTimelineOverlay::parameterChanged(ParamId id, float)
{
    const bool leveling = id == Param::inputLevelingEnabled;
    // The work is posted because controls may be touched on the message thread alone. The value
    // passed in is ignored and the parameter is read when the message runs, so several queued
    // changes all end on the current value.
    juce::MessageManager::callAsync([overlay = self, leveling] {
        if (overlay == nullptr || overlay->parameters == nullptr)
            return;
        if (leveling)
        {
            overlay->levelingEnabled = overlay->parameters->isOn(Param::inputLevelingEnabled);
            overlay->repaint();
        }
        else
        {
            // The listener covers two parameters, so an id other than the leveling switch means
            // the baseline.
            overlay->selectBaselineFromParameter();
        }
    });
}

// ---- layout ------------------------------------------------------------------------------------------

void WaveformAdaptTimelineOverlay::resized()
{
    layoutControlStrip();
    layoutEvidenceView();
}

void WaveformAdaptTimelineOverlay::layoutControlStrip()
{
    if (controlStrip == nullptr)
        return;
    StripPlacement placement;
    // An overlay of 879 by 400 puts the compact strip at x 67, y = 205 + 163 - 50 = 318, with a
    // size of 800 by 50. The advanced strip is 163 high there and starts at y = 205.
    if (placement.compute(getWidth(), getHeight(), advancedShown))
        controlStrip->setBounds(67, juce::roundToInt(placement.top + placement.avail - placement.stripH),
                                juce::roundToInt(placement.stripW), juce::roundToInt(placement.stripH));
    else
        controlStrip->setBounds(0, 0, 0, 0);
    controlStrip->setRoundedCorners(!collapsed);

    const int sw = controlStrip->getWidth(), sh = controlStrip->getHeight();
    const int rowH = std::min(sh, 50);
    const int innerW = sw - 16;
    // The controls keep their earlier bounds in this case. When the placement failed the strip is
    // empty and clips them, so they do not show.
    if (innerW < 1 || rowH - 10 < 1)
        return;

    // Main row.
    auto columns = splitColumns({8, 5, innerW, rowH - 10});
    auto& c0 = columns[0];
    if (levelingToggle != nullptr)
    {
        // In a column narrower than 24 the toggle keeps its size and is centred over the column:
        // with 10 pixels it starts 7 to the left. Removing m from the column leaves the rest for
        // the status text.
        const int m = std::min(c0.getWidth(), 24);
        levelingToggle->setBounds(c0.getX() - (24 - m) / 2, c0.getY() + (c0.getHeight() - 24) / 2, 24, 24);
        c0.removeFromLeft(m);
    }
    if (statusDisplay != nullptr)
        statusDisplay->setBounds(c0.withTrimmedLeft(std::min(c0.getWidth(), 5)));
    const auto main = mainRows();
    for (size_t i = 0; i < main.size(); ++i)
        if (main[i] != nullptr)
            main[i]->setBounds(columns[i + 1]);
    const auto& c5 = columns[5];
    // The buttons take 28 + 28 + 30 = 86 pixels and the rest is split into four equal gaps. A
    // column of 124 gives g = 9.5 and offsets of 9.5, 47 and 84.5. In a column under 86 wide the
    // gap is 0 and the buttons run past its right edge.
    const float g = std::max((float) (c5.getWidth() - 86) / 4.0f, 0.0f);
    const int cy = c5.getY() + c5.getHeight() / 2;
    if (resetButton != nullptr)
        resetButton->setBounds(juce::roundToInt((float) c5.getX() + g), cy - 14, 28, 28);
    if (advancedToggle != nullptr)
        advancedToggle->setBounds(juce::roundToInt((float) c5.getX() + 2.0f * g + 28.0f), cy - 14, 28, 28);
    if (collapseButton != nullptr)
        collapseButton->setBounds(juce::roundToInt((float) c5.getX() + 3.0f * g + 56.0f), cy - 15, 30, 30);

    // The advanced bands share what is left below the main row.
    const int F = sh - rowH;
    // Height is handed out from the top, so the lowest band shrinks first. A strip of 163 leaves
    // 113 below the main row, which gives 40, 40 and 33; the compact strip leaves 0 for all three.
    const int b0 = std::min(F, 40);
    const int b1 = std::min(F - b0, 40);
    const int b2 = std::min(F - b0 - b1, 40);

    juce::Component* dropdownBand[] = {baselineDropdown.get(), clampModeToggle.get(), shadowModeDropdown.get()};
    if (b0 <= 0)
    {
        for (auto* c : dropdownBand)
            if (c != nullptr)
                c->setBounds({});
    }
    else
    {
        const int g0 = std::max(b0 - 10, 0);
        const int bandY = rowH + 5;
        const auto band = splitColumns({8, bandY, innerW, g0});
        // A dropdown spans two columns and the gap between them. With innerW 784 the columns are
        // 124 wide, so D = 132 + 124 = 256.
        const int D = (band[1].getX() - band[0].getX()) + band[1].getWidth();
        // The width left beside the two dropdowns goes half between them and a quarter to either
        // side. For innerW 784 that is I = 272, J = 136 and K = 68, so the baseline list starts at
        // x = 76 and the shadow list ends at 724, each 68 from its edge.
        const int I = std::max(innerW - 2 * D, 0);
        const int J = I / 2, K = I / 4;
        int x = K + 8;
        int M = std::max(J - I + 2 * K + std::max(innerW - K, 0), 0);
        const int a = std::min(M, D);
        // When fewer than D pixels remain, a - D is negative and the dropdown keeps its full
        // width, centred over the space it was given. The shadow list below follows the same rule.
        if (baselineDropdown != nullptr)
            baselineDropdown->setBounds(x + (a - D) / 2, bandY + (g0 - 30) / 2, D, 30);
        x += a;
        M -= a;
        const int gapWidth = std::min(M, J);
        // The toggle sits in the middle of the gap between the dropdowns: x = 332 + (136 - 25) / 2
        // = 387 in the example above.
        if (clampModeToggle != nullptr)
            clampModeToggle->setBounds(x + (gapWidth - 25) / 2, bandY + (g0 - 25) / 2, 25, 25);
        if (shadowModeDropdown != nullptr)
            shadowModeDropdown->setBounds(x + gapWidth + (std::min(M - gapWidth, D) - D) / 2, bandY + (g0 - 30) / 2, D,
                                          30);
    }

    const auto advanced = advancedRows();
    const auto layoutBand = [&](juce::Rectangle<int> bandArea, size_t first) {
        if (bandArea.getHeight() <= 0)
        {
            for (size_t k = 0; k < 5; ++k)
                if (advanced[first + k] != nullptr)
                    advanced[first + k]->setBounds({});
            return;
        }
        const int rh = std::max(bandArea.getHeight() - 8, 0);
        const int inner = std::max(bandArea.getWidth() - 16, 0);
        int d = 1;
        // The split is made for its column width alone, so that these rows come out as wide as
        // those in the main row.
        splitColumns({bandArea.getX() + 8, bandArea.getY() + 4, inner, rh}, &d);
        // Five rows and four gaps of 8 form a group that is centred in the band. With d = 124 the
        // group is 652 wide and starts at x = 8 + (784 - 652) / 2 = 74. From here on e counts the
        // width still free, which caps the rows and gaps that follow.
        int e = 5 * d + 32;
        int cursor = bandArea.getX() + 8 + (inner - e) / 2;
        const auto gap = [&] {
            const int step = std::min(e, 8);
            cursor += step;
            e -= step;
        };
        for (size_t k = 0; k < 5; ++k)
        {
            // The gaps fall after rows 0, 1 and 2 and before row 4, which makes the four that the
            // group's width allows for.
            if (k == 4)
                gap();
            if (auto* control = advanced[first + k])
            {
                const int width = std::min(e, d);
                control->setBounds(cursor, bandArea.getY() + 4, width, rh);
                cursor += width;
                e -= width;
            }
            if (k < 3)
                gap();
        }
    };
    // The last argument is the band's first index into advancedRows, five rows to a band.
    layoutBand({0, rowH + b0, sw, b1}, 0);
    layoutBand({0, rowH + b0 + b1, sw, b2}, 5);
}

void WaveformAdaptTimelineOverlay::layoutEvidenceView()
{
    if (evidenceView == nullptr || evidenceToggle == nullptr)
        return;
    StripPlacement placement;
    // The evidence view gets the height between the placement's top and the strip. At an overlay
    // height of 400 that is 163 - 50 = 113 with the compact strip and 0 with the advanced one, so
    // opening the advanced part there leaves the view and its button without bounds.
    const float free = placement.compute(getWidth(), getHeight(), advancedShown)
                           ? std::max(placement.avail - placement.stripH, 0.0f)
                           : 0.0f;
    if (free > 0.0f)
    {
        evidenceView->setBounds(67, juce::roundToInt(placement.top + 2.0f),
                                juce::roundToInt(std::max(placement.stripW, 0.0f)),
                                juce::roundToInt(std::max(free - 4.0f, 0.0f)));
        // The button is centred over the strip's width. The 33 is its height of 25 plus a margin
        // of 8: for top 205 and 113 free it runs from y = 285 to 310, and the strip starts at 318.
        evidenceToggle->setBounds(juce::roundToInt(placement.stripW / 2.0f + 67.0f - 12.5f),
                                  (int) (placement.top + free - 33.0f), 25, 25);
    }
    else
    {
        evidenceView->setBounds({});
        evidenceToggle->setBounds({});
    }
}

void WaveformAdaptTimelineOverlay::updateControlStripVisibility()
{
    if (controlStrip != nullptr)
        controlStrip->setVisible(controlStripEnabled);
    // The state is set without notification, so the button's click handler does not call
    // setAdvancedShown from within this update.
    if (advancedToggle != nullptr)
        advancedToggle->setToggleState(advancedShown, juce::dontSendNotification);
    // advancedShown keeps its value while the strip is disabled, so enabling the strip again
    // brings the advanced controls back as they were.
    const bool showAdvanced = controlStripEnabled && advancedShown;
    for (auto* r : advancedRows())
        if (r != nullptr)
            r->setVisible(showAdvanced);
    for (juce::Component* c : {(juce::Component*) baselineDropdown.get(), (juce::Component*) clampModeToggle.get(),
                               (juce::Component*) shadowModeDropdown.get()})
        if (c != nullptr)
            c->setVisible(showAdvanced);
}

void WaveformAdaptTimelineOverlay::setAdvancedShown(bool shown)
{
    // The flag feeds the placement calculation, so it is set before both layouts run. The strip's
    // height moves the lower edge of the plot as well, hence the repaint of the whole overlay.
    advancedShown = shown;
    updateControlStripVisibility();
    layoutControlStrip();
    layoutEvidenceView();
    repaint();
}

void WaveformAdaptTimelineOverlay::setControlStripEnabled(bool enabled)
{
    // No layout follows, because the geometry does not depend on this flag: the strip's place
    // stays reserved while it is hidden.
    controlStripEnabled = enabled;
    updateControlStripVisibility();
    applyEvidenceVisibility();
}

void WaveformAdaptTimelineOverlay::applyEvidenceVisibility()
{
    if (evidenceView == nullptr || evidenceToggle == nullptr)
        return;
    if (!controlStripEnabled || collapsed)
    {
        // Hiding also clears evidenceShown, so expanding or enabling the strip later shows the
        // button but leaves the view closed until it is pressed again.
        evidenceShown = false;
        evidenceView->setVisible(false);
        evidenceToggle->setVisible(false);
    }
    else
    {
        evidenceView->setVisible(evidenceShown);
        evidenceToggle->setVisible(true);
    }
    evidenceToggle->setToggleState(evidenceShown, juce::dontSendNotification);
}

// ---- history -----------------------------------------------------------------------------------------

void WaveformAdaptTimelineOverlay::resetHistorySeries()
{
    // Series 1 holds state codes and starts at 3, the same value lastStateCode gets below; the
    // other series start at 0. The function takes no lock, so once the timer can run the caller
    // has to hold historyLock, as resetHistory does.
    for (size_t i = 0; i < history.series.size(); ++i)
        std::fill(history.series[i].begin(), history.series[i].end(), i == 1 ? 3.0f : 0.0f);
    history.events.clear();
    history.writePoint = 0;
    history.peakGain = 0.0f;
    history.lastStateCode = 3.0f;
    history.pulseCount = 0;
    history.lastEventPoint = -1;
    history.gainSum = 0.0;
    history.pointsRead = 0;
}

void WaveformAdaptTimelineOverlay::resetHistory()
{
    // The lock is held to the end of the function and std::mutex is not recursive, so nothing
    // called from here may take historyLock. repaint is fine in that respect, since it schedules
    // the painting and does not run it.
    const std::lock_guard<std::mutex> lock(historyLock);
    if (timelineRing != nullptr)
    {
        // The mark and the read position let the timer see that nothing has been written since the
        // reset, so an entry from before it is not added to the emptied history.
        timelineRing->markReset(lane);
        history.readPosition = timelineRing->position();
    }
    resetHistorySeries();
    if (evidenceView != nullptr)
        evidenceView->clearEvents();

    // A reset also collapses the strip, and the calls below bring the chevron, the evidence view
    // and the layout in line with that. advancedShown is left as it was.
    collapsed = true;
    history.selectedEvent = -1;
    history.eventCounter = 0;
    if (parameters != nullptr)
        levelingEnabled = parameters->isOn(Param::inputLevelingEnabled);

    if (collapseButton != nullptr)
    {
        collapseButton->setToggleState(collapsed, juce::dontSendNotification);
        collapseButton->setIconFromSvg(collapseChevronSvg(collapsed));
    }
    if (advancedToggle != nullptr)
        advancedToggle->setToggleState(advancedShown, juce::dontSendNotification);
    updateControlStripVisibility();
    applyEvidenceVisibility();
    layoutControlStrip();
    layoutEvidenceView();
    repaint();
}

void WaveformAdaptTimelineOverlay::visibilityChanged()
{
    // History is gathered only while the overlay is visible; what the ring receives in the
    // meantime is not filled in afterwards.
    if (isVisible() && timelineRing != nullptr)
        startTimerHz(10);
    else
        stopTimer();
}

void WaveformAdaptTimelineOverlay::timerCallback()
{
    if (timelineRing == nullptr)
        return;
    // The value is carried out of the locked block, so the label and the repaint are handled after
    // the lock is released.
    float drive = 0.0f;
    {
        const std::lock_guard<std::mutex> lock(historyLock);
        const juce::uint32 position = timelineRing->position();
        // Nothing new, or nothing written since the lane's history was reset.
        if (position == history.readPosition || (juce::uint32) timelineRing->getResetMark(lane) == position)
        {
            // Leaving without adding a point makes the plot stand still while the ring has nothing
            // new. One point therefore means one tick that found new data, not a fixed step of
            // time.
            history.readPosition = position;
            return;
        }
        // Only the newest entry is read, so entries written between two ticks leave no point of
        // their own. At position 0 the index is capacity - 1, the last slot.
        const auto& newest =
            timelineRing->at((position + AdaptiveStateFeed::capacity - 1) % AdaptiveStateFeed::capacity);
        // Lanes 1, 2 and 3 have their own gain; another lane number falls back to the published
        // drive.
        const float laneGain = lane == 2   ? (float) newest.laneBGainA
                               : lane == 3 ? (float) newest.laneCGainA
                               : lane == 1 ? (float) newest.liveGain
                                           : (float) newest.publishedDrive;
        // The status text shows the published drive whichever lane is plotted.
        drive = newest.publishedDrive;
        const auto point = (size_t) history.writePoint;
        history.series[0][point] = laneGain;
        history.series[1][point] = newest.stateCode;
        // After the step writePoint names the oldest point, which is where paint starts reading.
        history.writePoint = (history.writePoint + 1) % historyLength;
        history.peakGain = std::max(history.peakGain, laneGain);
        history.lastStateCode = newest.stateCode;
        history.gainSum += laneGain;
        ++history.pointsRead;
        history.readPosition = position;
    }
    showDrive(drive);
    repaint(timelineArea());
}

void WaveformAdaptTimelineOverlay::showDrive(float driveDb)
{
    // Zero and positive values get a plus sign put in front; for negative ones nothing is added to
    // the number's own text.
    if (statusDisplay != nullptr)
        statusDisplay->setText(LocaleForms::withUnit((driveDb >= 0.0f ? "+" : "") + LocaleNumbers::shown(driveDb, 1),
                                                     LocaleForms::Unit::decibel),
                               juce::dontSendNotification);
}

juce::Rectangle<int> WaveformAdaptTimelineOverlay::timelineArea() const
{
    StripPlacement placement;
    if (!placement.compute(getWidth(), getHeight(), advancedShown))
        return {};
    // bottom is the strip's upper edge, and the plot keeps 8 pixels clear above and below. For 879
    // by 400 with the compact strip that is y = 8 and a height of 318 - 16 = 302. The evidence
    // view lies over the lower part of this area.
    const float bottom = placement.top + placement.avail - placement.stripH;
    return juce::Rectangle<float>(67.0f, 8.0f, placement.stripW, std::max(bottom - 16.0f, 0.0f)).toNearestInt();
}

void WaveformAdaptTimelineOverlay::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setGradientFill(
        WidgetColours::diagonal(TC::RoundedPanel::BG_GRADIENT_1, TC::RoundedPanel::BG_GRADIENT_2, bounds));
    g.fillRoundedRectangle(bounds, 12.0f);
    g.setGradientFill(WidgetColours::panelBorderGradient(bounds.getTopLeft(), bounds.getBottomRight()));
    g.drawRoundedRectangle(bounds.reduced(0.5f), 12.0f, 1.0f);

    const auto area = timelineArea().toFloat();
    // The panel's background and border are already drawn here; a plot under 2 pixels in either
    // direction is left out.
    if (area.getWidth() < 2.0f || area.getHeight() < 2.0f)
        return;
    g.setColour(TC::Graph::PLOT_BACKGROUND.withAlpha((juce::uint8) 0x80));
    g.fillRoundedRectangle(area, 6.0f);
    g.setColour(TC::Text::PRIMARY.withAlpha((juce::uint8) 0x1A));
    // The three grid lines sit at quarters of the height, which on the 0 to 12 scale of the curve
    // means 9, 6 and 3 from top to bottom.
    for (int i = 1; i < 4; ++i)
        g.fillRect(area.getX(), area.getY() + area.getHeight() * (float) i / 4.0f, area.getWidth(), 1.0f);

    // The lane's drive over the last points, oldest at the left, 0 to 12 dB bottom to top.
    juce::Path line;
    {
        const std::lock_guard<std::mutex> lock(historyLock);
        const auto& gains = history.series[0];
        for (int i = 0; i < historyLength; ++i)
        {
            // Reading starts at the oldest point and wraps: with writePoint 5 the first value
            // comes from index 5 and the last from index 4, the newest, at the right edge.
            const float value = gains[(size_t) ((history.writePoint + i) % historyLength)];
            const float x = area.getX() + area.getWidth() * (float) i / (float) (historyLength - 1);
            // A value of 6 lies at half the height; values above 12 stay on the upper edge and
            // negative ones on the lower.
            const float y = area.getBottom() - area.getHeight() * juce::jlimit(0.0f, 1.0f, value / 12.0f);
            if (i == 0)
                line.startNewSubPath(x, y);
            else
                line.lineTo(x, y);
        }
    }
    // The path already holds the points, so the stroke is drawn after the lock is released.
    g.setColour(TC::CorePalette::ACCENT_PINK);
    g.strokePath(line, juce::PathStrokeType(1.5f));
}

// ---- demonstration targets ---------------------------------------------------------------------------

void WaveformAdaptTimelineOverlay::registerDemoTargets(TargetRegistry& registry)
{
    namespace Ids = LegacyDemoTargetIds;

    // Several ids share a component: three stand for the whole overlay and two for the control
    // strip.
    LegacyDemoRegistration::registerPanel(registry, Ids::Panel::adaptGainIn, this, {});
    LegacyDemoRegistration::registerPanel(registry, Ids::Panel::adaptGainRamp, this, {});
    LegacyDemoRegistration::registerPanel(registry, Ids::Panel::adaptGainAccelPlot, this, {});
    LegacyDemoRegistration::registerPanel(registry, Ids::Panel::adaptGainTopBar, controlStrip.get(), {});
    LegacyDemoRegistration::registerPanel(registry, Ids::Panel::adaptGainDropdowns, controlStrip.get(), {});
    LegacyDemoRegistration::registerPanel(registry, Ids::Panel::adaptGainStatus, statusDisplay.get(), {});

    // Each control names its parameter where it is bound; its target takes the row from it.
    const auto control = [&](const juce::String& id, juce::Component* component, const char* type) {
        LegacyDemoRegistration::registerBoundControl(registry, id, component, {}, type);
    };
    /** A complete record entered directly, with the given component as its target. */
    const auto record = [](juce::Component& component, const char* type) {
        // The parameter is looked up through the mark set on the component, so this has to run
        // after the constructor has marked it.
        RegisteredTarget target;
        target.component = &component;
        target.parameter = ParameterHandle::rowOf(component);
        target.type = type;
        return target;
    };

    control(Ids::Toggle::adaptLeveling, levelingToggle.get(), "toggle");
    if (resetButton != nullptr)
    {
        // One button serves two targets. This one presses it, which runs onResetAdaptiveGain
        // through onClick; the second calls resetHistory directly and does not press the button.
        LegacyDemoRegistration::registerButton(registry, Ids::Button::adaptReset, resetButton.get(),
                                               [overlay = self] {
                                                   if (overlay != nullptr && overlay->resetButton != nullptr)
                                                       overlay->resetButton->triggerClick();
                                               },
                                               {});
        LegacyDemoRegistration::registerButton(registry, Ids::Button::adaptAccelReset, resetButton.get(),
                                               [overlay = self] {
                                                   if (overlay != nullptr)
                                                       overlay->resetHistory();
                                               },
                                               {});
    }
    control(Ids::Control::adaptTargetPercent, targetPercentRow.get(), "slider");
    control(Ids::Control::adaptBend, bendRow.get(), "slider");
    if (grEvalsRow != nullptr)
    {
        // Whole evaluations, 1 to 10, on the row's parameter.
        auto target = record(*grEvalsRow, "slider");
        target.getter = [overlay = self]() -> juce::var {
            // An empty var is the answer when the overlay is gone or the row has no valid
            // parameter, as in an overlay built without a parameter model.
            if (overlay == nullptr || !overlay->grEvalsRow->getBoundParameter().isValid())
                return {};
            return juce::jlimit(1, 10, juce::roundToInt(overlay->grEvalsRow->getBoundParameter().value()));
        };
        target.setter = [overlay = self](const juce::var& value) {
            if (overlay == nullptr || !overlay->grEvalsRow->getBoundParameter().isValid())
                return;
            // The value is rounded and then limited, so 3.6 is stored as 4, and 0 as 1.
            const auto evaluations = juce::jlimit(1.0, 10.0, std::round((double) value));
            overlay->grEvalsRow->getBoundParameter().set((float) evaluations);
        };
        registry.registerTarget(Ids::Control::adaptGrEvals, std::move(target));
    }
    control(Ids::Control::adaptGrDb, grDbRow.get(), "slider");
    control(Ids::Control::adaptMaxDrive, maxDriveRow.get(), "slider");
    control(Ids::Control::adaptRampRate, rampRateRow.get(), "slider");
    control(Ids::Control::adaptEvalInterval, evalIntervalRow.get(), "slider");
    control(Ids::Control::adaptVelFloor, velocityFloorRow.get(), "slider");
    control(Ids::Control::adaptPeakThreshold, peakThresholdRow.get(), "slider");
    control(Ids::Control::adaptWeightA1Momentary, weightA1MomentaryRow.get(), "slider");
    control(Ids::Control::adaptWeightBRms, weightBRmsRow.get(), "slider");
    control(Ids::Control::adaptWeightBMomentary, weightBMomentaryRow.get(), "slider");
    control(Ids::Control::adaptWeightCRms, weightCRmsRow.get(), "slider");
    control(Ids::Control::adaptWeightCMomentary, weightCMomentaryRow.get(), "slider");
    // The record is made for the combo box and not the row, because the constructor puts the
    // baseline parameter's mark there.
    if (baselineDropdown != nullptr)
        registry.registerTarget(Ids::Control::adaptBaseline, record(baselineDropdown->getComboBox(), "dropdown"));
    if (shadowModeDropdown != nullptr)
        registry.registerTarget(Ids::Control::adaptShadowMode, record(shadowModeDropdown->getComboBox(), "dropdown"));
    control(Ids::Toggle::adaptClampMode, clampModeToggle.get(), "toggle");
}
