/*
 * Shows a padlock that toggles when clicked and can be bound to a parameter. The inner button
 * holds the state and takes the clicks, while its look and feel parses the icon once and tints a
 * fresh copy for each draw. The button holds the look and feel only by pointer, so the destructor
 * has to detach it before freeing it.
 */
#include "ui/widgets/LockButtonComponent.h"
#include "common/LocaleManager.h"

#include "common/BoundedParse.h"
#include "common/TemplateConstantsV2.h"

#include <algorithm>

namespace TC = TemplateConstantsV2;

namespace
{
// The first path has no fill and draws nothing. The second is the padlock, with no fill attribute,
// so it takes SVG's default black until it is recoloured.
const char* const lockSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
    "<path d=\"M0 0h24v24H0z\" fill=\"none\"/>"
    "<path d=\"M18 8h-1V6c0-2.76-2.24-5-5-5S7 3.24 7 6v2H6c-1.1 0-2 .9-2 2v10c0 1.1.9 2 2 2h12c1.1 0 2-.9 2-2V10"
    "c0-1.1-.9-2-2-2zM9 6c0-1.66 1.34-3 3-3s3 1.34 3 3v2H9V6zm8 14H7c-.55 0-1-.45-1-1v-8c0-.55.45-1 1-1h10c.55 0 1 .45"
    " 1 1v8c0 .55-.45 1-1 1zm-5-3c1.1 0 2-.9 2-2s-.9-2-2-2-2 .9-2 2 .9 2 2 2z\"/></svg>";
} // namespace

LockButtonComponent::LockButtonLookAndFeel::LockButtonLookAndFeel() = default;

LockButtonComponent::LockButtonLookAndFeel::~LockButtonLookAndFeel() = default;

// For a 40 by 24 button the square is 24, the margin 1.2 and the side 21.6, placed at x 9.2 and y
// 1.2.
juce::Rectangle<float> LockButtonComponent::LockButtonLookAndFeel::iconArea(float width, float height)
{
    const float s = std::min(width, height);
    const float margin = 0.05f * s;
    const float side = std::max(s - 2.0f * margin, 0.0f);
    return {width * 0.5f - s * 0.5f + margin, height * 0.5f - s * 0.5f + margin, side, side};
}

// Hovering only raises the alpha: from 0xB2 to 0xF2 when locked, from 0x66 to 0xCC when unlocked.
juce::Colour LockButtonComponent::LockButtonLookAndFeel::iconColour(bool locked, bool highlighted)
{
    if (locked)
        return TC::CorePalette::GRADIENT_PINK_START.withAlpha((juce::uint8)(highlighted ? 0xF2 : 0xB2));
    return TC::Text::PRIMARY.withAlpha((juce::uint8)(highlighted ? 0xCC : 0x66));
}

void LockButtonComponent::LockButtonLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button,
                                                                  bool highlighted, bool)
{
    // Parsed on the first draw and then kept. If parsing fails nothing is drawn, and the next draw
    // tries again.
    if (lockIcon == nullptr)
        if (const auto xml = BoundedParse::parseXml(juce::String(lockSvg)))
            lockIcon = juce::Drawable::createFromSVG(*xml);
    if (lockIcon == nullptr)
        return;

    // Recolouring changes the drawable itself, so it is done on a copy; the kept icon must retain
    // its source colour for the next replacement to find.
    auto copy = lockIcon->createCopy();
    copy->replaceColour(TC::Transport::ICON_SVG_SOURCE, iconColour(button.getToggleState(), highlighted));
    const auto area = iconArea((float) button.getWidth(), (float) button.getHeight());
    if (!area.isEmpty())
        copy->drawWithin(g, area, juce::RectanglePlacement::centred, 1.0f);
}

LockButtonComponent::LockButtonComponent() : lookAndFeel(std::make_unique<LockButtonLookAndFeel>())
{
    lockButton.setClickingTogglesState(true);
    lockButton.setBufferedToImage(true);
    lockButton.setLookAndFeel(lookAndFeel.get());
    lockButton.setToggleState(false, juce::dontSendNotification);
    lockButton.addListener(this);
    setTooltip(LocaleManager::getInstance().getString("lockbutton_tooltip"));
    addAndMakeVisible(lockButton);
}

void LockButtonComponent::attachToParameter(const ParameterHandle& handle)
{
    // The old binding ends before the new one is made, so the button is never tied to two
    // parameters at once.
    attachment.reset();
    parameter = handle;
    handle.mark(*this);
    attachment = handle.attach(lockButton);
}

LockButtonComponent::~LockButtonComponent()
{
    // The attachment refers to the button, so it goes first. The look and feel is freed last, once
    // the button no longer points to it.
    attachment.reset();
    lockButton.removeListener(this);
    lockButton.setLookAndFeel(nullptr);
    lookAndFeel.reset();
}

void LockButtonComponent::paint(juce::Graphics&) {}

void LockButtonComponent::resized()
{
    lockButton.setBounds(getLocalBounds());
}

void LockButtonComponent::buttonClicked(juce::Button* button)
{
    if (button == &lockButton)
        repaint();
}
