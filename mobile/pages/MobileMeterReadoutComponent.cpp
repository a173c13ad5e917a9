/*
 * Shows two smoothed levels in dB on either side of a small comparison icon, with an optional
 * low-input hint above them. A timer drives it: it reads the visualisation engine's first meter
 * set, smooths both values, and on every fifth showing tick refreshes the texts, two 60-entry
 * histories, the icon and the low-input state. Bypass and language changes arrive through
 * listeners and are applied on the message thread. Both can change label widths, so they redo the
 * layout that paint later relies on. The icon component at the top draws an SVG and hands its
 * mouse presses to its parent.
 */
#include "mobile/pages/MobileMeterReadoutComponent.h"

#include "common/BoundedParse.h"
#include "common/LocaleManager.h"
#include "common/LocaleNumbers.h"
#include "common/TemplateConstantsV2.h"
#include "common/TemplateConstantsV2Css.h"
#include "params/ParamIds.h"
#include "processor/ProcessorModels.h"
#include "processor/metering/ONYRVisualizationEngine.h"
#include "ui/widgets/MessageThreadRelay.h"

#include <algorithm>

void IconFrameComponent::setIconFromSvg(const juce::String& svg)
{
    // Text that fails to parse as XML or as a drawable leaves the previous icon in place.
    if (auto xml = BoundedParse::parseXml(svg))
        if (auto parsed = juce::Drawable::createFromSVG(*xml))
            drawable = std::move(parsed);
    repaint();
}

void IconFrameComponent::mouseDown(const juce::MouseEvent& e)
{
    // The event is converted to the parent's coordinates, so the parent sees the press where it
    // really happened.
    if (auto* parent = getParentComponent())
        parent->mouseDown(e.getEventRelativeTo(parent));
}

void IconFrameComponent::mouseUp(const juce::MouseEvent& e)
{
    if (auto* parent = getParentComponent())
        parent->mouseUp(e.getEventRelativeTo(parent));
}

void IconFrameComponent::paint(juce::Graphics& g)
{
    if (drawable != nullptr)
        drawable->drawWithin(g, getLocalBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

MobileMeterReadoutComponent::MobileMeterReadoutComponent(ProcessorModels& modelsToUse) : models(modelsToUse)
{
    sourceHistory.fill(-100.0f);
    mixHistory.fill(-100.0f);
    setInterceptsMouseClicks(false, false);
    // The SVG strings must exist before the icon is set; index 1, the neutral one, stands until
    // levels have been compared.
    buildCompareIconSvgs();
    compareIcon.setIconFromSvg(compareIconSvgs[1]);
    compareIcon.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(compareIcon);
    // Without a bypass parameter no handle is requested and bypassed keeps its initial value.
    // Otherwise the current value is read here, since the listener reports through
    // parameterChanged later.
    if (models.parameters.holds(Param::bypass))
    {
        bypassed = models.parameters.handle(Param::bypass).normalised() > 0.5f;
        bypassListening = models.parameters.handle(Param::bypass).listen(*this);
    }
    LocaleManager::getInstance().addLocaleListener(this);
    refreshLocaleStrings();
    lastShowing = isShowing();
    startTimer(lastShowing ? 16 : 500);
}

MobileMeterReadoutComponent::~MobileMeterReadoutComponent()
{
    // The timer and both listener registrations end first, so no callback reaches a partly
    // destroyed component.
    stopTimer();
    bypassListening.reset();
    LocaleManager::getInstance().removeLocaleListener(this);
}

void MobileMeterReadoutComponent::setCaptionStripEnabled(bool enabled)
{
    captionStripEnabled = enabled;
    layoutReadout();
    repaint();
}

// The theme colours are written into the SVG text, so a theme change needs new strings. Index 0
// points left, 1 is an equals sign and 2 points right, towards the lower level.
void MobileMeterReadoutComponent::buildCompareIconSvgs()
{
    auto svg = [](const char* path, juce::Colour fill) {
        return juce::String(
                   "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\" width=\"24\" height=\"24\">"
                   "<path d=\"M0 0h24v24H0z\" fill=\"none\"/><path d=\"")
               + path + "\" fill=\"" + TemplateConstantsV2::toCssHex(fill) + "\"/></svg>";
    };
    compareIconSvgs[0] =
        svg("M15.41 7.41L14 6l-6 6 6 6 1.41-1.41L10.83 12z", TemplateConstantsV2::CorePalette::ACCENT_PURPLE);
    compareIconSvgs[1] =
        svg("M20,9H4v2h16V9z M4,15h16v-2H4V15z", TemplateConstantsV2::Text::PRIMARY.withAlpha((juce::uint8) 0x73));
    compareIconSvgs[2] =
        svg("M10 6L8.59 7.41 13.17 12l-4.58 4.59L10 18l6-6z", TemplateConstantsV2::CorePalette::ACCENT_PINK);
}

void MobileMeterReadoutComponent::refreshLocaleStrings()
{
    auto& locale = LocaleManager::getInstance();
    sourceLabel = locale.getString("mobiledsp_meter_src");
    mixLabel = locale.getString("mobiledsp_meter_mix");
    lowInputText = locale.getString("mobiledsp_meter_low_input");
    layoutReadout();
}

void MobileMeterReadoutComponent::layoutReadout()
{
    const float W = (float) getWidth(), H = (float) getHeight();
    // The strip keeps its 12 px even while no hint is shown, so the values don't jump when it
    // appears.
    const float top = captionStripEnabled ? std::min(H, 12.0f) : 0.0f;
    const float rowH = H - top;
    // Under bypass both sides carry the source label; paint makes the same choice, and the two
    // must agree for the text to fit.
    const auto& second = bypassed ? sourceLabel : mixLabel;
    const float w1 = std::max(valueFont.getStringWidthFloat(sourceLabel) + 6.0f, 36.0f);
    const float w2 = std::max(valueFont.getStringWidthFloat(second) + 6.0f, 36.0f);
    const float s = std::min(rowH - 2.0f, 22.0f);
    float v = 50.0f;
    auto totalFor = [&](float value) { return value + 2.0f + w1 + 1.0f + s + 1.0f + w2 + 2.0f + value; };
    float total = totalFor(v);
    const float room = std::max(W - 12.0f, 0.0f);
    // A shortage is taken equally from both value columns, down to 40 px each. With 36 px labels
    // and a 22 px icon the total is 200; at width 200 the room is 188, so each column becomes 44
    // and the row starts at x = 6. Once the columns reach 40, a still narrower component lets the
    // centred row overrun both edges.
    if (total > room)
    {
        v = std::max(50.0f - (total - room) * 0.5f, 40.0f);
        total = totalFor(v);
    }
    const float x0 = (W - total) * 0.5f;
    sourceValueArea = {x0, top, v, rowH};
    sourceLabelArea = {x0 + v + 2.0f, top, w1, rowH};
    const float x = x0 + v + 2.0f + w1 + 1.0f;
    compareIcon.setBounds((int) x, (int) (top + rowH * 0.5f - s * 0.5f), (int) s, (int) s);
    mixLabelArea = {x + s + 1.0f, top, w2, rowH};
    mixValueArea = {x + s + 1.0f + w2 + 2.0f, top, v, rowH};
}

void MobileMeterReadoutComponent::paint(juce::Graphics& g)
{
    namespace TC = TemplateConstantsV2;
    const float W = (float) getWidth(), H = (float) getHeight();
    if (captionStripEnabled && lowInput && !bypassed)
    {
        g.setFont(captionFont);
        g.setColour(TC::Status::MUTE);
        g.drawText(lowInputText, juce::Rectangle<float>(0.0f, 0.0f, W, std::min(H, 12.0f)),
                   juce::Justification::centred, true);
    }
    g.setFont(valueFont);
    g.setColour(TC::Text::PRIMARY.withAlpha((juce::uint8) 0xE6));
    g.drawText(sourceValueText, sourceValueArea, juce::Justification::centredRight, false);
    g.setColour(TC::Text::PRIMARY.withAlpha((juce::uint8) 0x73));
    g.drawText(sourceLabel, sourceLabelArea, juce::Justification::centred, false);
    g.drawText(bypassed ? sourceLabel : mixLabel, mixLabelArea, juce::Justification::centred, false);
    g.setColour(TC::Text::PRIMARY.withAlpha((juce::uint8) 0xE6));
    g.drawText(mixValueText, mixValueArea, juce::Justification::centredLeft, false);
}

void MobileMeterReadoutComponent::resized()
{
    layoutReadout();
}

void MobileMeterReadoutComponent::refreshThemeColours()
{
    buildCompareIconSvgs();
    // The component holds a parsed drawable, not the string, so the current icon has to be set
    // again to take the new colours.
    if (compareIndex >= 0 && compareIndex <= 2)
        compareIcon.setIconFromSvg(compareIconSvgs[(size_t) compareIndex]);
    repaint();
}

void MobileMeterReadoutComponent::applyBypass(bool on)
{
    bypassed = on;
    if (on)
    {
        compareIndex = 1;
        compareIcon.setIconFromSvg(compareIconSvgs[1]);
    }
    layoutReadout();
    repaint();
    // The hint is hidden under bypass although lowInput itself stays set, so the listener is told
    // here that the displayed state may have changed.
    if (lowInput && onLowInputChanged)
        onLowInputChanged();
}

void MobileMeterReadoutComponent::parameterChanged(ParamId id, float newValue)
{
    if (!(id == Param::bypass))
        return;
    const bool on = newValue > 0.5f;
    // Off the message thread the new value is posted; otherwise the post returns false and it is
    // applied at once.
    if (!MessageThreadRelay::postIfOffMessageThread(
            *this, [on](MobileMeterReadoutComponent& r) { r.applyBypass(on); }, false))
        applyBypass(on);
}

void MobileMeterReadoutComponent::localeChanged()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](MobileMeterReadoutComponent& r) { r.localeChanged(); }, false))
        return;
    refreshLocaleStrings();
    repaint();
}

void MobileMeterReadoutComponent::chooseTimerRate()
{
    const bool showing = getParentComponent() != nullptr && isShowing();
    // Restarting just on a change keeps a running timer's countdown undisturbed.
    if (showing != lastShowing || !isTimerRunning())
    {
        lastShowing = showing;
        startTimer(showing ? 16 : 500);
    }
}

void MobileMeterReadoutComponent::visibilityChanged()
{
    chooseTimerRate();
}

void MobileMeterReadoutComponent::parentHierarchyChanged()
{
    chooseTimerRate();
}

void MobileMeterReadoutComponent::timerCallback()
{
    // Hiding an ancestor doesn't call this component's visibilityChanged, so each tick checks
    // again; coming back into view is noticed within about 500 ms.
    chooseTimerRate();
    if (!lastShowing)
        return;
    if (auto* engine = models.monitors.visualisation())
    {
        engine->noteDisplayed();
        const auto& meters = engine->output().meters[0];
        // The acquire load keeps the relaxed value reads behind it. Without an engine or an
        // update, the last targets stay and smoothing continues towards them.
        if (meters.updated.load(std::memory_order_acquire))
        {
            sourceTargetDb =
                0.5f
                * (meters.values[0].load(std::memory_order_relaxed) + meters.values[1].load(std::memory_order_relaxed));
            mixTargetDb =
                0.5f
                * (meters.values[4].load(std::memory_order_relaxed) + meters.values[5].load(std::memory_order_relaxed));
        }
    }
    // Rising and falling levels use separate coefficients; each step covers that fraction of the
    // remaining distance.
    auto smooth = [this](float& smoothed, float target) {
        const double k = target > smoothed ? attackCoefficient : releaseCoefficient;
        smoothed += (float) (k * (double) (target - smoothed));
    };
    smooth(sourceSmoothedDb, sourceTargetDb);
    smooth(mixSmoothedDb, mixTargetDb);

    // Four ticks return here and the fifth goes on, so the rest runs about every 80 ms at the 16
    // ms rate.
    if (tickCount++ < 4)
        return;
    tickCount = 0;
    sourceShownDb = sourceSmoothedDb;
    mixShownDb = mixSmoothedDb;
    auto format = [](float db) { return db <= -99.0f ? juce::String("-inf") : LocaleNumbers::shown(db, 1); };
    sourceValueText = format(sourceShownDb);
    mixValueText = format(mixShownDb);
    sourceHistory[(size_t) historyPosition] = sourceShownDb;
    mixHistory[(size_t) historyPosition] = mixShownDb;
    historyPosition = (historyPosition + 1) % 60;
    if (historyPosition == 0)
        historyFull = true;

    int index = 1;
    if (!bypassed)
    {
        // Before the first wrap just the written entries count; afterwards all 60 do, about 4.8
        // seconds of peaks.
        const int n = historyFull ? 60 : std::max(historyPosition, 1);
        float S = -100.0f, M = -100.0f;
        for (int i = 0; i < n; ++i)
        {
            S = std::max(S, sourceHistory[(size_t) i]);
            M = std::max(M, mixHistory[(size_t) i]);
        }
        const float d = S - M;
        // Peaks of -10 and -12 dB give d = 2 and the right-pointing icon; differences within 0.54
        // dB show as equal.
        index = d > 0.54f ? 2 : (d < -0.54f ? 0 : 1);
        const bool wasLow = lowInput;
        if (d < -3.0f)
        {
            // The flag needs 720 consecutive refreshes below -3 dB, nominally 57.6 seconds. One
            // refresh outside that range clears it, while hiding or bypass merely pauses the
            // count.
            if (lowInputCount++ >= 719)
                lowInput = true;
        }
        else
        {
            lowInputCount = 0;
            lowInput = false;
        }
        if (lowInput != wasLow && onLowInputChanged)
            onLowInputChanged();
    }
    // The SVG is parsed again just when the result changes, not on every refresh.
    if (index != compareIndex)
    {
        compareIndex = index;
        compareIcon.setIconFromSvg(compareIconSvgs[(size_t) index]);
    }
    repaint();
}
