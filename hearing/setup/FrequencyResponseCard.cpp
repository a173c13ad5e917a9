/*
 * Collects pairs of frequency and level from the plugin state, ordered by frequency, and requests
 * a repaint whenever they are reloaded.
 */
#include "hearing/setup/FrequencyResponseCard.h"

#include <algorithm>

namespace
{
// Adds to out without clearing it. A value that is not an array adds nothing, and elements lacking
// either property are skipped one by one.
void appendPoints(const juce::var& elements, const juce::Identifier& levelKey, std::vector<std::pair<float, float>>& out)
{
    const auto* array = elements.getArray();
    if (array == nullptr)
        return;
    for (const auto& element : *array)
    {
        const auto* object = element.getDynamicObject();
        if (object == nullptr || !object->hasProperty("frequency") || !object->hasProperty(levelKey))
            continue;
        out.emplace_back(static_cast<float>(static_cast<double>(object->getProperty("frequency"))),
                         static_cast<float>(static_cast<double>(object->getProperty(levelKey))));
    }
}
}

FrequencyResponseCard::FrequencyResponseCard()
{
    setSize(400, 260);
    captionLabel.setJustificationType(juce::Justification::centred);
    captionLabel.setFont(juce::Font(12.0f, juce::Font::bold));
    addAndMakeVisible(captionLabel);
}

FrequencyResponseCard::~FrequencyResponseCard() = default;

void FrequencyResponseCard::updateFromFrequencyData(juce::AudioProcessorValueTreeState* tree)
{
    // Without a state the points loaded earlier stay as they are.
    if (tree == nullptr)
        return;
    points.clear();
    appendPoints(tree->state.getProperty("maximum_outputs_original"), "maximum_output", points);
    // The second list is used only when the first gave no usable pair, so the two are not mixed.
    if (points.empty())
        appendPoints(tree->state.getProperty("frequencies_decibels"), "starting_db_value", points);
    // A stable sort keeps stored order among equal frequencies.
    std::stable_sort(points.begin(), points.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    repaint();
}

void FrequencyResponseCard::resized()
{
    captionLabel.setBounds(0, 5, getWidth(), 20);
}
