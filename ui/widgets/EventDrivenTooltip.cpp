/*
 * Turns mouse events from the attached tree into a delayed tooltip window. The listener passes
 * enter and move events on to pointerEntered and pointerMoved, which look up the tip, remember its
 * text and target, and start the timer; when that fires, showTooltip measures the text, finds a
 * place and puts the window on the desktop. Leaving, pressing a button or reaching a component
 * without a tip ends in hideAndForget, which clears that shared state. Components are held by
 * SafePointer, so one deleted during the delay reads as null.
 */
#include "ui/widgets/EventDrivenTooltip.h"

#include "common/TemplateConstantsV2.h"

#include <algorithm>

namespace TC = TemplateConstantsV2;

namespace
{
constexpr float kFontHeight = 14.0f;
constexpr float kMaxTextWidth = 376.0f;

/** The tooltip body: fixed black at alpha 0xD0, whatever the theme. */
const juce::Colour kBodyColour = TC::TYDialog::TOOLTIP_BG;

// Takes the largest channel, as HSB does, so pure blue counts as fully bright; alpha is ignored.
float brightness(juce::Colour c)
{
    return (float) std::max({c.getRed(), c.getGreen(), c.getBlue()}) / 255.0f;
}

/** Text::PRIMARY, unless white or black (by the body) stands out more against the body; then
    that colour with the primary colour's alpha. */
juce::Colour getTooltipTextColour()
{
    const float body = brightness(kBodyColour);
    const auto candidate = body <= 0.0f || body < 0.5f ? juce::Colours::white : juce::Colours::black;
    const auto primary = TC::Text::PRIMARY;
    // Compares distances from the body's brightness. Against a body at 0, a primary at 0.2 loses
    // to white at 1.0; on a tie the primary colour stays.
    if (std::abs(brightness(primary) - body) >= std::abs(brightness(candidate) - body))
        return primary;
    return candidate.withAlpha(primary.getAlpha());
}
} // namespace

// ---- listener ----------------------------------------------------------------------------------------

void EventDrivenTooltip::TooltipMouseListener::mouseEnter(const juce::MouseEvent& e)
{
    if (e.eventComponent != nullptr)
        owner.pointerEntered(e.eventComponent);
}

void EventDrivenTooltip::TooltipMouseListener::mouseMove(const juce::MouseEvent& e)
{
    if (e.eventComponent != nullptr)
        owner.pointerMoved(e.eventComponent);
}

void EventDrivenTooltip::TooltipMouseListener::mouseExit(const juce::MouseEvent& e)
{
    // Moving between two components of the tree sends an exit before the next enter, so the tip
    // goes and the delay starts anew.
    if (e.eventComponent != nullptr)
        owner.hideAndForget();
}

void EventDrivenTooltip::TooltipMouseListener::mouseDown(const juce::MouseEvent& e)
{
    if (e.eventComponent != nullptr)
        owner.hideAndForget();
}

// ---- tooltip ----------------------------------------------------------------------------------------

EventDrivenTooltip::EventDrivenTooltip() : mouseListener(*this)
{
    // Lets the pointer reach what lies beneath, so the window does not itself cause an exit from
    // its target.
    setInterceptsMouseClicks(false, false);
    setVisible(false);
    setAlwaysOnTop(true);
}

EventDrivenTooltip::~EventDrivenTooltip()
{
    // The root must let go of the listener before this object, which contains it, is gone. A root
    // deleted earlier reads as null here.
    if (auto* root = attachedComponent.getComponent())
        detachFromComponent(root);
    hide();
}

void EventDrivenTooltip::attachToComponent(juce::Component& root)
{
    // Only one root is remembered, so detach from the old one before attaching another.
    attachedComponent = &root;
    root.addMouseListener(&mouseListener, true);
}

void EventDrivenTooltip::detachFromComponent(juce::Component* root)
{
    if (root != nullptr)
        root->removeMouseListener(&mouseListener);
    attachedComponent = nullptr;
    hideAndForget();
}

juce::String EventDrivenTooltip::getTooltipForComponent(juce::Component* component)
{
    // A client with an empty tip does not end the walk; its parents are still asked.
    for (auto* c = component; c != nullptr; c = c->getParentComponent())
        if (auto* client = dynamic_cast<juce::TooltipClient*>(c))
            if (const auto tip = client->getTooltip(); tip.isNotEmpty())
                return tip;
    return {};
}

void EventDrivenTooltip::hide()
{
    // A countdown still running while nothing shows is left alone here; hideAndForget clears the
    // text, so timerCallback then finds nothing to show.
    if (!isShowingTip)
        return;
    setVisible(false);
    removeFromDesktop();
    isShowingTip = false;
    stopTimer();
}

void EventDrivenTooltip::hideAndForget()
{
    hide();
    text.clear();
    tipComponent = nullptr;
    hoveredComponent = nullptr;
}

void EventDrivenTooltip::restartDelay()
{
    // Starting a running timer begins its interval again. A delay of zero or less becomes 1 ms.
    startTimer(std::max(showDelayMs, 1));
}

void EventDrivenTooltip::pointerEntered(juce::Component* component)
{
    if (hoveredComponent.getComponent() == component)
        return;
    hoveredComponent = component;
    const auto tip = getTooltipForComponent(component);
    if (tip.isEmpty())
    {
        hideAndForget();
        return;
    }
    text = tip;
    tipComponent = component;
    restartDelay();
}

void EventDrivenTooltip::pointerMoved(juce::Component* component)
{
    // The tip is asked for at each move, because one component may give different texts at
    // different positions.
    const auto tip = getTooltipForComponent(component);
    if (tip.isEmpty())
    {
        hideAndForget();
        return;
    }
    if (tip == text && tipComponent != nullptr && tipComponent.getComponent() == component)
        return; // small moves over one component keep the countdown running
    text = tip;
    tipComponent = component;
    hoveredComponent = component;
    // A visible tip changes at once; only a hidden one waits for the delay.
    if (isShowingTip)
        showTooltip(text, component);
    else
        restartDelay();
}

void EventDrivenTooltip::mouseDown(const juce::MouseEvent&)
{
    hideAndForget();
}

void EventDrivenTooltip::timerCallback()
{
    // JUCE timers repeat until stopped, and the tip is to appear once.
    stopTimer();
    if (text.isNotEmpty() && tipComponent != nullptr)
        showTooltip(text, tipComponent.getComponent());
}

void EventDrivenTooltip::showTooltip(const juce::String& newText, juce::Component* target)
{
    if (target == nullptr || newText.isEmpty())
        return;
    text = newText;
    tipComponent = target;

    juce::AttributedString attributed;
    attributed.append(text, juce::Font(kFontHeight), getTooltipTextColour());
    attributed.setJustification(juce::Justification::centredLeft);
    juce::TextLayout layout;
    layout.createLayout(attributed, kMaxTextWidth, 10000000.0f);
    // Text that wraps takes the full width: the widest wrapped line is a little narrower, and
    // the window would otherwise change width with the words at the line ends.
    const int textWidth =
        layout.getNumLines() > 1 ? (int) kMaxTextWidth : juce::jlimit(76, (int) kMaxTextWidth, (int) layout.getWidth());
    // The minimum of 6 leaves paint at least one line: 6 + 24 - 16 = 14 pixels, the height it
    // counts per line.
    const int textHeight = std::max((int) layout.getHeight(), 6);
    // Adds 12 pixels a side while paint insets by only 8, so the text gets 8 more pixels of width
    // than measured and does not wrap differently.
    const int width = textWidth + 24, height = textHeight + 24;

    // Screen coordinates, since the tip is a desktop window and not a child of the target.
    const auto targetArea = target->localAreaToGlobal(target->getLocalBounds());
    int x = targetArea.getX() + (targetArea.getWidth() - width) / 2;
    int y = targetArea.getBottom() + 5;

    if (auto* root = attachedComponent.getComponent())
    {
        const auto frame = root->getTopLevelComponent()->getScreenBounds();
        if (frame.getWidth() >= 1 && frame.getHeight() >= 1)
        {
            if (x < frame.getX())
                x = frame.getX() + 5;
            else if (x + width > frame.getRight())
                x = frame.getRight() - width - 5;

            if (y + height > frame.getBottom())
            {
                // No room below, so it goes above the target; if that passes the window's top, it
                // is pinned 5 pixels inside and may cover the target.
                y = targetArea.getY() - height - 5;
                if (y < frame.getY())
                    y = frame.getY() + 5;
            }
            else if (y < frame.getY())
            {
                y = frame.getY() + 5;
            }
        }
    }

    addToDesktop(juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresMouseClicks);
    setBounds(x, y, width, height);
    setVisible(true);
    isShowingTip = true;
    repaint();
}

void EventDrivenTooltip::paint(juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    g.setColour(TC::DialogOverlay::BACKGROUND.withAlpha((juce::uint8) 0x4C));
    // The shadow has the window's full size but is shifted by 2, so its right and bottom edges are
    // clipped.
    g.fillRoundedRectangle(2.0f, 2.0f, w, h, 6.0f);
    g.setColour(kBodyColour);
    g.fillRoundedRectangle(0.0f, 0.0f, w, h, 6.0f);
    g.setColour(TC::CorePalette::ACCENT_PINK);
    g.drawRoundedRectangle(0.5f, 0.5f, std::max(w - 1.0f, 0.0f), std::max(h - 1.0f, 0.0f), 6.0f, 1.0f);

    const int innerHeight = std::max(getHeight() - 16, 0);
    g.setColour(getTooltipTextColour());
    g.setFont(juce::Font(kFontHeight));
    g.drawFittedText(text, 8, 8, std::max(getWidth() - 16, 0), innerHeight, juce::Justification::centredLeft,
                     innerHeight / 14, 1.0f);
}
