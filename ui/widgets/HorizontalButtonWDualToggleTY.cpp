/*
 * Draws and runs a horizontal bar with a round centre toggle and two smaller toggles on either
 * side, all painted by one component rather than built from child buttons. Each toggle's bounds
 * come from layout(), which runs before painting and before a press is tested, so drawing and hit
 * testing share the same geometry. A press or a setter changes the stored state first, then asks
 * for a repaint, then calls the owner's callback. While the centre is off, a timer advances a
 * pulse that is drawn inside its disc. Label texts and tinted icons are cached, and are rebuilt
 * when the language or the theme changes.
 */
#include "ui/widgets/HorizontalButtonWDualToggleTY.h"

#include "common/BoundedParse.h"
#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "common/TextCase.h"
#include "ui/widgets/TextFit.h"
#include "ui/widgets/WidgetColours.h"

#include <algorithm>

namespace TC = TemplateConstantsV2;

namespace
{
// The six symbols, 24 by 24, white fill.
const char* const gearSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
    "<path fill=\"#FFFFFF\" fill-rule=\"evenodd\" d=\"M10.67 2.09L13.33 2.09L13.77 4.61L15.97 5.52L18.07 4.05"
    "L19.95 5.93L18.48 8.03L19.39 10.23L21.91 10.67L21.91 13.33L19.39 13.77L18.48 15.97L19.95 18.07L18.07 19.95"
    "L15.97 18.48L13.77 19.39L13.33 21.91L10.67 21.91L10.23 19.39L8.03 18.48L5.93 19.95L4.05 18.07L5.52 15.97"
    "L4.61 13.77L2.09 13.33L2.09 10.67L4.61 10.23L5.52 8.03L4.05 5.93L5.93 4.05L8.03 5.52L10.23 4.61Z"
    "M12 8.8A3.2 3.2 0 1 0 12 15.2A3.2 3.2 0 1 0 12 8.8Z\"/></svg>";
const char* const skipPrevSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
    "<rect fill=\"#FFFFFF\" x=\"5\" y=\"5.5\" width=\"2.4\" height=\"13\" rx=\"0.8\"/>"
    "<path fill=\"#FFFFFF\" d=\"M19 5.8V18.2a0.8 0.8 0 0 1-1.24 0.67L9.2 12.67a0.8 0.8 0 0 1 0-1.34L17.76 5.13"
    "A0.8 0.8 0 0 1 19 5.8Z\"/></svg>";
const char* const playSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
    "<path fill=\"#FFFFFF\" d=\"M7.5 4.9V19.1a0.9 0.9 0 0 0 1.37 0.77L20.1 12.77a0.9 0.9 0 0 0 0-1.54L8.87 4.13"
    "A0.9 0.9 0 0 0 7.5 4.9Z\"/></svg>";
const char* const pauseSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
    "<rect fill=\"#FFFFFF\" x=\"6\" y=\"5\" width=\"4\" height=\"14\" rx=\"1\"/>"
    "<rect fill=\"#FFFFFF\" x=\"14\" y=\"5\" width=\"4\" height=\"14\" rx=\"1\"/></svg>";
const char* const exitSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
    "<path fill=\"#FFFFFF\" d=\"M5 3h9a2 2 0 0 1 2 2v3h-2V5H5v14h9v-3h2v3a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2V5"
    "a2 2 0 0 1 2-2Z\"/>"
    "<path fill=\"#FFFFFF\" d=\"M17.6 7.6L22 12l-4.4 4.4-1.42-1.42L18.17 13H9v-2h9.17l-1.99-1.98Z\"/></svg>";
const char* const earSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
    "<path fill=\"#FFFFFF\" d=\"M12 2a7 7 0 0 0-7 7h2a5 5 0 0 1 10 0c0 1.9-0.9 2.9-2 3.9-1.2 1.1-2.5 2.3-2.9 4.4"
    "-0.3 1.5-1.3 2.7-2.9 2.7A2.2 2.2 0 0 1 7 19.8H5A4.2 4.2 0 0 0 9.2 24c2.6 0 4.4-1.9 4.9-4.3 0.3-1.5 1.2-2.3"
    " 2.2-3.3C17.7 15.2 19 13.6 19 9a7 7 0 0 0-7-7Z\"/>"
    "<path fill=\"#FFFFFF\" d=\"M12 6a3 3 0 0 0-3 3h2a1 1 0 0 1 2 0c0 0.8-0.5 1.3-1 1.8-0.6 0.6-1.3 1.3-1.3 2.7"
    "h2c0-0.6 0.3-0.9 0.8-1.4 0.7-0.7 1.5-1.5 1.5-3.1a3 3 0 0 0-3-3Z\"/></svg>";

/** The icon parsed from its SVG text, with black, white and light grey drawn in Text::PRIMARY;
    null when the text does not parse. */
std::unique_ptr<juce::Drawable> buildIcon(const char* svg)
{
    const auto xml = BoundedParse::parseXml(juce::String(svg));
    if (xml == nullptr)
        return nullptr;
    auto drawable = juce::Drawable::createFromSVG(*xml);
    // The tint is written into the drawable here, so an icon keeps the colour it was built with; a
    // later change of Text::PRIMARY shows only after the icon is built again, as
    // refreshThemeColours() does.
    if (drawable != nullptr)
        for (const juce::uint32 source : {0xFF000000u, 0xFFFFFFFFu, 0xFFE3E3E3u})
            drawable->replaceColour(juce::Colour(source), TC::Text::PRIMARY);
    return drawable;
}

// A linear gradient running from the top left to the bottom right corner of `r`. Fill and ring of
// a toggle pass the same rectangle, so their colours run along the same diagonal.
juce::ColourGradient overArea(juce::Colour from, juce::Colour to, juce::Rectangle<float> r)
{
    return juce::ColourGradient(from, r.getTopLeft(), to, r.getBottomRight(), false);
}

juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

// layout() and the label code also use halves and sums of these sizes as plain numbers: 18 is half
// of sideSize, 22 half of stripHeight, and 40 is the 4 px margin plus sideSize. A change here has
// to be carried over to those.
constexpr float sideSize = 36.0f;
constexpr float stripHeight = 44.0f;
} // namespace

HorizontalButtonWDualToggleTY::HorizontalButtonWDualToggleTY() : pulse(0.01f, 0)
{
    readLabels();
    for (auto& target : targets)
    {
        // The targets lie over the toggles as child components. Letting clicks through them keeps
        // presses arriving at the bar's own mouseDown(), where the toggling is done.
        target.setInterceptsMouseClicks(false, false);
        addAndMakeVisible(target);
    }
    LocaleManager::getInstance().addLocaleListener(this);
    // Builds the icons for the first time; until this call the icon pointers hold nothing to draw.
    refreshThemeColours();
    pulse.setActive(true, *this, *this); // the centre starts off, so the pulse runs
}

HorizontalButtonWDualToggleTY::~HorizontalButtonWDualToggleTY()
{
    stopTimer();
    // The bar registered itself in the constructor, so it has to leave the listener list before it
    // is gone. An update already posted by localeChanged() is covered separately by its
    // SafePointer.
    LocaleManager::getInstance().removeLocaleListener(this);
}

// Maps a toggle to its stored entry, or to null for the centre, whose state, visibility and bounds
// live in members of their own. The getters take null to mean the centre; code that dereferences
// the result directly must never pass Toggle::center.
HorizontalButtonWDualToggleTY::SideToggle* HorizontalButtonWDualToggleTY::side(Toggle toggle) noexcept
{
    switch (toggle)
    {
        case Toggle::settings: return &settingsToggle;
        case Toggle::skipPrev: return &skipPrevToggle;
        case Toggle::audition: return &auditionToggle;
        case Toggle::saveExit: return &saveExitToggle;
        case Toggle::center: break;
    }
    return nullptr;
}

const HorizontalButtonWDualToggleTY::SideToggle* HorizontalButtonWDualToggleTY::side(Toggle toggle) const noexcept
{
    // The cast lets both overloads share one switch. It is sound because the non-const version
    // only takes addresses and changes nothing.
    return const_cast<HorizontalButtonWDualToggleTY*>(this)->side(toggle);
}

// Returns a reference to the owner's callback member itself, which may be empty, so callers test
// it before calling. Toggle::center leaves the switch and gets onCenterToggle.
std::function<void(bool)>& HorizontalButtonWDualToggleTY::callback(Toggle toggle) noexcept
{
    switch (toggle)
    {
        case Toggle::settings: return onSettingsToggle;
        case Toggle::skipPrev: return onSkipPrevToggle;
        case Toggle::audition: return onAuditionToggle;
        case Toggle::saveExit: return onSaveExitToggle;
        case Toggle::center: break;
    }
    return onCenterToggle;
}

// Changes the flags and asks for a repaint; the new positions are worked out by layout() in the
// next paint. The target components are not moved by painting, but by refreshDemoTargetBounds().
void HorizontalButtonWDualToggleTY::setLeftSideVisible(bool visible)
{
    settingsToggle.visible = skipPrevToggle.visible = visible;
    repaint();
}

void HorizontalButtonWDualToggleTY::setCenterVisible(bool visible)
{
    centerVisible = visible;
    repaint();
}

void HorizontalButtonWDualToggleTY::setRightSideVisible(bool visible)
{
    auditionToggle.visible = saveExitToggle.visible = visible;
    repaint();
}

void HorizontalButtonWDualToggleTY::setToggleVisible(Toggle toggle, bool visible)
{
    // A null entry stands for the centre, whose flag is kept outside the side entries.
    if (auto* entry = side(toggle))
        entry->visible = visible;
    else
        centerVisible = visible;
    repaint();
}

// Keeps the state and the pulse in step: the pulse is active exactly when the centre is off. It
// neither repaints nor reports, which is left to the callers, so centerState should be changed
// through here rather than assigned.
void HorizontalButtonWDualToggleTY::setCenterState(bool state)
{
    centerState = state;
    pulse.setActive(!state, *this, *this); // either way the pulse starts again from phase 0
}

void HorizontalButtonWDualToggleTY::setCenterToggleState(bool state, juce::NotificationType notification)
{
    // Setting the state it already has does nothing at all: no callback, and no restart of a
    // running pulse.
    if (state == centerState)
        return;
    setCenterState(state);
    repaint();
    // Any notification type other than dontSendNotification calls back at once, on the calling
    // thread, including the asynchronous one. The state is already stored, so a callback that
    // reads getState() sees the new value.
    if (notification != juce::dontSendNotification && onCenterToggle)
        onCenterToggle(state);
}

// The shared path of the four side setters. `toggle` must be a side toggle, since side() gives
// null for the centre and the result is dereferenced unchecked. As with the centre, an unchanged
// state is neither repainted nor reported.
void HorizontalButtonWDualToggleTY::setSideState(Toggle toggle, bool state, juce::NotificationType notification)
{
    auto& entry = *side(toggle);
    if (state == entry.state)
        return;
    entry.state = state;
    repaint();
    if (auto& report = callback(toggle); notification != juce::dontSendNotification && report)
        report(state);
}

void HorizontalButtonWDualToggleTY::setSettingsState(bool state, juce::NotificationType notification)
{
    setSideState(Toggle::settings, state, notification);
}

void HorizontalButtonWDualToggleTY::setSkipPrevState(bool state, juce::NotificationType notification)
{
    setSideState(Toggle::skipPrev, state, notification);
}

void HorizontalButtonWDualToggleTY::setAuditionState(bool state, juce::NotificationType notification)
{
    setSideState(Toggle::audition, state, notification);
}

void HorizontalButtonWDualToggleTY::setSaveExitState(bool state, juce::NotificationType notification)
{
    setSideState(Toggle::saveExit, state, notification);
}

bool HorizontalButtonWDualToggleTY::getState(Toggle toggle) const noexcept
{
    const auto* entry = side(toggle);
    return entry != nullptr ? entry->state : centerState;
}

bool HorizontalButtonWDualToggleTY::isToggleVisible(Toggle toggle) const noexcept
{
    const auto* entry = side(toggle);
    return entry != nullptr ? entry->visible : centerVisible;
}

juce::Rectangle<float> HorizontalButtonWDualToggleTY::getToggleBounds(Toggle toggle) const noexcept
{
    const auto* entry = side(toggle);
    return entry != nullptr ? entry->bounds : centerBounds;
}

// The centre shows the pause icon while on and the play icon while off. The bar owns the drawable,
// and refreshThemeColours() replaces it, so the pointer should not be kept across a theme change.
// It can be null if the icon did not parse.
const juce::Drawable* HorizontalButtonWDualToggleTY::getIcon(Toggle toggle) const noexcept
{
    if (const auto* entry = side(toggle))
        return entry->icon.get();
    return centerState ? pauseIcon.get() : playIcon.get();
}

juce::Component& HorizontalButtonWDualToggleTY::getTarget(Toggle toggle) noexcept
{
    // The enumerator's value is the index, so the order and number of the Toggle values have to
    // match the targets array.
    return targets[(size_t) toggle];
}

juce::String HorizontalButtonWDualToggleTY::getLabel(Toggle toggle) const
{
    switch (toggle)
    {
        case Toggle::settings: return settingsLabel;
        case Toggle::skipPrev: return restartLabel;
        case Toggle::audition: return auditionLabel;
        case Toggle::saveExit: return saveExitLabel;
        case Toggle::center: break;
    }
    return {};
}

// A box of fixed width, as high as the strip, centred in the gap between a toggle and its inner
// neighbour. In a bar 600 by 72 with everything visible, the restart toggle ends at 170 and the
// centre starts at 264, so its 80 px box is centred on 217 and runs from 177 to 257. The centre
// has no label and gets an empty box.
juce::Rectangle<float> HorizontalButtonWDualToggleTY::getLabelBox(Toggle toggle) const noexcept
{
    const float w = (float) getWidth();
    const float yTop = (float) getHeight() * 0.5f - 22.0f;
    const auto box = [yTop](float left, float right, float width) {
        return juce::Rectangle<float>((left + right) * 0.5f - width * 0.5f, yTop, width, stripHeight);
    };
    switch (toggle)
    {
        case Toggle::settings:
            return box(settingsToggle.bounds.getRight(),
                       skipPrevToggle.visible ? skipPrevToggle.bounds.getX() : centerBounds.getX(), 90.0f);
        case Toggle::skipPrev:
            // With the centre hidden, the middle of the bar bounds the gap instead, because
            // layout() does not update the bounds of a hidden toggle.
            return box(skipPrevToggle.bounds.getRight(), centerVisible ? centerBounds.getX() : w * 0.5f, 80.0f);
        case Toggle::audition:
            return box(centerVisible ? centerBounds.getRight() : w * 0.5f, auditionToggle.bounds.getX(), 90.0f);
        case Toggle::saveExit:
            return box(auditionToggle.visible ? auditionToggle.bounds.getRight() : centerBounds.getRight(),
                       saveExitToggle.bounds.getX(), 90.0f);
        case Toggle::center: break;
    }
    return {};
}

// The box the label's text is fitted into: the label box, widened about its centre when the gap
// has more room. With the gap from 170 to 264 the room is 94 - 8 = 86 px, wider than the 80 px
// box, so the text gets 174 to 260. The result is never narrower than getLabelBox(), and the
// neighbours chosen below must stay the same as there, or the widened box would no longer be
// centred in its gap.
juce::Rectangle<float> HorizontalButtonWDualToggleTY::getLabelTextBox(Toggle toggle) const noexcept
{
    const auto box = getLabelBox(toggle);
    if (box.isEmpty())
        return box;
    // The free room between the label's neighbours, less 4 px on each side.
    float left = 0.0f, right = 0.0f;
    const float w = (float) getWidth();
    switch (toggle)
    {
        case Toggle::settings:
            left = settingsToggle.bounds.getRight();
            right = skipPrevToggle.visible ? skipPrevToggle.bounds.getX() : centerBounds.getX();
            break;
        case Toggle::skipPrev:
            left = skipPrevToggle.bounds.getRight();
            right = centerVisible ? centerBounds.getX() : w * 0.5f;
            break;
        case Toggle::audition:
            left = centerVisible ? centerBounds.getRight() : w * 0.5f;
            right = auditionToggle.bounds.getX();
            break;
        case Toggle::saveExit:
            left = auditionToggle.visible ? auditionToggle.bounds.getRight() : centerBounds.getRight();
            right = saveExitToggle.bounds.getX();
            break;
        case Toggle::center: return box;
    }
    const float room = right - left - 8.0f;
    return room > box.getWidth() ? box.withSizeKeepingCentre(room, box.getHeight()) : box;
}

// The area that reacts to presses and hover. For a side toggle it is the smallest rectangle around
// both icon and label box, and it uses the fixed label box, not the widened text box. In a 600 by
// 72 bar the settings toggle at 4 to 40 and its label at 42 to 132 give one area from 4 to 132.
juce::Rectangle<float> HorizontalButtonWDualToggleTY::getHitArea(Toggle toggle) const noexcept
{
    if (toggle == Toggle::center)
        return centerBounds;
    const auto& entry = *side(toggle);
    // A label that is shown belongs to its toggle: a press on the word works as one on the icon.
    if (labelsHidden || getLabel(toggle).isEmpty())
        return entry.bounds;
    return entry.bounds.getUnion(getLabelBox(toggle));
}

// Places the visible toggles from the current size; a hidden one keeps the bounds it last had. The
// centre is a square as high as the bar, and the small toggles are centred vertically. For 600 by
// 72 the centre spans 264 to 336, settings 4 to 40 and save-exit 560 to 596.
void HorizontalButtonWDualToggleTY::layout()
{
    const float w = (float) getWidth();
    const float h = (float) getHeight();
    const float c = h * 0.5f;
    const float s = c - 18.0f; // top of the small toggles
    const float centreLeft = w * 0.5f - c;
    const float centreRight = w * 0.5f + c;

    if (centerVisible)
        centerBounds = {centreLeft, 0.0f, h, h};
    if (settingsToggle.visible)
        settingsToggle.bounds = {4.0f, s, sideSize, sideSize};
    if (skipPrevToggle.visible)
    {
        // The toggle sits halfway between the settings toggle, or the bar's left edge when that is
        // hidden, and the centre's place. With the centre starting at 264 that is 40 + 112 - 18 =
        // 134, or 0 + 132 - 18 = 114 without settings. The centre's place is kept free even when
        // the centre is hidden.
        const float left = settingsToggle.visible ? 40.0f : 0.0f;
        skipPrevToggle.bounds = {left + (centreLeft - left) * 0.5f - 18.0f, s, sideSize, sideSize};
    }
    // This has to come before the audition toggle, which reads these bounds to find the right end
    // of its gap.
    if (saveExitToggle.visible)
        saveExitToggle.bounds = {w - 40.0f, s, sideSize, sideSize};
    if (auditionToggle.visible)
    {
        const float right = saveExitToggle.visible ? saveExitToggle.bounds.getX() : w;
        auditionToggle.bounds = {centreRight + (right - centreRight) * 0.5f - 18.0f, s, sideSize, sideSize};
    }
}

// Recomputes the layout and moves the target components onto the toggles, rounded to whole pixels.
// A hidden toggle's target gets an empty rectangle, so it covers nothing.
void HorizontalButtonWDualToggleTY::refreshDemoTargetBounds()
{
    layout();
    for (const auto toggle : {Toggle::settings, Toggle::skipPrev, Toggle::center, Toggle::audition, Toggle::saveExit})
        getTarget(toggle).setBounds(isToggleVisible(toggle) ? getToggleBounds(toggle).toNearestInt()
                                                            : juce::Rectangle<int>());
}

void HorizontalButtonWDualToggleTY::resized()
{
    refreshDemoTargetBounds();
}

void HorizontalButtonWDualToggleTY::mouseMove(const juce::MouseEvent&)
{
    // Hover is not stored: paint() works it out from the pointer's position, so a moved pointer
    // just needs a new paint. mouseExit() does the same to clear the last highlight.
    repaint();
}

void HorizontalButtonWDualToggleTY::mouseExit(const juce::MouseEvent&)
{
    repaint();
}

// Toggles on the press, not on the release. The first match wins and ends the handler: the centre
// is tested before the sides, and the order of the list below decides between side areas that
// overlap. Unlike the setters, a press always calls the callback when one is set.
void HorizontalButtonWDualToggleTY::mouseDown(const juce::MouseEvent& e)
{
    // Visibility may have changed since the last layout, so the bounds are renewed before the
    // point is tested against them.
    refreshDemoTargetBounds();
    const auto point = e.position;

    // The test uses the centre's square bounds, so the corners outside the drawn circle count as
    // well.
    if (centerVisible && centerBounds.contains(point))
    {
        setCenterState(!centerState);
        repaint();
        if (onCenterToggle)
            onCenterToggle(centerState);
        return;
    }
    for (const auto toggle : {Toggle::settings, Toggle::skipPrev, Toggle::saveExit, Toggle::audition})
    {
        auto& entry = *side(toggle);
        if (entry.visible && getHitArea(toggle).contains(point))
        {
            entry.state = !entry.state;
            repaint();
            if (auto& report = callback(toggle))
                report(entry.state);
            return;
        }
    }
}

void HorizontalButtonWDualToggleTY::timerCallback()
{
    // Repaints only on ticks for which the pulse reports true, so other ticks cost no drawing.
    if (pulse.advance(*this, !centerState))
        repaint();
}

// Caches the translated labels. Two are turned to upper case here, the others are shown as the
// translation gives them. As getLabel() reads these copies, a language change shows only after
// this has run again.
void HorizontalButtonWDualToggleTY::readLabels()
{
    settingsLabel = text("test_button_settings");
    restartLabel = TextCase::toUpperCase(text("restart_button_restart"));
    auditionLabel = TextCase::toUpperCase(text("test_button_audition"));
    saveExitLabel = text("test_button_save_exit");
}

void HorizontalButtonWDualToggleTY::localeChanged()
{
    // The update is posted to the message thread rather than done inside the notification. The bar
    // may be deleted before it runs, in which case the SafePointer is null and nothing happens; a
    // bar that has no parent at that moment is skipped too.
    juce::MessageManager::callAsync([bar = juce::Component::SafePointer<HorizontalButtonWDualToggleTY>(this)] {
        if (bar == nullptr || bar->getParentComponent() == nullptr)
            return;
        bar->readLabels();
        bar->repaint();
    });
}

// Rebuilds the icons because their tint is fixed when they are built. The fills, rings and text
// colours need no such step, since they are read from the constants at each paint.
void HorizontalButtonWDualToggleTY::refreshThemeColours()
{
    settingsToggle.icon = buildIcon(gearSvg);
    skipPrevToggle.icon = buildIcon(skipPrevSvg);
    playIcon = buildIcon(playSvg);
    pauseIcon = buildIcon(pauseSvg);
    saveExitToggle.icon = buildIcon(exitSvg);
    auditionToggle.icon = buildIcon(earSvg);
    repaint();
}

bool HorizontalButtonWDualToggleTY::isHovered(juce::Rectangle<float> area) const
{
    // Only a pointer that is over the bar counts, so that a picture drawn off-screen shows no hover.
    return isMouseOver(true) && area.contains(getMouseXYRelative().toFloat());
}

// Draws one side toggle as disc, ring and icon. Being on takes precedence over hover, so a toggle
// that is on looks the same with the pointer over it.
void HorizontalButtonWDualToggleTY::drawSideToggle(juce::Graphics& g, juce::Rectangle<float> r, bool on,
                                                   const juce::Drawable* icon, bool hovered) const
{
    juce::Graphics::ScopedSaveState state(g);
    // The 1.4 px ring is drawn centred on the disc's edge, so an inset of half that, 0.7 px, keeps
    // its outer edge within `r`. The width and height stop at 0 for an `r` too small for the
    // inset.
    const juce::Rectangle<float> disc(r.getX() + 0.7f, r.getY() + 0.7f, std::max(r.getWidth() - 1.4f, 0.0f),
                                      std::max(r.getHeight() - 1.4f, 0.0f));
    if (on)
        g.setGradientFill(overArea(TC::Button::PINK_GRADIENT_1, TC::Button::PINK_GRADIENT_2, r));
    else if (hovered)
        g.setGradientFill(overArea(TC::Button::NESTED_HOVER_FILL_1, TC::Button::NESTED_HOVER_FILL_2, r));
    else
        g.setColour(TC::Button::DARK_FILL);
    g.fillEllipse(disc);

    if (on)
        g.setGradientFill(overArea(TC::Button::BORDER_ACTIVE_1, TC::Button::BORDER_ACTIVE_2, r));
    else if (hovered)
        g.setGradientFill(overArea(TC::Button::BORDER_HOVER_1, TC::Button::BORDER_HOVER_2, r));
    else
        g.setGradientFill(overArea(TC::Button::BORDER_NORMAL_1, TC::Button::BORDER_NORMAL_2, r));
    g.drawEllipse(disc, 1.4f);

    if (icon != nullptr)
        icon->drawWithin(g, r.reduced(0.2f * r.getHeight()), juce::RectanglePlacement::centred, 1.0f);
}

// Draws the centre toggle in layers: dark disc, then the pulse while off or the hover fill while
// on, then the ring and the icon over them. Hover therefore shows in the ring while off and in the
// fill while on.
void HorizontalButtonWDualToggleTY::drawCenterToggle(juce::Graphics& g) const
{
    juce::Graphics::ScopedSaveState state(g);
    const auto a = centerBounds;
    const juce::Rectangle<float> inner(a.getX() + 1.0f, a.getY() + 1.0f, std::max(a.getWidth() - 2.0f, 0.0f),
                                       std::max(a.getHeight() - 2.0f, 0.0f));
    g.setColour(TC::Button::DARK_FILL);
    g.fillEllipse(a);
    g.fillEllipse(inner);

    const bool hovered = isHovered(a);
    juce::Colour ring1, ring2;
    if (!centerState)
    {
        // The pulse is a circle that grows and fades with the phase. For a 72 px centre at phase
        // 0.5, the radius is 0.5 * (36 - 2) = 17 px and the alpha 0.5 * 0.7 = 0.35. The 2 px taken
        // off stop it at the inner edge of the ring. At phase 0 the radius is 0 and nothing is
        // drawn.
        const float t = pulse.getPhase();
        const float alpha = (1.0f - t) * 0.7f;
        const float r = t * (a.getWidth() * 0.5f - 2.0f);
        if (r > 0.0f)
        {
            const auto circle = juce::Rectangle<float>(2.0f * r, 2.0f * r).withCentre(a.getCentre());
            g.setGradientFill(overArea(WidgetColours::withAlphaFloat(TC::Button::PINK_GRADIENT_1, alpha),
                                       WidgetColours::withAlphaFloat(TC::Button::PINK_GRADIENT_2, alpha), circle));
            g.fillEllipse(circle);
        }
        ring1 = hovered ? TC::Button::BORDER_HOVER_1 : TC::Button::BORDER_NORMAL_1;
        ring2 = hovered ? TC::Button::BORDER_HOVER_2 : TC::Button::BORDER_NORMAL_2;
    }
    else
    {
        if (hovered)
        {
            g.setGradientFill(overArea(TC::Button::NESTED_HOVER_FILL_1, TC::Button::NESTED_HOVER_FILL_2, a));
            g.fillEllipse(inner);
        }
        ring1 = TC::Button::BORDER_ACTIVE_1;
        ring2 = TC::Button::BORDER_ACTIVE_2;
    }
    g.setGradientFill(overArea(ring1, ring2, a));
    g.drawEllipse(inner, 2.0f);

    // A quarter of the width is left free on each side, so the icon gets half the disc: 36 px of
    // 72.
    if (const auto* icon = centerState ? pauseIcon.get() : playIcon.get())
        icon->drawWithin(g, a.reduced(a.getWidth() / 4.0f), juce::RectanglePlacement::centred, 1.0f);
}

// Paints from back to front: strip, title, side toggles with their labels, and the centre last, so
// that it covers the strip and whatever part of the title lies under it. With labelsHidden, both
// the title and the labels are left out.
void HorizontalButtonWDualToggleTY::paint(juce::Graphics& g)
{
    // The visibility setters only ask for a repaint, so this is where their change reaches the
    // bounds used below.
    layout();
    const float w = (float) getWidth();
    const float yTop = (float) getHeight() * 0.5f - 22.0f;

    // The strip is inset by half its 1.4 px outline: 42.6 px plus the outline fills the full 44.
    // The radius of 22 gives it round ends.
    const juce::Rectangle<float> strip(0.7f, yTop + 0.7f, std::max(w - 1.4f, 0.0f), 42.6f);
    g.setColour(TC::Button::DARK_FILL);
    g.fillRoundedRectangle(strip, 22.0f);
    g.setGradientFill(juce::ColourGradient(TC::Button::BORDER_NORMAL_1, 0.0f, yTop, TC::Button::BORDER_NORMAL_2, w,
                                           yTop + stripHeight, false));
    g.drawRoundedRectangle(strip, 22.0f, 1.4f);

    if (!labelsHidden)
    {
        // The title's room starts 4 px after the outermost visible toggle on the left: 4 + 36 + 4
        // = 44 for settings, or the next toggle's left edge + 36 + 4. The right end mirrors this,
        // and without side toggles a 4 px margin remains.
        const float left = settingsToggle.visible   ? 44.0f
                           : skipPrevToggle.visible ? skipPrevToggle.bounds.getX() + 40.0f
                                                    : 4.0f;
        const float right = saveExitToggle.visible   ? saveExitToggle.bounds.getX() - 4.0f
                            : auditionToggle.visible ? auditionToggle.bounds.getX() - 4.0f
                                                     : w - 4.0f;
        g.setColour(TC::Button::TEXT_NORMAL);
        g.setFont(juce::Font(titleFontSize, juce::Font::bold));
        g.drawText(TextCase::toUpperCase(title),
                   juce::Rectangle<float>(left, yTop, std::max(right - left, 0.0f), stripHeight).toNearestInt(),
                   juce::Justification::centred, true);
    }

    // The four labels at one size: the one at which each of them fits its room (a label that
    // needs less takes the others down with it rather than standing smaller than they do).
    float labelSize = 16.0f;
    if (!labelsHidden)
        for (const auto toggle : {Toggle::settings, Toggle::skipPrev, Toggle::audition, Toggle::saveExit})
            if (side(toggle)->visible)
            {
                const auto label = getLabel(toggle);
                const auto box = getLabelTextBox(toggle).toNearestInt();
                // Each label is measured at 16 and the smallest result is kept: sizes of 16, 16,
                // 13 and 16 give 13 for all. The box and the line count (two only when the label
                // contains a space) must match those of the drawing below, or the measured size
                // would not be the one that fits.
                labelSize = std::min(labelSize,
                                     TextFit::layout(label, juce::Font(16.0f, juce::Font::bold), (float) box.getWidth(),
                                                     (float) box.getHeight(), label.containsChar(' ') ? 2 : 1)
                                         .font.getHeight());
            }
    for (const auto toggle : {Toggle::settings, Toggle::skipPrev, Toggle::audition, Toggle::saveExit})
    {
        const auto& entry = *side(toggle);
        if (!entry.visible)
            continue;
        // Hover is tested on the same area that takes the press, so the pointer over the word
        // lights up both the disc and the label.
        const bool hovered = isHovered(getHitArea(toggle));
        drawSideToggle(g, entry.bounds, entry.state, entry.icon.get(), hovered);
        if (labelsHidden)
            continue;
        g.setColour(hovered ? TC::Button::TEXT_PINK : TC::Text::PRIMARY);
        // The kit's fit rule in the room between the label's neighbours: a label wider than that
        // (SPEICHERN & BEENDEN, СОХРАНИТЬ И ВЫЙТИ) shrinks to the floor and takes two lines; a
        // single word too wide even then is shortened, with its whole text as the tooltip.
        const auto label = getLabel(toggle);
        const auto box = getLabelTextBox(toggle).toNearestInt();
        TextFit::draw(g, label, box.toFloat(), juce::Font(labelSize, juce::Font::bold), juce::Justification::centred,
                      label.containsChar(' ') ? 2 : 1, this);
    }

    if (centerVisible)
        drawCenterToggle(g);
}
