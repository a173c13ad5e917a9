/*
 * Drives the whole drawer from one number, progress, which runs from 0 (just past the parent's
 * right edge) to 1 (fully out). show and hide set the direction and start the timer; each tick
 * turns the timeline's step into progress, moves the host and captures the background again for
 * the glass. Bounds and captures are worked out against the parent, so the host has to be added to
 * one before it can slide.
 */
#include "desktop/RightSlidePanelHost.h"

#include "ui/widgets/FrostedSlidePanelGlass.h"
#include "ui/widgets/MessageThreadRelay.h"

RightSlidePanelHost::RightSlidePanelHost()
{
    cornerRadius = 15.0f;
    borderThickness = 1.4f;
    setOpaque(false);
    setInterceptsMouseClicks(true, true);
    setVisible(false);

    frostedCard.setSettings(frostedSlidePanelGlass(frostedCard.getSettings(), 0.04f, 0x94, this));
    frostedCard.setInterceptsMouseClicks(false, false);
}

RightSlidePanelHost::~RightSlidePanelHost()
{
    // The timer stops first so that no tick runs during teardown, and the content is deleted while
    // the host is still a whole component.
    stopTimer();
    onShown = nullptr;
    onHidden = nullptr;
    frostedCard.releaseCapturedBackground();
    content.reset();
}

void RightSlidePanelHost::setContent(std::unique_ptr<juce::Component> newContent)
{
    content = std::move(newContent);
    if (content != nullptr)
    {
        addAndMakeVisible(*content);
        content->setBounds(getLocalBounds());
    }
}

// Only the left edge moves; the size stays. In a parent of 1000 by 700 with topInset 40 and
// panelWidth 420, progress 0 gives x 1000, 0.5 gives 790 and 1 gives 580, at y 40 and 420 by 660
// throughout. Width and height stay at least 1, even without a parent.
juce::Rectangle<int> RightSlidePanelHost::boundsForProgress(float p) const
{
    auto* parent = getParentComponent();
    const int parentW = parent != nullptr ? parent->getWidth() : 0;
    const int parentH = parent != nullptr ? parent->getHeight() : 0;
    const int y = juce::jlimit(0, juce::jmax(parentH, 0), topInset);
    const int w = juce::jlimit(1, juce::jmax(parentW, 1), panelWidth);
    const int h = juce::jmax(parentH - y, 1);
    const int x = parentW - static_cast<int>(p * static_cast<float>(w));
    return {x, y, w, h};
}

void RightSlidePanelHost::applyGeometry()
{
    if (getParentComponent() != nullptr)
        setBounds(boundsForProgress(progress));
}

void RightSlidePanelHost::startSlide(bool slideIn)
{
    animatingIn = slideIn;
    progressAtStart = progress;
    timeline.start(slideIn);
    startTimer(SlideTimeline::tickMs);
}

void RightSlidePanelHost::show()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](RightSlidePanelHost& h) { h.show(); }, false))
        return;
    if (isOpen && progress >= 1.0f)
        return;
    isOpen = true;
    setVisible(true);
    if (content != nullptr)
        content->setVisible(true);
    toFront(false);
    if (getParentComponent() != nullptr)
        captureBlurredBackgroundForBounds(boundsForProgress(1.0f));
    frostedCard.setBounds(getLocalBounds());
    if (content != nullptr)
        content->setBounds(getLocalBounds());
    // Holds when show follows hide before a tick has moved the host: it still stands fully out.
    if (isVisible() && progress >= 1.0f)
        captureBlurredBackgroundForBounds(getBounds());
    startSlide(true);
}

void RightSlidePanelHost::hide()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](RightSlidePanelHost& h) { h.hide(); }, false))
        return;
    if (!isOpen && progress <= 0.0f)
        return;
    isOpen = false;
    startSlide(false);
}

void RightSlidePanelHost::timerCallback()
{
    if (getParentComponent() == nullptr)
    {
        stopTimer();
        return;
    }
    const auto step = timeline.step();
    // Sliding in from 0.2, a step of 0.5 gives 0.2 + 0.8 * 0.5 = 0.6. Sliding out, the two
    // reversals cancel, so progress is the step times progressAtStart: 0.25 from 0.8 gives 0.2.
    const float eased = animatingIn ? step.progress : 1.0f - step.progress;
    if (animatingIn)
    {
        progress = progressAtStart + (1.0f - progressAtStart) * eased;
        if (step.finished)
        {
            progress = 1.0f;
            stopTimer();
            applyGeometry();
            if (onShown)
                onShown();
        }
    }
    else
    {
        progress = (1.0f - eased) * progressAtStart;
        if (step.finished)
        {
            progress = 0.0f;
            stopTimer();
            applyGeometry();
            setVisible(false);
            if (onHidden)
                onHidden();
        }
    }
    // onShown or onHidden may have taken the host out of its parent.
    if (getParentComponent() == nullptr)
        return;
    applyGeometry();
    captureBlurredBackgroundForBounds(getBounds());
    repaint();
}

void RightSlidePanelHost::captureBlurredBackgroundForBounds(juce::Rectangle<int> area)
{
    auto* parent = getParentComponent();
    if (parent == nullptr || area.getWidth() < 1 || area.getHeight() < 1)
        return;
    const auto clipped = area.getIntersection(parent->getLocalBounds());
    if (clipped.isEmpty())
        return;
    // The card keeps the full size of the area while the capture takes just the part inside the
    // parent, since a host in mid-slide reaches past the right edge.
    frostedCard.setBounds(0, 0, area.getWidth(), area.getHeight());
    frostedCard.captureBackgroundForArea(parent, clipped);
}

void RightSlidePanelHost::paint(juce::Graphics& g)
{
    if (progress <= 0.0f)
        return;
    frostedCard.setBounds(getLocalBounds());
    frostedCard.paintEntireComponent(g, false);
    RoundedPanelBase::paint(g);
}

void RightSlidePanelHost::resized()
{
    frostedCard.setBounds(getLocalBounds());
    if (content != nullptr)
        content->setBounds(getLocalBounds());
    // During a slide the timer captures after each move, so a capture is needed here only when the
    // drawer stands fully out.
    if (isVisible() && progress >= 1.0f)
        captureBlurredBackgroundForBounds(getBounds());
}

void RightSlidePanelHost::refreshThemeColours()
{
    if (auto* refreshable = dynamic_cast<Theme::ThemeRefreshable*>(content.get()))
        refreshable->refreshThemeColours();
    if (isVisible() && (isOpen || progress > 0.0f))
        captureBlurredBackgroundForBounds(getBounds());
    repaint();
}
