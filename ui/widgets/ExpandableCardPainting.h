#pragma once
// The surface of an expandable row card (settings rows, inbox tips): a rounded fill that
// brightens under the pointer, an outline that brightens while expanded, and the expand chevron
// at the left of the 40-pixel header (right-pointing collapsed, down-pointing expanded).

#include <juce_gui_basics/juce_gui_basics.h>

namespace ExpandableCardPainting
{
void paint(juce::Graphics& g, juce::Rectangle<float> card, juce::Colour primary, bool hover, bool expanded);
} // namespace ExpandableCardPainting
