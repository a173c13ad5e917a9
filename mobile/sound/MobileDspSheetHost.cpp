/*
 * Slides, lays out and dismisses a bottom sheet from one value, progress, which runs from 0 (below
 * the host) to 1 (at rest). open() and hide() start the timer, timerCallback() eases progress,
 * updateSheetLayout() turns it into the surface's position and paint() into the dimming. Closing
 * ends in finishHide(), which resets the sheet and gives up the guest. A second timer,
 * keyboardWatch, maintains the inset that shortens the sheet above a keyboard. The frost is
 * captured for the resting position, not for each step of the slide.
 */
#include "mobile/sound/MobileDspSheetHost.h"

#include "chrome/MobileClock.h"
#include "ui/backgrounds/DynamicBackgroundContainer.h"
#include "ui/dialogs/VerticalOnlyViewport.h"
#include "ui/widgets/AnimationCurves.h"
#include "ui/widgets/DisplayInsets.h"
#include "ui/widgets/MobileScrollBarStyle.h"
#include "ui/widgets/FrostedSlidePanelGlass.h"

#include <cmath>

// ---- surface ----

MobileDspSheetHost::Surface::Surface()
{
    cornerRadius = 15.0f;
    borderThickness = 0.0f;
    backgroundColour = TemplateConstantsV2::RoundedPanel::DEFAULT_BACKGROUND;
    borderColour = TemplateConstantsV2::RoundedPanel::DEFAULT_BORDER;
    transparentBackground = true;
    setOpaque(false);
}

void MobileDspSheetHost::Surface::paint(juce::Graphics& g)
{
    // The constructor does not add frostCard as a child, so it is painted by hand, first, to lie
    // beneath the panel; resized() keeps its size in step for the same reason.
    frostCard.paintEntireComponent(g, false);
    RoundedPanelBase::paint(g);
}

void MobileDspSheetHost::Surface::resized()
{
    frostCard.setBounds(getLocalBounds());
}

// ---- host ----

MobileDspSheetHost::MobileDspSheetHost()
{
    surface = std::make_unique<Surface>();
    // The whole card stays out of what it captures.
    const auto frost = frostedSlidePanelGlass({}, 0.04f, 0x94, this);
    surface->frostCard.setSettings(frost);
    surface->frostCard.setInterceptsMouseClicks(false, false);

    viewport = std::make_unique<VerticalOnlyViewport>();
    contentHolder = std::make_unique<juce::Component>();
    // The holder itself takes no clicks but its children do, so a press beside the guest's
    // controls falls through to the viewport.
    contentHolder->setInterceptsMouseClicks(false, true);
    // The false leaves ownership with contentHolder's unique_ptr; the viewport must not delete it.
    viewport->setViewedComponent(contentHolder.get(), false);
    viewport->setScrollOnDragMode(juce::Viewport::ScrollOnDragMode::all);
    MobileScrollBarStyle::applyToViewport(*viewport);
    surface->addAndMakeVisible(*viewport);
    addAndMakeVisible(*surface);
    // Listening to nested children too lets a dismiss drag begin on the guest; mouseDown() and
    // mouseUp() therefore have to check which component an event came from.
    surface->addMouseListener(this, true);
    setVisible(false);
    juce::Desktop::getInstance().addFocusChangeListener(this);
}

MobileDspSheetHost::~MobileDspSheetHost()
{
    juce::Desktop::getInstance().removeFocusChangeListener(this);
    stopTimer();
    keyboardWatch.stopTimer();
    surface->removeMouseListener(this);
    // The guest is detached without calling the owner, which may itself be in the middle of being
    // destroyed.
    removeGuest(false);
    viewport->setViewedComponent(nullptr, false);
    onGuestRemoved = nullptr;
    onHidden = nullptr;
    onShown = nullptr;
    canStartDismissDrag = nullptr;
}

// Clears everything tied to the guest before calling the owner, so getGuest() is already null
// inside onGuestRemoved. A guest deleted elsewhere reads as null through the weak reference, and
// then nothing is reported.
void MobileDspSheetHost::removeGuest(bool tellOwner)
{
    auto* leaving = guest.get();
    if (leaving == nullptr)
        return;
    guest = nullptr;
    contentHeightForWidth = nullptr;
    cachedContentWidth = -1;
    canStartDismissDrag = nullptr;
    contentHolder->removeChildComponent(leaving);
    if (tellOwner && onGuestRemoved)
        onGuestRemoved(leaving);
}

void MobileDspSheetHost::open(juce::Component* component, bool animate, std::function<int(int)> heightForWidth)
{
    if (component == nullptr)
        return;
    // Replacing a guest also clears canStartDismissDrag, so a filter for the new guest has to be
    // set after open(). Reopening with the same component keeps it in place but still resets
    // height function and scroll position.
    if (guest.get() != nullptr && guest.get() != component)
        removeGuest(true);
    contentHeightForWidth = std::move(heightForWidth);
    cachedContentWidth = -1;
    dismissDragArmed = false;
    if (guest.get() != component)
    {
        guest = component;
        contentHolder->addAndMakeVisible(*component);
    }
    viewport->setViewPosition(0, 0);
    isOpen = true;
    slidingIn = true;
    setVisible(true);
    toFront(false);
    // Needs the sheet's parent and size but not its current position, so it can run before the
    // slide begins.
    captureFrostForRestingBounds();
    if (!animate)
    {
        stopTimer();
        surface->setBufferedToImage(false);
        surfaceBuffered = false;
        progress = 1.0f;
    }
    else
    {
        animationStartMs = MobileClock::nowMs();
        if (!surfaceBuffered)
        {
            // While the surface only moves, JUCE can redraw it from a cached image instead of
            // painting the guest at each tick.
            surface->setBufferedToImage(true);
            surfaceBuffered = true;
        }
        startTimer(8);
    }
    updateSheetLayout();
    repaint();
    // Without animation the sheet is already at rest, so onShown fires here; otherwise
    // timerCallback() fires it when the slide ends.
    if (!isTimerRunning() && onShown)
        onShown();
}

void MobileDspSheetHost::hide(bool animate)
{
    isOpen = false;
    slidingIn = false;
    if (!animate)
    {
        finishHide();
        return;
    }
    animationStartMs = MobileClock::nowMs();
    if (!surfaceBuffered)
    {
        surface->setBufferedToImage(true);
        surfaceBuffered = true;
    }
    startTimer(8);
}

// The common end of animated and immediate closing. The inset is zeroed so the next opening starts
// at full height, and the guest is handed back before onHidden, so that callback finds the sheet
// empty.
void MobileDspSheetHost::finishHide()
{
    stopTimer();
    keyboardWatch.stopTimer();
    keyboardWatch.keyboardInset = 0;
    if (surfaceBuffered)
    {
        surface->setBufferedToImage(false);
        surfaceBuffered = false;
    }
    progress = 0.0f;
    setVisible(false);
    surface->frostCard.releaseCapturedBackground();
    removeGuest(true);
    updateSheetLayout();
    repaint();
    if (onHidden)
        onHidden();
}

void MobileDspSheetHost::timerCallback()
{
    if (getParentComponent() == nullptr)
    {
        stopTimer();
        surface->setBufferedToImage(false);
        surfaceBuffered = false;
        return;
    }
    const float t = juce::jlimit(0.0f, 1.0f, (float) (MobileClock::nowMs() - animationStartMs) / (float) slideMs);
    const float eased = AnimationCurves::cubicBezier(t, 0.4f, 0.0f, 0.2f, 1.0f);
    if (slidingIn)
    {
        progress = eased;
        if (t >= 1.0f)
        {
            progress = 1.0f;
            stopTimer();
            surface->setBufferedToImage(false);
            surfaceBuffered = false;
            updateSheetLayout();
            repaint();
            if (onShown)
                onShown();
            return;
        }
    }
    else
    {
        // Hiding uses the same curve mirrored: at eased 0.25 the sheet is still at progress 0.75.
        progress = 1.0f - eased;
        if (t >= 1.0f)
        {
            stopTimer();
            finishHide();
            return;
        }
    }
    updateSheetLayout();
    repaint();
}

void MobileDspSheetHost::updateSheetLayout()
{
    if (surface == nullptr)
        return;
    const int w = getWidth(), h = getHeight();
    const int inset = keyboardWatch.keyboardInset;
    // With h = 800, progress 0 gives y = 800, just out of sight; 0.5 gives 415; 1 gives the
    // resting top of 30.
    const int y = juce::roundToInt((1.0f - progress) * (float) (h - 30)) + 30;
    // The height leaves room for the top gap and the keyboard: h = 800 with an inset of 300 gives
    // 470, so the resting sheet ends at 500.
    surface->setBounds(15, y, std::max(0, w - 30), std::max(0, h - 30 - inset));
    viewport->setBounds(0, 0, surface->getWidth(), surface->getHeight());
    layoutContent();
}

void MobileDspSheetHost::layoutContent()
{
    const int vw = std::max(1, viewport->getWidth());
    const int vh = std::max(1, viewport->getHeight());
    int content = vh;
    if (guest.get() != nullptr && contentHeightForWidth)
    {
        // Layout runs on each tick of a slide, so the guest is asked for its height only when the
        // width changes or guestHeightChanged() resets the cached width to -1, which vw can never
        // equal.
        if (cachedContentWidth != vw)
        {
            cachedContentHeight = contentHeightForWidth(vw);
            cachedContentWidth = vw;
        }
        content = std::max(vh, cachedContentHeight);
    }
    // Content of 600 in a view of 500 gets a holder of 615, leaving 15 px free below the end;
    // shorter content is stretched to the view and does not scroll.
    contentHolder->setSize(vw, content > vh ? content + 15 : vh);
    if (auto* shown = guest.get())
        shown->setBounds(0, 0, vw, content);
    const int maxY = std::max(0, contentHolder->getHeight() - vh);
    // Content that shrank, or a view that grew, could leave the scroll position past the new end.
    if (viewport->getViewPositionY() > maxY)
        viewport->setViewPosition(0, maxY);
}

void MobileDspSheetHost::guestHeightChanged()
{
    cachedContentWidth = -1;
    if (guest.get() != nullptr)
        layoutContent();
}

void MobileDspSheetHost::captureFrostForRestingBounds()
{
    juce::Component* source = nullptr;
    // Walks outward to the nearest ancestor with a visible dynamic background among its direct
    // children, and captures from that ancestor; failing that, from the top-level component.
    for (auto* ancestor = getParentComponent(); ancestor != nullptr && source == nullptr;
         ancestor = ancestor->getParentComponent())
        for (auto* child : ancestor->getChildren())
            if (child->isVisible() && dynamic_cast<DynamicBackgroundContainer*>(child) != nullptr)
            {
                source = ancestor;
                break;
            }
    if (source == nullptr)
        source = getTopLevelComponent();
    // While focus is inside the sheet, the previous capture stays in use.
    if (surface == nullptr || source == nullptr || focusIsInside())
        return;
    const int w = getWidth(), h = getHeight() - 30 - keyboardWatch.keyboardInset;
    if (w <= 30 || h < 1)
        return;
    // The rectangle must match what updateSheetLayout() produces at progress 1, or the frost would
    // not line up with what lies behind the sheet.
    const auto resting = source->getLocalArea(this, juce::Rectangle<int>(15, 30, w - 30, h));
    if (resting.isEmpty())
        return;
    surface->frostCard.setBounds(0, 0, resting.getWidth(), resting.getHeight());
    surface->frostCard.captureBackgroundForArea(source, resting);
    surface->repaint();
}

bool MobileDspSheetHost::focusIsInside() const
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    return focused != nullptr && (focused == this || isParentOf(focused));
}

void MobileDspSheetHost::resized()
{
    updateSheetLayout();
    // A slide in progress is left alone; its capture was made in open().
    if (isOpen && progress >= 1.0f)
        captureFrostForRestingBounds();
}

void MobileDspSheetHost::paint(juce::Graphics& g)
{
    if (progress > 0.0f)
        g.fillAll(juce::Colours::black.withAlpha((juce::uint8) juce::roundToInt(255.0f * progress * 0.22f)));
}

void MobileDspSheetHost::mouseDown(const juce::MouseEvent& event)
{
    dismissDragArmed = false;
    if (surface == nullptr || !isOpen || progress < 1.0f)
        return;
    auto* pressed = event.eventComponent;
    // A press on the backdrop is dealt with in mouseUp().
    if (pressed == this)
        return;
    for (auto* c = pressed; c != nullptr && c != this; c = c->getParentComponent())
        if (dynamic_cast<juce::ScrollBar*>(c) != nullptr)
            return;
    // Once the content is scrolled, a downward drag has to scroll it back instead of closing the
    // sheet.
    if (viewport->getViewPositionY() > 0)
        return;
    dismissDragArmed = canStartDismissDrag ? canStartDismissDrag(event) : true;
}

void MobileDspSheetHost::mouseDrag(const juce::MouseEvent& event)
{
    if (!dismissDragArmed || !isOpen)
        return;
    const int dy = juce::roundToInt(event.getDistanceFromDragStartY());
    const int dx = juce::roundToInt(event.getDistanceFromDragStartX());
    // The drag must be clearly downward: 50 down and 20 across closes, while 50 down and 30 across
    // stays armed and closes once dy passes 60.
    if (dy >= 48 && 2 * std::abs(dx) < dy)
    {
        dismissDragArmed = false;
        hide(true);
    }
    else if (dy < 0 || std::abs(dx) > 48)
    {
        dismissDragArmed = false;
    }
}

void MobileDspSheetHost::mouseUp(const juce::MouseEvent& event)
{
    dismissDragArmed = false;
    // Only events of the host itself pass, since positions from nested components are in their own
    // coordinates and could not be compared with the surface's bounds.
    if (surface == nullptr || progress <= 0.0f || !isOpen || event.eventComponent != this)
        return;
    if (!surface->getBounds().contains(event.getPosition()))
        hide(true);
}

int MobileDspSheetHost::keyboardInsetFor(int hostHeight, int keyboardTop) noexcept
{
    const int overlap = hostHeight - keyboardTop;
    // For a host of 800, a keyboard top at 500 gives 300, and one at 100 gives 610 rather than
    // 700. A host under 190 high gets no inset.
    return overlap < 0 ? 0 : std::min(overlap, std::max(0, hostHeight - 190));
}

void MobileDspSheetHost::globalFocusChanged(juce::Component* focused)
{
    if (!isOpen)
        return;
    // Polling also starts when focus leaves while an inset remains, so that the sheet can grow
    // back.
    if ((focused != nullptr && isParentOf(focused)) || keyboardWatch.keyboardInset >= 1)
        keyboardWatch.startTimer(66);
}

void MobileDspSheetHost::KeyboardWatch::timerCallback()
{
    int inset = 0;
    if (host.isOpen && host.getParentComponent() != nullptr && host.getHeight() >= 1)
    {
        const auto display = DisplayInsets::current();
        if (display.hasMainDisplay && display.keyboard.getBottom() >= 1)
        {
            // The keyboard's height is measured up from the display's bottom edge, which gives its
            // top in screen coordinates; getLocalPoint() with a null source converts that to the
            // host's.
            const juce::Point<int> top(display.totalArea.getX(),
                                       display.totalArea.getBottom() - display.keyboard.getBottom());
            inset = keyboardInsetFor(host.getHeight(), host.getLocalPoint(nullptr, top).y);
        }
    }
    if (inset != keyboardInset)
    {
        keyboardInset = inset;
        host.updateSheetLayout();
        host.repaint();
    }
    // Polling goes on while focus stays inside, because the keyboard may appear later than the
    // focus change.
    if (inset == 0 && !host.focusIsInside())
        stopTimer();
}
