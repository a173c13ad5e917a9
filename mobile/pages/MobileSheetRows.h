#pragma once
// What the module pages share about their stepper rows in the bottom sheet: the row height
// rule, the single-column row style and closing a row's description by hand.

#include <juce_core/juce_core.h>

#include <initializer_list>

class MobileStepperComponent;

namespace MobileSheetRows
{
/** Stacks items down a column of limited height: each item and gap takes at most what is left. */
struct Stack
{
    int y = 0;
    int remaining = 0;
    /** Takes min(remaining, size) (never negative) and returns it; y moves past it. */
    int take(int size)
    {
        const int used = remaining < size ? remaining : (size > 0 ? size : 0);
        remaining -= used;
        y += used;
        return used;
    }
};

/** 48 px (96 for a preset row); in the row style with the description open, plus the description
    laid out for width - 24, rounded up, plus 4, plus 12. */
int rowHeight(const MobileStepperComponent& row, int width);
/** Replaces the row's description only when the text differs. */
void setDescription(MobileStepperComponent& row, const juce::String& text);
/** Switches a row to the single-column row style when it is not in it yet. */
void useRowStyle(MobileStepperComponent& row);
/** Closes the description without calling the row's callback: stops its press-and-hold repeat,
    clears its pressed buttons, lays it out again and repaints it. */
void closeDescription(MobileStepperComponent& row);
/** At most one description open: closes the others' when `opened` was opened (null rows skipped). */
void closeOthers(std::initializer_list<MobileStepperComponent*> rows, const MobileStepperComponent* opened);
/** What a tap on the row's description area does, to a given state: nothing when the row is
    already there; otherwise closeDescription's steps with the new state, then the row's
    onExpandedChanged. */
void setDescriptionOpen(MobileStepperComponent& row, bool open);
} // namespace MobileSheetRows
