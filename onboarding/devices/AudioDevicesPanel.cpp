/*
 * Places a sliding card at the right edge of the panel and reports opening and closing to the
 * host. The base class runs the slide and owns the contents; on each tick it calls
 * updateSheetLayout, which turns slideProgress into the card's position, captures the background
 * again and lays out the inner card. The public show and hide calls first move to the message
 * thread, then let the base change state, and only then notify the host.
 */
#include "onboarding/devices/AudioDevicesPanel.h"

#include "onboarding/CompactAudioSettingsPanel.h"
#include "ui/backgrounds/DynamicBackgroundContainer.h"
#include "ui/widgets/MessageThreadRelay.h"
#include "ui/widgets/FrostedSlidePanelGlass.h"

#include <cmath>

namespace
{
constexpr int closedOverhang = 16;
} // namespace

AudioDevicesPanel::SheetSurface::SheetSurface(const ParameterModel& parameters)
{
    borderThickness = 1.4f;
    transparentBackground = false;
    setOpaque(false);
    // The card takes the clicks on its own area, so they don't reach the panel behind it, where a
    // click beside the card dismisses the sheet.
    setInterceptsMouseClicks(true, true);

    // The whole card stays out of what it captures.
    const auto frost = frostedSlidePanelGlass({}, 0.04f, 0x94, this);
    backgroundCard.setSettings(frost);
    backgroundCard.setInterceptsMouseClicks(false, false);

    auto container = std::make_unique<DynamicBackgroundContainer>(parameters, true);
    container->setRoundedCorners(true, 15.0f);
    container->repaint();
    container->setInterceptsMouseClicks(false, false);
    background = std::move(container);
    addChildComponent(*background);
}

void AudioDevicesPanel::SheetSurface::resized()
{
    background->setBounds(2, 2, juce::jmax(0, getWidth() - 4), juce::jmax(0, getHeight() - 4));
    backgroundCard.setBounds(getLocalBounds());
}

void AudioDevicesPanel::SheetSurface::paint(juce::Graphics& g)
{
    // The frosted card is no child, so nothing sizes or paints it automatically. It is drawn
    // before the base class paints, which keeps the outline on top.
    backgroundCard.setBounds(getLocalBounds());
    backgroundCard.paintEntireComponent(g, false);
    RoundedPanelBase::paint(g);
}

AudioDevicesPanel::ContentSurface::ContentSurface()
{
    borderThickness = 1.4f;
    transparentBackground = false;
    setInterceptsMouseClicks(false, true);
}

AudioDevicesPanel::AudioDevicesPanel(ViewModels modelsToUse) : AudioDevicesSheetFrame(modelsToUse)
{
    sheetSurface = std::make_unique<SheetSurface>(models.parameters);
    addAndMakeVisible(*sheetSurface);
    contentSurface = std::make_unique<ContentSurface>();
    sheetSurface->addAndMakeVisible(*contentSurface);
    buildContents(*contentSurface, true);
}

AudioDevicesPanel::~AudioDevicesPanel()
{
    onOpenStateChanged = nullptr;
    // The contents are children of contentSurface but owned by the base, so they go before the
    // surfaces do. The base destructor calls this again and then finds both pointers empty.
    releaseContents();
    contentSurface.reset();
    sheetSurface.reset();
}

void AudioDevicesPanel::show()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](AudioDevicesPanel& p) { p.show(); }, false))
        return;
    // beginShow returns false when the sheet is already fully open, so the host isn't told twice
    // about a finished opening.
    if (beginShow() && onOpenStateChanged)
        onOpenStateChanged(true);
}

void AudioDevicesPanel::hide()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](AudioDevicesPanel& p) { p.hide(); }, false))
        return;
    if (beginHide() && onOpenStateChanged)
        onOpenStateChanged(false);
}

void AudioDevicesPanel::hideImmediately()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](AudioDevicesPanel& p) { p.hideImmediately(); }, false))
        return;
    // Unlike hide, this notifies the host even if the sheet was already closed, so a repeated
    // false must be acceptable there.
    closeAtOnce();
    if (onOpenStateChanged)
        onOpenStateChanged(false);
}

void AudioDevicesPanel::updateSheetLayout()
{
    if (sheetSurface == nullptr || contentSurface == nullptr)
        return;
    const int w = getWidth();
    const int h = getHeight();
    const int sw = juce::jmax(1, juce::jmin(w, maxCardWidth));
    const int sh = juce::jmax(h, 1);
    const int rest = juce::jmax(0, w - sw);
    // With w = 1000 the card is 420 wide and rest is 580. Progress 0 gives 580 + 436 = 1016, which
    // is 16 px past the edge; 0.5 gives 798 and 1 gives 580. A panel narrower than 420 has rest 0
    // and is covered entirely when open.
    const int x =
        rest + static_cast<int>(std::round((1.0f - slideProgress) * static_cast<float>(w - rest + closedOverhang)));
    sheetSurface->setBounds(x, 0, sw, sh);

    if (auto* parent = getParentComponent())
    {
        const auto inParent = parent->getLocalArea(sheetSurface.get(), sheetSurface->getLocalBounds());
        const auto visible = inParent.getIntersection(parent->getLocalBounds());
        // Only the part of the card inside the parent is captured; while it is still wholly
        // outside there is nothing to capture. Since this runs on every layout, the frosted
        // picture follows the moving card.
        if (inParent.getWidth() >= 1 && inParent.getHeight() >= 1 && !visible.isEmpty())
        {
            sheetSurface->backgroundCard.setBounds(0, 0, sw, sh);
            sheetSurface->backgroundCard.captureBackgroundForArea(parent, visible);
        }
    }

    contentSurface->setBounds(8, 8, juce::jmax(0, sw - 16), juce::jmax(0, sh - 16));
    layoutContents(*contentSurface);
}

void AudioDevicesPanel::refreshThemeColours()
{
    if (outputSection != nullptr)
        outputSection->refreshThemeColours();
    audioSettings->refreshThemeColours();
    contentSurface->repaint();
    // Laying out again also takes a new capture, so the glass doesn't keep the old theme's
    // colours.
    updateSheetLayout();
    repaint();
}
