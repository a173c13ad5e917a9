/*
 * Lays a click-through component over the whole window that holds a target and draws a rounded
 * outline and a label chip there. The constructor attaches it and starts a timer; each tick refits
 * it to the window and repaints, and painting works out the target's rectangle afresh, so no
 * position is cached.
 */
#include "ui/demo/ExternalWindowSpotlightOverlay.h"

#include "common/TemplateConstantsV2.h"

ExternalWindowSpotlightOverlay::ExternalWindowSpotlightOverlay(juce::Component& targetComponent,
                                                               const juce::String& text, int margin,
                                                               juce::Colour outline, float thickness, float radius)
    : target(&targetComponent), host(targetComponent.getTopLevelComponent()), label(text), holeMargin(margin),
      outlineColour(outline), outlineThickness(thickness), cornerRadius(radius)
{
    setAlwaysOnTop(true);
    setInterceptsMouseClicks(false, false);
    setVisible(true);
    if (host != nullptr)
    {
        // The window does not own its child components, so whoever created the overlay must still
        // delete it.
        host->addChildComponent(this);
        toFront(false);
        setBounds(host->getLocalBounds());
    }
    startTimer(timerPeriodMs);
}

juce::Rectangle<int> ExternalWindowSpotlightOverlay::getOutlineBounds() const
{
    if (target == nullptr || host == nullptr)
        return {};
    // The overlay fills the host from its origin, so host coordinates serve for painting too. A
    // 100 x 20 target at (50, 60) with margin 6 gives (44, 54, 112, 32).
    const auto area = host->getLocalArea(target, target->getLocalBounds()).expanded(holeMargin);
    return area.getWidth() < 1 || area.getHeight() < 1 ? juce::Rectangle<int>() : area;
}

void ExternalWindowSpotlightOverlay::paint(juce::Graphics& g)
{
    const auto area = getOutlineBounds();
    if (area.isEmpty())
        return;

    g.setColour(outlineColour);
    g.drawRoundedRectangle(area.toFloat(), cornerRadius, outlineThickness);

    if (label.isEmpty())
        return;
    // The chip's top is 28 above the outline but never less than 8: an outline at y = 100 puts it
    // at 72, one at y = 10 puts it at 8, over the outline.
    const int chipTop = juce::jmax(area.getY(), 36) - 28;
    const int room = juce::jmin(getWidth() - area.getX(), 368);
    const juce::Rectangle<float> chip((float) area.getX(), (float) chipTop, (float) (room - 8), 22.0f);
    g.setColour(TemplateConstantsV2::CorePalette::NEAR_BLACK.withAlpha((juce::uint8) 0xE0));
    g.fillRoundedRectangle(chip, 4.0f);
    g.setColour(TemplateConstantsV2::Text::PRIMARY);
    g.setFont(juce::Font(13.0f, juce::Font::bold));
    g.drawText(label, juce::Rectangle<int>(area.getX() + 8, chipTop, juce::jmax(room - 24, 0), 22),
               juce::Justification::centredLeft, true);
}

void ExternalWindowSpotlightOverlay::timerCallback()
{
    if (target == nullptr || host == nullptr)
    {
        // Nothing here restarts the timer, so a lost target or window ends the overlay's work for
        // good.
        stopTimer();
        setVisible(false);
        return;
    }
    setBounds(host->getLocalBounds());
    repaint();
}
