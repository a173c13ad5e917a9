/*
 * Slides a card up over its host, darkens the host behind it and reports the close through
 * onClosed. The base's slideProgress, 0 when out and 1 when in, sets both the card's position and
 * the scrim's strength. A close that slides stores its notify choice in notifyOnClose, which
 * slideOutEnded reads at the end.
 */
#include "onboarding/devices/MobileAudioDevicesPanel.h"

#include "onboarding/CompactAudioSettingsPanel.h"
#include "ui/backgrounds/DynamicBackgroundContainer.h"
#include "ui/widgets/MessageThreadRelay.h"

#include <cmath>

namespace
{
constexpr int inset = 15;
} // namespace

MobileAudioDevicesPanel::SheetSurface::SheetSurface(const ParameterModel& parameters)
{
    borderThickness = 0.0f;
    useMobileBacking = true;
    forceMobileBacking = true;
    backingPastelOffset = 0.55f;
    auto container = std::make_unique<DynamicBackgroundContainer>(parameters, true);
    container->setRoundedCorners(true, 15.0f);
    container->repaint();
    background = std::move(container);
    addAndMakeVisible(*background);
    background->toBack();
}

void MobileAudioDevicesPanel::SheetSurface::resized()
{
    if (background != nullptr)
        background->setBounds(getLocalBounds());
}

MobileAudioDevicesPanel::MobileAudioDevicesPanel(ViewModels modelsToUse) : AudioDevicesSheetFrame(modelsToUse)
{
    // The card must exist before buildContents, which puts the block and the compact panel into
    // it.
    sheetSurface = std::make_unique<SheetSurface>(models.parameters);
    addAndMakeVisible(*sheetSurface);
    buildContents(*sheetSurface, false);
}

MobileAudioDevicesPanel::~MobileAudioDevicesPanel()
{
    onClosed = nullptr;
    // The contents go before the card that holds them.
    releaseContents();
    sheetSurface.reset();
}

void MobileAudioDevicesPanel::show()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](MobileAudioDevicesPanel& p) { p.show(); }, false))
        return;
    if (beginShow())
        notifyOnClose = true;
}

void MobileAudioDevicesPanel::hide(bool notify)
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [notify](MobileAudioDevicesPanel& p) { p.hide(notify); }, false))
        return;
    // A hide of a sheet already out leaves the flag alone and calls nobody.
    if (beginHide())
        notifyOnClose = notify;
}

// Unlike show and hide this does not post itself, so call it on the message thread. With notify
// set, onClosed runs even if the sheet was already out.
void MobileAudioDevicesPanel::hideImmediately(bool notify)
{
    notifyOnClose = notify;
    closeAtOnce();
    if (notify && onClosed)
        onClosed();
}

void MobileAudioDevicesPanel::slideOutEnded()
{
    if (notifyOnClose && onClosed)
        onClosed();
}

void MobileAudioDevicesPanel::updateSheetLayout()
{
    if (sheetSurface == nullptr)
        return;
    const int w = getWidth();
    const int h = getHeight();
    // With a height of 615 the card's top is at 615 for progress 0 (just below the edge), 315 for
    // 0.5 and 15 for 1.
    const int y = static_cast<int>(std::round((1.0f - slideProgress) * static_cast<float>(h - inset))) + inset;
    sheetSurface->setBounds(inset, y, juce::jmax(w, 2 * inset) - 2 * inset, juce::jmax(0, h - inset));
    layoutContents(*sheetSurface);
}

void MobileAudioDevicesPanel::paint(juce::Graphics& g)
{
    if (slideProgress <= 0.0f)
        return;
    // Full progress gives alpha 56 of 255, half gives 28. The cast picks withAlpha's 8-bit
    // overload over the float one.
    g.fillAll(juce::Colours::black.withAlpha(static_cast<juce::uint8>(std::lround(0.22f * slideProgress * 255.0f))));
}

void MobileAudioDevicesPanel::refreshThemeColours()
{
    if (outputSection != nullptr)
        outputSection->refreshThemeColours();
    audioSettings->refreshThemeColours();
    repaint();
}
