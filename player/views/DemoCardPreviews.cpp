/*
 * Builds the demonstration cards on a PreviewBackdrop and prepares them for being drawn. The audio
 * card takes three calls in order: createAudioCard, fillAudioCard to load a track and move the
 * playhead, then isAudioCardDrawn until it answers true. The frequency card needs no such steps,
 * since its curves are computed and set while it is created.
 */
#include "player/views/DemoCardPreviews.h"

#include "common/LocaleManager.h"
#include "common/LocaleForms.h"
#include "player/views/DemoAudioPlayerCard.h"
#include "ui/demo/DemoFrequencyResponseCard.h"
#include "ui/widgets/PreviewBackdrop.h"

#include <cmath>

namespace DemoCardPreviews
{
std::unique_ptr<juce::Component> createAudioCard(AudioPlayerProcessor& player, const ParameterModel& parameters,
                                                 AudioCardLook look)
{
    auto card = std::make_unique<DemoAudioPlayerCard>(player, &parameters);
    if (look == AudioCardLook::Compact)
        card->showLoadButton = false;
    if (look == AudioCardLook::Full)
    {
        card->showSkipButtons = true;
        card->getRestartButton().setVisible(true);
        card->getNextButton().setVisible(true);
    }
    if (look == AudioCardLook::Bare)
    {
        // Both are needed here: the flag is the card's own setting, while setVisible hides the
        // waveform component itself.
        card->showWaveform = false;
        card->getWaveform().setVisible(false);
    }
    auto backdrop = std::make_unique<PreviewBackdrop>(360, look == AudioCardLook::Compact ? 130 : 220);
    backdrop->place(std::move(card));
    return backdrop;
}

void fillAudioCard(juce::Component& view, AudioPlayerProcessor& player)
{
    // The cast is unchecked, so the view must be one that createAudioCard returned.
    if (auto* card = static_cast<PreviewBackdrop&>(view).find<DemoAudioPlayerCard>())
        card->loadDemoTrack();
    // Comes after the load because the 40 % is taken of the length the player reports at this
    // moment.
    player.setPlaybackPosition(0.4 * player.getLength());
}

bool isAudioCardDrawn(juce::Component& view)
{
    auto* card = static_cast<PreviewBackdrop&>(view).find<DemoAudioPlayerCard>();
    // A view without the card counts as drawn, so a caller waiting for true is not held up by it.
    return card == nullptr || card->getWaveform().getThumbnail().isFullyLoaded();
}

std::unique_ptr<juce::Component> createFrequencyCard(bool embedded)
{
    const int width = embedded ? 300 : 320, height = embedded ? 160 : 200;
    auto card = std::make_unique<DemoFrequencyResponseCard>();
    card->setSize(width, height); // first: the range's tick step depends on the plot's height
    std::vector<float> frequencies, left, right;
    for (int i = 0; i <= 40; ++i)
    {
        // 41 points spaced evenly on a logarithmic axis from 20 Hz (i = 0) to 20 kHz (i = 40); the
        // middle one, i = 20, is about 632 Hz.
        const float f = 20.0f * std::pow(1000.0f, (float) i / 40.0f);
        const float octave = std::log2(f / 1000.0f);
        frequencies.push_back(f);
        // A gentle low lift and a rising top, the right ear a little stronger above 2 kHz.
        left.push_back(3.0f * std::exp(-0.5f * std::pow(octave + 4.5f, 2.0f))
                       + 2.5f * (octave > 1.0f ? octave - 1.0f : 0.0f));
        // Builds on the left value just pushed, so the order matters. At 4 kHz (octave 2) the left
        // is about 2.5 and the right 3.7.
        right.push_back(left.back() + (octave > 1.0f ? 1.2f * (octave - 1.0f) : 0.0f));
    }
    if (embedded)
    {
        card->setEmbeddedMode(true);
        auto& locale = LocaleManager::getInstance();
        card->setEmbeddedSummary(
            locale.getString("demo_frequency_card_title"), locale.getString("demo_ready"),
            {{locale.getString("demo_frequency_card_peak"),
              "+" + LocaleForms::withUnit(9.4, 1, LocaleForms::Unit::decibel)},
             {locale.getString("demo_frequency_card_range"),
              LocaleForms::withUnit((juce::int64) 20, LocaleForms::Unit::hertz) + juce::String::charToString(0x2013)
                  + LocaleForms::withUnit((juce::int64) 20, LocaleForms::Unit::kilohertz)},
             {locale.getString("demo_frequency_card_ears"), locale.getString("demo_frequency_card_both_ears")}});
    }
    card->setResponseData(frequencies, left, right);
    auto backdrop = std::make_unique<PreviewBackdrop>(width, height);
    backdrop->place(std::move(card));
    return backdrop;
}
} // namespace DemoCardPreviews
