/*
 * Lays the cards out as one strip moved by a single offset: page p rests at minus p times the
 * width, give or take whole rings. The interceptor sorts a press into tap, swipe or other drag and
 * runs swipes through beginDrag, dragTo and endDrag. endDrag picks the page, and the timer then
 * eases currentOffset towards targetOffset. updateCardPositions turns the offset into card bounds
 * modulo the ring. currentPage changes when a move is decided, before the slide.
 */
#include "chrome/MobileCarouselPanel.h"

#include "common/TemplateConstantsV2.h"
#include "chrome/MobileClock.h"

#include <cmath>

// ---- card ----

MobileCarouselCard::MobileCarouselCard()
{
    cornerRadius = 15.0f;
    transparentBackground = true;
    borderThickness = 0.0f;
    useMobileBacking = true;
}

// The content stays the caller's: the card holds a SafePointer, so content deleted elsewhere reads
// as null here. Passing null empties the card.
void MobileCarouselCard::setContentComponent(juce::Component* newContent)
{
    if (newContent == content.getComponent())
        return;
    if (auto* old = content.getComponent())
        removeChildComponent(old);
    content = newContent;
    if (newContent != nullptr)
    {
        addAndMakeVisible(*newContent);
        resized();
    }
}

void MobileCarouselCard::setContentInsets(int top, int sides, int bottom)
{
    insetTop = top;
    insetSides = sides;
    insetBottom = bottom;
    resized();
}

void MobileCarouselCard::resized()
{
    if (auto* shown = content.getComponent())
        shown->setBounds(insetSides, insetTop, std::max(0, getWidth() - 2 * insetSides),
                         std::max(0, std::max(0, getHeight() - insetTop) - insetBottom));
}

// ---- interceptor ----

MobileCarouselPanel::SwipeInterceptor::SwipeInterceptor(MobileCarouselPanel& owner) : carousel(owner) {}

// Nothing reaches the cards yet. The press is noted with the component it would have hit, searched
// from the last added card, and a drag is opened in case it becomes a swipe.
void MobileCarouselPanel::SwipeInterceptor::mouseDown(const juce::MouseEvent& event)
{
    pressPosition = event.position;
    state = Pressed;

    const auto inCarousel = carousel.getLocalPoint(this, event.position);
    target = nullptr;
    for (auto it = carousel.cards.rbegin(); it != carousel.cards.rend(); ++it)
    {
        auto* card = it->get();
        if (!card->isVisible() || !card->getBounds().toFloat().contains(inCarousel))
            continue;
        const auto inCard = card->getLocalPoint(&carousel, inCarousel).roundToInt();
        auto* hit = card->getComponentAt(inCard);
        target = (hit != nullptr && hit != card && hit != &carousel) ? hit : card;
        break;
    }

    if (carousel.canSwipe())
        carousel.beginDrag(inCarousel);
}

void MobileCarouselPanel::SwipeInterceptor::mouseDrag(const juce::MouseEvent& event)
{
    if (state == Pressed)
    {
        const auto moved = event.position - pressPosition;
        // The first 10 px of movement stay undecided. A move of (8, 5) is 9.4 px and waits; (9, 6)
        // is 10.8 px and swipes; (7, 8) is 10.6 px and passes through, as does an exact tie.
        if (std::hypot(moved.x, moved.y) < tapSlop)
            return;
        if (std::abs(moved.x) > std::abs(moved.y))
        {
            state = Swiping;
        }
        else
        {
            state = PassingThrough;
            // The component gets its press late, with the event that settled the direction.
            if (auto* below = target.getComponent())
                below->mouseDown(event.getEventRelativeTo(below));
        }
    }
    // Not an else of the block above: the event that settles the direction is also the first one
    // acted on.
    if (state == Swiping)
        carousel.dragTo(carousel.getLocalPoint(this, event.position));
    else if (state == PassingThrough)
        if (auto* below = target.getComponent())
            below->mouseDrag(event.getEventRelativeTo(below));
}

void MobileCarouselPanel::SwipeInterceptor::mouseUp(const juce::MouseEvent& event)
{
    if (state == Pressed)
    {
        carousel.endDrag(event);
        if (auto* below = target.getComponent())
        {
            below->mouseDown(event.getEventRelativeTo(below));
            // The replayed press may delete the component, so the pointer is read again before the
            // release.
            if (auto* still = target.getComponent())
                still->mouseUp(event.getEventRelativeTo(still));
        }
        lastTapMs = MobileClock::nowMs();
        lastTapPosition = event.position;
    }
    else if (state == Swiping)
    {
        carousel.endDrag(event);
    }
    else if (state == PassingThrough)
    {
        if (auto* below = target.getComponent())
            below->mouseUp(event.getEventRelativeTo(below));
    }
    state = Idle;
    target = nullptr;
}

// False hands the event to whatever lies below, so a carousel that cannot swipe leaves its cards
// to work directly. After a tap at 1000 ms, a press within 20 px at 1499 ms goes below, one at
// 1500 ms comes here.
bool MobileCarouselPanel::SwipeInterceptor::hitTest(int x, int y)
{
    if (!carousel.canSwipe())
        return false;
    // The second press of a double tap goes straight to the component below.
    if (lastTapMs != 0 && MobileClock::nowMs() - lastTapMs < 500
        && juce::Point<float>((float) x, (float) y).getDistanceFrom(lastTapPosition) < 20.0f)
        return false;
    return true;
}

// ---- carousel ----

MobileCarouselPanel::MobileCarouselPanel()
{
    setInterceptsMouseClicks(false, true);
    interceptor = std::make_unique<SwipeInterceptor>(*this);
    interceptor->setAlwaysOnTop(true);
    addAndMakeVisible(*interceptor);
}

MobileCarouselPanel::~MobileCarouselPanel()
{
    stopTimer();
    while (!cards.empty())
        cards.pop_back();
    interceptor.reset();
}

MobileCarouselCard* MobileCarouselPanel::addCard()
{
    cards.push_back(std::make_unique<MobileCarouselCard>());
    auto* card = cards.back().get();
    addAndMakeVisible(*card);
    interceptor->toFront(false);
    resized();
    repaint();
    return card;
}

// Both ends are page indexes, the end included, so a single page gives lo equal to hi. With three
// cards, limits 1 and 7 give 1..2, and limits 5 and 7 give 2..2.
juce::Range<int> MobileCarouselPanel::effectiveRange() const
{
    const int n = (int) cards.size();
    if (n == 0)
        return {};
    const int lo = juce::jlimit(0, n - 1, minPage);
    const int hi = juce::jlimit(lo, n - 1, maxPage);
    return {lo, hi};
}

bool MobileCarouselPanel::canSwipe() const
{
    const auto range = effectiveRange();
    return swipeEnabled && cards.size() >= 2 && range.getStart() < range.getEnd();
}

// Does not clamp: callers pass a page inside the range. With both offsets equal, a timer still
// running finds no distance left and stops on its next tick. At 300 px width page 2 sits at -600.
void MobileCarouselPanel::jumpTo(int page)
{
    const int previous = currentPage;
    currentPage = page;
    currentOffset = targetOffset = -(float) page * (float) getWidth();
    updateCardPositions();
    repaint();
    if (page != previous && onPageChanged)
        onPageChanged(page);
}

void MobileCarouselPanel::goToPage(int page, bool animate)
{
    if (cards.empty())
        return;
    const auto range = effectiveRange();
    page = juce::jlimit(range.getStart(), range.getEnd(), page);
    if (animate && !jumpWithoutAnimation)
        animateToPage(page);
    else
        jumpTo(page);
}

void MobileCarouselPanel::animateToPage(int page)
{
    if (cards.empty())
        return;
    const auto range = effectiveRange();
    page = juce::jlimit(range.getStart(), range.getEnd(), page);
    if (jumpWithoutAnimation)
    {
        jumpTo(page);
        return;
    }
    // The page counts as changed here, and onPageChanged runs before the next timer tick. endDrag
    // also passes the unchanged page, which slides the strip back without a callback.
    const int previous = currentPage;
    currentPage = page;
    float target = -(float) page * (float) getWidth();
    const int span = range.getEnd() - range.getStart();
    if (span >= 1)
    {
        // Take the shorter way round the ring, so that a wrap keeps the swipe's direction.
        const float ring = (float) getWidth() * (float) (span + 1);
        if (target - currentOffset > ring / 2.0f)
            target -= ring;
        else if (target - currentOffset < -ring / 2.0f)
            target += ring;
    }
    targetOffset = target;
    if (page != previous && onPageChanged)
        onPageChanged(page);
    startTimer(16);
}

// Ignored without cards, so add the cards first. The limits are clamped when stored: with three
// cards, 0 and 5 become 0 and 2, and a fourth card added later stays outside until the next call.
void MobileCarouselPanel::setSwipeRange(int a, int b)
{
    if (cards.empty())
        return;
    const int n = (int) cards.size();
    minPage = std::min(n - 1, std::min(a, b));
    maxPage = std::min(n - 1, std::max(a, b));
    stopTimer();
    const auto range = effectiveRange();
    jumpTo(juce::jlimit(range.getStart(), range.getEnd(), currentPage));
}

void MobileCarouselPanel::setPageIndicatorVisible(bool visible)
{
    if (visible == pageIndicatorVisible)
        return;
    pageIndicatorVisible = visible;
    resized();
    repaint();
}

void MobileCarouselPanel::beginDrag(juce::Point<float> position)
{
    dragging = true;
    horizontalConfirmed = false;
    dragStart = position;
    dragStartOffset = currentOffset;
    sampleIndex = 0;
    sampleCount = 0;
    addSample(position.x);
    stopTimer(); // a press catches a moving strip where it is
}

void MobileCarouselPanel::addSample(float x)
{
    sampleX[(size_t) sampleIndex] = x;
    sampleTime[(size_t) sampleIndex] = MobileClock::nowMs();
    sampleIndex = (sampleIndex + 1) % 4;
    sampleCount = std::min(4, sampleCount + 1);
}

void MobileCarouselPanel::dragTo(juce::Point<float> position)
{
    if (!dragging)
        return;
    float dx = position.x - dragStart.x;
    const float dy = position.y - dragStart.y;
    if (!horizontalConfirmed)
    {
        if (position.getDistanceFrom(dragStart) < tapSlop)
            return;
        if (std::abs(dx) > std::abs(dy))
        {
            horizontalConfirmed = true;
        }
        else
        {
            dragging = false;
            return;
        }
    }
    addSample(position.x);
    const float width = (float) getWidth();
    // At 300 px width a pull of 400 px moves the strip 300 + 100 * 0.35 = 335 px.
    if (width > 0.0f && std::abs(dx) > width) // rubber band past one full page
        dx = std::copysign(width + (std::abs(dx) - width) * 0.35f, dx);
    currentOffset = dragStartOffset + dx;
    updateCardPositions();
    repaintAboveDots();
}

float MobileCarouselPanel::releaseVelocity() const
{
    if (sampleCount < 2)
        return 0.0f;
    // After two samples sampleIndex is 2, so newest is 1 and oldest 0; after six it is 2 again
    // with all four slots filled, so oldest is 2. The 8 keeps the left side of % from going
    // negative.
    const int newest = (sampleIndex + 3) % 4;
    const int oldest = (sampleIndex - sampleCount + 8) % 4;
    const double dt = (double) (sampleTime[(size_t) newest] - sampleTime[(size_t) oldest]) / 1000.0;
    // Over 5 ms or less the speed counts as 0, since a tiny dt would blow it up.
    return dt > 0.005 ? (float) ((sampleX[(size_t) newest] - sampleX[(size_t) oldest]) / dt) : 0.0f;
}

void MobileCarouselPanel::endDrag(const juce::MouseEvent& event)
{
    if (!dragging)
        return;
    dragging = false;
    if (!horizontalConfirmed)
        return;
    const float velocity = releaseVelocity();
    const float dx = getLocalPoint(event.eventComponent, event.position).x - dragStart.x;
    const float width = (float) getWidth();
    const auto range = effectiveRange();
    int page = currentPage;
    // At 300 px width, more than 60 px or 250 px per second turns the page; 40 px at 100 px per
    // second keeps it. The left tests come first, so a long left drag that ends in a flick right
    // still goes forward.
    if (dx < -0.2f * width || velocity < -flickVelocity)
        page = currentPage >= range.getEnd() ? range.getStart() : currentPage + 1;
    else if (dx > 0.2f * width || velocity > flickVelocity)
        page = currentPage <= range.getStart() ? range.getEnd() : currentPage - 1;
    animateToPage(page);
}

void MobileCarouselPanel::timerCallback()
{
    if (getParentComponent() == nullptr)
    {
        stopTimer();
        return;
    }
    const float d = targetOffset - currentOffset;
    if (std::abs(d) < 2.0f)
    {
        currentOffset = targetOffset;
        stopTimer();
    }
    else
    {
        // Each tick covers 40 percent of what is left: 100 px leaves 60, then 36. The 2 px minimum
        // cannot overshoot, as a distance below 2 px has already snapped to the target.
        float step = 0.4f * d;
        if (std::abs(step) < 2.0f)
            step = std::copysign(2.0f, d);
        currentOffset += step;
    }
    updateCardPositions();
    repaintAboveDots();
}

void MobileCarouselPanel::repaintAboveDots()
{
    repaint(0, 0, getWidth(), std::max(0, getHeight() - dotStripHeight()));
}

void MobileCarouselPanel::updateCardPositions()
{
    const int width = getWidth();
    if (cards.empty() || width == 0)
        return;
    const int cardHeight = std::max(0, getHeight() - dotStripHeight());
    const auto range = effectiveRange();
    const int lo = range.getStart(), hi = range.getEnd();
    const float w = (float) width;
    for (int i = 0; i < (int) cards.size(); ++i)
    {
        auto& card = *cards[(size_t) i];
        if (i < lo || i > hi)
        {
            card.setVisible(false);
            card.setBounds(-4 * width, 0, width, cardHeight);
            continue;
        }
        float x;
        if (lo < hi)
        {
            // Positions wrap into the span from -ring/2 up to ring/2. With three pages of 300 px
            // at offset 0, page 2 gives 600 + 450 = 1050, modulo 900 is 150, less 450 is -300: it
            // waits left of page 0. fmod keeps the sign of a negative sum, hence the added ring.
            // With two pages the other card changes sides with the direction of the drag.
            const float ring = w * (float) (hi - lo + 1);
            float wrapped = std::fmod(currentOffset + (float) i * w + ring / 2.0f, ring);
            if (wrapped < 0.0f)
                wrapped += ring;
            x = wrapped - ring / 2.0f;
        }
        else
        {
            x = currentOffset + (float) i * w;
        }
        card.setVisible(true);
        card.setBounds((int) x, 0, width, cardHeight);
    }
}

void MobileCarouselPanel::resized()
{
    interceptor->setBounds(getLocalBounds());
    updateCardPositions();
}

void MobileCarouselPanel::paint(juce::Graphics& g)
{
    const auto range = effectiveRange();
    if (!pageIndicatorVisible || cards.size() < 2 || range.getStart() >= range.getEnd())
        return;
    const int k = range.getEnd() - range.getStart() + 1;
    // Dots are 7 px with 10 px gaps: three take 41 px, so at 300 px width they start at 129.5, 17
    // px apart.
    const float left = ((float) getWidth() - (7.0f * (float) k + 10.0f * (float) (k - 1))) / 2.0f;
    const float top = (float) getHeight() - 13.5f;
    const int current = juce::jlimit(0, k - 1, currentPage - range.getStart());
    for (int i = 0; i < k; ++i)
    {
        g.setColour(i == current ? TemplateConstantsV2::CorePalette::ACCENT_PINK
                                 : TemplateConstantsV2::Text::PRIMARY.withAlpha((juce::uint8) 0x4C));
        g.fillEllipse(left + 17.0f * (float) i, top, 7.0f, 7.0f);
    }
}
