/*
 * Finds one font size for a group of texts and applies it to buttons or labels. Each public
 * function starts at the wanted size, lowers it to the smallest size at which a participating text
 * is shown, and returns the result. Labels are measured through the same path as owner-drawn
 * texts, while buttons report the size they show.
 */
#include "ui/widgets/RowSize.h"

#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/TextFit.h"

#include <algorithm>

namespace RowSize
{
namespace
{
/** Whether a component's text takes part in its row: shown, and given room. */
bool takesPart(const juce::Component& component)
{
    return component.isVisible() && !component.getBounds().isEmpty();
}

float shownIn(const juce::String& text, juce::Font font, juce::Rectangle<float> box, int maximumLines)
{
    return TextFit::layout(text, font, box.getWidth(), box.getHeight(), std::max(maximumLines, 1)).font.getHeight();
}
} // namespace

float of(float size, const std::vector<Text>& texts)
{
    float shared = size;
    for (const auto& entry : texts)
        if (entry.text.isNotEmpty() && !entry.box.isEmpty())
            shared = std::min(shared, shownIn(entry.text, entry.font.withHeight(size), entry.box, entry.maximumLines));
    return shared;
}

float shareButtons(float size, const std::vector<HorizontalButton*>& buttons)
{
    float shared = size;
    for (auto* button : buttons)
    {
        // Every button goes back to the full size before it is measured, so a row shrunk by an
        // earlier call can grow again.
        button->setFontSize(size);
        if (takesPart(*button) && button->getButtonText().isNotEmpty())
            shared = std::min(shared, button->getShownFontSize());
    }
    for (auto* button : buttons)
        button->setFontSize(shared);
    return shared;
}

float shareLabels(float size, const std::vector<juce::Label*>& labels, int maximumLines)
{
    std::vector<Text> texts;
    for (auto* label : labels)
        if (takesPart(*label))
            texts.push_back({label->getText(), label->getBorderSize().subtractedFrom(label->getLocalBounds()).toFloat(),
                             label->getFont(), maximumLines});
    const float shared = of(size, texts);
    // Labels that took no part in the measuring get the shared size too, so one that is shown
    // later already matches its column.
    for (auto* label : labels)
        if (label->getFont().getHeight() != shared)
            label->setFont(label->getFont().withHeight(shared));
    return shared;
}
} // namespace RowSize
