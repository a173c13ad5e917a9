// The filter graph's data, view, profile caption, layout and curves. The header bar's and the
// in-plot chrome's side is in FilterGraphPanelChrome.cpp.

#include "hearing/graph/FilterGraphPanel.h"
#include "common/ProfileNames.h"

#include "common/LegacyDemoTargetIds.h"
#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "hearing/graph/FilterGraphChrome.h"
#include "hearing/graph/ReferenceCurveData.h"
#include "params/ParamIds.h"
#include "processor/ConvolutionProcessor.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widgets/TextFit.h"
#include "processor/HearingProfileSlots.h"
#include "processor/HearingCorrectionParameters.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
namespace Colours = TemplateConstantsV2;

/** The test frequencies of each sub-profile (1 "PART1" .. 4 "PART2"); 0 "FULL" shows all. */
const std::array<std::vector<float>, 4> subProfileFrequencies{{
    {125, 250, 500, 1000, 2000, 4000, 6000, 8000, 9000, 10000, 11200, 12500, 14000, 16000, 18000, 20000},
    {125, 250, 750, 1000, 1400, 2500, 3000, 3525, 4000, 4800, 6000, 7000, 8500, 10800, 13400, 18000, 20000},
    {125,  250,  500,  1400, 2000,  2500,  3525,  4000,  5000,  5550,
     6200, 7000, 7750, 8500, 10800, 12000, 13400, 15000, 18000, 20000},
    {750,  1400, 2500, 3000,  3525,  3800,  4200,  4800,  5000,  5550, 6200,
     7000, 7750, 8500, 10800, 12000, 13400, 14500, 15000, 17000, 19000},
}};

/** A profile name as the caption shows it: no folders, no extension, no " [id=...]" marker. */
juce::String displayName(const juce::String& stored)
{
    // The order of the cuts matters: the folder goes first, so a dot in a folder name cannot pass
    // for the extension, and the extension goes before the marker. "set.a/Profile 1 [id=7].json"
    // becomes "Profile 1 [id=7].json", then "Profile 1 [id=7]", then "Profile 1".
    auto name = stored.trim();
    // Without a slash lastIndexOfChar gives -1, so the substring starts at 0 and keeps the whole
    // name.
    name = name.substring(std::max(name.lastIndexOfChar('/'), name.lastIndexOfChar('\\')) + 1);
    // A dot at index 0 is kept, since cutting there would leave an empty name.
    if (const int dot = name.lastIndexOfChar('.'); dot > 0)
        name = name.substring(0, dot);
    if (const int marker = name.indexOf(" [id="); marker > 0)
        name = name.substring(0, marker);
    return ProfileNames::readable(name.trim());
}

} // namespace

// Both pointers may be null: without parameters there are no profile names to show, and without a
// processor no responses are fetched. Preview mode leaves out the view pills, the channel toggles
// and the binding to the view parameter.
FilterGraphPanel::FilterGraphPanel(const ParameterModel* parametersToUse, ConvolutionProcessor* owner, bool preview)
    : parameters(parametersToUse), processor(owner), previewMode(preview)
{
    // The grid is cached as an image, so repainting the panel for new curves does not draw its
    // ticks and labels again.
    grid.setBufferedToImage(true);
    grid.setCardStyle(true);
    grid.setYAxisConfig({-2.0f, 10.0f, 2.0f, "dB", true});
    // The cast selects the 0 to 255 overload of withAlpha; 0xC7 is 199 of 255, about 78 percent
    // opaque.
    grid.setLabelColour(Colours::Text::PRIMARY.withAlpha(static_cast<juce::uint8>(0xC7)));
    GridComponent::XAxisConfig xAxis;
    xAxis.minFrequency = 0.0f;
    xAxis.maxFrequency = 20000.0f;
    xAxis.tickFrequencies = {0, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000};
    grid.setXAxisConfig(xAxis);
    addAndMakeVisible(grid);
    // Children added later lie in front: the curves cover the grid, and the header added below
    // covers both.
    addAndMakeVisible(curves);

    header.showViewPills = !previewMode;
    header.showChannelToggles = !previewMode;
    header.reserveLockSlot = true;
    header.onViewChanged = [this](int index) { applyViewFromUser(index); };
    header.onChannelsChanged = [this](bool left, bool right) { applyChannels(left, right); };
    addAndMakeVisible(header);

    if (!previewMode)
    {
        const float view = parameters != nullptr ? parameters->value(Param::filterGraphData) : 0.0f;
        // The stored value is rounded and then held to the three views: 1.6 gives 2, and 7 gives 2
        // as well.
        currentView = juce::jlimit(0, 2, juce::roundToInt(view));
        header.viewPills.setSelectedIndex(currentView);
        header.selectedView = currentView;
    }

    LocaleManager::getInstance().addLocaleListener(this);
    localeChanged();

    if (!previewMode && parameters != nullptr)
    {
        grid.attachWarpParameter(parameters->handle(Param::gridWarp));
        // The header's view pills move "filterGraphData" by hand: the header stands for it.
        parameters->handle(Param::filterGraphData).mark(header);
        listening = parameters->listen({Param::filterGraphData, Param::htMode}, *this);
    }
    // This watch also runs in preview mode, unlike the listener above, so a preview's caption
    // still follows the slot names. Changes to other slot fields are ignored.
    if (parameters != nullptr)
        slotWatch =
            std::make_unique<HearingProfileSlots::Watch>(*parameters, [this](int, HearingProfileSlots::Field field) {
                if (field == HearingProfileSlots::Field::name)
                    requestProfileNamesUpdate();
            });
    // The watch reports later changes only, so the first caption is built here; resized() places
    // it again once the panel has a size.
    updateProfileNames();

    if (processor != nullptr)
    {
        // The callback holds a SafePointer instead of this, so a call that arrives after the panel
        // is deleted finds null and does nothing.
        juce::Component::SafePointer<FilterGraphPanel> safe(this);
        processor->setResponseCallback(this, [safe] {
            if (auto* panel = safe.getComponent())
                panel->updateFilterResponse();
        });
    }
}

// Detaches the locale, parameter, processor and slot callbacks in the destructor body, while the
// members they would touch still exist. A new registration in the constructor needs its
// counterpart here.
FilterGraphPanel::~FilterGraphPanel()
{
    LocaleManager::getInstance().removeLocaleListener(this);
    listening.reset();
    if (processor != nullptr)
        processor->removeResponseCallback(this);
    slotWatch.reset();
}

// ---- data and view -------------------------------------------------------------------------

const FilterGraphPanel::GraphDataSet* FilterGraphPanel::getDataSet(int type) const
{
    // find() is used because operator[] would insert an empty set. Null means that nothing was
    // stored for this type; a stored set can still be invalid, so callers check both.
    const auto found = dataSets.find(type);
    return found == dataSets.end() ? nullptr : &found->second;
}

// Stores a copy of the data and refreshes the plot only if this type is on view. Empty vectors are
// accepted and mark the set invalid, which is how updateFilterResponse blanks the filter curve.
// The lengths are not compared here; the paint methods check each index against the channel's own
// size.
void FilterGraphPanel::setGraphData(int type, const std::vector<float>& frequencies, const std::vector<float>& left,
                                    const std::vector<float>& right, const juce::String& label)
{
    auto& set = dataSets[type];
    set.frequencies = frequencies;
    set.left = left;
    set.right = right;
    set.label = label;
    set.valid = !frequencies.empty() && !left.empty() && !right.empty();
    if (type == currentView)
        updateCurrentDisplay();
}

// Turns an impulse response into decibels for the bins from 0 Hz to half the sample rate. No
// window or scaling is applied, so a single sample of 1.0 gives 0 dB in every bin. With 3000
// samples at 48000 Hz the transform has 4096 points, giving 2049 bins about 11.7 Hz apart.
void FilterGraphPanel::computeIRFrequencyResponse(const std::vector<float>& samples, float sampleRate,
                                                  std::vector<float>& frequencies, std::vector<float>& db)
{
    frequencies.clear();
    db.clear();
    // Written as a negated comparison so that a NaN rate is rejected too. The outputs are already
    // cleared, so the caller sees empty vectors.
    if (!(sampleRate > 0.0f) || samples.empty())
        return;
    int order = 11; // 2048 points at least
    // A length that is already a power of two is not doubled: 4096 samples stop at order 12, 4097
    // go on to 13.
    while ((size_t(1) << order) < samples.size())
        ++order;
    const int n = 1 << order;

    // The real-only transform gives the same bins 0 .. N/2 as a complex one of the zero-padded
    // samples with zero imaginary parts, at half the work.
    std::vector<float> buffer(static_cast<size_t>(2 * n), 0.0f);
    // The buffer holds 2n floats because the transform works in place and writes interleaved real
    // and imaginary parts; samples beyond the input stay zero.
    std::copy(samples.begin(), samples.end(), buffer.begin());
    // The FFT's tables are built once per size and thread.
    thread_local std::array<std::unique_ptr<juce::dsp::FFT>, 32> transforms;
    auto& transform = transforms[static_cast<size_t>(order)];
    if (transform == nullptr)
        transform = std::make_unique<juce::dsp::FFT>(order);
    // The flag asks for the non-negative frequencies only, so nothing past bin n/2 may be read
    // afterwards.
    transform->performRealOnlyForwardTransform(buffer.data(), true);

    const int bins = n / 2 + 1;
    frequencies.resize(static_cast<size_t>(bins));
    db.resize(static_cast<size_t>(bins));
    const float spacing = sampleRate / static_cast<float>(n);
    for (int i = 0; i < bins; ++i)
    {
        // 20 log10 |X| as 10 log10 |X|^2: no square root; the floor |X| = 1e-10 is |X|^2 = 1e-20.
        const float re = buffer[static_cast<size_t>(2 * i)], im = buffer[static_cast<size_t>(2 * i + 1)];
        frequencies[static_cast<size_t>(i)] = spacing * static_cast<float>(i);
        db[static_cast<size_t>(i)] = 10.0f * std::log10(std::max(re * re + im * im, 1e-20f));
    }
}

// Fetches the processor's current curves and files them under their view types. It runs from the
// response callback and whenever the panel becomes visible.
void FilterGraphPanel::updateFilterResponse()
{
    if (processor == nullptr)
        return;
    std::vector<float> f, l, r;
    // Without a target response the whole refresh stops here, and the filter and hearing test sets
    // keep their earlier contents.
    if (!processor->getTargetResponse(f, l, r))
        return;
    setGraphData(targetResponse, f, l, r, "Target Correction");

    // The vectors can be reused because setGraphData has copied them.
    if (processor->getFilterResponse(f, l, r))
        setGraphData(filterResponse, f, l, r, "Filter Response");
    else
    {
        std::vector<float> irLeft, irRight;
        float rate = 0.0f;
        if (processor->getImpulseResponse(irLeft, irRight, rate)) // copied under the processor's lock
        {
            std::vector<float> frequencies, leftDb, rightDb, unused;
            computeIRFrequencyResponse(irLeft, rate, frequencies, leftDb);
            // A response with only a left channel is shown for both, so the right toggle still has
            // a curve to show.
            if (!irRight.empty())
            {
                computeIRFrequencyResponse(irRight, rate, unused, rightDb);
                rightDb.resize(frequencies.size(), 0.0f);
            }
            else
                rightDb = leftDb;
            // An empty left response or a rate that is not positive leaves the frequencies empty,
            // and the previous filter set then stays. Having no impulse response at all is handled
            // differently below: an empty set is stored, which clears that view.
            if (!frequencies.empty())
                setGraphData(filterResponse, frequencies, leftDb, rightDb, "IR Response");
        }
        else
            setGraphData(filterResponse, {}, {}, {}, "IR Response");
    }

    if (processor->getHearingTestProfileData(f, l, r) && !f.empty())
        setGraphData(hearingTest, f, l, r, "Hearing Test");
    // The shown view may already have been refreshed by setGraphData. A second pass over the same
    // data keeps the axis, because a fit on a rising peak leaves equal gaps of 1 dB, which the
    // falling test then accepts.
    updateCurrentDisplay();
}

// Copies the current view's set into the display vectors that the paint methods read, and adapts
// the vertical axis unless it is locked.
void FilterGraphPanel::updateCurrentDisplay()
{
    const auto* set = getDataSet(currentView);
    if (set == nullptr || !set->valid)
    {
        // Clearing the vectors keeps the previous view's curves from staying on screen under the
        // new view.
        displayFrequencies.clear();
        displayLeft.clear();
        displayRight.clear();
        repaint();
        return;
    }
    displayFrequencies = set->frequencies;
    displayLeft = set->left;
    displayRight = set->right;

    if (currentView == hearingTest)
    {
        if (!grid.isYAxisLocked())
            grid.setYAxisRange(0.0f, 120.0f, false);
    }
    else if (!displayLeft.empty())
    {
        // Both channels count even when one is hidden, so toggling a channel does not move the
        // axis.
        auto [lo, hi] = std::minmax_element(displayLeft.begin(), displayLeft.end());
        float low = *lo, high = *hi;
        if (!displayRight.empty())
        {
            auto [rlo, rhi] = std::minmax_element(displayRight.begin(), displayRight.end());
            low = std::min(low, *rlo);
            high = std::max(high, *rhi);
        }
        // The margin and the refit test depend on the direction, which keeps the axis from jumping
        // at each small change. With a range of -3 to 7, a low of -2 and a last peak of 6, a peak
        // of 5.8 leaves gaps of 1.2 and 1 and changes nothing. A peak of 5 leaves 2 and 1, which
        // differ by more than 0.5, so the range becomes -4 to 7. A peak of 6.8 would come closer
        // than 1 dB to the top, so it becomes -3 to 7.8.
        const bool rising = high > lastPeak;
        const float pad = rising ? 1.0f : 2.0f;
        const float topGap = autoRangeMax - high, bottomGap = low - autoRangeMin;
        const bool refit =
            rising ? (high + 1.0f > autoRangeMax || low - 1.0f < autoRangeMin || std::abs(topGap - bottomGap) > 0.5f)
                   : (std::abs(topGap - bottomGap) > 0.5f || std::max(topGap, bottomGap) > 2.0f);
        if (!grid.isYAxisLocked() && (refit || !grid.isRangeSetExplicitly()))
        {
            grid.setYAxisRange(low - pad, high + pad, false);
            autoRangeMin = low - pad;
            autoRangeMax = high + pad;
        }
        // Updated even when the range was kept or is locked, so the next call compares its peak
        // with the previous data and not with the last fit.
        lastPeak = high;
    }
    repaint();
}

void FilterGraphPanel::applyChannels(bool left, bool right)
{
    showLeft = left;
    showRight = right;
    // The popover's toggles mirror the header's. They are set without notification so that the
    // update does not come back as another change.
    if (chrome != nullptr)
    {
        chrome->left.setToggleState(left, juce::dontSendNotification);
        chrome->right.setToggleState(right, juce::dontSendNotification);
    }
    repaint();
}

void FilterGraphPanel::setVisibleChannels(bool left, bool right)
{
    // The header toggles are set silently, and applyChannels is then called once for both instead
    // of once per toggle.
    header.leftToggle.setToggleState(left, juce::dontSendNotification);
    header.rightToggle.setToggleState(right, juce::dontSendNotification);
    applyChannels(left, right);
}

void FilterGraphPanel::setCurrentView(int index)
{
    index = juce::jlimit(0, 2, index);
    // Stopping on an unchanged index means that onViewChanged fires for real changes only, and a
    // parameter echo of the same view ends here.
    if (index == currentView)
        return;
    currentView = index;
    syncViewControls();
    // A locked range belongs to the user and outlasts a change of view: it is read before the
    // refresh and put back after it.
    const bool locked = grid.isYAxisLocked();
    const float lockedMin = grid.getYAxisConfig().minValue, lockedMax = grid.getYAxisConfig().maxValue;
    updateCurrentDisplay();
    if (locked)
        grid.setYAxisRange(lockedMin, lockedMax, true);
    if (onViewChanged)
        onViewChanged(currentView);
}

// ---- parameters, state and names -----------------------------------------------------------

void FilterGraphPanel::parameterChanged(ParamId id, float newValue)
{
    if (id == Param::filterGraphData)
    {
        // For example, 1.9 selects view 1, and 5 is clamped to view 2.
        const int view = juce::jlimit(0, 2, static_cast<int>(newValue)); // truncated toward zero
        // The switch touches components, so it is posted to the message thread. The view travels
        // by value, and the SafePointer covers a panel deleted before the call runs.
        juce::Component::SafePointer<FilterGraphPanel> safe(this);
        juce::MessageManager::callAsync([safe, view] {
            if (auto* panel = safe.getComponent())
                panel->setCurrentView(view);
        });
    }
    else if (id == Param::htMode)
        requestProfileNamesUpdate();
}

void FilterGraphPanel::requestProfileNamesUpdate()
{
    // On the message thread the caption is current as soon as this returns; from any other thread
    // the update is posted. Several posted updates do no harm, since each reads the slots afresh.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        updateProfileNames();
        return;
    }
    juce::Component::SafePointer<FilterGraphPanel> safe(this);
    juce::MessageManager::callAsync([safe] {
        if (auto* panel = safe.getComponent())
            panel->updateProfileNames();
    });
}

void FilterGraphPanel::updateProfileNames()
{
    if (parameters != nullptr)
    {
        twoProfiles = parameters->isOn(Param::htMode);
        const HearingProfileSlots slots(*parameters, nullptr);
        profileName0 = displayName(slots.name(0));
        // The second name is read only while htMode is on, so a name left in slot 1 does not show
        // in single-profile mode.
        profileName1 = twoProfiles ? displayName(slots.name(1)) : juce::String();
    }
    else
    {
        profileName0 = {};
        profileName1 = {};
    }

    // Without a first name the caption stays empty, even if there is a second one. The separator
    // with two spaces on each side must match the text that paintCurves replaces to break the
    // line.
    if (profileName0.isEmpty())
        captionText = {};
    else if (!twoProfiles || profileName1.isEmpty())
        captionText = "P1: " + profileName0;
    else
        captionText = "P1: " + profileName0 + "  |  P2: " + profileName1;

    header.setCaptionText(captionText);
    if (chrome != nullptr)
        chrome->caption.setText(captionText);
    // Must follow the new captionText, because the width and the number of lines are measured from
    // it.
    layoutPlotNamesCaption();
    repaint();
}

// Places the caption at the top right of the plot, at most 70 percent of the usable width. A plot
// 516 wide has 500 usable: a text of 200 gets 200 on one line, while one of 420 gets 350 on two
// lines. The right edge stays 8 pixels inside the plot.
void FilterGraphPanel::layoutPlotNamesCaption()
{
    captionBounds = {};
    // Empty bounds tell paintCurves to draw nothing; with the in-plot chrome the caption is shown
    // by the chrome's own label.
    if (inPlotChrome || captionText.isEmpty())
        return;
    const auto plot = grid.getPlotBounds();
    const int avail = std::max(juce::roundToInt(plot.getWidth()) - 16, 0);
    const int textWidth =
        static_cast<int>(std::ceil(juce::Font(12.0f, juce::Font::bold).getStringWidthFloat(captionText))) + 8;
    const int width = std::max(0, std::min({avail, juce::roundToInt(0.7f * static_cast<float>(avail)), textWidth}));
    // Names too long for one line take a second one (the caption breaks after its bar).
    const int lines = textWidth > width ? 2 : 1;
    // A height above 16 is also the sign by which paintCurves knows that the caption has two
    // lines.
    captionBounds = {juce::roundToInt(plot.getX()) + avail - width + 8, juce::roundToInt(plot.getY()) + 6, width,
                     std::min(std::max(juce::roundToInt(plot.getHeight()) - 12, 0), 16 * lines)};
}

// ---- layout, theme, visibility -------------------------------------------------------------

void FilterGraphPanel::resized()
{
    // The header is laid out first because its height sets the grid's top margin (a height of 30
    // gives 32, no header gives 24) and its lock slot is read by placeLockButton.
    const int headerHeight = header.preferredHeight(getWidth());
    header.setBounds(0, 0, getWidth(), headerHeight);
    if (inPlotChrome)
    {
        grid.setCompact(true);
        grid.setPlotMargins(38.0f, 8.0f, 10.0f, 18.0f);
    }
    else
    {
        grid.setCompact(false);
        grid.setPlotMargins(50.0f, headerHeight > 0 ? static_cast<float>(headerHeight + 2) : 24.0f, 20.0f, 30.0f);
    }
    // While the popover is open the lock button is left where it is, so a resize does not pull it
    // back to the header.
    if (!popoverOpen)
        placeLockButton();
    grid.setBounds(getLocalBounds());
    // setBounds calls resized() only when the size changes, so this explicit call applies new
    // margins at an unchanged size.
    grid.resized();
    // The curve layer has the same bounds as the grid, so plot coordinates from the grid can be
    // used for painting without conversion.
    curves.setBounds(getLocalBounds());
    layoutPlotNamesCaption();
    layoutInPlotChrome();
}

void FilterGraphPanel::placeLockButton()
{
    // Header and grid both start at the panel's origin, so the slot rectangle fits the grid as it
    // is. Without a slot the button goes to the top left corner, or gets empty bounds when the
    // in-plot chrome is used.
    const auto slot = header.lockSlotBounds;
    if (slot.getWidth() >= 1 && slot.getHeight() >= 1)
        grid.setLockButtonBounds(slot);
    else
        grid.setLockButtonBounds(inPlotChrome ? juce::Rectangle<int>() : juce::Rectangle<int>(3, 2, 18, 18));
}

void FilterGraphPanel::refreshThemeColours()
{
    borderThickness = 1.4f;
    backgroundColour = Colours::RoundedPanel::DEFAULT_BACKGROUND;
    grid.setLabelColour(Colours::Text::PRIMARY.withAlpha(static_cast<juce::uint8>(0xC7)));
    header.refreshThemeColours();
    if (chrome != nullptr)
        chrome->refreshThemeColours();
    repaint();
}

void FilterGraphPanel::visibilityChanged()
{
    // Fetches the data again on becoming visible. isVisible() reports this component's own flag,
    // so showing a hidden parent does not lead here.
    if (isVisible() && processor != nullptr)
        updateFilterResponse();
}

// ---- curves --------------------------------------------------------------------------------

void FilterGraphPanel::paintChannelCurves(juce::Graphics& g)
{
    const auto plot = grid.getPlotBounds();
    // One pass over the frequencies builds the line and the filled area of both channels.
    struct Channel
    {
        bool shown;
        const std::vector<float>* values;
        juce::Colour colour;
        juce::Path stroke, fill;
        float firstX = 0.0f, lastX = 0.0f;
        bool started = false;
    };
    Channel channels[] = {{showLeft, &displayLeft, Colours::Graph::LEFT_CHANNEL, {}, {}},
                          {showRight, &displayRight, Colours::Graph::RIGHT_CHANNEL, {}, {}}};

    for (size_t i = 0; i < displayFrequencies.size(); ++i)
    {
        const float f = displayFrequencies[i];
        // The bins reach half the sample rate, for example 48000 Hz at a rate of 96000, while the
        // axis ends at 20000.
        if (f > 20000.0f)
            continue;
        const float x = grid.frequencyToX(f);
        for (auto& c : channels)
        {
            if (!c.shown || i >= c.values->size())
                continue;
            const float y = grid.valueToY((*c.values)[i]);
            // The next point inside the plot is joined straight to the last one before the gap.
            if (y < plot.getY() || y > plot.getBottom())
                continue; // skipped, not clamped
            if (!c.started)
            {
                c.started = true;
                c.firstX = x;
                c.stroke.startNewSubPath(x, y);
                // The area starts on the bottom edge below the first point and returns to that
                // edge below the last one, so closing it adds only the baseline.
                c.fill.startNewSubPath(x, plot.getBottom());
            }
            else
                c.stroke.lineTo(x, y);
            c.fill.lineTo(x, y);
            c.lastX = x;
        }
    }
    // Both areas are filled before any line is drawn, so the right channel's fill cannot cover the
    // left channel's line.
    for (auto& c : channels)
        if (c.started)
        {
            c.fill.lineTo(c.lastX, plot.getBottom());
            c.fill.closeSubPath();
            // Both gradient points share x = 0, so the colour changes only with height, from about
            // half opaque at the top to nearly clear at the bottom.
            g.setGradientFill(juce::ColourGradient(c.colour.withAlpha(static_cast<juce::uint8>(0x80)), 0.0f,
                                                   plot.getY(), c.colour.withAlpha(static_cast<juce::uint8>(0x03)),
                                                   0.0f, plot.getBottom(), false));
            g.fillPath(c.fill);
        }
    for (auto& c : channels)
        if (c.started)
        {
            g.setColour(c.colour.withAlpha(static_cast<juce::uint8>(0xCC)));
            g.strokePath(c.stroke,
                         juce::PathStrokeType(1.6f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        }
}

void FilterGraphPanel::paintHearingTest(juce::Graphics& g)
{
    const auto plot = grid.getPlotBounds();
    const auto& palette = Theme::ThemeManager::getInstance().getPalette();
    const auto pink = palette.accentPink, purple = palette.accentPurple, base = palette.backgroundColour1;
    const auto shadowColour = Colours::DialogOverlay::BACKGROUND.withAlpha(static_cast<juce::uint8>(0x40));

    const auto& reference = ReferenceCurveData::data();
    // Two points are needed for the slope used to find the value at 20 Hz, and their frequencies
    // must differ because the difference is the divisor.
    if (reference.size() >= 2)
    {
        const auto& p0 = reference[0];
        const auto& p1 = reference[1];
        // Extends the line through the first two points to 20 Hz, so the curve starts at the
        // plot's left edge. Points of 30 dB at 25 Hz and 20 dB at 35 Hz would give 30 + (-10) *
        // (-5) / 10 = 35 dB.
        const float at20 = p0.db + (p1.db - p0.db) * (20.0f - p0.frequency) / (p1.frequency - p0.frequency);
        juce::Path line;
        line.startNewSubPath(plot.getX(), grid.valueToY(at20));
        for (const auto& p : reference)
            line.lineTo(juce::jlimit(plot.getX(), plot.getRight(), grid.frequencyToX(p.frequency)),
                        grid.valueToY(p.db));
        // The area is a copy of the line carried on around the lower corners; the line itself
        // stays open for the strokes below.
        juce::Path fill(line);
        fill.lineTo(plot.getRight(), grid.valueToY(reference.back().db));
        fill.lineTo(plot.getRight(), plot.getBottom());
        fill.lineTo(plot.getX(), plot.getBottom());
        fill.closeSubPath();
        const float y22 = grid.valueToY(22.0f);
        // The gradient runs from the right edge at the height of 22 dB to the left edge, tilted by
        // 20 degrees (0.349 radians). In a plot 500 wide its left end lies about 182 pixels
        // higher.
        g.setGradientFill(juce::ColourGradient(pink.withAlpha(static_cast<juce::uint8>(0xFF)), plot.getRight(), y22,
                                               base.withAlpha(static_cast<juce::uint8>(0xCC)), plot.getX(),
                                               y22 - std::tan(0.34906587f) * plot.getWidth(), false));
        g.fillPath(fill);

        const juce::PathStrokeType round(5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
        g.setColour(shadowColour);
        // The shadow is the same path, wider and 2 pixels lower, and has to be drawn before the
        // pink line.
        g.strokePath(line, round, juce::AffineTransform::translation(0.0f, 2.0f));
        g.setColour(pink.withAlpha(static_cast<juce::uint8>(0xE6)));
        g.strokePath(line, juce::PathStrokeType(3.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    const int subProfile = parameters != nullptr ? juce::roundToInt(parameters->value(Param::htSubProfile0)) : 0;
    const auto inPlot = [&](float y) { return y >= plot.getY() && y <= plot.getBottom(); };
    for (size_t i = 0; i < displayFrequencies.size(); ++i)
    {
        const float f = displayFrequencies[i];
        if (f < 20.0f || f > 20000.0f)
            continue;
        // A value outside 1 to 4, including the 0 used without parameters, skips the filter and
        // shows all the frequencies.
        if (subProfile >= 1 && subProfile <= 4)
        {
            const auto& allowed = subProfileFrequencies[static_cast<size_t>(subProfile - 1)];
            // Frequencies are matched within 1 Hz instead of exactly, so 3524.6 still counts as
            // 3525.
            if (std::none_of(allowed.begin(), allowed.end(), [f](float a) { return std::abs(a - f) <= 1.0f; }))
                continue;
        }
        const float x = grid.frequencyToX(f);
        if (showLeft && i < displayLeft.size())
            if (const float y = grid.valueToY(displayLeft[i]); inPlot(y))
            {
                g.setColour(shadowColour);
                // The shadow is the ring's circle moved down by 2 pixels, hence y - 2 here and y -
                // 4 for the ring.
                g.fillEllipse(x - 4.0f, y - 2.0f, 8.0f, 8.0f);
                g.setColour(pink);
                g.drawEllipse(x - 4.0f, y - 4.0f, 8.0f, 8.0f, 2.0f);
            }
        if (showRight && i < displayRight.size())
            if (const float y = grid.valueToY(displayRight[i]); inPlot(y))
            {
                juce::Path triangle;
                // The tip is 5 above and the base 3 below the value, so the triangle is as tall as
                // the left channel's circle and its centroid lies within a pixel of the value.
                triangle.addTriangle(x, y - 5.0f, x - 4.0f, y + 3.0f, x + 4.0f, y + 3.0f);
                g.setColour(shadowColour);
                g.fillPath(triangle, juce::AffineTransform::translation(0.0f, 2.0f));
                g.setColour(purple);
                g.strokePath(triangle,
                             juce::PathStrokeType(2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
            }
    }
}

FilterGraphPanel::CurveLayer::CurveLayer(FilterGraphPanel& panel) : owner(panel)
{
    // The layer covers the whole grid, so it lets mouse clicks through to the controls beneath.
    setInterceptsMouseClicks(false, false);
}

void FilterGraphPanel::CurveLayer::paint(juce::Graphics& g)
{
    owner.paintCurves(g);
}

void FilterGraphPanel::paintCurves(juce::Graphics& g)
{
    const auto plot = grid.getPlotBounds();
    {
        // The saved state ends with this block, so the rounded clip applies to the curves and not
        // to the caption drawn afterwards.
        juce::Graphics::ScopedSaveState clip(g);
        juce::Path area;
        // The corner radius is 15 or half the shorter side, whichever is less: a plot 20 high gets
        // 10.
        if (plot.getWidth() > 1.0f && plot.getHeight() > 1.0f)
            area.addRoundedRectangle(plot, std::min(std::min(plot.getWidth(), plot.getHeight()) * 0.5f, 15.0f));
        else
            area.addRectangle(plot);
        g.reduceClipRegion(area);
        if (currentView == hearingTest)
            paintHearingTest(g);
        else
            paintChannelCurves(g);
    }
    if (captionBounds.getWidth() >= 1 && captionBounds.getHeight() >= 1)
    {
        g.setColour(Colours::Text::PRIMARY.withAlpha(static_cast<juce::uint8>(0xB2)));
        // On two lines each profile's name takes a line of its own.
        const auto shown = captionBounds.getHeight() > 16 ? captionText.replace("  |  ", "  |\n") : captionText;
        TextFit::draw(g, shown, captionBounds.toFloat(), juce::Font(12.0f, juce::Font::bold),
                      juce::Justification::centredRight, 2, &curves);
    }
}

// ---- demonstration targets -----------------------------------------------------------------

void FilterGraphPanel::registerDemoTargets(TargetRegistry& registry)
{
    namespace Ids = LegacyDemoTargetIds;
    LegacyDemoRegistration::registerPanel(registry, Ids::Panel::filterGraph, this, {});
    // The same condition under which the constructor binds the header to the view parameter;
    // otherwise there is no bound control to register.
    if (!previewMode && parameters != nullptr)
        LegacyDemoRegistration::registerBoundControl(
            registry, Ids::Control::filterGraphData, &header,
            "Graph view switch (TARGET / FILTER / TEST pills in the header bar).", "dropdown");
    // The registered actions can outlive the panel, so they check this pointer first. They trigger
    // a click on the header's toggle, so the change takes the same path as one made by the user.
    juce::Component::SafePointer<FilterGraphPanel> safe(this);
    LegacyDemoRegistration::registerButton(registry, Ids::Button::filterGraphLeftChannel, &header.leftToggle,
                                           [safe] {
                                               if (auto* panel = safe.getComponent())
                                                   panel->header.leftToggle.triggerClick();
                                           },
                                           {});
    LegacyDemoRegistration::registerButton(registry, Ids::Button::filterGraphRightChannel, &header.rightToggle,
                                           [safe] {
                                               if (auto* panel = safe.getComponent())
                                                   panel->header.rightToggle.triggerClick();
                                           },
                                           {});
}
