/*
 * Lays out and draws the volume popup around one card rectangle: the glass fills it, the output
 * section sits inside it, and the shadow is painted below the children and the border above them.
 */
#include "desktop/player/PlayerVolumePopup.h"

#include "desktop/player/OverlayCardLook.h"
#include "settings/SystemOutputVolumeSection.h"

AudioPlayerPanel::VolumePopup::VolumePopup()
{
    setInterceptsMouseClicks(true, true);
    OverlayCardLook::configureGlass(glassCard, *this);
    addAndMakeVisible(glassCard);
    refreshThemeColours();
}

AudioPlayerPanel::VolumePopup::~VolumePopup()
{
    outputSection.reset();
}

void AudioPlayerPanel::VolumePopup::setOutputSection(std::unique_ptr<SystemOutputVolumeSection> section)
{
    if (outputSection != nullptr)
        removeChildComponent(outputSection.get());
    outputSection = std::move(section);
    if (outputSection != nullptr)
    {
        addAndMakeVisible(*outputSection);
        // A section installed after setCardBounds gets its place here, and one installed before
        // gets it there, so the two calls may come in either order. A 168 x 280 card leaves it 152
        // x 264.
        outputSection->setBounds(cardBounds.reduced(8));
    }
}

void AudioPlayerPanel::VolumePopup::setCardBounds(juce::Rectangle<int> bounds)
{
    cardBounds = bounds;
    glassCard.setBounds(bounds);
    if (outputSection != nullptr)
        outputSection->setBounds(bounds.reduced(8));
    repaint();
}

void AudioPlayerPanel::VolumePopup::mouseDown(const juce::MouseEvent& e)
{
    // The position is converted to this component's coordinates because cardBounds uses them.
    // Without a callback the click is simply swallowed.
    if (OverlayCardLook::dismisses(cardBounds, e.getEventRelativeTo(this).getPosition()) && onDismissRequested)
        onDismissRequested();
}

void AudioPlayerPanel::VolumePopup::paint(juce::Graphics& g)
{
    OverlayCardLook::paintShadow(g, cardBounds);
}

void AudioPlayerPanel::VolumePopup::paintOverChildren(juce::Graphics& g)
{
    OverlayCardLook::paintBorder(g, cardBounds);
}

void AudioPlayerPanel::VolumePopup::refreshThemeColours()
{
    OverlayCardLook::retintGlass(glassCard);
    if (outputSection != nullptr)
        outputSection->refreshThemeColours();
    repaint();
}
