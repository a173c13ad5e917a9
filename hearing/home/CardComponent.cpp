/*
 * Makes a rounded panel into a tile whose label fills it and ignores the mouse, so that releases
 * reach the tile and raise onClick.
 */
#include "hearing/home/CardComponent.h"

CardComponent::CardComponent()
{
    label.setUnderline(false);
    label.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(label);
    cornerRadius = 10.0f;
    borderThickness = 1.0f;
    transparent = true;
}

CardComponent::~CardComponent() = default;

void CardComponent::mouseUp(const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

void CardComponent::resized()
{
    label.setBounds(getLocalBounds());
}
