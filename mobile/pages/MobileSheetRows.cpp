/*
 * Works directly on the fields of a stepper row to size it, restyle it and open or close its
 * description. closeDescription is the shared reset: closeOthers runs it on the other expanded
 * rows, and setDescriptionOpen runs it before moving to either state.
 */
#include "mobile/pages/MobileSheetRows.h"

#include "ui/widgets/MobileStepperComponent.h"

#include <cmath>

namespace MobileSheetRows
{
int rowHeight(const MobileStepperComponent& row, int width)
{
    const int base = row.presetRowLayout ? 96 : 48;
    if (!row.rowLayout || !row.expanded)
        return base;
    // Text laid out 30.2 px high counts as 31 + 4, so an open 48 px row becomes 48 + 35 + 12 = 95.
    // A null layout still adds the 12.
    const auto* layout = row.rowDescriptionLayoutForWidth((float) (width - 24));
    const int description = layout != nullptr ? (int) std::ceil(layout->getHeight()) + 4 : 0;
    return base + description + 12;
}

void setDescription(MobileStepperComponent& row, const juce::String& text)
{
    if (row.rowDescription != text)
        row.setRowDescription(text);
}

void useRowStyle(MobileStepperComponent& row)
{
    if (row.rowLayout)
        return;
    row.setRowLayout(true);
    row.applyValueLabelStyle();
    row.resized();
    row.repaint();
}

void closeDescription(MobileStepperComponent& row)
{
    row.expanded = false;
    row.repeatDirection = 0;
    row.stopTimer();
    row.minusPressed = row.plusPressed = false;
    row.resized();
    row.repaint();
}

void closeOthers(std::initializer_list<MobileStepperComponent*> rows, const MobileStepperComponent* opened)
{
    for (auto* other : rows)
        if (other != nullptr && other != opened && other->expanded)
            closeDescription(*other);
}

void setDescriptionOpen(MobileStepperComponent& row, bool open)
{
    if (row.expanded == open)
        return;
    closeDescription(row);
    row.expanded = open;
    row.resized();
    row.repaint();
    // Called last, so the handler sees the row already laid out.
    if (row.onExpandedChanged)
        row.onExpandedChanged(&row, open);
}
} // namespace MobileSheetRows
