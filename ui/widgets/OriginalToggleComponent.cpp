/*
 * Runs a two-way sliding switch: the toggle state is on for the personal side at the right and off
 * for the original side at the left. A bound parameter has the opposite sense, with values up to
 * 0.5 meaning personal. Clicks and parameter changes both go through setToggleState to
 * buttonStateChanged, which starts the slide, writes the parameter and tells the listener.
 * shownToggleState filters out calls that bring no new state, and updatingFromParameter keeps a
 * parameter's change from being written back to it.
 */
#include "ui/widgets/OriginalToggleComponent.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "common/TextCase.h"
#include "ui/widgets/TextFit.h"

#include <algorithm>
#include <cmath>

namespace TC = TemplateConstantsV2;

OriginalToggleComponent::OriginalToggleComponent(const juce::String& original, const juce::String& personal)
    : juce::Button("OriginalToggle")
{
    // Only two empty labels select the localised texts; if just one is empty, both are shown as
    // given.
    if (original.isEmpty() && personal.isEmpty())
    {
        usesLocalisedLabels = true;
        refreshLocalizedLabels();
    }
    else
    {
        originalLabel = original;
        personalLabel = personal;
        repaint();
    }
    // The side clicked decides the state in mouseUp, so the button must not flip by itself.
    setClickingTogglesState(false);
    LocaleManager::getInstance().addLocaleListener(this);
    shownToggleState = getToggleState();
    slidePosition = slideTarget = shownToggleState ? 1.0f : 0.0f;
}

OriginalToggleComponent::~OriginalToggleComponent()
{
    stopTimer();
    LocaleManager::getInstance().removeLocaleListener(this);
    onToggleStateChanged = nullptr;
    onUserToggled = nullptr;
    listening.reset();
}

void OriginalToggleComponent::attachToParameter(const ParameterHandle& handle)
{
    // The old subscription ends before the handle is replaced. An invalid handle leaves the switch
    // unbound in its present state.
    listening.reset();
    bound = handle;
    bound.mark(*this);
    if (!bound.isValid())
        return;
    listening = bound.listen(*this);
    // A value of 0.0 or 0.5 gives personal, 0.75 gives original. The shown state and both slide
    // values are set along with it, so the thumb appears in place instead of sliding there.
    const bool personal = bound.value() <= 0.5f;
    setToggleState(personal, juce::dontSendNotification);
    shownToggleState = personal;
    slidePosition = slideTarget = personal ? 1.0f : 0.0f;
    repaint();
}

void OriginalToggleComponent::refreshLocalizedLabels()
{
    auto& locale = LocaleManager::getInstance();
    originalLabel = locale.getString("demo_toggle_original");
    personalLabel = locale.getString("demo_toggle_personal");
    repaint();
}

void OriginalToggleComponent::setUniformLabelColours(bool uniform)
{
    uniformLabelColours = uniform;
    repaint();
}

void OriginalToggleComponent::localeChanged()
{
    // Labels supplied by the caller stay as they are in every language.
    if (usesLocalisedLabels)
        refreshLocalizedLabels();
}

void OriginalToggleComponent::mouseUp(const juce::MouseEvent& e)
{
    // Replaces the button's own release handling, which would send a click; the pressed look
    // ends here all the same.
    setState(isMouseOver() ? buttonOver : buttonNormal);
    if (!isEnabled())
        return;
    // The release point picks the side: at a width of 120, x = 80 selects personal and x = 60
    // still original. Choosing the side already on does nothing.
    const bool personal = e.position.x > (float) getWidth() * 0.5f;
    if (personal == getToggleState())
        return;
    // Listeners run inside setToggleState and may delete this component, so it is checked before
    // onUserToggled. That callback follows user clicks only, unlike onToggleStateChanged.
    juce::Component::SafePointer<OriginalToggleComponent> alive(this);
    setToggleState(personal, juce::sendNotification);
    if (alive != nullptr && onUserToggled)
        onUserToggled(personal);
}

void OriginalToggleComponent::buttonStateChanged()
{
    const bool state = getToggleState();
    // JUCE also calls this for hover and press changes, which end here. Storing the new state
    // before anything is notified makes a nested call end here too.
    if (state == shownToggleState)
        return;
    shownToggleState = state;
    slideTarget = state ? 1.0f : 0.0f;
    // A slide already under way carries on from where the thumb is towards the new target, without
    // a jump.
    if (!isTimerRunning())
        startTimer(16);
    // The inverse of the reading rule: personal is written as 0 and original as 1.
    if (!updatingFromParameter)
        bound.setNormalised(state ? 0.0f : 1.0f);
    if (onToggleStateChanged)
        onToggleStateChanged(state);
}

void OriginalToggleComponent::timerCallback()
{
    // Each tick covers 22% of the remaining distance: 0, 0.22, 0.39 and so on towards 1. That
    // alone would only creep closer, so the last 0.0015 is snapped and the timer stopped, after 27
    // ticks or about 0.43 s for a full slide.
    slidePosition += 0.22f * (slideTarget - slidePosition);
    if (std::abs(slideTarget - slidePosition) < 0.0015f)
    {
        slidePosition = slideTarget;
        stopTimer();
    }
    repaint();
}

void OriginalToggleComponent::parameterChanged(ParamId id, float newValue)
{
    if (!bound.is(id))
        return;
    // Moves the change to the message thread, where components may be touched. The side is worked
    // out now and carried along; the switch may be gone by the time this runs.
    juce::MessageManager::callAsync([toggle = self, personal = newValue <= 0.5f] {
        if (toggle == nullptr)
            return;
        toggle->updatingFromParameter = true;
        toggle->setToggleState(personal, juce::sendNotification);
        // The notification above runs listeners that may delete the switch, so the pointer is
        // tested again before the flag is cleared.
        if (toggle != nullptr)
            toggle->updatingFromParameter = false;
    });
}

float OriginalToggleComponent::labelInset() const noexcept
{
    return std::max((float) getHeight() - 2.0f, 0.0f) * 0.25f;
}

// Both halves must hold the wider label. At height 30 the inset is 7, so a label 60 wide needs 60
// + 14 + 1 = 75 per half, 150 in all. The inset repeats labelInset's formula for the height passed
// in, and the two must stay equal.
int OriginalToggleComponent::getWidthToShowLabels(int height) const
{
    const juce::Font font(labelFontHeight, juce::Font::bold);
    const float widest = std::max(font.getStringWidthFloat(TextCase::toUpperCase(originalLabel)),
                                  font.getStringWidthFloat(TextCase::toUpperCase(personalLabel)));
    const float inset = std::max((float) height - 2.0f, 0.0f) * 0.25f;
    return 2 * (int) std::ceil(widest + 2.0f * inset + 1.0f);
}

void OriginalToggleComponent::paintButton(juce::Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    const float w = (float) getWidth();
    const float h = (float) getHeight();

    const float opacity = !isEnabled() ? 0.5f : (shouldDrawButtonAsDown ? 0.85f : 1.0f);
    // One layer fades the whole switch evenly; separate alphas would show the track through the
    // thumb. It must be closed at the end under the same condition.
    const bool layered = opacity < 1.0f;
    if (layered)
        g.beginTransparencyLayer(opacity);

    // The track keeps the start-up glass colour at a lighter alpha; it does not follow the theme.
    g.setColour(TC::Button::GLASS_OFF_FILL.withAlpha((juce::uint8) 0x30));
    g.fillRoundedRectangle(0.0f, 0.0f, w, h, h * 0.5f);

    // With w = 120 the thumb spans 1 to 59 at position 0 and 61 to 119 at position 1. Its fill
    // changes as it passes the middle, whereas the label colours follow the toggle state at once.
    const float thumbX = 1.0f + slidePosition * w * 0.5f;
    const juce::Rectangle<float> thumb(thumbX, 1.0f, w * 0.5f - 2.0f, h - 2.0f);
    if (slidePosition > 0.5f)
        g.setGradientFill(juce::ColourGradient(TC::Button::PINK_GRADIENT_1, thumbX, 1.0f, TC::Button::PINK_GRADIENT_2,
                                               thumbX + w * 0.5f - 2.0f, h - 1.0f, false));
    else
        g.setColour(TC::Text::PRIMARY.withAlpha((juce::uint8) 0x61));
    g.fillRoundedRectangle(thumb, (h - 2.0f) * 0.5f);

    g.setColour(TC::Text::PRIMARY.withAlpha((juce::uint8) 0x40));
    g.drawRoundedRectangle(0.5f, 0.5f, std::max(w - 1.0f, 0.0f), std::max(h - 1.0f, 0.0f), h * 0.5f, 1.0f);

    juce::Colour active = TC::Text::PRIMARY;
    juce::Colour inactive = TC::Text::PRIMARY.withAlpha((juce::uint8) 0x66);
    // Uniform colours take precedence over custom ones.
    if (uniformLabelColours)
        inactive = active;
    else if (useCustomLabelColours)
    {
        active = activeLabelColour;
        inactive = inactiveLabelColour;
    }

    // Each label in its half, in from the thumb's rounded ends, by the kit's fit rule: a longer
    // translation shrinks to the floor before it is shortened.
    const juce::Font font(labelFontHeight, juce::Font::bold);
    const int halfWidth = juce::roundToInt(std::max(w * 0.5f, 0.0f));
    const int height = juce::roundToInt(h);
    const float inset = labelInset();
    const bool personal = getToggleState();
    const auto half = [&](int x) {
        // The cap keeps the two insets from exceeding the half's width. At 120 by 30 each label
        // gets 60 - 2 * 7 = 46 pixels.
        return juce::Rectangle<int>(x, 0, halfWidth, height).toFloat().reduced(std::min(inset, halfWidth * 0.5f), 0.0f);
    };
    g.setColour(personal ? inactive : active);
    TextFit::draw(g, TextCase::toUpperCase(originalLabel), half(0), font, juce::Justification::centred, 1, this);
    g.setColour(personal ? active : inactive);
    TextFit::draw(g, TextCase::toUpperCase(personalLabel), half(juce::roundToInt(w * 0.5f)), font,
                  juce::Justification::centred, 1, this);

    if (layered)
        g.endTransparencyLayer();
}
