/*
 * Runs the open and close slide of a sheet and manages the contents on its card. A subclass calls
 * buildContents once with its card, supplies slidingCard and updateSheetLayout, and starts slides
 * through beginShow and beginHide. From then on timerCallback reads the progress from the
 * timeline, lays the sheet out and stops itself at the end. isShown and slidingIn hold the
 * direction, slideProgress the position, from 0 for closed to 1 for open.
 */
#include "onboarding/devices/AudioDevicesSheetFrame.h"

#include "common/LocaleManager.h"
#include "onboarding/CompactAudioSettingsPanel.h"
#include "ui/widgets/MessageThreadRelay.h"

namespace
{
constexpr int margin = 12;
constexpr int sectionHeight = 74;
} // namespace

AudioDevicesSheetFrame::AudioDevicesSheetFrame(ViewModels modelsToUse) : models(modelsToUse)
{
    setInterceptsMouseClicks(true, true);
    setVisible(false);
}

AudioDevicesSheetFrame::~AudioDevicesSheetFrame()
{
    releaseContents();
}

void AudioDevicesSheetFrame::buildContents(juce::Component& card, bool embeddedLook)
{
    if (auto* hook = OutputVolumeHook::get())
    {
        outputSection = std::make_unique<DesktopOutputSection>(models, *hook);
        card.addAndMakeVisible(*outputSection);
    }

    audioSettings = std::make_unique<CompactAudioSettingsPanel>(models.parameters);
    if (embeddedLook)
        audioSettings->setEmbeddedMode(true);
    // The callback outlives no owner: if the sheet is gone by the time it runs, the safe pointer
    // is null and nothing happens.
    audioSettings->onClose = [safe = juce::Component::SafePointer<AudioDevicesSheetFrame>(this)] {
        if (safe != nullptr)
            safe->dismiss();
    };
    card.addAndMakeVisible(*audioSettings);

    LocaleManager::getInstance().addLocaleListener(this);
}

void AudioDevicesSheetFrame::releaseContents()
{
    stopTimer();
    // Deregistering comes before the reset below, because localeChanged uses audioSettings without
    // a null check.
    LocaleManager::getInstance().removeLocaleListener(this);
    if (audioSettings != nullptr)
        audioSettings->onClose = nullptr;
    outputSection.reset();
    audioSettings.reset();
}

void AudioDevicesSheetFrame::layoutContents(const juce::Component& card)
{
    const int iw = juce::jmax(0, card.getWidth() - 2 * margin);
    const int ih = juce::jmax(0, card.getHeight() - 2 * margin);
    if (outputSection != nullptr)
    {
        outputSection->setVisible(true);
        const int s = juce::jmin(ih, sectionHeight);
        outputSection->setBounds(margin, margin, iw, s);
        // With an inner height of 300 the section takes 74 and the gap 12, leaving 214 for the
        // settings. With 80 the section keeps 74, the gap shrinks to 6 and the settings get 0, so
        // no height turns negative.
        const int r = ih - s;
        const int g = juce::jmin(r, margin);
        audioSettings->setBounds(margin, margin + s + g, iw, r - g);
    }
    else
    {
        audioSettings->setBounds(margin, margin, iw, ih);
    }
}

// Returns false only if the sheet is already fully open. A call during a slide out passes, because
// isShown is false by then, and turns the slide round.
bool AudioDevicesSheetFrame::beginShow()
{
    if (isShown && slideProgress >= 1.0f)
        return false;
    isShown = slidingIn = true;
    setVisible(true);
    if (outputSection != nullptr)
    {
        outputSection->setPollingActive(true);
        outputSection->syncFromSystemState();
    }
    toFront(false);
    slide.start(true);
    // Puts the card at its current progress straight away, so it isn't drawn at a stale position
    // before the first tick.
    updateSheetLayout();
    startTimer(SlideTimeline::tickMs);
    return true;
}

bool AudioDevicesSheetFrame::beginHide()
{
    if (!isShown && slideProgress <= 0.0f)
        return false;
    isShown = slidingIn = false;
    if (outputSection != nullptr)
        outputSection->setPollingActive(false);
    // The sheet stays visible here so that the slide can be seen; timerCallback hides it once the
    // slide has finished.
    slide.start(false);
    startTimer(SlideTimeline::tickMs);
    return true;
}

// Skips the slide and doesn't call slideOutEnded, which is left to a slide out that runs to its
// end.
void AudioDevicesSheetFrame::closeAtOnce()
{
    stopTimer();
    isShown = slidingIn = false;
    slideProgress = 0.0f;
    if (outputSection != nullptr)
        outputSection->setPollingActive(false);
    setVisible(false);
    updateSheetLayout();
    repaint();
}

void AudioDevicesSheetFrame::timerCallback()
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
    // Called last, after layout and repaint, so a subclass finds the closed state complete and no
    // member is touched afterwards.
    if (closed)
        slideOutEnded();
}

void AudioDevicesSheetFrame::mouseUp(const juce::MouseEvent& e)
{
    auto* card = slidingCard();
    if (card == nullptr || slideProgress <= 0.0f)
        return;
    // The event's position is converted to this component's coordinates, the ones the card's
    // bounds are compared in.
    if (!card->getBounds().contains(e.getEventRelativeTo(this).getPosition()))
        dismiss();
}

void AudioDevicesSheetFrame::resized()
{
    updateSheetLayout();
}

void AudioDevicesSheetFrame::localeChanged()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](AudioDevicesSheetFrame& p) { p.localeChanged(); }, false))
        return;
    audioSettings->localeChanged(); // the block's title and fallback are fixed texts here
}
