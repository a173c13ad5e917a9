/*
 * Draws and handles the demonstration's small hand-painted controls: a navigation arrow, a play
 * button, a forward arrow and a scroll container that drops keyboard focus on a tap. Mouse
 * handlers change a few flags or the player and then ask for a repaint; painting derives its
 * shapes from the current size. The navigation arrow fires on release, while the play button and
 * the forward arrow act on the press itself. The play button keeps no playing flag, and asks the
 * player each time.
 */
#include "onboarding/demonstration/DemonstrationControls.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "processor/player/AudioPlayerProcessor.h"

namespace
{
namespace TC = TemplateConstantsV2;

// Runs from the top left corner to (w, h), so the size passed in should be that of the shape being
// filled.
juce::ColourGradient pinkGradient(float w, float h)
{
    return juce::ColourGradient(TC::CorePalette::GRADIENT_PINK_START, 0.0f, 0.0f, TC::CorePalette::GRADIENT_PINK_END, w,
                                h, false);
}

void strokeRound(juce::Graphics& g, const juce::Path& path, float thickness)
{
    g.strokePath(path, juce::PathStrokeType(thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace

// NavigationArrow ---------------------------------------------------------------------------------

DemonstrationPanel::NavigationArrow::NavigationArrow(bool left) : pointsLeft(left)
{
    // The handlers below repaint by themselves when a flag changes.
    setRepaintsOnMouseActivity(false);
}

void DemonstrationPanel::NavigationArrow::setArrowEnabled(bool shouldBeEnabled)
{
    if (enabled == shouldBeEnabled)
        return;
    enabled = shouldBeEnabled;
    // Disabling drops hover and press, so a press already under way can't fire and the arrow
    // doesn't come back highlighted.
    if (!enabled)
        hovered = pressed = false;
    repaint();
}

// Disabled outranks pressed, and pressed outranks hovered.
juce::FillType DemonstrationPanel::NavigationArrow::circleFill() const
{
    if (!enabled)
        return juce::FillType(TC::Onboarding::WHITE_OVERLAY_12);
    if (pressed)
        return juce::FillType(pinkGradient((float) getWidth(), (float) getHeight()));
    return juce::FillType(hovered ? TC::Onboarding::WHITE_OVERLAY_37 : TC::Onboarding::WHITE_OVERLAY_25);
}

// At 40 by 40, r is 10 and the centre is (20, 20): a left arrow runs (23, 10), (15, 20), (23, 30),
// and a right one mirrors it with x at 17 and 25.
std::array<juce::Point<float>, 3> DemonstrationPanel::NavigationArrow::chevronPoints() const
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const float r = w / 4.0f, cx = w / 2.0f, cy = h / 2.0f;
    const float armX = pointsLeft ? cx + 0.3f * r : cx - 0.3f * r;
    const float tipX = pointsLeft ? cx - 0.5f * r : cx + 0.5f * r;
    return {juce::Point<float>(armX, cy - r), juce::Point<float>(tipX, cy), juce::Point<float>(armX, cy + r)};
}

void DemonstrationPanel::NavigationArrow::mouseEnter(const juce::MouseEvent&)
{
    if (!enabled)
        return;
    hovered = true;
    repaint();
}

void DemonstrationPanel::NavigationArrow::mouseExit(const juce::MouseEvent&)
{
    // Not guarded by the enabled flag, since clearing is harmless in either state. A press is
    // forgotten too, so a later release does not fire.
    hovered = pressed = false;
    repaint();
}

void DemonstrationPanel::NavigationArrow::mouseDown(const juce::MouseEvent&)
{
    if (!enabled)
        return;
    pressed = true;
    repaint();
}

void DemonstrationPanel::NavigationArrow::mouseUp(const juce::MouseEvent& e)
{
    if (!enabled)
        return;
    const auto p = e.getPosition();
    const bool inside = p.x >= 0 && p.x < getWidth() && p.y >= 0 && p.y < getHeight();
    // A click needs both ends: pressed on this arrow and released within its bounds. Dragging off
    // before letting go cancels it.
    const bool fire = pressed && inside;
    // Settled before the callback, so a handler that disables the arrow finds no press left over.
    pressed = false;
    repaint();
    if (fire && onClick)
        onClick();
}

void DemonstrationPanel::NavigationArrow::paint(juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    g.setFillType(circleFill());
    g.fillEllipse(2.0f, 2.0f, juce::jmax(w - 4.0f, 0.0f), juce::jmax(h - 4.0f, 0.0f));

    const auto pts = chevronPoints();
    juce::Path chevron;
    chevron.startNewSubPath(pts[0]);
    chevron.lineTo(pts[1]);
    chevron.lineTo(pts[2]);
    g.setColour(enabled ? TC::Onboarding::TEXT_PRIMARY : TC::Onboarding::TEXT_PRIMARY_30);
    strokeRound(g, chevron, 2.5f);
}

// EmbeddablePlayButton ----------------------------------------------------------------------------

DemonstrationPanel::EmbeddablePlayButton::EmbeddablePlayButton(AudioPlayerProcessor& p) : player(p)
{
    setTitle(LocaleManager::getInstance().getString("demo_chat_play_button")); // what it is, told aloud
    startTimer(repaintMs);
}

DemonstrationPanel::EmbeddablePlayButton::~EmbeddablePlayButton()
{
    stopTimer();
    onPlayStarted = nullptr;
}

juce::Rectangle<float> DemonstrationPanel::EmbeddablePlayButton::iconBox() const
{
    const float w = (float) getWidth(), h = (float) getHeight();
    // All insets are taken from the width: a 36 by 36 button gives a 14.4 px square at (10.8,
    // 10.8). A height under 0.6 of the width leaves an empty box, not a negative one.
    return {0.3f * w, 0.3f * w, juce::jmax(0.4f * w, 0.0f), juce::jmax(h - 0.6f * w, 0.0f)};
}

bool DemonstrationPanel::EmbeddablePlayButton::showsPause() const
{
    return player.isTransportPlaying();
}

// Stopping is never refused; refusesToStart is asked just before a start, and when unset the start
// goes ahead. onPlayStarted follows the start call and is not run for a stop.
void DemonstrationPanel::EmbeddablePlayButton::mouseDown(const juce::MouseEvent&)
{
    if (player.isTransportPlaying())
    {
        player.stopPlayback();
    }
    else if (!refusesToStart || !refusesToStart())
    {
        player.startPlaybackFromBeginning();
        if (onPlayStarted)
            onPlayStarted();
    }
    repaint();
}

void DemonstrationPanel::EmbeddablePlayButton::paint(juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    g.setGradientFill(
        juce::ColourGradient(TC::Button::PINK_GRADIENT_1, 0.0f, 0.0f, TC::Button::PINK_GRADIENT_2, w, h, false));
    g.fillEllipse(0.0f, 0.0f, w, h);

    g.setColour(TC::Onboarding::TEXT_PRIMARY);
    const auto box = iconBox();
    const float iw = box.getWidth(), ih = box.getHeight();
    if (showsPause())
    {
        const float barW = 0.28f * iw, gap = 0.18f * iw;
        // Centres the two bars and their gap as one block. At 36 px wide, bars of about 4.0 and a
        // gap of 2.6 make 10.7, so the left edge lies near 12.7.
        const float left = box.getCentreX() - (2.0f * barW + gap) / 2.0f;
        g.fillRoundedRectangle(left, box.getY(), barW, ih, 1.0f);
        g.fillRoundedRectangle(left + barW + gap, box.getY(), barW, ih, 1.0f);
    }
    else
    {
        // A triangle's centroid lies a third of the way from its base, so it is moved right to
        // look centred. At 36 px the base goes to 12.6 and the centroid to 17.4, near the middle
        // at 18; unshifted it would be 15.6.
        const float x0 = box.getX() + 0.05f * w;
        juce::Path triangle;
        triangle.addTriangle(x0, box.getY(), x0 + iw, box.getY() + ih / 2.0f, x0, box.getY() + ih);
        g.fillPath(triangle);
    }
}

// EmbeddableForwardArrow --------------------------------------------------------------------------

void DemonstrationPanel::EmbeddableForwardArrow::mouseEnter(const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void DemonstrationPanel::EmbeddableForwardArrow::mouseExit(const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void DemonstrationPanel::EmbeddableForwardArrow::mouseDown(const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

void DemonstrationPanel::EmbeddableForwardArrow::paint(juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    if (hovered)
        g.setGradientFill(pinkGradient(w, h));
    else
        g.setColour(TC::Onboarding::WHITE_OVERLAY_25);
    g.fillEllipse(0.0f, 0.0f, w, h);

    const float c = 0.22f * w, cx = w / 2.0f, cy = h / 2.0f;
    // Needed because the circle's fill, gradient or overlay, is still set and would otherwise draw
    // the arrow too.
    g.setColour(TC::Onboarding::TEXT_PRIMARY);
    // The shaft ends before the tip so its square end stays inside the head: at 40 px wide it
    // stops at 25.3, while the tip is at 28.8.
    g.drawLine(cx - 1.2f * c, cy, cx + 0.6f * c, cy, 2.0f);
    juce::Path head;
    head.startNewSubPath(cx + 0.1f * c, cy - c);
    head.lineTo(cx + c, cy);
    head.lineTo(cx + 0.1f * c, cy + c);
    strokeRound(g, head, 2.2f);
}

// CompactScrollContainer --------------------------------------------------------------------------

void DemonstrationPanel::CompactScrollContainer::mouseDown(const juce::MouseEvent& e)
{
    // Converted to this container's coordinates, as an event can arrive in those of another
    // component; the release is converted likewise, so the two can be compared.
    mouseDownPosition = e.getEventRelativeTo(this).getPosition();
}

void DemonstrationPanel::CompactScrollContainer::mouseUp(const juce::MouseEvent& e)
{
    const auto release = e.getEventRelativeTo(this).getPosition();
    // The cast drops the fraction, so a movement less than one pixel over tapSlopPx still counts
    // as a tap. Anything longer is a drag and keeps the focus.
    if ((int) release.getDistanceFrom(mouseDownPosition) > tapSlopPx)
        return;
    // Looks at whatever holds the focus in the application, not just this container's children.
    // With no focus, or focus on something other than a text editor, the cast gives null and
    // nothing happens.
    if (auto* editor = dynamic_cast<juce::TextEditor*>(juce::Component::getCurrentlyFocusedComponent()))
        editor->giveAwayKeyboardFocus();
}
