#pragma once
// The window-size rules of the top-level editor, as pure functions of sizes and display
// rectangles: the size rule of each top view, whether a stored size may be used, the display the
// editor belongs on, the upper resize limit against that display, and the clamp of a size to it.

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <vector>

namespace EditorSizing
{
/** The size rule of one top view; aspects are width divided by height. */
struct SizePolicy
{
    int defaultWidth = 960, defaultHeight = 840;
    int minWidth = 390, minHeight = 300;
    int maxWidth = 2550, maxHeight = 2040;
    double minAspect = 0.35, maxAspect = 3.0;
};

/** The largest upper resize limit on either axis. */
constexpr int capWidth = 2550;
constexpr int capHeight = 2040;
/** What the editor keeps free of the display's user area on each axis. */
constexpr int displayMargin = 40;

/** The rule of a view by its number (0 main, 1 simple, 2 onboarding, 3 hearing test, 4 blackout;
    anything else gets the general rule); compact is the phone-sized editor mode. */
SizePolicy policyForView(int view, bool compact);

/** A stored size is used when both sides and the aspect lie within the rule (bounds included). */
bool isStoredSizeUsable(const SizePolicy& policy, int width, int height);

/** One display of the desktop, in screen coordinates. */
struct Display
{
    juce::Rectangle<int> totalArea, userArea;
    bool isMain = false;
};

/** The display a component belongs on: the one its bounds overlap most (ties to the later; one
    with no overlap still counts), else the same for its parent's bounds, else the one holding the
    mouse, else the one whose centre is nearest the mouse (ties to the later), else the first main
    one. Bounds that are not given or have no area are passed over. -1 for an empty list. */
int choosePreferredDisplay(const std::vector<Display>& displays, std::optional<juce::Rectangle<int>> componentBounds,
                           std::optional<juce::Rectangle<int>> parentBounds, juce::Point<int> mouse);

/** The desktop's displays as Display records. */
std::vector<Display> currentDisplays();

/** The upper resize limit: per axis the minimum when it exceeds the cap, else the user area less
    the margin, raised to the minimum and lowered to the cap; without a display the larger of the
    minimum and the cap. */
juce::Point<int> maximumSize(const SizePolicy& policy, std::optional<juce::Rectangle<int>> userArea);

/** A size brought within the rule's minimum and, with a display, its user area less the margin
    (that bound never below the minimum). */
juce::Point<int> clampToDisplay(const SizePolicy& policy, int width, int height,
                                std::optional<juce::Rectangle<int>> userArea);
} // namespace EditorSizing
