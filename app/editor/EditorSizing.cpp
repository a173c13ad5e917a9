#include "app/editor/EditorSizing.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>

namespace EditorSizing
{
SizePolicy policyForView(int view, bool compact)
{
    switch (view)
    {
        case 0: return {960, 840, 900, 560, 2550, 2040, 1.0, 2.4};
        case 1: return {390, 844, 390, 640, 820, 1200, 0.35, 0.85};
        case 2:
        case 3:
            if (compact)
                return {390, 844, 390, 640, 820, 1200, 0.35, 1.1};
            return {960, 840, 760, 560, 2550, 2040, 0.9, 2.4};
        case 4: return {960, 840, 1, 1, 2550, 2040, 0.1, 10.0};
        default: return {};
    }
}

bool isStoredSizeUsable(const SizePolicy& policy, int width, int height)
{
    if (width < policy.minWidth || width > policy.maxWidth || height < policy.minHeight || height > policy.maxHeight)
        return false;
    const double aspect = (double) width / (double) height;
    return aspect >= policy.minAspect && aspect <= policy.maxAspect;
}

namespace
{
int mostOverlapping(const std::vector<Display>& displays, juce::Rectangle<int> bounds)
{
    int best = -1;
    juce::int64 bestArea = -1;
    for (size_t i = 0; i < displays.size(); ++i)
    {
        const auto overlap = displays[i].totalArea.getIntersection(bounds);
        const auto area = (juce::int64) overlap.getWidth() * (juce::int64) overlap.getHeight();
        if (area >= bestArea)
        {
            bestArea = area;
            best = (int) i;
        }
    }
    return best;
}

bool hasArea(const std::optional<juce::Rectangle<int>>& bounds)
{
    return bounds.has_value() && bounds->getWidth() > 0 && bounds->getHeight() > 0;
}
} // namespace

int choosePreferredDisplay(const std::vector<Display>& displays, std::optional<juce::Rectangle<int>> componentBounds,
                           std::optional<juce::Rectangle<int>> parentBounds, juce::Point<int> mouse)
{
    if (displays.empty())
        return -1;
    if (hasArea(componentBounds))
        return mostOverlapping(displays, *componentBounds);
    if (hasArea(parentBounds))
        return mostOverlapping(displays, *parentBounds);

    for (size_t i = 0; i < displays.size(); ++i)
        if (displays[i].totalArea.contains(mouse))
            return (int) i;

    int nearest = -1;
    double nearestDistance = 0.0;
    for (size_t i = 0; i < displays.size(); ++i)
    {
        if (displays[i].totalArea.isEmpty())
            continue;
        const double distance = displays[i].totalArea.getCentre().toDouble().getDistanceFrom(mouse.toDouble());
        if (nearest < 0 || distance <= nearestDistance)
        {
            nearest = (int) i;
            nearestDistance = distance;
        }
    }
    if (nearest >= 0)
        return nearest;

    for (size_t i = 0; i < displays.size(); ++i)
        if (displays[i].isMain)
            return (int) i;
    return -1;
}

std::vector<Display> currentDisplays()
{
    std::vector<Display> list;
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        list.push_back({display.totalArea, display.userArea, display.isMain});
    return list;
}

namespace
{
int axisMaximum(int minimum, int cap, std::optional<int> userSize)
{
    if (!userSize.has_value())
        return std::max(minimum, cap);
    if (minimum > cap)
        return minimum;
    return std::min(std::max(minimum, *userSize - displayMargin), cap);
}

int axisClamp(int value, int minimum, std::optional<int> userSize)
{
    if (value < minimum)
        return minimum;
    if (!userSize.has_value())
        return value;
    return std::min(value, std::max(minimum, *userSize - displayMargin));
}
} // namespace

juce::Point<int> maximumSize(const SizePolicy& policy, std::optional<juce::Rectangle<int>> userArea)
{
    const auto w = userArea ? std::optional<int>(userArea->getWidth()) : std::nullopt;
    const auto h = userArea ? std::optional<int>(userArea->getHeight()) : std::nullopt;
    return {axisMaximum(policy.minWidth, capWidth, w), axisMaximum(policy.minHeight, capHeight, h)};
}

juce::Point<int> clampToDisplay(const SizePolicy& policy, int width, int height,
                                std::optional<juce::Rectangle<int>> userArea)
{
    const auto w = userArea ? std::optional<int>(userArea->getWidth()) : std::nullopt;
    const auto h = userArea ? std::optional<int>(userArea->getHeight()) : std::nullopt;
    return {axisClamp(width, policy.minWidth, w), axisClamp(height, policy.minHeight, h)};
}
} // namespace EditorSizing
