// A view as it must not be written: the check refuses the English title on line 11 and the menu
// item on line 13, and lets the key, the unit, the number and the product's name through.
#include "ui/Fixture.h"

void Fixture::paint(juce::Graphics& g)
{
    g.drawText(text("loading_placeholder_text"), getLocalBounds(), juce::Justification::centred, true);
    g.drawText("0.00 ms", getLocalBounds(), juce::Justification::centred, true);
    g.drawText(juce::String(3) + " dB", getLocalBounds(), juce::Justification::centred, true);
    g.drawText("TESSALY", getLocalBounds(), juce::Justification::centred, true); // "Not shown" in a comment
    g.drawText("Loading...", getLocalBounds(), juce::Justification::centred, true);
    juce::PopupMenu menu;
    menu.addItem(1, "Date Added", true, false);
}
