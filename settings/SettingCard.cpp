/*
 * Draws a settings card that folds open on a click and places its title, control and description.
 * A click flips the expanded flag, lays the children out again and then reports through
 * onExpandedChanged, so that the owner can give the card its new height. The numbers in resized
 * and heightForWidth belong together and must change together.
 */
#include "settings/SettingCard.h"

#include "common/TemplateConstantsV2.h"
#include "ui/widgets/ExpandableCardPainting.h"

namespace
{
juce::Colour primary(juce::uint8 alpha)
{
    return TemplateConstantsV2::Text::PRIMARY.withAlpha(alpha);
}
} // namespace

SettingCard::SettingCard()
{
    titleLabel.setFont(juce::Font(12.0f, juce::Font::bold));
    titleLabel.setJustificationType(juce::Justification::centredLeft);
    titleLabel.setMinimumHorizontalScale(0.7f);
    titleLabel.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(titleLabel);
    addChildComponent(descriptionLabel);
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
    titleLabel.setColour(juce::Label::textColourId, primary(0xd1));
    descriptionLabel.setColour(juce::Label::textColourId, primary(0x9e));
}

SettingCard::~SettingCard() = default;

void SettingCard::setControl(juce::Component* newControl)
{
    if (newControl == control)
        return;
    // The parent test leaves alone a control that has meanwhile been moved into another component.
    if (control != nullptr && control->getParentComponent() == this)
        removeChildComponent(control);
    control = newControl;
    if (control != nullptr)
        addAndMakeVisible(*control);
    resized();
}

bool SettingCard::pointerOverControl() const
{
    if (control == nullptr)
        return false;
    const auto position = getMouseXYRelative();
    return control->getBounds().contains(position);
}

void SettingCard::mouseMove(const juce::MouseEvent&)
{
    repaint();
}

void SettingCard::mouseEnter(const juce::MouseEvent&)
{
    repaint();
}

void SettingCard::mouseExit(const juce::MouseEvent&)
{
    repaint();
}

void SettingCard::mouseDown(const juce::MouseEvent& e)
{
    // A press within the control's bounds must not fold the card.
    if (control != nullptr && control->getBounds().contains(e.getEventRelativeTo(this).getPosition()))
        return;
    expanded = !expanded;
    descriptionLabel.setVisible(expanded && descriptionLabel.getText().isNotEmpty());
    resized();
    repaint();
    if (onExpandedChanged)
        onExpandedChanged();
}

void SettingCard::paint(juce::Graphics& g)
{
    const auto area =
        juce::Rectangle<float>(0.5f, 0.5f, juce::jmax(getWidth() - 1.0f, 0.0f), juce::jmax(getHeight() - 1.0f, 0.0f));
    ExpandableCardPainting::paint(g, area, TemplateConstantsV2::Text::PRIMARY,
                                  isMouseOver(true) && !pointerOverControl(), expanded);
}

void SettingCard::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int inner = juce::jmax(w - 20, 0);
    const int lead = juce::jmin(inner, 20);
    int x = 10 + lead;
    int free = inner - lead;
    if (control != nullptr)
    {
        // At a width of 300, inner is 280 and free 260: a control of 150 plus a gap of 8 leaves
        // 102 for the title. On a narrow card the control and gap shrink to what is left, so no
        // width goes negative.
        const int cw = juce::jmin(controlWidth, free);
        const int gap = juce::jmin(free - cw, 8);
        if (controlLeading)
        {
            control->setBounds(x, 5, cw, 30);
            x += cw + gap;
        }
        else
        {
            control->setBounds(inner + 10 - cw, 5, cw, 30);
        }
        free -= cw + gap;
    }
    titleLabel.setBounds(x, 0, free, 40);
    if (expanded)
    {
        const int top = juce::jmin(h, 40);
        descriptionLabel.setBounds(10, top, inner, juce::jmax(juce::jmax(h - top, 0) - 10, 0));
    }
    else
    {
        descriptionLabel.setBounds(0, 0, 0, 0);
    }
}

int SettingCard::heightForWidth(int width) const
{
    // The 50 is the 40-pixel header plus 10 pixels below the description. The text is measured
    // without the two 10-pixel side margins, so a 300-wide card measures it at 280.
    if (!expanded || descriptionLabel.getText().isEmpty())
        return 40;
    return 50 + descriptionLabel.preferredHeightForWidth(width > 20 ? width - 20 : 0);
}
