/*
 * Turns a press and release into an expand or collapse: mouseDown arms the press and keeps its
 * place, mouseUp measures the movement and flips the state through setExpanded. A real change runs
 * the subclass hook, then the layout and repaint, and calls the owner last, so the owner finds the
 * new layout in place.
 */
#include "mobile/pages/MobileDspExpandablePanelBase.h"

#include <cmath>

MobileDspExpandablePanelBase::MobileDspExpandablePanelBase()
{
    useMobileBacking = true;
}

void MobileDspExpandablePanelBase::setExpanded(bool shouldBeExpanded)
{
    if (!juce::MessageManager::existsAndIsCurrentThread())
    {
        juce::MessageManager::callAsync(
            [safe = juce::Component::SafePointer<MobileDspExpandablePanelBase>(this), shouldBeExpanded] {
                if (auto* panel = safe.getComponent())
                    panel->setExpanded(shouldBeExpanded);
            });
        return;
    }
    if (shouldBeExpanded == expanded)
        return;
    expanded = shouldBeExpanded;
    expandedStateChanged();
    resized();
    repaint();
    if (onExpandedChanged)
        onExpandedChanged(expanded);
}

void MobileDspExpandablePanelBase::setHeaderVisible(bool shouldBeVisible)
{
    if (shouldBeVisible == headerVisible)
        return;
    headerVisible = shouldBeVisible;
    headerVisibilityChanged();
    repaint();
}

void MobileDspExpandablePanelBase::setTitle(const juce::String& newTitle)
{
    if (newTitle == title)
        return;
    title = newTitle;
    repaint();
}

void MobileDspExpandablePanelBase::mouseDown(const juce::MouseEvent& e)
{
    const auto at = e.getPosition();
    headerPressArmed = headerVisible && (at.y < kHeaderHeight || !expanded);
    if (headerPressArmed)
        mouseDownPosition = at;
}

void MobileDspExpandablePanelBase::mouseUp(const juce::MouseEvent& e)
{
    if (headerPressArmed)
    {
        const auto delta = e.getPosition() - mouseDownPosition;
        // The distance is cut to whole pixels before the comparison: a move of (7, 7) is 9.89,
        // becomes 9 and still counts as a tap, while (8, 8) becomes 11 and does not.
        const int distance = (int) std::sqrt((double) (delta.x * delta.x + delta.y * delta.y));
        if (distance <= kTapSlop)
            setExpanded(!expanded);
    }
    headerPressArmed = false;
}
