/*
 * Turns a saved window state and the desktop's current display rectangles into a top-left corner
 * for the window. currentDisplays and readStoredPosition gather the two inputs, and choosePosition
 * picks a display and a raw position from them. Both of its placing paths end in clampInto, so a
 * position saved on a display that is no longer there still lands on a present one.
 */
#include "app/standalone/WindowPlacement.h"

namespace WindowPlacement
{
namespace
{
int readCoordinate(const juce::XmlElement& xml, const char* name)
{
    if (!xml.hasAttribute(name))
        return missingCoordinate;
    return xml.getStringAttribute(name).trim().getIntValue();
}

// The jmax keeps the upper limit from falling below the lower one when the window is larger than
// the area: with an area from 0 to 800 and a window 1000 wide both limits are 0, so x becomes 0.
juce::Point<int> clampInto(juce::Rectangle<int> area, juce::Point<int> position, juce::Point<int> size)
{
    const int x = juce::jlimit(area.getX(), juce::jmax(area.getX(), area.getRight() - size.x), position.x);
    const int y = juce::jlimit(area.getY(), juce::jmax(area.getY(), area.getBottom() - size.y), position.y);
    return {x, y};
}
} // namespace

std::vector<Display> currentDisplays()
{
    std::vector<Display> result;
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        result.push_back({display.totalArea, display.userArea, display.isMain});
    return result;
}

std::optional<juce::Point<int>> readStoredPosition(const juce::XmlElement* windowState)
{
    if (windowState == nullptr)
        return std::nullopt;
    const int x = readCoordinate(*windowState, "windowX");
    const int y = readCoordinate(*windowState, "windowY");
    // One missing coordinate discards the other too, so the caller gets a whole position or none.
    if (x == missingCoordinate || y == missingCoordinate)
        return std::nullopt;
    return juce::Point<int>{x, y};
}

juce::Point<int> choosePosition(const std::vector<Display>& displays, std::optional<juce::Point<int>> stored,
                                juce::Point<int> windowSize)
{
    if (displays.empty())
        return {0, 0};

    if (stored.has_value())
    {
        const juce::Rectangle<int> window(stored->x, stored->y, windowSize.x, windowSize.y);
        const Display* best = nullptr;
        // Starting below zero lets a display with no overlap win as well, so best is set after the
        // first pass.
        juce::int64 bestArea = -1;
        for (const auto& display : displays)
        {
            const auto overlap = display.totalArea.getIntersection(window);
            // Widened before the multiplication, so that the product is not formed in int.
            const juce::int64 area = static_cast<juce::int64>(overlap.getWidth()) * overlap.getHeight();
            if (area >= bestArea)
            {
                best = &display;
                bestArea = area;
            }
        }
        return clampInto(best->userArea, *stored, windowSize);
    }

    const Display* main = &displays.front();
    for (const auto& display : displays)
        if (display.isMain)
        {
            main = &display;
            break;
        }
    const auto area = main->userArea;
    // A 1200 by 800 window in a user area of 1920 by 1040 at (0, 40) gets x = 0 + 960 - 600 = 360
    // and y = 40 + 520 - 400 = 160.
    const juce::Point<int> centred{area.getX() + area.getWidth() / 2 - windowSize.x / 2,
                                   area.getY() + area.getHeight() / 2 - windowSize.y / 2};
    return clampInto(area, centred, windowSize);
}
} // namespace WindowPlacement
