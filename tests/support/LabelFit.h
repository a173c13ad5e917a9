#pragma once
// Whether a label's text reads whole in its bounds: laid out by word in the width inside the
// label's border, the lines take no more than the height there.

#include <juce_gui_basics/juce_gui_basics.h>

namespace tessaly::test
{
inline bool textFitsLabel(const juce::Label& label)
{
    const auto area = label.getBorderSize().subtractedFrom(label.getLocalBounds());
    juce::AttributedString text;
    text.setWordWrap(juce::AttributedString::byWord);
    text.append(label.getText(), label.getFont());
    juce::TextLayout layout;
    layout.createLayout(text, (float) area.getWidth(), 1.0e6f);
    return layout.getHeight() <= (float) area.getHeight() + 0.5f
           && layout.getNumLines() <= std::max(1, (int) ((float) area.getHeight() / label.getFont().getHeight()));
}
} // namespace tessaly::test
