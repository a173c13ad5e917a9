/*
 * Presents audio-engine load, latency, glitch counters and a one-line diagnosis in labels, with a
 * 100 ms timer that runs only while the panel is showing. A movement watcher calls showingChanged,
 * which switches the timer and the monitors' performance watch together. updateMetricsDisplay
 * reads the monitors, shows resets still pending as zeros, and sets texts and colours. Layout is
 * separate: resized chooses a wide strip or a narrow column, and runs again when the language
 * changes or the real-time notice appears or goes. Button presses only request resets; the figures
 * follow at the next refresh.
 */
#include "settings/OptimizationPanel.h"

#include "common/LocaleForms.h"
#include "common/LocaleManager.h"
#include "common/LocaleNumbers.h"
#include "common/LocaleStrings.h"
#include "common/Plurals.h"
#include "processor/ConvolutionProcessor.h"
#include "processor/ConvolutionProcessor.h"
#include "processor/PostDSPEQProcessor.h"
#include "processor/ProcessorModels.h"
#include "processor/metering/AudioGlitchMonitor.h"
#include "processor/PostDSPEQProcessor.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/theme/ThemeContrast.h"
#include "ui/widgets/MessageThreadRelay.h"
#include "ui/widgets/TextFit.h"

#include <algorithm>
#include <array>
#include <utility>
#include <cmath>

namespace
{
using Safe = juce::Component::SafePointer<OptimizationPanel>;

juce::String fixed(double value, int decimals)
{
    return LocaleNumbers::shown(value, decimals);
}

juce::String whole(uint64_t value)
{
    return juce::String(static_cast<juce::uint64>(value));
}

/** The latency's count of samples, in the count's plural form. */
const char** samplesTable(Plurals::Form form)
{
    // No default label, so a compiler that checks enum switches can point out a form added later;
    // the return below serves the general form.
    switch (form)
    {
        case Plurals::Form::one: return LocaleStrings::optimizationpanel_latency_samples_one;
        case Plurals::Form::few: return LocaleStrings::optimizationpanel_latency_samples_few;
        case Plurals::Form::many: return LocaleStrings::optimizationpanel_latency_samples_many;
        case Plurals::Form::other: break;
    }
    return LocaleStrings::optimizationpanel_latency_samples_other;
}

/** The status line's text for a run of silent blocks, in the count's plural form. */
const char** silentRunTable(Plurals::Form form)
{
    switch (form)
    {
        case Plurals::Form::one: return LocaleStrings::optimizationpanel_status_silent_one;
        case Plurals::Form::few: return LocaleStrings::optimizationpanel_status_silent_few;
        case Plurals::Form::many: return LocaleStrings::optimizationpanel_status_silent_many;
        case Plurals::Form::other: break;
    }
    return LocaleStrings::optimizationpanel_status_silent_other;
}

// The comparison is left to juce::Label::setText, which does not repaint for a text equal to the
// current one, so frequent refreshes cost little when figures stand still.
void setTextIfChanged(juce::Label& label, const juce::String& text)
{
    label.setText(text, juce::dontSendNotification);
}

// Figures and the status line stay readable on the panel whatever the status colour: a colour
// short of 4.5:1 against the theme's surfaces is moved toward the readable side.
void setLabelColour(juce::Label& label, juce::Colour colour)
{
    label.setColour(juce::Label::textColourId, Theme::readableText(colour));
}

// A pair is 30 pixels high: the caption's 14, a gap of 2 and the value's 14. layoutWide counts on
// this when it puts its next row at top + 32.
void placePair(juce::Label& caption, juce::Label& value, int x, int y, int w)
{
    caption.setBounds(x, y, w, 14);
    value.setBounds(x, y + 16, w, 14);
}
} // namespace

// A ComponentMovementWatcher also follows the component's parents. That matters here because
// hiding an enclosing drawer changes whether the panel is showing without changing the panel's own
// visible flag.
class OptimizationPanel::ShowingWatch : public juce::ComponentMovementWatcher
{
public:
    explicit ShowingWatch(OptimizationPanel& p) : juce::ComponentMovementWatcher(&p), panel(p) {}
    void componentMovedOrResized(bool, bool) override {}
    void componentPeerChanged() override { panel.showingChanged(); }
    void componentVisibilityChanged() override { panel.showingChanged(); }

private:
    OptimizationPanel& panel;
};

OptimizationPanel::OptimizationPanel(ProcessorModels& modelsToUse)
    : resetGlitchButton({}), resetCpuButton({}), metricsTimer(*this), models(modelsToUse)
{
    LocaleManager::getInstance().addLocaleListener(this);
    borderThickness = 1.4f;
    repaint();
    setLookAndFeel(&lookAndFeel);

    setUpLabel(cpuLoadCaption, text(LocaleStrings::optimizationpanel_cpu_load), false);
    setUpLabel(cpuLoadValue, "0.0%", true);
    setUpLabel(peakCaption, text(LocaleStrings::optimizationpanel_peak_cpu), false);
    setUpLabel(peakValue, "0.0%", true);
    setUpLabel(averageCaption, text(LocaleStrings::optimizationpanel_avg_cpu), false);
    setUpLabel(averageValue, "0.0%", true);
    setUpLabel(blockTimeCaption, text(LocaleStrings::optimizationpanel_block_time), false);
    setUpLabel(blockTimeValue, text(LocaleStrings::optimizationpanel_ms_figure).replace("{ms}", fixed(0.0, 2)), true);
    setUpLabel(bufferCaption, text(LocaleStrings::optimizationpanel_buffer_util), false);
    setUpLabel(bufferValue, "0.0%", true);
    setUpLabel(latencyCaption, text(LocaleStrings::optimizationpanel_latency), false);
    setUpLabel(latencyValue, "-", true);
    setUpLabel(dropoutsCaption, text(LocaleStrings::optimizationpanel_dropouts), false);
    setUpLabel(dropoutsValue, "0", true);
    setUpLabel(spikesCaption, text(LocaleStrings::optimizationpanel_spikes), false);
    setUpLabel(spikesValue, "0", true);
    setUpLabel(overrunsCaption, text(LocaleStrings::optimizationpanel_overruns), false);
    setUpLabel(overrunsValue, "0", true);
    setUpLabel(statusLine, text(LocaleStrings::optimizationpanel_status_ok), true);
    setLabelColour(statusLine, TemplateConstantsV2::Status::SUCCESS);
    statusLine.setFont(juce::Font(14.0f, juce::Font::bold));
    setUpLabel(realtimeNotice, text(LocaleStrings::optimizationpanel_realtime_refused), false);
    // Stays hidden until updateMetricsDisplay finds the real-time state refused.
    realtimeNotice.setVisible(false);

    resetGlitchButton.setStateTexts(text(LocaleStrings::optimizationpanel_reset_glitch),
                                    text(LocaleStrings::optimizationpanel_reset_glitch));
    resetCpuButton.setStateTexts(text(LocaleStrings::optimizationpanel_reset_cpu),
                                 text(LocaleStrings::optimizationpanel_reset_cpu));
    for (auto* button : {&resetGlitchButton, &resetCpuButton})
    {
        addAndMakeVisible(*button);
        button->setLookAndFeel(&lookAndFeel);
        button->setClickingTogglesState(false);
    }
    resetGlitchButton.onClick = [safe = Safe(this)] {
        if (auto* panel = safe.getComponent())
        {
            // Only a request: until it is carried out, isResetPending makes updateMetricsDisplay
            // show the glitch counts as 0. The device's counter is optional and is asked
            // separately, because its dropouts are added to the same figure.
            panel->models.monitors.glitches().requestReset();
            if (panel->heardDropouts != nullptr)
                panel->heardDropouts->requestReset();
        }
    };
    resetCpuButton.onClick = [safe = Safe(this)] {
        if (auto* panel = safe.getComponent())
            panel->models.monitors.resetEngineLoad();
    };
    // Made after the labels and buttons, since a report from it leads through showingChanged to a
    // refresh that writes to them.
    showingWatch = std::make_unique<ShowingWatch>(*this);
}

OptimizationPanel::~OptimizationPanel()
{
    LocaleManager::getInstance().removeLocaleListener(this);
    // The watcher goes before the timer is stopped, so that no late visibility change can start
    // the timer again.
    showingWatch.reset();
    metricsTimer.stopTimer();
    // Balances the watchPerformance(true) of a panel destroyed while still showing.
    if (watching)
        models.monitors.watchPerformance(false);
    resetGlitchButton.onClick = nullptr;
    resetCpuButton.onClick = nullptr;
    // lookAndFeel is a member, while the Component base outlives the members; everything that
    // points to it is detached before it is destroyed.
    resetGlitchButton.setLookAndFeel(nullptr);
    resetCpuButton.setLookAndFeel(nullptr);
    setLookAndFeel(nullptr);
}

// Parents, peers and the panel itself may report the same change several times. Comparing with the
// last known state lets each real change through once, so the monitors get strictly alternating
// true and false calls.
void OptimizationPanel::showingChanged()
{
    const bool showing = isShowing();
    if (showing == watching)
        return;
    watching = showing;
    models.monitors.watchPerformance(showing);
    if (!showing)
    {
        metricsTimer.stopTimer();
        return;
    }
    metricsTimer.startTimer(100);
    // The first timer tick is 100 ms away, so the figures are brought up to date at once.
    updateMetricsDisplay();
}

// Looks the text up by the language stored in the parameters, not by the locale manager's current
// one.
juce::String OptimizationPanel::text(const char** table) const
{
    return LocaleStrings::getLocalizedText(table, models.parameters.language());
}

void OptimizationPanel::setUpLabel(juce::Label& label, const juce::String& initialText, bool isValue)
{
    addAndMakeVisible(label);
    label.setText(initialText, juce::dontSendNotification);
    label.setFont(juce::Font(14.0f, juce::Font::plain));
    label.setJustificationType(juce::Justification::left);
    // Lets a long text be squeezed to 60 percent of its width before the label cuts it short.
    label.setMinimumHorizontalScale(0.6f);
    setLabelColour(label, isValue ? TemplateConstantsV2::Text::PRIMARY : TemplateConstantsV2::Text::SECONDARY);
}

juce::Colour OptimizationPanel::getContrastingMetricColour(juce::Colour status)
{
    const auto primary = TemplateConstantsV2::Text::PRIMARY;
    if (primary.getBrightness() >= 0.5f)
        return status;
    auto colour = status.withAlpha(static_cast<juce::uint8>(255));
    if (colour.getBrightness() > 0.42f)
        colour = juce::Colour::fromHSV(colour.getHue(), juce::jlimit(0.45f, 1.0f, colour.getSaturation()), 0.38f, 1.0f);
    return colour.interpolatedWith(primary, 0.18f);
}

void OptimizationPanel::updateMetricsDisplay()
{
    using namespace TemplateConstantsV2;
    const auto& monitors = models.monitors;
    const auto engine = monitors.engineLoad();
    const double load = engine.percent;
    // A reset waiting for the audio thread reads as done, so the figures never jump back.
    const bool cpuResetPending = engine.resetPending;
    // A pending CPU reset blanks the peak, the overload flag, the silent total and the silence
    // capture. Load, average and buffer use are shown as the monitors give them.
    const double peak = cpuResetPending ? 0.0 : engine.peakPercent;
    const double average = engine.averagePercent;
    const double blockMs = engine.blockMs;
    const double buffer = engine.latestPercent;
    const bool overloaded = !cpuResetPending && engine.overloaded;
    const auto& glitches = monitors.glitches();
    const bool resetPending = glitches.isResetPending();
    // The device's own dropouts are heard as the processor's are, and counted with them.
    const auto device = heardDropouts != nullptr ? heardDropouts->counts() : HeardDropouts::Counts{};
    // The 64-bit device total is capped before the cast, so a huge count cannot turn into a
    // negative int. Three processor dropouts and two from the device show as 5, and while the
    // glitch reset is pending the device's 2 are still added.
    const int dropouts = (resetPending ? 0 : glitches.dropoutCount.load())
                         + static_cast<int>(std::min<uint64_t>(device.total(), 1000000));
    const int spikes = resetPending ? 0 : glitches.clippingCount.load();
    const int overruns = resetPending ? 0 : glitches.overrunCount.load();

    setTextIfChanged(cpuLoadValue, LocaleForms::percent(fixed(load, 1)));
    setTextIfChanged(peakValue, LocaleForms::percent(fixed(peak, 1)));
    setTextIfChanged(averageValue, LocaleForms::percent(fixed(average, 1)));
    const auto ms = [this](double value) {
        return text(LocaleStrings::optimizationpanel_ms_figure).replace("{ms}", fixed(value, 2));
    };
    setTextIfChanged(blockTimeValue, ms(blockMs));
    setTextIfChanged(bufferValue, LocaleForms::percent(fixed(buffer, 1)));

    const double rate = monitors.sampleRate();
    // Written as a negation so that a rate that is not a number also lands here, along with 0 and
    // negative ones; the latency in milliseconds below divides by it.
    if (!(rate > 0.0))
    {
        setTextIfChanged(latencyValue, "-");
        setLabelColour(latencyValue, Text::PRIMARY);
    }
    else
    {
        const auto latency = monitors.latency();
        // The reported and the requested latency can differ. The line then gains a suffix with the
        // requested count and takes the warning colour until they agree.
        const int reported = latency.reported;
        const int latest = latency.requested;
        // Each stage by its name in the language. A line that names the stages one by one (the
        // English one) shows every stage; one that lists them ({stages}) names those that add
        // latency, in the language's own words, which the figures' line then still has room for.
        const auto correction =
            text(models.stages.correction().isSosInstalled() ? LocaleStrings::optimizationpanel_stage_sections
                                                             : LocaleStrings::optimizationpanel_stage_convolution);
        const auto eq = text(models.stages.postEq().isSosActive() ? LocaleStrings::optimizationpanel_stage_eq_sections
                                                                  : LocaleStrings::optimizationpanel_stage_eq);
        const std::pair<juce::String, int> stages[] = {
            {correction, latency.correction},
            {text(LocaleStrings::optimizationpanel_stage_limiter), latency.lookahead},
            {eq, latency.postEq},
            {text(LocaleStrings::optimizationpanel_stage_crossfeed), latency.crossfeed}};
        juce::StringArray adding;
        // Stages that add nothing are left out of the list: 512 samples of correction and 64 of
        // crossfeed, with the other two at 0, give two entries. The array's order is also relied
        // on below, where entries 1 and 3 supply the limiter and crossfeed names.
        for (const auto& [name, samples] : stages)
            if (samples != 0)
                adding.add(name + " " + juce::String(samples));
        const auto listed =
            adding.isEmpty()
                ? juce::String()
                : text(LocaleStrings::optimizationpanel_latency_stages)
                      .replace("{list}",
                               adding.joinIntoString(text(LocaleStrings::optimizationpanel_latency_stage_joiner)));
        // Replacing a placeholder that the translated line does not contain changes nothing, so
        // one chain serves both kinds of line. For 480 samples at 48000 Hz the milliseconds are
        // 480 * 1000.0 / 48000 = 10; the floating-point constant keeps the fraction for other
        // values.
        auto line =
            text(LocaleStrings::optimizationpanel_latency_line)
                .replace("{ms}", ms(reported * 1000.0 / rate))
                .replace("{stages}", listed)
                .replace("{samples}", text(samplesTable(Plurals::formFor(
                                               LocaleManager::languageCodes()[models.parameters.language()], reported)))
                                          .replace("{count}", juce::String(reported)))
                .replace("{correction_samples}", juce::String(latency.correction))
                .replace("{correction}", correction)
                .replace("{limiter}", stages[1].first)
                .replace("{lookahead}", juce::String(latency.lookahead))
                .replace("{eq_samples}", juce::String(latency.postEq))
                .replace("{eq}", eq)
                .replace("{crossfeed_samples}", juce::String(latency.crossfeed))
                .replace("{crossfeed}", stages[3].first);
        if (reported != latest)
            line << text(LocaleStrings::optimizationpanel_latency_pending).replace("{samples}", juce::String(latest));
        setTextIfChanged(latencyValue, line);
        setLabelColour(latencyValue, reported == latest ? Text::PRIMARY : getContrastingMetricColour(Status::WARNING));
    }

    setTextIfChanged(dropoutsValue, juce::String(dropouts));
    setTextIfChanged(spikesValue, juce::String(spikes));
    setTextIfChanged(overrunsValue, juce::String(overruns));

    // A load of 49.9 counts as good, 50 as a warning and 80 as danger. The peak and average limits
    // below are strict, so a peak of exactly 80 keeps the normal colour.
    const auto loadColour = load < 50.0 ? Status::SUCCESS : (load < 80.0 ? Status::WARNING : Status::DANGER);
    setLabelColour(cpuLoadValue, getContrastingMetricColour(loadColour));
    setLabelColour(peakValue, peak > 80.0 ? getContrastingMetricColour(Status::DANGER) : Text::PRIMARY);
    setLabelColour(averageValue, average > 70.0 ? getContrastingMetricColour(Status::WARNING) : Text::PRIMARY);
    for (auto [label, count] :
         {std::pair<juce::Label*, int>{&dropoutsValue, dropouts}, {&spikesValue, spikes}, {&overrunsValue, overruns}})
        setLabelColour(*label, count >= 1 ? getContrastingMetricColour(Status::DANGER) : Text::PRIMARY);

    const auto record = monitors.blocks();
    const uint64_t blocks = record.count;
    const uint64_t lastMs = record.lastMs;
    // A supplied counter replaces JUCE's. Either must run on the same clock as record.lastMs, or
    // the gap computed from the two means nothing.
    const uint64_t now = millisecondCounter ? millisecondCounter() : juce::Time::getMillisecondCounter();
    const float in = record.inputPeak;
    const float out = record.outputPeak;
    const uint64_t silentRun = record.silentRun;
    const uint64_t silentTotal = cpuResetPending ? 0 : record.silentTotal;
    const bool captured = !cpuResetPending && record.silenceCaptured;
    const float capturedIn = record.silenceInputPeak;
    const float capturedOut = record.silenceOutputPeak;
    const uint64_t capturedBlock = record.silenceBlock;
    // A block that ended after the counter was read is no gap (not a stall of 2^64 ms).
    const uint64_t gap = now > lastMs ? now - lastMs : 0;

    // Every word of the line is the language's own, and so is every decimal figure's mark.
    const auto language = LocaleManager::languageCodes()[models.parameters.language()];
    const auto figure = [&language](double value, int decimals) {
        return LocaleNumbers::fixed(value, decimals, language);
    };
    // The first matching case wins, so the order below is a ranking: captured silence, stall,
    // device dropouts, a long silent run, counted problems, healthy. A 600 ms gap together with
    // three dropouts is thus reported as a stall. The limits are strict: a gap of 500 ms or a run
    // of 100 silent blocks does not qualify.
    juce::String status;
    juce::Colour colour;
    if (captured)
    {
        status = text(LocaleStrings::optimizationpanel_status_captured)
                     .replace("{block}", whole(capturedBlock))
                     .replace("{in}", figure(capturedIn, 3))
                     .replace("{out}", figure(capturedOut, 5))
                     .replace("{now_in}", figure(in, 2))
                     .replace("{now_out}", figure(out, 2));
        colour = Status::DIAGNOSTIC;
    }
    // A stall only where an output is chosen: with none, nothing is missing.
    else if (gap > 500 && (heardDropouts == nullptr || heardDropouts->playsOutput()))
    {
        status = text(LocaleStrings::optimizationpanel_status_stall).replace("{ms}", whole(gap));
        colour = Status::DANGER;
    }
    else if (device.total() > 0)
    {
        status = text(LocaleStrings::optimizationpanel_status_device_dropout)
                     .replace("{underruns}", whole(device.underruns))
                     .replace("{late}", whole(device.lateCallbacks));
        colour = Status::DANGER;
    }
    else if (silentRun > 100)
    {
        status = text(silentRunTable(Plurals::formFor(language, static_cast<juce::int64>(silentRun))))
                     .replace("{count}", whole(silentRun))
                     .replace("{in}", figure(in, 4))
                     .replace("{out}", figure(out, 4));
        colour = Status::DANGER;
    }
    else if (overruns > 0 || overloaded || dropouts > 0 || spikes > 0)
    {
        // Overruns or overload make this a glitch in the danger colour; dropouts or spikes alone
        // are issues in the warning colour. The device's total is 0 in this branch, so the
        // dropouts counted here are the processor's.
        const bool glitch = overruns > 0 || overloaded;
        status = text(LocaleStrings::optimizationpanel_status_counts)
                     .replace("{blocks}", whole(blocks))
                     .replace("{silent}", whole(silentTotal))
                     .replace("{status}", text(glitch ? LocaleStrings::optimizationpanel_status_glitch
                                                      : LocaleStrings::optimizationpanel_status_issues));
        colour = glitch ? Status::DANGER : Status::WARNING;
    }
    else
    {
        // Also reached after a long gap when heardDropouts reports that no output is playing,
        // provided that none of the other cases applies.
        status = text(LocaleStrings::optimizationpanel_status_healthy)
                     .replace("{blocks}", whole(blocks))
                     .replace("{in}", figure(in, 3))
                     .replace("{out}", figure(out, 3))
                     .replace("{silent}", whole(silentTotal));
        colour = Status::SUCCESS;
    }
    setTextIfChanged(statusLine, status);
    setLabelColour(statusLine, getContrastingMetricColour(colour));

    // realtimeState is optional; without it the notice counts as not refused and stays hidden.
    const bool refused = realtimeState && realtimeState() == RealtimeAudioState::State::refused;
    if (refused)
        setLabelColour(realtimeNotice, getContrastingMetricColour(Status::WARNING));
    // The notice takes up room in both layouts, so a change needs a new layout. Testing for the
    // change keeps the timer from laying the panel out on every tick.
    if (refused != realtimeNotice.isVisible())
    {
        realtimeNotice.setVisible(refused);
        resized();
    }
}

void OptimizationPanel::localeChanged()
{
    if (MessageThreadRelay::postIfOffMessageThread(*this, [](OptimizationPanel& panel) { panel.localeChanged(); }))
        return;
    const auto reset = text(LocaleStrings::optimizationpanel_reset_glitch);
    resetGlitchButton.setStateTexts(reset, reset);
    const auto resetCpu = text(LocaleStrings::optimizationpanel_reset_cpu);
    resetCpuButton.setStateTexts(resetCpu, resetCpu);
    cpuLoadCaption.setText(text(LocaleStrings::optimizationpanel_cpu_load), juce::dontSendNotification);
    peakCaption.setText(text(LocaleStrings::optimizationpanel_peak_cpu), juce::dontSendNotification);
    averageCaption.setText(text(LocaleStrings::optimizationpanel_avg_cpu), juce::dontSendNotification);
    blockTimeCaption.setText(text(LocaleStrings::optimizationpanel_block_time), juce::dontSendNotification);
    bufferCaption.setText(text(LocaleStrings::optimizationpanel_buffer_util), juce::dontSendNotification);
    latencyCaption.setText(text(LocaleStrings::optimizationpanel_latency), juce::dontSendNotification);
    dropoutsCaption.setText(text(LocaleStrings::optimizationpanel_dropouts), juce::dontSendNotification);
    spikesCaption.setText(text(LocaleStrings::optimizationpanel_spikes), juce::dontSendNotification);
    overrunsCaption.setText(text(LocaleStrings::optimizationpanel_overruns), juce::dontSendNotification);
    realtimeNotice.setText(text(LocaleStrings::optimizationpanel_realtime_refused), juce::dontSendNotification);
    resized(); // the reset buttons and, where a language needs it, the columns as wide as their texts
    // The loops above cover captions and buttons only; the latency text, the status line and the
    // figures take their new wording and decimal marks from this refresh.
    updateMetricsDisplay();
    repaint();
}

void OptimizationPanel::paintContent(juce::Graphics& g)
{
    // The title belongs to the wide layout alone. It keeps to the left 120 pixels, and the columns
    // of layoutWide start at 130.
    if (getWidth() < wideLayoutWidth)
        return;
    g.setColour(TemplateConstantsV2::Text::PRIMARY);
    g.setFont(juce::Font(14.0f, juce::Font::bold));
    g.drawText(text(LocaleStrings::optimizationpanel_title), 0, 0, juce::jmin(getWidth(), 120), getHeight(),
               juce::Justification::centred, true);
}

void OptimizationPanel::resized()
{
    if (getWidth() >= wideLayoutWidth)
        layoutWide(getWidth(), getHeight());
    else
        layoutNarrow(getWidth(), getHeight());
}

void OptimizationPanel::layoutWide(int width, int height)
{
    // The real-time notice, when shown, is a fourth row across both groups.
    const bool notice = realtimeNotice.isVisible();
    // Centres the rows vertically. A pair (30), a gap of 2 and a line of 14 make 46, and the
    // notice with its own gap of 2 makes 62. In a height of 80, top is 17 without the notice and 9
    // with it.
    const int top = (height - (notice ? 62 : 46)) / 2;
    realtimeNotice.setBounds(130, top + 48, notice ? juce::jmax(0, width - 140) : 0, notice ? 14 : 0);
    // The title side takes 130 pixels and the right margin 10. At a width of 1100 this leaves 960,
    // of which the left group gets 475, followed by a gap of 10.
    const int available = width - 140;
    const int leftW = juce::jmin(available / 2 - 5, available);
    const int gap = juce::jlimit(0, 10, available - leftW);

    placePair(cpuLoadCaption, cpuLoadValue, 130, top, 70);
    placePair(peakCaption, peakValue, 200, top, 70);
    placePair(averageCaption, averageValue, 270, top, 65);
    // The first three columns use 70 + 70 + 65 = 205 of the left group. Block time and then buffer
    // take what is left, up to 75 and 70, and shrink to 0 in a tight group; with 475 available
    // both get their full width.
    const int blockW = juce::jmax(0, juce::jmin(leftW - 205, 75));
    placePair(blockTimeCaption, blockTimeValue, 335, top, blockW);
    const int bufferW = juce::jmax(0, juce::jmin(leftW - 205 - blockW, 70));
    placePair(bufferCaption, bufferValue, 335 + blockW, top, bufferW);
    const int leftRest = juce::jmax(0, leftW - 205 - blockW - bufferW);
    // 70 pixels at least, more when the button's text needs it in the current language.
    const int cpuButtonW = std::max(70, resetCpuButton.getWidthToShowWhole(35));
    // Both buttons span the first two rows and end where the third begins, clear of the latency
    // line and the status line below them.
    resetCpuButton.setBounds(335 + blockW + bufferW + juce::jmin(leftRest, 10), top - 3, cpuButtonW, 35);
    latencyCaption.setBounds(130, top + 32, 70, 14);
    latencyValue.setBounds(200, top + 32, juce::jmax(0, leftW - 70), 14);

    // The right group starts past the reset-CPU button, and its counters leave the reset-glitch
    // button its room before the panel's right margin: neither button lies over a figure.
    const int rightX = juce::jmax(130 + leftW + gap, resetCpuButton.getRight() + 10);
    const int rightW = juce::jmax(0, width - 10 - rightX);
    const int glitchButtonW = std::max(70, resetGlitchButton.getWidthToShowWhole(35));
    // At a width of 1100 with both buttons 70 wide, the right group starts at 615 and is 475 wide.
    // The counters may use 395 and take 70, 60 and 70, ending at 815.
    const int countersW = juce::jmax(0, rightW - glitchButtonW - 10);
    const int dropW = juce::jmax(0, juce::jmin(countersW, 70));
    const int spikeW = juce::jmax(0, juce::jmin(countersW - dropW, 60));
    const int overW = juce::jmax(0, juce::jmin(countersW - dropW - spikeW, 70));
    placePair(dropoutsCaption, dropoutsValue, rightX, top, dropW);
    placePair(spikesCaption, spikesValue, rightX + dropW, top, spikeW);
    placePair(overrunsCaption, overrunsValue, rightX + dropW + spikeW, top, overW);
    const int countersEnd = rightX + dropW + spikeW + overW;
    const int rightRest = juce::jmax(0, rightW - dropW - spikeW - overW);
    // Aims for 60 pixels past the counters when there is room, is held back by the right margin,
    // and never comes closer than 10 to the counters. In the example above that is min(875, 1020)
    // = 875.
    const int glitchX = juce::jmax(
        countersEnd + 10, juce::jmin(countersEnd + juce::jmin(rightRest, 10) + 50, width - 10 - glitchButtonW));
    resetGlitchButton.setBounds(glitchX, top - 3, glitchButtonW, 35);
    // The status line's row lies below both buttons: it starts where the right group starts past
    // the latency line, whatever the buttons' widths.
    const int statusX = 130 + leftW + gap;
    statusLine.setBounds(statusX, top + 32, juce::jmax(0, width - 10 - statusX), 14);

    // Where a language's captions do not fit those columns, the first row is laid out by what its
    // texts need instead: each column as wide as its caption (or its figure) with a little air,
    // the whole row at one size, the largest down to the fit rule's floor at which it holds them
    // beside the two buttons; the latency caption as wide as its word.
    const juce::Font captionFont(14.0f, juce::Font::plain);
    // Width a caption needs at a given scale: its text rounded up, the label's borders, and one
    // spare pixel against rounding.
    const auto needed = [&captionFont](const juce::Label& label, float scale) {
        const auto border = label.getBorderSize();
        return (int) std::ceil(captionFont.getStringWidthFloat(label.getText()) * scale) + border.getLeftAndRight() + 1;
    };
    std::array<juce::Label*, 5> leftCaptions{&cpuLoadCaption, &peakCaption, &averageCaption, &blockTimeCaption,
                                             &bufferCaption};
    std::array<juce::Label*, 3> rightCaptions{&dropoutsCaption, &spikesCaption, &overrunsCaption};
    // Left columns squeezed to nothing are skipped, since no caption is visible there to be cut
    // short. The right ones are tested even at 0.
    const bool fits =
        std::all_of(leftCaptions.begin(), leftCaptions.end(),
                    [&](juce::Label* c) { return c->getWidth() == 0 || needed(*c, 1.0f) <= c->getWidth(); })
        && std::all_of(rightCaptions.begin(), rightCaptions.end(),
                       [&](juce::Label* c) { return needed(*c, 1.0f) <= c->getWidth(); });
    float scale = 1.0f;
    bool byNeed = false;
    // air is the space inside each column after its text, figure the least width kept for a value,
    // and step the distance between a group and a button.
    constexpr int air = 10, figure = 48, step = 10;
    const auto columnWidth = [&](juce::Label& caption, float at) {
        return juce::jmax(figure, needed(caption, at)) + air;
    };
    // With no room for the buffer column the panel is too tight to gain from this, so the fixed
    // columns stay.
    if (!fits && bufferW > 0)
    {
        const auto rowWidth = [&](float at) {
            // Each group's last column already ends in air, so only step - air is added before
            // each button, plus a full step after the CPU button: 3 * 10 - 2 * 10 = 10. Placement
            // below has to keep to this sum, or the row would overrun the width it was tested
            // against.
            int sum = cpuButtonW + glitchButtonW + 3 * step - 2 * air; // as placed below
            for (auto* caption : leftCaptions)
                sum += columnWidth(*caption, at);
            for (auto* caption : rightCaptions)
                sum += columnWidth(*caption, at);
            return sum;
        };
        const int room = width - 10 - 130;
        // Tries 1.0, 0.975, 0.95 and so on. The max makes the last try land exactly on the floor
        // instead of below it.
        while (scale > TextFit::floorScale && rowWidth(scale) > room)
            scale = std::max(scale - 0.025f, TextFit::floorScale);
        // Where the row does not hold its texts even at the floor, the columns above stand.
        byNeed = rowWidth(scale) <= room;
        // Undoes the search, so the captions in the fixed columns get their full font size.
        if (!byNeed)
            scale = 1.0f;
    }
    // Overrides the bounds set above for the first row and the latency line. The status line and
    // the notice keep theirs.
    if (byNeed)
    {
        const std::array<juce::Label*, 5> leftValues{&cpuLoadValue, &peakValue, &averageValue, &blockTimeValue,
                                                     &bufferValue};
        const std::array<juce::Label*, 3> rightValues{&dropoutsValue, &spikesValue, &overrunsValue};
        int x = 130;
        for (size_t i = 0; i < leftCaptions.size(); ++i)
        {
            const int w = columnWidth(*leftCaptions[i], scale);
            placePair(*leftCaptions[i], *leftValues[i], x, top, w);
            x += w;
        }
        resetCpuButton.setBounds(x + step - air, top - 3, cpuButtonW, 35);
        x = resetCpuButton.getRight() + step;
        for (size_t i = 0; i < rightCaptions.size(); ++i)
        {
            const int w = columnWidth(*rightCaptions[i], scale);
            placePair(*rightCaptions[i], *rightValues[i], x, top, w);
            x += w;
        }
        // Sits up to 50 pixels past the last counter, less when the right margin is near, but
        // never over the counters' columns.
        resetGlitchButton.setBounds(juce::jmax(x + step - air, juce::jmin(x + 50, width - 10 - glitchButtonW)), top - 3,
                                    glitchButtonW, 35);
        // A wider caption takes its pixels from the value, so the latency line still ends at 130 +
        // leftW, before the status line begins.
        const int latencyW = juce::jmax(70, needed(latencyCaption, 1.0f));
        latencyCaption.setBounds(130, top + 32, latencyW, 14);
        latencyValue.setBounds(130 + latencyW, top + 32, juce::jmax(0, leftW - latencyW), 14);
    }
    // Set on each wide layout, even at scale 1, because an earlier pass for another language or
    // width may have left a smaller font.
    for (auto* caption : leftCaptions)
        caption->setFont(captionFont.withHeight(14.0f * scale));
    for (auto* caption : rightCaptions)
        caption->setFont(captionFont.withHeight(14.0f * scale));
}

void OptimizationPanel::layoutNarrow(int width, int height)
{
    // layoutWide may have shrunk these fonts; rows here have room for the full size.
    for (auto* caption : {&cpuLoadCaption, &peakCaption, &averageCaption, &blockTimeCaption, &bufferCaption,
                          &dropoutsCaption, &spikesCaption, &overrunsCaption})
        caption->setFont(juce::Font(14.0f, juce::Font::plain));
    const int contentW = juce::jmax(0, width - 28);
    // Both rules meet at a width of 274, where a third of the content's 246 pixels is 82. A width
    // of 400 gives 372 of content and a value column of 118, starting at 268. The next line keeps
    // the column inside content narrower than 82.
    int valueW = (width - 28 < 246) ? 82 : juce::jmin(contentW / 3, 118);
    valueW = juce::jmin(valueW, contentW);
    const int valueX = 14 + contentW - valueW;
    int y = 12;
    // Height is handed out from the top as a budget, so rows that no longer fit shrink to 0
    // instead of running past the bottom margin. At a height of 60 there are 36 pixels: the first
    // row takes 22 and its gap 4, the second row gets 10 and the rest nothing. Full size for
    // everything needs 418, or 458 with the notice.
    int remaining = juce::jmax(0, height - 24);
    auto take = [&remaining](int n) {
        const int taken = juce::jmax(0, juce::jmin(remaining, n));
        remaining -= taken;
        return taken;
    };
    auto row = [&](juce::Label& caption, juce::Label& value) {
        const int h = take(22);
        caption.setBounds(14, y, contentW - valueW, h);
        value.setBounds(valueX, y, valueW, h);
        y += h;
        y += take(4);
    };
    row(cpuLoadCaption, cpuLoadValue);
    row(peakCaption, peakValue);
    row(averageCaption, averageValue);
    row(blockTimeCaption, blockTimeValue);
    row(bufferCaption, bufferValue);

    // The caption as wide as its word needs (70 at least): a language's longer word is not
    // squeezed.
    const auto captionWidth = (int) std::ceil(latencyCaption.getFont().getStringWidthFloat(latencyCaption.getText()))
                              + latencyCaption.getBorderSize().getLeftAndRight();
    // Never wider than the content, so the value's width on the same row cannot become negative.
    const int latencyCaptionW = juce::jmin(contentW, juce::jmax(70, captionWidth));
    const int latencyH = take(22);
    latencyCaption.setBounds(14, y, latencyCaptionW, latencyH);
    latencyValue.setBounds(14 + latencyCaptionW, y, contentW - latencyCaptionW, latencyH);
    y += latencyH + take(4);

    if (realtimeNotice.isVisible())
    {
        const int noticeH = take(36); // two lines where the language needs them
        realtimeNotice.setBounds(14, y, contentW, noticeH);
        y += noticeH + take(4);
    }
    else
        realtimeNotice.setBounds(14, y, 0, 0);

    const int buttonW = juce::jmin(contentW, 96);
    const int buttonX = 14 + contentW - buttonW;
    const int cpuButtonH = take(32);
    resetCpuButton.setBounds(buttonX, y, buttonW, cpuButtonH);
    y += cpuButtonH + take(12);

    row(dropoutsCaption, dropoutsValue);
    row(spikesCaption, spikesValue);
    row(overrunsCaption, overrunsValue);
    const int glitchButtonH = take(32);
    resetGlitchButton.setBounds(buttonX, y, buttonW, glitchButtonH);
    y += glitchButtonH + take(12);
    // Comes last in the budget, so the status line is the first to lose height when the panel is
    // short.
    statusLine.setBounds(14, y, contentW, take(72));
}

void OptimizationPanel::registerDemoTargets(TargetRegistry& registry)
{
    LegacyDemoRegistration::registerPanel(registry, "panel.optimization", this, {});
    // Builds an action from a pointer to a button member, so both buttons share one lambda. The
    // SafePointer turns it into a no-op once the panel is gone, and triggerClick runs the same
    // onClick handler as a real press.
    auto clickOf = [safe = Safe(this)](HorizontalButton OptimizationPanel::*button) {
        return [safe, button] {
            if (auto* panel = safe.getComponent())
                (panel->*button).triggerClick();
        };
    };
    LegacyDemoRegistration::registerButton(registry, "button.optimization.resetGlitch", &resetGlitchButton,
                                           clickOf(&OptimizationPanel::resetGlitchButton), {});
    LegacyDemoRegistration::registerButton(registry, "button.optimization.resetCpu", &resetCpuButton,
                                           clickOf(&OptimizationPanel::resetCpuButton), {});
}
