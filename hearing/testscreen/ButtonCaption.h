#pragma once

#include "ui/widgets/HorizontalButton.h"

namespace ButtonCaption
{
/** Gives the button this caption, and repaints it, only when the caption differs. */
inline void set(HorizontalButton& button, const juce::String& caption)
{
    if (button.getButtonText() == caption)
        return;
    button.setStateTexts(caption, caption);
    button.repaint();
}
} // namespace ButtonCaption
