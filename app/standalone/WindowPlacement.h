#pragma once
// Where the standalone window opens: a pure function over the desktop's display rectangles and
// the position stored in state/window_state.xml.

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <vector>

namespace WindowPlacement
{
/** A stored coordinate that is missing reads as this value, and a position holding it is not
    used. */
constexpr int missingCoordinate = -100;

struct Display
{
    juce::Rectangle<int> totalArea;
    /** The area without menu bars, docks and panels. */
    juce::Rectangle<int> userArea;
    bool isMain = false;
};

/** The displays the desktop reports, in its order. */
std::vector<Display> currentDisplays();

/** The stored position of a window-state document: "windowX" and "windowY" read as decimal
    integers (text that is not a number reads as 0, a missing attribute as missingCoordinate);
    nothing when the element is null or either value is missingCoordinate. */
std::optional<juce::Point<int>> readStoredPosition(const juce::XmlElement* windowState);

/** The top-left corner for a window of the given size.
    - No displays: (0, 0).
    - A stored position: on the display whose total area overlaps the window most (the later
      display wins a tie, and the last one when none overlaps), clamped into its user area; a
      window larger than the user area keeps its left and top edges on the area's left and top.
    - Otherwise centred on the main display's user area (the first display when none is marked
      main), with the same clamp, so the title bar of a window taller than the display stays
      reachable. */
juce::Point<int> choosePosition(const std::vector<Display>& displays, std::optional<juce::Point<int>> stored,
                                juce::Point<int> windowSize);
} // namespace WindowPlacement
