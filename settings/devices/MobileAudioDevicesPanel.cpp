/*
 * Shows the audio device settings on a sheet that slides up from the bottom while the area around
 * it darkens. show and hide choose the direction, the timer advances slideProgress from 0 for
 * closed to 1 for open, and both updateSheetLayout and paint derive their result from it. onClosed
 * is called once the sheet has gone, not when closing begins, and notifyOnClose carries the
 * caller's wish across the slide until then.
 */
#include "settings/devices/MobileAudioDevicesPanel.h"

#include "common/LocaleManager.h"
#include "onboarding/CompactAudioSettingsPanel.h"
#include "ui/backgrounds/DynamicBackgroundContainer.h"
#include "ui/widgets/MessageThreadRelay.h"

#include <cmath>

namespace
{
constexpr int inset = 15;
constexpr int margin = 12;
constexpr int sectionHeight = 74;
} // namespace

MobileAudioDevicesPanel::SheetSurface::SheetSurface(juce::AudioProcessorValueTreeState& tree)
{
    borderThickness = 0.0f;
    useMobileBacking = true;
    forceMobileBacking = true;
    backingPastelOffset = 0.55f;
    auto container = std::make_unique<DynamicBackgroundContainer>(tree, true);
    container->setRoundedCorners(true, 15.0f);
    container->repaint();
    background = std::move(container);
    addAndMakeVisible(*background);
    // The background must stay the rearmost child, or it would cover the controls that are added
    // to the sheet later.
    background->toBack();
}

void MobileAudioDevicesPanel::SheetSurface::resized()
{
    if (background != nullptr)
        background->setBounds(getLocalBounds());
}

MobileAudioDevicesPanel::MobileAudioDevicesPanel(juce::AudioProcessorValueTreeState& tree) : apvts(tree)
{
    // The panel takes clicks over its whole area, so a tap on the darkened part arrives in mouseUp
    // and does not reach what lies behind.
    setInterceptsMouseClicks(true, true);
    setVisible(false);

    sheetSurface = std::make_unique<SheetSurface>(apvts);
    addAndMakeVisible(*sheetSurface);

    if (auto* hook = OutputVolumeHook::get())
    {
        outputSection = std::make_unique<DesktopOutputSection>(apvts, *hook);
        sheetSurface->addAndMakeVisible(*outputSection);
    }

    audioSettings = std::make_unique<CompactAudioSettingsPanel>(apvts);
    audioSettings->onClose = [safe = juce::Component::SafePointer<MobileAudioDevicesPanel>(this)] {
        if (safe != nullptr)
            safe->hide(true);
    };
    sheetSurface->addAndMakeVisible(*audioSettings);

    LocaleManager::getInstance().addLocaleListener(this);
}

// The callbacks are cleared before the components go, so tearing down the settings cannot call
// back into a half-destroyed panel. The sheet goes last because the others are its children.
MobileAudioDevicesPanel::~MobileAudioDevicesPanel()
{
    stopTimer();
    LocaleManager::getInstance().removeLocaleListener(this);
    audioSettings->onClose = nullptr;
    onClosed = nullptr;
    outputSection.reset();
    audioSettings.reset();
    sheetSurface.reset();
}

void MobileAudioDevicesPanel::show()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](MobileAudioDevicesPanel& p) { p.show(); }, false))
        return;
    if (isShown && slideProgress >= 1.0f)
        return;
    // notifyOnClose is set again on each opening, so an earlier silent close does not silence the
    // next one.
    isShown = slidingIn = notifyOnClose = true;
    setVisible(true);
    if (outputSection != nullptr)
    {
        outputSection->setPollingActive(true);
        outputSection->syncFromSystemState();
    }
    toFront(false);
    slide.start(true);
    updateSheetLayout();
    startTimer(SlideTimeline::tickMs);
}

// With notify false the sheet slides away without calling onClosed. A call on a fully closed panel
// returns before storing notify; one made during the closing slide replaces the earlier choice and
// starts the slide again.
void MobileAudioDevicesPanel::hide(bool notify)
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [notify](MobileAudioDevicesPanel& p) { p.hide(notify); }, false))
        return;
    if (!isShown && slideProgress <= 0.0f)
        return;
    isShown = slidingIn = false;
    notifyOnClose = notify;
    if (outputSection != nullptr)
        outputSection->setPollingActive(false);
    slide.start(false);
    startTimer(SlideTimeline::tickMs);
}

// Closes without a slide and, if asked, calls onClosed before returning, even when the panel was
// already closed. Must be called on the message thread, as it works on the timer and components
// directly.
void MobileAudioDevicesPanel::hideImmediately(bool notify)
{
    stopTimer();
    isShown = slidingIn = false;
    slideProgress = 0.0f;
    notifyOnClose = notify;
    if (outputSection != nullptr)
        outputSection->setPollingActive(false);
    setVisible(false);
    updateSheetLayout();
    repaint();
    if (notify && onClosed)
        onClosed();
}

void MobileAudioDevicesPanel::timerCallback()
{
    if (getParentComponent() == nullptr)
    {
        stopTimer();
        return;
    }
    const auto step = slide.step();
    slideProgress = step.progress;
    bool closed = false;
    if (step.finished)
    {
        stopTimer();
        if (!slidingIn)
        {
            setVisible(false);
            closed = true;
        }
    }
    updateSheetLayout();
    toFront(false);
    repaint();
    // Comes last, so the handler finds the panel hidden and laid out as closed, and no member is
    // used after the call. An opening slide leaves closed false and never gets here.
    if (closed && notifyOnClose && onClosed)
        onClosed();
}

void MobileAudioDevicesPanel::updateSheetLayout()
{
    if (sheetSurface == nullptr)
        return;
    const int w = getWidth();
    const int h = getHeight();
    // Closed, the sheet's top is at the panel's bottom edge; open, it is 15 pixels below the top.
    // With h 800, y is 800 at progress 0, 408 at 0.5 and 15 at 1, where the sheet's height of 785
    // reaches exactly to the bottom.
    const int y = static_cast<int>(std::round((1.0f - slideProgress) * static_cast<float>(h - inset))) + inset;
    // Taking the larger of w and 30 before subtracting 30 keeps the width from going negative: 390
    // gives 360 and 20 gives 0.
    sheetSurface->setBounds(inset, y, juce::jmax(w, 2 * inset) - 2 * inset, juce::jmax(0, h - inset));

    const int iw = juce::jmax(0, sheetSurface->getWidth() - 2 * margin);
    const int ih = juce::jmax(0, sheetSurface->getHeight() - 2 * margin);
    if (outputSection != nullptr)
    {
        outputSection->setVisible(true);
        // The fixed section is served first and the settings take what remains, so on a short
        // sheet the settings shrink to nothing before the output section is cut.
        const int s = juce::jmin(ih, sectionHeight);
        outputSection->setBounds(margin, margin, iw, s);
        const int r = ih - s;
        const int g = juce::jmin(r, margin);
        audioSettings->setBounds(margin, margin + s + g, iw, r - g);
    }
    else
    {
        audioSettings->setBounds(margin, margin, iw, ih);
    }
}

void MobileAudioDevicesPanel::mouseUp(const juce::MouseEvent& e)
{
    if (sheetSurface == nullptr || slideProgress <= 0.0f)
        return;
    if (!sheetSurface->getBounds().contains(e.getEventRelativeTo(this).getPosition()))
        hide(true);
}

void MobileAudioDevicesPanel::paint(juce::Graphics& g)
{
    if (slideProgress <= 0.0f)
        return;
    // The darkening follows the slide: the alpha is 56 of 255 when open and 28 halfway, so it
    // fades in and out with the sheet.
    g.fillAll(juce::Colours::black.withAlpha(static_cast<juce::uint8>(std::lround(0.22f * slideProgress * 255.0f))));
}

void MobileAudioDevicesPanel::resized()
{
    updateSheetLayout();
}

// A repaint is enough here, since the layout captures no backdrop that would have to be renewed.
void MobileAudioDevicesPanel::refreshThemeColours()
{
    if (outputSection != nullptr)
        outputSection->refreshThemeColours();
    audioSettings->refreshThemeColours();
    repaint();
}

void MobileAudioDevicesPanel::localeChanged()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](MobileAudioDevicesPanel& p) { p.localeChanged(); }, false))
        return;
    audioSettings->localeChanged(); // the block's title and fallback are fixed texts here
}
