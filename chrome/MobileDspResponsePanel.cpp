/*
 * Feeds the embedded response card from the processor and the hearing-correction parameter. A
 * timer tick runs refreshResponse, which reads the curves and hands them to applyResponse; that
 * thins them out, compares them with what is shown and touches the summary, the opacity or the
 * plot only where something changed. The stored flags and vectors are therefore the record of what
 * the card shows, and must be updated together with it. Clicks take a separate path from mouseUp
 * through setExpanded to the owner's callback.
 */
#include "chrome/MobileDspResponsePanel.h"

#include "common/LocaleManager.h"
#include "processor/ConvolutionProcessor.h"
#include "ui/widgets/MessageThreadRelay.h"

#include <algorithm>
#include <cmath>

// A null model, or one without the parameter, leaves correctionSwitch empty; readProfileEqOn then
// reports off.
MobileDspResponsePanel::MobileDspResponsePanel(ConvolutionProcessor* processorToUse, const ParameterModel* parameters)
    : processor(processorToUse),
      correctionSwitch(parameters != nullptr && parameters->holds(Param::hearingCorrectionEnabled)
                           ? parameters->handle(Param::hearingCorrectionEnabled)
                           : ParameterHandle{})
{
    cornerRadius = 15.0f;
    backgroundColour = TemplateConstantsV2::RoundedPanel::DEFAULT_BACKGROUND;
    borderColour = TemplateConstantsV2::RoundedPanel::DEFAULT_BORDER;
    borderThickness = 1.4f;
    useMobileBacking = true;
    setMouseCursor(juce::MouseCursor::PointingHandCursor);

    responseCard = std::make_unique<DemoFrequencyResponseCard>();
    responseCard->setEmbeddedMode(true);
    // The card lets clicks through, so they reach mouseUp of this panel.
    responseCard->setInterceptsMouseClicks(false, false);
    addAndMakeVisible(*responseCard);

    LocaleManager::getInstance().addLocaleListener(this);
    // Writes the pending summary once by hand. refreshResponse rewrites it only when a flag
    // changes, so without curves and with the EQ off the card would otherwise start with no
    // summary.
    refreshSummaryText();
    refreshResponse();
    profileEqOn = readProfileEqOn();
    // Set directly for the same reason: applyAlpha runs only on a change, and profileEqOn starts
    // as false, so a panel that opens with the EQ off would not be dimmed.
    responseCard->setAlpha(profileEqOn ? 1.0f : 0.5f);
    startTimer(pollIntervalMs);
}

MobileDspResponsePanel::~MobileDspResponsePanel()
{
    // The timer stops before the card is destroyed, so no poll starts during the teardown.
    stopTimer();
    LocaleManager::getInstance().removeLocaleListener(this);
    onExpandedChanged = nullptr;
    responseCard.reset();
}

bool MobileDspResponsePanel::readProfileEqOn() const
{
    return correctionSwitch.isValid() && correctionSwitch.value() >= 0.5f;
}

void MobileDspResponsePanel::applyAlpha()
{
    const float alpha = profileEqOn ? 1.0f : 0.5f;
    // The component keeps its alpha in eight bits: compare to within one step.
    if (std::abs(responseCard->getAlpha() - alpha) > 0.01f)
        responseCard->setAlpha(alpha);
}

void MobileDspResponsePanel::resample(std::vector<float>& f, std::vector<float>& l, std::vector<float>& r)
{
    const size_t n = std::min({f.size(), l.size(), r.size()});
    // Zero or one point is handled apart, because the index formula below divides by m - 1.
    if (n <= 1)
    {
        f.resize(n);
        l.resize(n);
        r.resize(n);
        return;
    }
    const size_t m = std::min(n, static_cast<size_t>(maxPoints));
    std::vector<float> nf(m), nl(m), nr(m);
    for (size_t i = 0; i < m; ++i)
    {
        // Spreads m picks over the n points, both ends included. For 200 points and 96 picks, pick
        // 0 takes point 0, pick 1 takes round(199 / 95) = 2 and pick 95 takes point 199. With 96
        // points or fewer, each pick takes the point of its own number and nothing is lost.
        const auto index = static_cast<size_t>(
            std::llround(static_cast<double>(n - 1) * static_cast<double>(i) / static_cast<double>(m - 1)));
        nf[i] = f[index];
        nl[i] = l[index];
        nr[i] = r[index];
    }
    f.swap(nf);
    l.swap(nl);
    r.swap(nr);
}

void MobileDspResponsePanel::refreshResponse()
{
    if (responseCard == nullptr)
        return;

    std::vector<float> f, l, r;
    // The filter's own response is preferred and the target response is the fallback. The vectors
    // are emptied after each failed call, so nothing it left behind is plotted. Without a
    // processor they stay empty and the summary is the pending one.
    if (processor != nullptr && !processor->getFilterResponse(f, l, r))
    {
        f.clear();
        l.clear();
        r.clear();
        if (!processor->getTargetResponse(f, l, r))
        {
            f.clear();
            l.clear();
            r.clear();
        }
    }
    applyResponse(std::move(f), std::move(l), std::move(r), readProfileEqOn());
}

void MobileDspResponsePanel::applyResponse(std::vector<float> f, std::vector<float> l, std::vector<float> r,
                                           bool newEqOn)
{
    if (responseCard == nullptr)
        return;
    // Resampling comes before the comparison below, because the stored vectors are resampled ones
    // too.
    resample(f, l, r);
    const bool newHasResponse = !f.empty();
    // The summary text and the opacity depend on these two flags alone, so equal flags need no
    // update.
    if (newHasResponse != hasResponse || newEqOn != profileEqOn)
    {
        hasResponse = newHasResponse;
        profileEqOn = newEqOn;
        refreshSummaryText();
        applyAlpha();
    }

    // Unchanged curves are not sent to the card again. An empty response also stops here: the
    // summary has already changed, while the last curves stay stored.
    if (!newHasResponse || (f == frequencies && l == leftValues && r == rightValues))
        return;
    frequencies = std::move(f);
    leftValues = std::move(l);
    rightValues = std::move(r);
    responseCard->setResponseData(frequencies, leftValues, rightValues);
}

void MobileDspResponsePanel::refreshSummaryText()
{
    if (responseCard == nullptr)
        return;
    auto& locale = LocaleManager::getInstance();
    if (hasResponse)
    {
        responseCard->setEmbeddedSummary(
            locale.getString("dsppage_home_response_current"), locale.getString("dsppage_home_loaded"),
            {{locale.getString("dsppage_home_meta_source"), locale.getString("dsppage_home_active_profile")},
             {locale.getString("dsppage_home_meta_mode"),
              locale.getString(profileEqOn ? "dsppage_home_profile_eq_on" : "dsppage_home_profile_eq_off")}});
    }
    else
    {
        responseCard->setEmbeddedSummary(
            locale.getString("dsppage_home_sound_map"), locale.getString("dsppage_home_preview_pending"),
            {{locale.getString("dsppage_home_meta_source"), locale.getString("dsppage_home_current_profile")}});
    }
}

void MobileDspResponsePanel::timerCallback()
{
    // A hidden panel skips the work but keeps its timer, so it catches up within one interval
    // after it is shown again.
    if (isShowing())
        refreshResponse();
}

void MobileDspResponsePanel::mouseUp(const juce::MouseEvent& event)
{
    // Only a press and release without a drag, ending inside the panel, counts as a click.
    if (event.mouseWasDraggedSinceMouseDown() || !getLocalBounds().contains(event.getPosition()))
        return;
    setExpanded(!expanded);
}

void MobileDspResponsePanel::setExpanded(bool shouldBeExpanded)
{
    if (shouldBeExpanded == expanded)
        return;
    // Stored before the callback, so that an owner asking isExpanded from inside it gets the new
    // value.
    expanded = shouldBeExpanded;
    if (onExpandedChanged)
        onExpandedChanged();
}

void MobileDspResponsePanel::resized()
{
    // The card sits 6 inside each edge; the size stops at 0 for a panel narrower or lower than 12.
    if (responseCard != nullptr)
        responseCard->setBounds(6, 6, std::max(0, getWidth() - 12), std::max(0, getHeight() - 12));
}

void MobileDspResponsePanel::paintContent(juce::Graphics&) {}

void MobileDspResponsePanel::refreshThemeColours()
{
    if (responseCard != nullptr)
        responseCard->refreshThemeColours();
    repaint();
}

void MobileDspResponsePanel::localeChanged()
{
    // Only the summary holds translated text, so the curves are not read again for a new language.
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](MobileDspResponsePanel& panel) { panel.refreshSummaryText(); }, false))
        return;
    refreshSummaryText();
}
