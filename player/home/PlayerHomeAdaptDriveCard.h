#pragma once
// The adaptive drive's home card: the usual card texts over a dark panel of monospaced status
// lines (the session's phase, the drive and, while adaptation runs, the five lanes' values,
// weights and weighted contributions), rebuilt once a second while the card is showing.

#include "player/home/PlayerHomeModels.h"
#include "processor/AdaptiveDriveStatus.h"
#include "ui/theme/ThemeRefreshable.h"
#include "player/home/PlayerHomeCardPanel.h"

#include "common/ParameterModel.h"

#include <array>

class ONYRLimiterAudioProcessor;

namespace AdaptDriveReadout
{
/** The status lines; latches non-zero lane values into laneDeltas (cleared when a session
    starts) and keeps sessionLatched for the next call. Weights come from the parameters (a
    default for one they lack), clamped to 0..2; with all weights 0 every contribution reads 0.0. */
juce::StringArray buildStatusLines(const AdaptiveDriveStatus& status, const ParameterModel& parameters,
                                   std::array<float, 5>& laneDeltas, bool& sessionLatched);
/** The same for the processor's own status and parameters. */
juce::StringArray buildStatusLines(ONYRLimiterAudioProcessor& processor, std::array<float, 5>& laneDeltas,
                                   bool& sessionLatched);
/** "[a, b, c, d, e]" with that many decimals each. */
juce::String formatFloatArray(const std::array<float, 5>& values, int decimals);
} // namespace AdaptDriveReadout

class PlayerHomeAdaptDriveCard : public PlayerHomeCardPanel,
                                 public Theme::ThemeRefreshable,
                                 private PlayerHomeCardFields,
                                 private juce::Timer
{
public:
    PlayerHomeAdaptDriveCard();
    ~PlayerHomeAdaptDriveCard() override;

    void paintContent(juce::Graphics& g) override;
    void refreshThemeColours() override;

    void setCardState(const PlayerHomeBasicCardModel& model);
    /** Null stops the refresh and empties the lines. */
    void setAdaptiveProcessor(ONYRLimiterAudioProcessor* processor);
    /** The height a page gives the card at a width. */
    static float getPreferredHeight(float width, const juce::String& title, const juce::String& subtitle);

    const juce::StringArray& getLines() const noexcept { return lines; }
    /** Rebuilds the lines; repaints only when they changed. */
    void rebuildMetricLines();
    void timerCallback() override;

    /** The status panel's line boxes for a line count in a card of this size. */
    static std::vector<juce::Rectangle<int>> lineBoxes(int lineCount, float width, float height);

private:
    ONYRLimiterAudioProcessor* processor = nullptr;
    juce::StringArray lines;
    std::array<float, 5> laneDeltas{};
    bool sessionLatched = false;
    juce::Font statusFont{juce::Font::getDefaultMonospacedFontName(), 13.5f, juce::Font::plain};
};
