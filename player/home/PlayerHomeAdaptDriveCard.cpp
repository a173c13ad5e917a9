/*
 * Turns the adaptive drive's status into text lines and paints them in a panel along the card's
 * lower edge. setAdaptiveProcessor() builds the lines at once and starts a timer; a tick while the
 * card is showing rebuilds them through buildStatusLines(), and paintContent() draws whatever
 * `lines` then holds. laneDeltas and sessionLatched stay in the card between rebuilds, so the text
 * depends on earlier statuses as well as the current one. The processor pointer is not owned and
 * is read again at each rebuild, so it must be set to null before the processor goes away.
 */
#include "player/home/PlayerHomeAdaptDriveCard.h"

#include "common/LocaleNumbers.h"
#include "common/LocaleManager.h"
#include "params/ParamIds.h"
#include "player/home/PlayerHomeHeights.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "ui/theme/ThemeContrast.h"
#include "common/LocaleForms.h"

#include <cmath>

namespace
{
constexpr float kLaneThreshold = 0.0001f;

struct LaneWeight
{
    ParamId parameter;
    float fallback;
};
// Rows are matched by index with the status's lanes and with the "[am, br, bm, cr, cm]" legend
// below, so all three must keep one order.
constexpr LaneWeight kLaneWeights[5] = {{Param::adaptWeightA1Momentary, 1.0f},
                                        {Param::adaptWeightBRms, 0.7f},
                                        {Param::adaptWeightBMomentary, 1.0f},
                                        {Param::adaptWeightCRms, 1.5f},
                                        {Param::adaptWeightCMomentary, 1.0f}};

juce::String phaseWord(const AdaptiveDriveStatus& s)
{
    int phase = -1;
    // The published phase wins when it is flagged valid and lies in 0..2; otherwise the adaptive
    // one is tried, and with neither in range the word is the baseline one. A valid flag with
    // phase 3 and an adaptivePhase of 2 gives the hold word.
    if (s.publishedPhaseValid && s.publishedPhase >= 0 && s.publishedPhase <= 2)
        phase = s.publishedPhase;
    else if (s.adaptivePhase >= 0 && s.adaptivePhase <= 2)
        phase = s.adaptivePhase;
    const char* key = phase == 1   ? "ramptimeline_event_reramp"
                      : phase == 2 ? "ramptimeline_phase_hold"
                                   : "ramptimeline_phase_baseline";
    return LocaleManager::getInstance().getString(key);
}
} // namespace

namespace AdaptDriveReadout
{
juce::String formatFloatArray(const std::array<float, 5>& values, int decimals)
{
    juce::String text("[");
    for (size_t i = 0; i < values.size(); ++i)
    {
        if (i > 0)
            text << ", ";
        text << juce::String(values[i], decimals);
    }
    return text + "]";
}

juce::StringArray buildStatusLines(const AdaptiveDriveStatus& s, const ParameterModel& parameters,
                                   std::array<float, 5>& laneDeltas, bool& sessionLatched)
{
    // Idle needs stage 0 or 5 and neither ramp running: stage 5 with reRampActive still counts as
    // active.
    const bool active = !((s.stage == 0 || s.stage == 5) && !s.reRampActive && !s.shadowRampActive);
    if (!active)
        sessionLatched = false;
    else
    {
        // Clearing on the step from idle to active, and not at the end, keeps a finished session's
        // values on show until the next one starts.
        if (!sessionLatched)
            laneDeltas.fill(0.0f);
        sessionLatched = true;
    }
    // Runs after the clearing so that this status's own values survive it. A lane that falls back
    // to zero keeps its last value: 0.8 followed by 0 still reads 0.8.
    for (size_t i = 0; i < 5; ++i)
        if (std::abs(s.lanes[i]) > kLaneThreshold)
            laneDeltas[i] = s.lanes[i];

    std::array<float, 5> weights{};
    for (size_t i = 0; i < 5; ++i)
    {
        const auto& lane = kLaneWeights[i];
        weights[i] = parameters.holds(lane.parameter) ? juce::jlimit(0.0f, 2.0f, parameters.value(lane.parameter))
                                                      : lane.fallback;
    }

    bool anyLatched = false;
    for (const auto delta : laneDeltas)
        anyLatched = anyLatched || std::abs(delta) > kLaneThreshold;
    // A warm-up alone shows the detail rows without making the session active, so it does not
    // clear laneDeltas.
    const bool details = active || s.reRampActive || s.shadowWarmupActive || s.shadowRampActive || anyLatched;

    const auto& locale = LocaleManager::getInstance();
    juce::StringArray lines;
    lines.add(locale.getString("ramptimeline_status_phase") + phaseWord(s));
    lines.add(locale.getString("ramptimeline_status_drive")
              + LocaleForms::withUnit((double) s.driveDb, 1, LocaleForms::Unit::decibel));
    if (details)
    {
        float weightSum = 0.0f;
        for (const auto w : weights)
            weightSum += w;
        // A weighted average, split by lane. With the fallback weights (sum 5.2) and lanes {2, 0,
        // 0, 1, 0} the shares are 2 * 1 / 5.2 = 0.38 and 1 * 1.5 / 5.2 = 0.29, so avg reads 0.7;
        // it is summed before any rounding.
        std::array<float, 5> contributions{};
        float total = 0.0f;
        for (size_t i = 0; i < 5; ++i)
        {
            // No weight at all: nothing contributes (rather than dividing by zero).
            contributions[i] = weightSum > 0.0f ? laneDeltas[i] * weights[i] / weightSum : 0.0f;
            total += contributions[i];
        }
        lines.add("drv " + formatFloatArray(laneDeltas, 1));
        lines.add("[am, br, bm, cr, cm]");
        lines.add("wgt " + formatFloatArray(weights, 2));
        lines.add("con " + formatFloatArray(contributions, 1) + " avg=" + juce::String(total, 1));
    }
    return lines;
}

juce::StringArray buildStatusLines(ONYRLimiterAudioProcessor& processor, std::array<float, 5>& laneDeltas,
                                   bool& sessionLatched)
{
    return buildStatusLines(AdaptiveDriveStatus::read(processor), processor.models().parameters, laneDeltas,
                            sessionLatched);
}
} // namespace AdaptDriveReadout

PlayerHomeAdaptDriveCard::PlayerHomeAdaptDriveCard()
{
    action = (int) PlayerHomeFeatureAction::Crossfeed;
    icon = (int) PlayerHomeIcon::Spatial;
    accent = 209;
}

PlayerHomeAdaptDriveCard::~PlayerHomeAdaptDriveCard()
{
    stopTimer();
}

void PlayerHomeAdaptDriveCard::setCardState(const PlayerHomeBasicCardModel& model)
{
    setModel(model);
    repaint();
}

void PlayerHomeAdaptDriveCard::setAdaptiveProcessor(ONYRLimiterAudioProcessor* newProcessor)
{
    processor = newProcessor;
    if (processor != nullptr)
    {
        rebuildMetricLines();
        startTimer(1000);
        return;
    }
    stopTimer();
    lines.clear();
    repaint();
}

void PlayerHomeAdaptDriveCard::rebuildMetricLines()
{
    if (processor == nullptr)
    {
        if (!lines.isEmpty())
        {
            lines.clear();
            repaint();
        }
        return;
    }
    auto next = AdaptDriveReadout::buildStatusLines(*processor, laneDeltas, sessionLatched);
    if (next != lines)
    {
        lines = std::move(next);
        repaint();
    }
}

void PlayerHomeAdaptDriveCard::timerCallback()
{
    // Latching happens inside the rebuild, so a lane value that comes and goes while the card is
    // hidden is not captured by the timer.
    if (isShowing())
        rebuildMetricLines();
}

void PlayerHomeAdaptDriveCard::refreshThemeColours()
{
    repaint();
}

float PlayerHomeAdaptDriveCard::getPreferredHeight(float width, const juce::String& cardTitle,
                                                   const juce::String& cardSubtitle)
{
    // The texts as a wide card sizes them, at least 96, then the 150-px status panel.
    const auto top = std::max(PlayerHomeHeights::wideContentHeight(width, cardTitle, cardSubtitle), 96.0f);
    // With the minimum top of 96 the card is 268 high. The 150 and the last 12 are the panel
    // height and bottom margin that paintContent() and lineBoxes() work with.
    return std::max(top + 10.0f + 150.0f + 12.0f, 252.0f);
}

std::vector<juce::Rectangle<int>> PlayerHomeAdaptDriveCard::lineBoxes(int lineCount, float w, float h)
{
    std::vector<juce::Rectangle<int>> boxes;
    if (lineCount <= 0)
        return boxes;
    const auto ph = std::min(std::max(h - 24.0f, 0.0f), 150.0f);
    const auto py = std::max(h - 24.0f, 0.0f) + 12.0f - ph;
    const auto pw = std::max(w - 24.0f, 0.0f);
    auto remaining = std::max(ph - 24.0f, 0.0f);
    // At h = 268 the panel starts at y = 106 and has 126 for text: six lines get 21 each. At h =
    // 100 there is 52, so six lines get 18, 18, 16, 0, 0 and 0. There is still one box per line,
    // which paintContent() relies on when it indexes them.
    const auto step = std::max(remaining / (float) lineCount, 18.0f);
    auto y = py + 12.0f;
    for (int i = 0; i < lineCount; ++i)
    {
        const auto lineHeight = std::min(remaining, step);
        boxes.push_back(
            {26, juce::roundToInt(y), juce::roundToInt(std::max(pw - 28.0f, 0.0f)), juce::roundToInt(lineHeight)});
        y += lineHeight;
        remaining -= lineHeight;
    }
    return boxes;
}

void PlayerHomeAdaptDriveCard::paintContent(juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();

    auto model = cardModel(PlayerHomeCard::Wide);
    // Keeps the texts clear of the panel: at h = 268 they end at 96 and the panel starts at 106.
    model.bottomReserve = 160.0f;
    model.titleRowHeight = titleBlockHeight(w);
    PlayerHomeCard::draw(g, {0.0f, 0.0f, w, h}, model);

    // The same panel geometry as in lineBoxes(); changing one without the other moves the text off
    // the panel.
    const auto ph = std::min(std::max(h - 24.0f, 0.0f), 150.0f);
    const auto py = std::max(h - 24.0f, 0.0f) + 12.0f - ph;
    const auto pw = std::max(w - 24.0f, 0.0f);
    g.setColour(TemplateConstantsV2::MobileUI::MATRIX_PANEL_BG);
    g.fillRoundedRectangle(12.0f, py, pw, ph, 8.0f);
    g.setColour(TemplateConstantsV2::MobileUI::SUB_CARD_BORDER);
    g.drawRoundedRectangle(12.5f, py + 0.5f, std::max(pw - 1.0f, 0.0f), std::max(ph - 1.0f, 0.0f), 8.0f, 1.0f);

    if (lines.isEmpty())
        return;
    g.setColour(Theme::readableText(TemplateConstantsV2::AdaptTimeline::DIAG_TEXT));
    const auto boxes = lineBoxes(lines.size(), w, h);
    for (int i = 0; i < lines.size(); ++i)
    {
        // The monospaced face has Latin, Greek and Cyrillic only: other scripts take the plain face.
        bool monospaceable = true;
        for (auto c = lines[i].getCharPointer(); !c.isEmpty(); ++c)
            monospaceable = monospaceable && *c < 0x530;
        g.setFont(monospaceable ? statusFont : juce::Font(statusFont.getHeight()));
        g.drawFittedText(lines[i], boxes[(size_t) i], juce::Justification::centredLeft, 1);
    }
}
