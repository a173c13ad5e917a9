#pragma once
// The filter graph as pictures for tessaly-snapshot: the panel on the correction tree and
// processor given, in one of its three views or in its in-plot chrome form (a preview, as the
// cards that embed it build it), filled with a correction curve, its filter response and a
// hearing test so that every part of the view shows. Demo data adds the profile caption.

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class ConvolutionProcessor;

namespace FilterGraphPreview
{
/** view 0 target, 1 filter, 2 hearing test. */
std::unique_ptr<juce::Component> create(juce::AudioProcessorValueTreeState& correctionTree,
                                        ConvolutionProcessor* processor, int view);
/** The in-plot chrome form with its gear and settings popover open. */
std::unique_ptr<juce::Component> createWithChrome(juce::AudioProcessorValueTreeState& correctionTree);

/** Names a profile in slot 1 so that the caption shows. */
void fillDemo(juce::AudioProcessorValueTreeState& correctionTree);
} // namespace FilterGraphPreview
