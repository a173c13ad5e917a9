/*
 * Shows the audio device settings on a frosted card that slides in from the right edge of the
 * panel. show and hide set the direction and start a timer; each tick takes a new slideProgress
 * from the slide timeline, and updateSheetLayout turns it into the card's position, the captured
 * backdrop and the bounds of the contents. slideProgress runs from 0 for closed to 1 for open,
 * while isShown holds the requested state, so the two disagree during a slide. The output section
 * exists only when an OutputVolumeHook is installed, and it polls only between show and hide.
 */
#include "settings/devices/AudioDevicesPanel.h"

#include "common/LocaleManager.h"
#include "onboarding/CompactAudioSettingsPanel.h"
#include "ui/backgrounds/DynamicBackgroundContainer.h"
#include "ui/widgets/MessageThreadRelay.h"

#include <cmath>

namespace
{
constexpr int margin = 12;
constexpr int sectionHeight = 74;
constexpr int closedOverhang = 16;
} // namespace

AudioDevicesPanel::SheetSurface::SheetSurface(juce::AudioProcessorValueTreeState& tree)
{
    borderThickness = 1.4f;
    transparentBackground = false;
    setOpaque(false);
    setInterceptsMouseClicks(true, true);

    FrostedGlassCard::Settings frost;
    frost.blurRadius = 42;
    frost.downsampleScale = 0.25f;
    frost.saturation = 0.55f;
    frost.noiseOpacity = 0.04f;
    frost.tint = juce::Colours::black.withAlpha(static_cast<juce::uint8>(0x94));
    frost.cornerRadius = 15.0f;
    frost.borderEnabled = true;
    frost.borderThickness = 1.4f;
    frost.borderStyle = 1;
    frost.glowEnabled = true;
    frost.fallbackFillEnabled = true;
    frost.fallbackStyle = 1;
    frost.enhancedEffects = true;
    frost.hideDuringCapture = this; // the whole card stays out of what it captures
    backgroundCard.setSettings(frost);
    backgroundCard.setInterceptsMouseClicks(false, false);

    auto container = std::make_unique<DynamicBackgroundContainer>(tree, true);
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

// The card is painted by hand before the base class paints, so the frosted glass lies beneath
// whatever RoundedPanelBase draws.
void AudioDevicesPanel::SheetSurface::paint(juce::Graphics& g)
{
    backgroundCard.setBounds(getLocalBounds());
    backgroundCard.paintEntireComponent(g, false);
    RoundedPanelBase::paint(g);
}

AudioDevicesPanel::ContentSurface::ContentSurface()
{
    borderThickness = 1.4f;
    transparentBackground = false;
    // The surface takes no clicks itself but lets its children have them; a click between the
    // controls falls to the sheet behind it and so does not reach the panel's mouseUp.
    setInterceptsMouseClicks(false, true);
}

AudioDevicesPanel::AudioDevicesPanel(juce::AudioProcessorValueTreeState& tree) : apvts(tree)
{
    setInterceptsMouseClicks(true, true);
    setVisible(false);

    sheetSurface = std::make_unique<SheetSurface>(apvts);
    addAndMakeVisible(*sheetSurface);
    contentSurface = std::make_unique<ContentSurface>();
    sheetSurface->addAndMakeVisible(*contentSurface);

    // Without a hook outputSection stays null for the panel's whole life, hence the tests at its
    // uses below.
    if (auto* hook = OutputVolumeHook::get())
    {
        outputSection = std::make_unique<DesktopOutputSection>(apvts, *hook);
        contentSurface->addAndMakeVisible(*outputSection);
    }

    audioSettings = std::make_unique<CompactAudioSettingsPanel>(apvts);
    audioSettings->setEmbeddedMode(true);
    // The safe pointer covers a close request that arrives when the panel no longer exists.
    audioSettings->onClose = [safe = juce::Component::SafePointer<AudioDevicesPanel>(this)] {
        if (safe != nullptr)
            safe->hide();
    };
    contentSurface->addAndMakeVisible(*audioSettings);

    LocaleManager::getInstance().addLocaleListener(this);
}

// Outside callers are cut off first: the timer, the locale listener and the callbacks. The
// components then go children first, so no surface is destroyed while the controls on it remain.
AudioDevicesPanel::~AudioDevicesPanel()
{
    stopTimer();
    LocaleManager::getInstance().removeLocaleListener(this);
    audioSettings->onClose = nullptr;
    onOpenStateChanged = nullptr;
    outputSection.reset();
    audioSettings.reset();
    contentSurface.reset();
    sheetSurface.reset();
}

void AudioDevicesPanel::show()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](AudioDevicesPanel& p) { p.show(); }, false))
        return;
    // Only a fully open panel ignores the call. During a closing slide it turns the card round,
    // and during an opening one it starts the slide again and notifies again.
    if (isShown && slideProgress >= 1.0f)
        return;
    isShown = slidingIn = true;
    setVisible(true);
    if (outputSection != nullptr)
    {
        outputSection->setPollingActive(true);
        outputSection->syncFromSystemState();
    }
    toFront(false);
    slide.start(true);
    // Places the card for the present slideProgress before the first tick, which after a full
    // close means just outside the right edge.
    updateSheetLayout();
    startTimer(SlideTimeline::tickMs);
    if (onOpenStateChanged)
        onOpenStateChanged(true);
}

// The listener is told as soon as closing begins, not when the card has gone. The panel stays
// visible until timerCallback finishes the slide, since hiding it here would cut the animation
// off.
void AudioDevicesPanel::hide()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](AudioDevicesPanel& p) { p.hide(); }, false))
        return;
    if (!isShown && slideProgress <= 0.0f)
        return;
    isShown = slidingIn = false;
    if (outputSection != nullptr)
        outputSection->setPollingActive(false);
    slide.start(false);
    startTimer(SlideTimeline::tickMs);
    if (onOpenStateChanged)
        onOpenStateChanged(false);
}

// Closes without a slide. There is no test for an already closed panel, so
// onOpenStateChanged(false) is sent on every call.
void AudioDevicesPanel::hideImmediately()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](AudioDevicesPanel& p) { p.hideImmediately(); }, false))
        return;
    stopTimer();
    isShown = slidingIn = false;
    slideProgress = 0.0f;
    if (outputSection != nullptr)
        outputSection->setPollingActive(false);
    setVisible(false);
    updateSheetLayout();
    repaint();
    if (onOpenStateChanged)
        onOpenStateChanged(false);
}

void AudioDevicesPanel::timerCallback()
{
    // A panel taken out of its parent during a slide stops where it is; slideProgress keeps its
    // last value.
    if (getParentComponent() == nullptr)
    {
        stopTimer();
        return;
    }
    const auto step = slide.step();
    slideProgress = step.progress;
    if (step.finished)
    {
        stopTimer();
        // Only a finished closing slide hides the panel; slidingIn tells it from a finished
        // opening one.
        if (!slidingIn)
            setVisible(false);
    }
    updateSheetLayout();
    toFront(false);
    repaint();
}

// Runs on every tick as well as on resize and theme change. It must follow each change of
// slideProgress, since nothing else moves the card.
void AudioDevicesPanel::updateSheetLayout()
{
    if (sheetSurface == nullptr || contentSurface == nullptr)
        return;
    const int w = getWidth();
    const int h = getHeight();
    const int sw = juce::jmax(1, juce::jmin(w, maxCardWidth));
    const int sh = juce::jmax(h, 1);
    const int rest = juce::jmax(0, w - sw);
    // At rest the card is flush right; closed, it starts 16 pixels beyond the edge. With w 1000
    // and a card 400 wide, rest is 600, so x is 1016 at progress 0, 808 at 0.5 and 600 at 1.
    const int x =
        rest + static_cast<int>(std::round((1.0f - slideProgress) * static_cast<float>(w - rest + closedOverhang)));
    sheetSurface->setBounds(x, 0, sw, sh);

    if (auto* parent = getParentComponent())
    {
        const auto inParent = parent->getLocalArea(sheetSurface.get(), sheetSurface->getLocalBounds());
        // The capture is limited to the part of the card inside the parent, in the parent's
        // coordinates. When no part of it is inside, the capture is skipped.
        const auto visible = inParent.getIntersection(parent->getLocalBounds());
        if (inParent.getWidth() >= 1 && inParent.getHeight() >= 1 && !visible.isEmpty())
        {
            sheetSurface->backgroundCard.setBounds(0, 0, sw, sh);
            sheetSurface->backgroundCard.captureBackgroundForArea(parent, visible);
        }
    }

    contentSurface->setBounds(8, 8, juce::jmax(0, sw - 16), juce::jmax(0, sh - 16));
    const int iw = juce::jmax(0, contentSurface->getWidth() - 2 * margin);
    const int ih = juce::jmax(0, contentSurface->getHeight() - 2 * margin);
    if (outputSection != nullptr)
    {
        outputSection->setVisible(true);
        // The output section takes up to 74 pixels, then a gap of up to 12, and the settings get
        // the rest. With ih 560 the settings start at y 98 and are 474 high; with ih 80 the gap
        // shrinks to 6 and they get 0, never a negative height.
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

void AudioDevicesPanel::mouseUp(const juce::MouseEvent& e)
{
    if (sheetSurface == nullptr || slideProgress <= 0.0f)
        return;
    // The position is the one where the button is released. A drag that begins beside the card and
    // ends on it therefore leaves the panel open.
    if (!sheetSurface->getBounds().contains(e.getEventRelativeTo(this).getPosition()))
        hide();
}

void AudioDevicesPanel::resized()
{
    updateSheetLayout();
}

void AudioDevicesPanel::refreshThemeColours()
{
    if (outputSection != nullptr)
        outputSection->refreshThemeColours();
    audioSettings->refreshThemeColours();
    contentSurface->repaint();
    // Laying out again also captures the backdrop again, so the glass picks up the new colours
    // behind it.
    updateSheetLayout();
    repaint();
}

void AudioDevicesPanel::localeChanged()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](AudioDevicesPanel& p) { p.localeChanged(); }, false))
        return;
    audioSettings->localeChanged();
}
