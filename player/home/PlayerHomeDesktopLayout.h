#pragma once
// The desktop home column's layout pass: where each card goes for a content width, the section
// headers, and the hit regions of the cards (44 by 44 at each card's right edge), following the
// column figures of PlayerHomeHeights::column so that the laid-out column is exactly as high as the
// page's preferred content height. It runs when the content is resized and after every refresh
// (never while painting), so the regions exist before anything is drawn; clicks are dispatched from
// them, the first match winning: current sound, hearing test, a feature card, a continue card.
//
// Message thread only.

#include "player/home/PlayerHomeHeights.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace PlayerHomeDesktopLayout
{
/** The page's cards (any may be null): feature[i] shows feature model i + 3. */
struct Cards
{
    juce::Component* hero = nullptr;
    std::vector<juce::Component*> continueCards;
    juce::Component *currentSound = nullptr, *hearingTest = nullptr;
    juce::Component *hearing = nullptr, *adaptDrive = nullptr, *crossfeed = nullptr, *headphone = nullptr;
    std::vector<juce::Component*> features;
};

struct FeatureHitRegion
{
    juce::Rectangle<float> area;
    int action = 0;
};

struct ContinueHitRegion
{
    juce::Rectangle<float> area;
    int action = 0;
    juce::String path;
};

/** The sections, top to bottom. */
enum Section
{
    listeningRoom,
    continueListening,
    yourSound,
    personalization,
    soundLab,
    assistant,
    help,
    listeningSetup,
    sectionCount
};

struct Result
{
    juce::Rectangle<float> currentSoundHitArea, hearingTestHitArea;
    std::vector<FeatureHitRegion> featureHitRegions;
    std::vector<ContinueHitRegion> continueHitRegions;
    juce::Rectangle<float> headers[sectionCount];
    float columnBottom = 0.0f; // the bottom padding included
};

/** Places the cards for a content width and returns the regions. */
Result layout(int contentWidth, const PlayerHomeHeights::ColumnInputs& inputs,
              const std::vector<PlayerHomeListeningCard>& listening, const Cards& cards);

/** The sizes a header's title (18) and subtitle (12) are set in for a width: smaller for a text
    too wide, down to three quarters (never below 10 px). */
float sectionTitleFontSize(const juce::String& title, float width);
float sectionSubtitleFontSize(const juce::String& subtitle, float width);

/** A header: the title (18 bold) in the top 22 px, a non-empty subtitle (12 plain) below it. */
void drawSectionHeader(juce::Graphics& g, juce::Rectangle<float> area, const juce::String& title,
                       const juce::String& subtitle);

/** The host's callbacks; an empty one makes its clicks do nothing. */
struct Callbacks
{
    std::function<void()> onOpenHearingTest;
    std::function<void(int action)> onFeatureAction;
    std::function<void(int action, juce::File file)> onListeningAction;
};

/** Whether a click at the point would run a callback (the pointing-hand cursor). */
bool isClickable(const Result& regions, juce::Point<float> point, const Callbacks& callbacks);
/** Runs the callback of the first region that holds the point; false when none did. */
bool dispatchClick(const Result& regions, juce::Point<float> point, const Callbacks& callbacks);
} // namespace PlayerHomeDesktopLayout
