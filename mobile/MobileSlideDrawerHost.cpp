/*
 * Turns elapsed clock time into a progress from 0, content just past the right edge, to 1, content
 * fully in, and places the content from that number. show and hide only record the direction and
 * start time and start the timer; timerCallback does the moving and ends the slide. Presses reach
 * the mouse methods both from the host itself and, through a listener, from the content and its
 * nested children. A press must begin with the drawer fully open to become a dismissing swipe.
 */
#include "mobile/MobileSlideDrawerHost.h"

#include "chrome/MobileClock.h"
#include "ui/widgets/AnimationCurves.h"
#include "ui/widgets/MessageThreadRelay.h"

#include <cmath>

namespace
{
/** A press on one of these scrolls, types or drags a value: it never starts a dismissal. */
bool startsOnAValueControl(juce::Component* component)
{
    // The walk goes up through the parents because a press can land on an inner part, such as the
    // text box inside a slider.
    for (auto* c = component; c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<juce::Slider*>(c) != nullptr || dynamic_cast<juce::ScrollBar*>(c) != nullptr
            || dynamic_cast<juce::TextEditor*>(c) != nullptr || dynamic_cast<juce::ComboBox*>(c) != nullptr)
            return true;
    return false;
}

/** The button under the press is put back to normal, so the swipe does not click it. */
void releaseButtonUnder(juce::Component* component)
{
    for (auto* c = component; c != nullptr; c = c->getParentComponent())
        if (auto* button = dynamic_cast<juce::Button*>(c))
        {
            // A JUCE button clicks on release only if it is still down, so its state has to be
            // reset before the mouse comes up.
            button->setState(juce::Button::buttonNormal);
            return;
        }
}

juce::Point<float> topLevelPosition(const juce::Component& component, juce::Point<float> local)
{
    auto* top = component.getTopLevelComponent();
    return top->getLocalPoint(&component, local);
}
} // namespace

MobileSlideDrawerHost::MobileSlideDrawerHost()
{
    setVisible(false);
    setInterceptsMouseClicks(true, true);
}

MobileSlideDrawerHost::~MobileSlideDrawerHost()
{
    // The timer and the listener go first, then the callbacks, so that nothing can call out while
    // the content is being destroyed.
    stopTimer();
    if (content != nullptr)
        content->removeMouseListener(this);
    onOpened = nullptr;
    onClosed = nullptr;
    onProgress = nullptr;
    content.reset();
}

int MobileSlideDrawerHost::travelWidth(int width, int gap)
{
    if (width < 2)
        return 1;
    // Keeps the travel between 1 and width - 1. A width of 390 with a gap of 52 gives 338; a width
    // of 40 would give -12, which ends as 1.
    return std::max(1, juce::jlimit(0, width - 1, width - gap));
}

int MobileSlideDrawerHost::contentLeft(float atProgress) const
{
    // With a width of 390 and a travel of 338, progress 0 gives 390, 0.5 gives 221 and 1 gives 52,
    // the edge gap.
    return getWidth() - (int) std::round((double) travelWidth() * (double) atProgress);
}

void MobileSlideDrawerHost::placeContent()
{
    if (content == nullptr)
        return;
    content->setBounds(contentLeft(progress), 0, travelWidth(), getHeight());
    content->toFront(false);
}

void MobileSlideDrawerHost::setContent(std::unique_ptr<juce::Component> newContent)
{
    if (content != nullptr)
    {
        content->removeMouseListener(this);
        content.reset();
    }
    // A press that began on the old content must not go on to dismiss the drawer with the new one.
    swipeCandidate = false;
    swipeConsumed = false;
    content = std::move(newContent);
    if (content == nullptr)
        return;
    addAndMakeVisible(*content);
    content->addMouseListener(this, true);
    content->setVisible(progress > 0.0f || isOpen);
    placeContent();
}

void MobileSlideDrawerHost::show()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](auto& host) { host.show(); }, false))
        return;
    if (isOpen && progress >= 1.0f)
        return;
    isOpen = true;
    opening = true;
    setVisible(true);
    if (content != nullptr)
        content->setVisible(true);
    animationStartMs = MobileClock::nowMs();
    placeContent();
    if (onProgress)
        onProgress(progress);
    toFront(false);
    startTimer(stepMs);
}

void MobileSlideDrawerHost::hide()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](auto& host) { host.hide(); }, false))
        return;
    // A hide during a running closing slide is ignored, so it does not restart the clock. The
    // second half lets a closing slide that stopped midway, as when the host had no parent, be
    // finished.
    if (!(isOpen || (progress > 0.0f && !isTimerRunning())))
        return;
    isOpen = false;
    opening = false;
    animationStartMs = MobileClock::nowMs();
    startTimer(stepMs);
}

void MobileSlideDrawerHost::setProgress(float newProgress)
{
    stopTimer();
    progress = juce::jlimit(0.0f, 1.0f, newProgress);
    isOpen = progress > 0.0f;
    opening = isOpen;
    setVisible(isOpen);
    if (content != nullptr)
        content->setVisible(isOpen);
    placeContent();
    if (onProgress)
        onProgress(progress);
}

void MobileSlideDrawerHost::closeImmediately()
{
    stopTimer();
    isOpen = false;
    opening = false;
    progress = 0.0f;
    if (content != nullptr)
        content->setVisible(false);
    setVisible(false);
    if (onProgress)
        onProgress(0.0f);
}

void MobileSlideDrawerHost::timerCallback()
{
    if (getParentComponent() == nullptr)
    {
        stopTimer();
        return;
    }
    // Progress follows the clock and not the number of ticks, so a late tick skips ahead and the
    // slide still takes 300 ms.
    const auto elapsed = MobileClock::nowMs() - animationStartMs;
    const float t = juce::jlimit(0.0f, 1.0f, (float) elapsed / (float) durationMs);
    const float eased = AnimationCurves::cubicBezier(t, 0.4f, 0.0f, 0.2f, 1.0f);
    bool finished = false;
    if (opening)
    {
        progress = eased;
        if (t >= 1.0f)
        {
            progress = 1.0f;
            stopTimer();
            finished = true;
        }
    }
    else
    {
        progress = 1.0f - eased;
        if (t >= 1.0f)
        {
            progress = 0.0f;
            stopTimer();
            if (content != nullptr)
                content->setVisible(false);
            setVisible(false);
            finished = true;
        }
    }
    if (finished)
    {
        // These run before the final placement and the final onProgress, and the method still uses
        // its members afterwards, so a callback must leave the host alive.
        if (opening && onOpened)
            onOpened();
        else if (!opening && onClosed)
            onClosed();
    }
    placeContent();
    if (onProgress)
        onProgress(progress);
    toFront(false);
    repaint();
}

void MobileSlideDrawerHost::resized()
{
    placeContent();
}

void MobileSlideDrawerHost::paint(juce::Graphics& g)
{
    const int left = contentLeft(progress);
    if (progress <= 0.0f || shadowWidth < 1 || left < 1 || getWidth() < 1)
        return;
    g.setGradientFill(juce::ColourGradient(juce::Colours::black.withAlpha(0.28f * progress), (float) left, 0.0f,
                                           juce::Colours::transparentBlack, (float) (left + shadowWidth), 0.0f, false));
    g.fillRect(left, 0, shadowWidth, getHeight());
}

void MobileSlideDrawerHost::mouseDown(const juce::MouseEvent& event)
{
    swipeConsumed = false;
    swipeCandidate = isOpen && progress >= 1.0f && !startsOnAValueControl(event.eventComponent);
}

void MobileSlideDrawerHost::mouseDrag(const juce::MouseEvent& event)
{
    if (swipeConsumed)
    {
        releaseButtonUnder(event.eventComponent);
        return;
    }
    if (!swipeCandidate || !isOpen || event.eventComponent == nullptr)
        return;
    const auto now = topLevelPosition(*event.eventComponent, event.position);
    const auto down = topLevelPosition(*event.eventComponent, event.mouseDownPosition).roundToInt().toFloat();
    const float dx = now.x - down.x;
    const float dy = now.y - down.y;
    // Moving 40 right with 19 of vertical drift dismisses (38 < 40); with 20 it does not. Drifting
    // more than 24 up or down, or more than 24 left, before that ends the attempt for the rest of
    // the press.
    if (dx >= 40.0f && 2.0f * std::abs(dy) < dx)
    {
        swipeCandidate = false;
        swipeConsumed = true;
        releaseButtonUnder(event.eventComponent);
        hide();
    }
    else if (dx < -24.0f || std::abs(dy) > 24.0f)
    {
        swipeCandidate = false;
    }
}

void MobileSlideDrawerHost::mouseUp(const juce::MouseEvent& event)
{
    const bool consumed = swipeConsumed;
    swipeCandidate = false;
    swipeConsumed = false;
    if (consumed)
        return;
    // Only a release on the host itself counts, left of the content: at progress 1 with a gap of
    // 52, that means x below 52.
    if (progress > 0.0f && event.eventComponent == this && event.position.x < (float) contentLeft(progress))
        hide();
}
