#pragma once
// The wrapped description under a settings row: a small plain label, top-left, at most three
// lines tall, that takes no clicks.

#include <juce_gui_basics/juce_gui_basics.h>

class SettingDescriptionLabel : public juce::Label
{
public:
    SettingDescriptionLabel();

    /** The height the current text needs at that width: 0 for no text or no room, else one to
        three lines of the font plus the label's vertical border and 1. */
    int preferredHeightForWidth(int width) const;
};
