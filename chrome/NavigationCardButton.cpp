/*
 * Draws a navigation card with a title, subtitle, power toggle and optional arrow, and runs its
 * hover, expand and swipe behaviour. The button holds the state and handles input; a child surface
 * does the painting from copies that updateSurfaceModel pushes to it, so a state change shows only
 * after that call. Mouse events and a timer together track whether the pointer is over the card
 * and, after a delay, report expansion or collapse through onHoverExpandedChanged; the card does
 * not resize itself. The display mode decides the layout, the tooltip, the hit area and whether
 * the toggle shows without hovering. In chevron mode the usual button clicks are replaced by a tap
 * near the right edge or a swipe to the left.
 */
#include "chrome/NavigationCardButton.h"

#include "common/TemplateConstantsV2.h"
#include "chrome/MobileClock.h"
#include "ui/widgets/TextFit.h"

#include <cmath>

namespace
{
const char* const powerSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="#FFFFFF" d="M13 3h-2v10h2zm4.83 2.17-1.42 1.42A6.92 6.92 0 0 1 19 12a7 7 0 1 1-11.41-5.41L6.17 5.17A8.93 8.93 0 0 0 3 12a9 9 0 0 0 18 0 8.93 8.93 0 0 0-3.17-6.83z"/></svg>)";

juce::Font boldFont(float size)
{
    return juce::Font(size, juce::Font::bold);
}
} // namespace

// These values add up to the 78 px height that useSoundPageLayout sets: 2 * 9 padding, 22 title, 4
// gap and two subtitle lines of 17 (13 * 1.25 = 16.25, rounded up). Changing a font size or
// padding here means revisiting that height.
NavigationCardButton::Metrics NavigationCardButton::soundPageMetrics()
{
    Metrics m;
    m.paddingX = 12;
    m.paddingY = 9;
    m.titleHeight = 22;
    m.titleGap = 4;
    m.toggleSize = 36;
    m.toggleInset = 10;
    m.toggleGap = 10;
    m.toggleIconPadding = 8.0f;
    m.titleFontSize = 16.0f;
    m.subtitleFontSize = 13.0f;
    m.toggleCentredVertically = true;
    m.subtitleLines = 2;
    return m;
}

// Order matters: setDisplayMode turns hover expansion back on when the mode changes, so it is
// switched off afterwards. The heights come last because setMetrics may raise them; making both
// equal gives the card a single fixed height.
void NavigationCardButton::useSoundPageLayout()
{
    setClickingTogglesState(false);
    setDisplayMode(Standard);
    setHoverExpandEnabled(false);
    setMetrics(soundPageMetrics());
    setChevronMode(true);
    minimumHeight = 78;
    expandedHeight = 78;
}

// ---- surface ----

NavigationCardButton::CardSurface::CardSurface(NavigationCardButton& owner) : button(owner)
{
    cornerRadius = 15.0f;
    borderThickness = 1.4f;
    transparentBackground = false;
    useMobileBacking = true;
    useThemeTintGradient = true;
    themeTintStartAlpha = 0.8f;
    themeTintEndAlpha = 0.3f;
    // Lets the mouse pass through to the card beneath, which does its own hit testing and hover
    // tracking.
    setInterceptsMouseClicks(false, false);
}

void NavigationCardButton::CardSurface::paintContent(juce::Graphics& g)
{
    using namespace TemplateConstantsV2;
    const float w = (float) getWidth(), h = (float) getHeight();
    const juce::Rectangle<float> r(1.6f, 1.6f, std::max(0.0f, w - 3.2f), std::max(0.0f, h - 3.2f));
    // A radius may not exceed half the shorter side, so small cards become pill-shaped instead of
    // drawing overlapping corners.
    const float corner = std::min(std::min(r.getWidth(), r.getHeight()) / 2.0f, 13.4f);
    const bool selected = button.getToggleState();
    const float a = juce::jlimit(0.0f, 1.0f, hoverAmount);
    const bool glowing = a > 0.0f;

    // The glow takes the place of the selected look instead of adding to it. Its fill opacity
    // grows with the hover amount, from just above 0.14 to 0.32; at 0.5 it is 0.23.
    if (glowing)
    {
        const juce::Rectangle<float> glow(2.6f, 2.6f, std::max(0.0f, r.getWidth() - 2.0f),
                                          std::max(0.0f, r.getHeight() - 2.0f));
        const float glowCorner = std::min(std::min(glow.getWidth(), glow.getHeight()) / 2.0f, 13.4f);
        g.setGradientFill(juce::ColourGradient(CorePalette::ACCENT_PINK.withAlpha(0.14f + 0.18f * a), glow.getTopLeft(),
                                               CorePalette::ACCENT_PURPLE.withAlpha(0.14f + 0.18f * a),
                                               glow.getBottomRight(), false));
        g.fillRoundedRectangle(glow, glowCorner);
        g.setColour(CorePalette::ACCENT_PINK_LIGHT.withAlpha(0.1f + 0.18f * a));
        g.drawRoundedRectangle(glow, glowCorner, 2.0f);
    }
    else if (selected)
    {
        g.setColour(CorePalette::ACCENT_PINK.withAlpha((juce::uint8) 0x1A));
        g.fillRoundedRectangle(r, corner);
        g.setGradientFill(juce::ColourGradient(CorePalette::ACCENT_PINK.withAlpha(0.0f), r.getCentreX(), r.getCentreY(),
                                               CorePalette::ACCENT_PINK.withAlpha((juce::uint8) 0x8C), r.getCentreX(),
                                               r.getBottom(), false));
        g.fillRoundedRectangle(r, corner);
        // A thin bar along the bottom edge marks the selected card. It is shortened at both ends
        // by a share of the corner radius so that it stays inside the rounded outline.
        const float barHeight = std::min(r.getHeight(), 2.6f);
        g.setColour(CorePalette::ACCENT_PINK_LIGHT.withAlpha((juce::uint8) 0xD9));
        g.fillRoundedRectangle(r.withTop(r.getBottom() - barHeight).reduced(0.35f * corner, 0.0f), 1.3f);
    }

    if (hovering)
    {
        // The hover wash is weaker over a card that already has a selected or glowing fill, so the
        // two layers do not add up to too strong a tint.
        const auto alpha = (juce::uint8)((selected || glowing) ? 0x0F : 0x1F);
        g.setGradientFill(juce::ColourGradient(CorePalette::ACCENT_PINK.withAlpha(alpha), r.getTopLeft(),
                                               CorePalette::ACCENT_PURPLE.withAlpha(alpha), r.getBottomRight(), false));
        g.fillRoundedRectangle(r, corner);
    }

    if (chevron && displayMode != Centred && displayMode != Rail)
    {
        // The arrow is drawn in a 24 px box centred in the rightmost 28 px. On a 300 by 78 card
        // the box starts at x = 274, y = 27, and the tip is at about 289, 39.
        const float zone = std::min(w, 28.0f);
        const auto box = juce::Rectangle<float>(w - zone, 0.0f, zone, h).withSizeKeepingCentre(24.0f, 24.0f);
        juce::Path path;
        path.startNewSubPath(box.getX() + 8.64f, box.getY() + 6.0f);
        path.lineTo(box.getX() + 15.36f, box.getY() + 12.0f);
        path.lineTo(box.getX() + 8.64f, box.getY() + 18.0f);
        g.setColour(Text::PRIMARY.withAlpha((juce::uint8) 0x57));
        g.strokePath(path, juce::PathStrokeType(2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    const auto titleColour = Text::PRIMARY.withAlpha((juce::uint8)(model.muted ? 0xCC : 0xFF));
    const auto subtitleColour = Text::PRIMARY.withAlpha((juce::uint8)(model.muted ? 0x70 : 0x9E));
    // The chevron zone is kept clear as well: the toggle sits 28 px further left in chevron mode.
    const int chevronZone = chevron && displayMode != Centred && displayMode != Rail ? 28 : 0;
    // Width the text gives up at the right. With the sound page metrics and both parts shown it is
    // 36 + 10 + 28 = 74, so on a 300 px card the title runs from 12 to 214 and the toggle starts
    // at 226.
    const int reserve = (toggleVisible ? metrics.toggleSize + metrics.toggleGap : 0) + chevronZone;
    const int iw = getWidth(), ih = getHeight();
    // Cleared on each paint, so after an early return an area that was not drawn stays empty
    // instead of keeping the rectangle of an earlier layout.
    lastTitleArea = {};
    lastSubtitleArea = {};

    if (displayMode == Rail)
    {
        // Rail mode paints no text; the title is in the tooltip. The dot stands in for the power
        // toggle, which appears only while hovered, so the dot gives way then.
        if (toggleVisible && !hovering && !statusDot.isEmpty())
        {
            if (powerOn)
            {
                // With no glow the dot has full strength. A glow that is just starting drops it to
                // about 0.55, and it climbs back to 1 as the hover amount reaches 1.
                const float s = glowing ? 0.55f + 0.45f * a : 1.0f;
                const auto colour = CorePalette::ACCENT_PURPLE.interpolatedWith(CorePalette::ACCENT_PINK, 0.35f);
                juce::ColourGradient halo(colour.withAlpha(0.45f * s), statusDot.getCentre(), colour.withAlpha(0.0f),
                                          statusDot.getCentre().translated(8.0f, 0.0f), true);
                g.setGradientFill(halo);
                g.fillEllipse(statusDot.expanded(4.5f));
                g.setColour(colour.withAlpha(s));
                g.fillEllipse(statusDot);
            }
            else
            {
                g.setColour(Text::PRIMARY.withAlpha((juce::uint8) 0x61));
                g.drawEllipse(statusDot.reduced(0.5f), 1.0f);
            }
        }
        return;
    }

    if (displayMode == Centred)
    {
        // The toggle sits above the title here, so the text gets the height below it. The min
        // keeps the top inside a card shorter than the toggle.
        const int top = (toggleVisible ? std::min(ih, metrics.toggleSize + 2) : 0);
        const auto area =
            juce::Rectangle<int>(0, top, iw, std::max(0, ih - top)).reduced(metrics.paddingX / 2, metrics.paddingY / 2);
        g.setColour(titleColour);
        TextFit::draw(g, upperTitle, area.toFloat(), boldFont(metrics.subtitleFontSize), juce::Justification::centred,
                      1, this);
        lastTitleArea = area;
        return;
    }

    // Standard and title-only (the play-badge layout draws as standard here).
    const juce::Rectangle<int> titleArea(metrics.paddingX, metrics.paddingY,
                                         std::max(0, iw - 2 * metrics.paddingX - reserve),
                                         std::max(0, std::min(ih - 2 * metrics.paddingY, metrics.titleHeight)));
    g.setColour(titleColour);
    TextFit::draw(g, upperTitle, titleArea.toFloat(), boldFont(metrics.titleFontSize), juce::Justification::centredLeft,
                  1, this);
    lastTitleArea = titleArea;
    if (displayMode == TitleOnly || model.subtitle.isEmpty())
        return;

    // Space between the title and the bottom padding. At 78 px high with sound page metrics the
    // title ends at 31, so 38 px remain; less the 4 px gap that is 34, exactly two lines of 17.
    const int rest = ih - metrics.paddingY - titleArea.getBottom();
    const int gap = std::min(std::max(0, rest), metrics.titleGap);
    const int subtitleHeight = rest - gap;
    // A strip of 4 px or less cannot hold readable text, so the subtitle is left out and its
    // recorded area stays empty.
    if (subtitleHeight <= 4)
        return;
    // A vertically centred toggle reaches down beside the subtitle, so its width is kept free too.
    // Otherwise the toggle is aligned with the title row and the subtitle may run under it,
    // keeping clear of the arrow only.
    const int subtitleWidth =
        std::max(0, iw - 2 * metrics.paddingX - (metrics.toggleCentredVertically ? reserve : chevronZone));
    const juce::Rectangle<int> subtitleArea(metrics.paddingX, titleArea.getBottom() + gap, subtitleWidth,
                                            subtitleHeight);
    // An expanded card allows at least three lines, but never fewer than the metrics ask for.
    const int lines = std::max(metrics.subtitleLines, expandedLook ? 3 : 1);
    g.setColour(subtitleColour);
    TextFit::draw(g, model.subtitle, subtitleArea.toFloat(), juce::Font(metrics.subtitleFontSize),
                  juce::Justification::topLeft, lines, this);
    lastSubtitleArea = subtitleArea;
}

// ---- button ----

NavigationCardButton::NavigationCardButton(const juce::String& name) : juce::Button(name)
{
    setOpaque(false);
    setClickingTogglesState(true);
    // Added before the toggle so that the toggle lies on top of it. It needs to exist before any
    // setter runs, since they all end up writing to it.
    surface = std::make_unique<CardSurface>(*this);
    addAndMakeVisible(*surface);

    powerToggle = std::make_unique<ToggleIconButtonComponent>();
    powerToggle->setIconFromSvg(powerSvg);
    powerToggle->setStyle(1);
    powerToggle->setClickingTogglesState(true);
    powerToggle->setIconPadding(metrics.toggleIconPadding);
    // The toggle flips its own state before this runs, so the value passed on is the new one.
    powerToggle->onClick = [this] {
        if (onPowerToggled)
            onPowerToggled(powerToggle->getToggleState());
    };
    // JUCE also calls this for hover and press changes, so the cached value filters out those
    // where the power state stayed the same. Only rail mode shows the state outside the toggle
    // itself, in its tooltip and dot.
    powerToggle->onStateChange = [this] {
        const bool state = powerToggle->getToggleState();
        if (state == cachedPowerState)
            return;
        cachedPowerState = state;
        if (displayMode == Rail)
        {
            refreshRailTooltip();
            updateSurfaceModel();
        }
    };
    addAndMakeVisible(*powerToggle);
    surface->metrics = metrics;
}

NavigationCardButton::~NavigationCardButton()
{
    // The timer and both handlers lead back into this object, so they are disconnected before its
    // members are destroyed.
    stopTimer();
    powerToggle->onClick = nullptr;
    powerToggle->onStateChange = nullptr;
}

void NavigationCardButton::setModel(Model newModel)
{
    std::swap(model, newModel);
    if (model.title != getButtonText())
    {
        setButtonText(model.title);
        repaint();
    }
    applyTooltip();
    updateSurfaceModel();
}

// Stores the metrics and raises the minimum height when the content needs more: the larger of the
// stacked text and the toggle with its padding. Heights are only ever raised here, so going back
// to smaller metrics does not shrink the card's minimum.
void NavigationCardButton::setMetrics(const Metrics& newMetrics)
{
    metrics = newMetrics;
    // The rail toggle is a fixed 18 px square whatever the metrics say, so it uses its own,
    // smaller padding.
    powerToggle->setIconPadding(displayMode == Rail ? 4.0f : metrics.toggleIconPadding);
    surface->metrics = metrics;
    const int subtitleLine = (int) std::ceil(1.25f * metrics.subtitleFontSize);
    const int needed = std::max(2 * metrics.paddingY + metrics.titleHeight + metrics.titleGap
                                    + subtitleLine * std::max(1, metrics.subtitleLines),
                                2 * metrics.paddingY + metrics.toggleSize);
    if (minimumHeight < needed)
    {
        minimumHeight = std::max(needed, 34);
        expandedHeight = std::max(expandedHeight, minimumHeight);
    }
    resized();
    updateSurfaceModel();
}

// The new mode has to be stored first, because toggle visibility, tooltip and bounds are all
// worked out from it. A real change also re-enables hover expansion, so a caller that wants it off
// must say so afterwards.
void NavigationCardButton::setDisplayMode(DisplayMode mode)
{
    if (mode == displayMode)
        return;
    displayMode = mode;
    hoverExpandEnabled = true;
    if (pointerHovering)
        startTimer(33);
    else
        stopTimer();
    powerToggle->setIconPadding(displayMode == Rail ? 4.0f : metrics.toggleIconPadding);
    applyToggleVisibility();
    applyTooltip();
    resized();
    updateSurfaceModel();
}

void NavigationCardButton::setPowerToggleState(bool on, juce::NotificationType)
{
    if (powerToggle == nullptr || powerToggle->getToggleState() == on)
        return;
    // Set silently so that the toggle's own click handler does not run; onPowerToggled is then
    // called once from here. Setting the state it already has returns above without a callback, so
    // a handler may write the same value back.
    powerToggle->setToggleState(on, juce::dontSendNotification);
    if (onPowerToggled)
        onPowerToggled(on);
    updateSurfaceModel();
}

void NavigationCardButton::setPowerToggleVisible(bool visible)
{
    powerToggleVisible = visible;
    applyToggleVisibility();
    resized();
    applyTooltip();
    updateSurfaceModel();
}

// powerToggleVisible is what the owner asked for; what is shown also depends on the mode, as a
// rail card reveals its toggle only while hovered.
void NavigationCardButton::applyToggleVisibility()
{
    const bool show = powerToggleVisible && (displayMode != Rail || pointerHovering);
    // Positioned before it becomes visible, so it does not appear for a moment at an outdated
    // place.
    if (show && !powerToggle->isVisible())
        powerToggle->setBounds(getPowerToggleBounds());
    powerToggle->setVisible(show);
}

void NavigationCardButton::applyTooltip()
{
    if (displayMode == Rail)
        refreshRailTooltip();
    else
        setTooltip(model.subtitle);
}

void NavigationCardButton::setHoverExpandEnabled(bool enabled)
{
    hoverExpandEnabled = enabled;
    collapsePending = false;
    // Switching expansion off while expanded collapses at once, without the delay, and tells the
    // owner so that it can take the extra height back.
    if (!enabled && hoverExpanded)
    {
        hoverExpanded = false;
        updateSurfaceModel();
        if (onHoverExpandedChanged)
            onHoverExpandedChanged(false);
    }
    // While the pointer is over the card the timer keeps running even without expansion, as it
    // notices when the pointer leaves.
    if (pointerHovering)
        startTimer(33);
    else
        stopTimer();
}

void NavigationCardButton::setChevronMode(bool enabled)
{
    chevronMode = enabled;
    if (enabled)
    {
        // Forgets any press in progress, so a gesture begun under the old mode cannot cause a
        // click in the new one.
        chevronArmed = chevronFired = false;
        surface->chevron = true;
        resized();
        updateSurfaceModel();
    }
}

juce::Rectangle<int> NavigationCardButton::getPowerToggleBounds() const
{
    if (!powerToggleVisible)
        return {};
    const int w = getWidth(), h = getHeight();
    const int side = metrics.toggleSize;
    if (displayMode == Centred)
        return {(w - side) / 2, metrics.paddingY, side, side};
    if (displayMode == Rail)
    {
        // The card body stops 3 px short of the top and right edges, and the toggle overhangs into
        // that margin. On a 60 px wide rail card the body ends at 57 while the toggle covers 42 to
        // 60, starting at y = 0.
        const int t = std::min(h, 3), r = std::min(w, 3);
        return {std::max(0, w - r) - 15, t - 3, 18, 18};
    }
    const int centreY = metrics.toggleCentredVertically ? h / 2 : metrics.paddingY + metrics.titleHeight / 2;
    // Halving and doubling rounds an odd size down to an even one. On a 300 px sound page card the
    // result is 300 - 10 - 36 = 254, and the arrow's 28 px move it to 226.
    int x = w - metrics.toggleInset - 2 * (side / 2);
    if (chevronMode)
        x -= 28;
    return {x, centreY - side / 2, side, side};
}

// Joins the upper-case title, the on or off word if a toggle is offered, and the note if there is
// one, with a middle dot between the parts.
void NavigationCardButton::refreshRailTooltip()
{
    auto text = model.title.toUpperCase();
    if (powerToggleVisible)
        text << " \xc2\xb7 " << (powerToggle->getToggleState() ? onWord : offWord);
    if (railNote.isNotEmpty())
        text << " \xc2\xb7 " << railNote;
    setTooltip(juce::CharPointer_UTF8(text.toRawUTF8()));
}

void NavigationCardButton::updateSurfaceModel()
{
    // Compares with the surface's old copy, so this has to come before the model is copied over.
    // The upper-case title is then rebuilt only when the title changed, not on every hover update.
    if (surface->upperTitle.isEmpty() || surface->model.title != model.title)
        surface->upperTitle = model.title.toUpperCase();
    surface->model = model;
    // Being expanded is not enough: the extra subtitle lines are allowed only once the card really
    // is taller than its minimum. As resized calls this method, the look follows when the owner
    // grows the card.
    surface->expandedLook = hoverExpandEnabled && hoverExpanded && getHeight() > minimumHeight;
    surface->toggleVisible = powerToggleVisible;
    surface->hovering = pointerHovering;
    surface->displayMode = displayMode;
    surface->hoverAmount = juce::jlimit(0.0f, 1.0f, hoverAmount);
    surface->powerOn = powerToggle->getToggleState();
    const int w = getWidth();
    surface->statusDot = displayMode == Rail
                             ? juce::Rectangle<float>((float) (std::max(0, w - std::min(w, 3)) - 10), 5.0f, 5.0f, 5.0f)
                             : juce::Rectangle<float>();
    surface->repaint();
}

// The hit area is the card body plus the toggle while visible. On a 60 by 40 card, points in the
// top 3 or right 3 pixels miss unless the toggle covers them, so those clicks fall through to what
// lies behind.
bool NavigationCardButton::railHitRegionContains(juce::Point<int> point) const
{
    const int w = getWidth(), h = getHeight();
    const int t = std::min(h, 3), r = std::min(w, 3);
    if (juce::Rectangle<int>(0, t, w - r, h - t).contains(point))
        return true;
    return powerToggle->isVisible() && powerToggle->getBounds().contains(point);
}

bool NavigationCardButton::isPointerActuallyInsideCard() const
{
    // When set, the probe replaces the real mouse position entirely, so hover behaviour can be
    // driven without a pointer.
    if (pointerProbe)
        return pointerProbe();
    const auto screen = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
    if (displayMode == Rail)
        return railHitRegionContains(getLocalPoint(nullptr, screen).roundToInt());
    return getScreenBounds().toFloat().contains(screen);
}

void NavigationCardButton::setPointerHovering(bool hovering)
{
    if (hovering == pointerHovering)
        return;
    pointerHovering = hovering;
    applyToggleVisibility();
    updateSurfaceModel();
}

bool NavigationCardButton::hitTest(int x, int y)
{
    if (displayMode == Rail)
        return railHitRegionContains({x, y});
    return juce::Button::hitTest(x, y);
}

void NavigationCardButton::mouseEnter(const juce::MouseEvent& event)
{
    juce::Button::mouseEnter(event);
    if (displayMode == Rail)
        toFront(false);
    setPointerHovering(true);
    hoverEnterMs = MobileClock::nowMs();
    hoverLeaveMs = 0;
    startTimer(33);
    // With expansion on, the 33 ms polling is replaced by one wait of the expand delay. A card
    // that is already expanded has nothing to wait for, and re-entering it cancels a pending
    // collapse.
    if (hoverExpandEnabled)
    {
        collapsePending = false;
        if (hoverExpanded)
            stopTimer();
        else
            startTimer(std::max(1, expandDelayMs));
    }
}

void NavigationCardButton::mouseExit(const juce::MouseEvent& event)
{
    juce::Button::mouseExit(event);
    // JUCE reports an exit when the pointer moves onto a child, so the real position decides
    // whether the card still counts as hovered.
    const bool inside = isPointerActuallyInsideCard(); // moving onto the toggle keeps the card hovered
    setPointerHovering(inside);
    if (!inside)
        hoverLeaveMs = MobileClock::nowMs();
    startTimer(33);
    if (hoverExpandEnabled)
    {
        // Leaving before the delay has passed cancels the expansion. An expanded card starts its
        // collapse delay instead, and timerCallback withdraws that if the pointer turns out to be
        // inside.
        if (!hoverExpanded)
        {
            stopTimer();
        }
        else
        {
            collapsePending = true;
            startTimer(std::max(1, collapseDelayMs));
        }
    }
}

// Checks the real pointer position on each tick and moves the hover state forward. Elapsed time is
// compared as well as the tick itself: with a delay of 300 and entry at 1000, a tick at 1290 does
// nothing and one at 1300 expands the card.
void NavigationCardButton::timerCallback()
{
    const bool inside = isPointerActuallyInsideCard();
    if (inside != pointerHovering)
        setPointerHovering(inside);
    const auto now = MobileClock::nowMs();
    if (!hoverExpandEnabled)
    {
        if (!inside)
            stopTimer();
        return;
    }
    if (inside)
    {
        collapsePending = false;
        hoverLeaveMs = 0;
        if (!hoverExpanded && now - hoverEnterMs >= expandDelayMs)
        {
            // State and surface are updated before the callback, so a handler that resizes the
            // card already sees it as expanded.
            hoverExpanded = true;
            updateSurfaceModel();
            if (onHoverExpandedChanged)
                onHoverExpandedChanged(true);
        }
        return;
    }
    if (hoverExpanded)
    {
        // A leave time of 0 means no exit was recorded, for instance when only this poll noticed
        // it. The collapse delay then counts from now.
        if (!collapsePending || hoverLeaveMs == 0)
        {
            collapsePending = true;
            if (hoverLeaveMs == 0)
                hoverLeaveMs = now;
        }
        if (now - hoverLeaveMs >= collapseDelayMs)
        {
            collapsePending = false;
            hoverExpanded = false;
            updateSurfaceModel();
            if (onHoverExpandedChanged)
                onHoverExpandedChanged(false);
            // Runs after the callback, so a handler for the collapse must not destroy the card.
            stopTimer();
        }
        return;
    }
    collapsePending = false;
    stopTimer();
}

void NavigationCardButton::mouseDown(const juce::MouseEvent& event)
{
    if (!chevronMode)
    {
        juce::Button::mouseDown(event);
        return;
    }
    // Chevron mode does not pass the press to juce::Button, so an ordinary click in the middle of
    // the card does nothing. A press for the popup menu is not armed and can start neither
    // gesture.
    pressPosition = event.position;
    chevronArmed = !event.mods.isPopupMenu();
    chevronFired = false;
}

void NavigationCardButton::mouseDrag(const juce::MouseEvent& event)
{
    if (!chevronMode)
    {
        juce::Button::mouseDrag(event);
        return;
    }
    if (!chevronArmed || chevronFired)
        return;
    const float dx = event.position.x - pressPosition.x;
    const float dy = event.position.y - pressPosition.y;
    // A swipe needs at least 48 px to the left and must be clearly horizontal. With dx = -50, a dy
    // of 40 still counts (1.25 * 40 = 50), while 41 does not.
    if (dx <= -48.0f && std::abs(dx) >= 1.25f * std::abs(dy))
    {
        // Marked as fired so that further dragging and the release that follows do not click a
        // second time.
        chevronFired = true;
        triggerClick();
    }
}

void NavigationCardButton::mouseUp(const juce::MouseEvent& event)
{
    if (!chevronMode)
    {
        juce::Button::mouseUp(event);
        return;
    }
    // Copied before the reset, so every release, including one that returns early, leaves the
    // gesture state ready for the next press.
    const bool wasArmed = chevronArmed, hadFired = chevronFired;
    chevronArmed = chevronFired = false;
    if (!wasArmed || hadFired || event.position.getDistanceFrom(pressPosition) > 10.0f)
        return;
    // The tap zone is 48 px wide, more than the 28 px the arrow is drawn in, to make it easier to
    // hit. On a 300 px card a press from x = 252 counts, if it moved no more than 10 px before
    // release. A press on the toggle goes to the toggle instead.
    const float zone = std::min((float) getWidth(), 48.0f);
    if (pressPosition.x >= (float) getWidth() - zone && pressPosition.y >= 0.0f
        && pressPosition.y < (float) getHeight())
        triggerClick();
}

void NavigationCardButton::resized()
{
    const int w = getWidth(), h = std::max(0, getHeight());
    if (displayMode == Rail)
    {
        // In rail mode the surface leaves 3 px free at the top and right, which gives the toggle
        // room to stick out over the corner.
        const int t = std::min(h, 3), r = std::min(w, 3);
        surface->setBounds(0, t, std::max(0, w - r), std::max(0, h - t));
    }
    else
    {
        surface->setBounds(getLocalBounds());
    }
    powerToggle->setBounds(getPowerToggleBounds());
    powerToggle->toFront(false);
    // The status dot position and the expanded look both depend on the size, so they are worked
    // out again after every resize.
    updateSurfaceModel();
}

void NavigationCardButton::refreshThemeColours()
{
    surface->refreshThemeColours();
    powerToggle->refreshThemeColours();
    repaint();
}
