/*
 * Builds the strip in one of two forms, settled once in the constructor by whether an
 * output-volume hook is installed: bare geometry, or a device label above a volume slider. Data
 * then runs both ways: a drag goes through onValueChange to the hook, while timerCallback brings
 * the device name, volume and mute state back into the same widgets. The form without a hook
 * leaves the widget pointers null, so methods reachable in both forms test them first.
 * Suppression, visibility and the settable and forced flags together decide what is laid out,
 * enabled and polled.
 */
#include "ui/widgets/MobileTopSafeArea.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "ui/widgets/DisplayInsets.h"
#include "ui/widgets/MessageThreadRelay.h"
#include "common/OutputVolumeHook.h"

#include <algorithm>
#include <cmath>

// Ignores the slider positions JUCE passes in and works from the value itself, so the fill begins
// at the left edge with no thumb offset.
void MobileTopSafeArea::VolumeSliderLookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int y, int width,
                                                                  int height, float, float, float,
                                                                  juce::Slider::SliderStyle, juce::Slider& slider)
{
    using namespace TemplateConstantsV2;
    const juce::Rectangle<float> track((float) x, (float) y, (float) width, (float) height);
    const float radius = (float) height * 0.5f;
    g.setColour(MobileUI::VOLUME_TRACK_GRAY);
    g.fillRoundedRectangle(track, radius);

    const auto range = slider.getRange();
    const double span = range.getLength();
    // An empty range gives 0 instead of a division by zero. With a range of 0 to 1, a value of
    // 0.25 and a width of 200, the fill is 50 wide.
    const float proportion =
        span > 0.0 ? (float) juce::jlimit(0.0, 1.0, (slider.getValue() - range.getStart()) / span) : 0.0f;
    const float fill = proportion * (float) width;
    if (fill <= 0.0f)
        return;
    if (muted)
        g.setColour(MobileUI::TEXT_WHITE_15);
    else
        g.setGradientFill(juce::ColourGradient(MobileUI::PINK_GRAD_1, (float) x, (float) y, MobileUI::PINK_GRAD_2,
                                               (float) x + fill, (float) (y + height), false));
    g.fillRoundedRectangle(track.withWidth(fill), radius);
}

// Gives the track the slider's whole bounds, with no room kept for a thumb or text box, so the bar
// as drawn and the span a drag covers are the same width.
juce::Slider::SliderLayout MobileTopSafeArea::VolumeSliderLookAndFeel::getSliderLayout(juce::Slider& slider)
{
    juce::Slider::SliderLayout layout;
    layout.sliderBounds = slider.getLocalBounds();
    return layout;
}

MobileTopSafeArea::MobileTopSafeArea(float minimumHeightToUse) : minimumHeight(minimumHeightToUse)
{
    // Registered ahead of the early return below, because the destructor unregisters in both
    // forms.
    LocaleManager::getInstance().addLocaleListener(this);
    auto* hook = OutputVolumeHook::get();
    if (hook == nullptr)
    {
        // The geometry-only form: nothing to show or poll.
        setInterceptsMouseClicks(false, false);
        localeChanged();
        return;
    }

    // The look keeps a reference to lastMuted, not a copy: after a poll changes the flag, a
    // repaint alone shows the new state.
    volumeSliderLookAndFeel = std::make_unique<VolumeSliderLookAndFeel>(lastMuted);
    volumeSlider = std::make_unique<juce::Slider>(juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    volumeSlider->setLookAndFeel(volumeSliderLookAndFeel.get());
    volumeSlider->setRange(0.0, 1.0, 0.01);
    volumeSlider->setDoubleClickReturnValue(false, 0.0);
    volumeSlider->setTooltip(LocaleManager::getInstance().getString("mobiletop_system_volume_tooltip"));
    volumeSlider->setMouseCursor(juce::MouseCursor::PointingHandCursor);

    outputDeviceLabel = std::make_unique<juce::Label>();
    outputDeviceLabel->setFont(juce::Font(10.0f, juce::Font::plain));
    outputDeviceLabel->setJustificationType(juce::Justification::centredLeft);
    outputDeviceLabel->setInterceptsMouseClicks(false, false);
    // Added hidden; resized() makes it visible once it has a place.
    addChildComponent(*outputDeviceLabel);
    applyThemeColours();

    // Passes on changes made by the user. The flag check stops a polled value from being sent back
    // to the device as if it had been dragged.
    volumeSlider->onValueChange = [safe = juce::Component::SafePointer<MobileTopSafeArea>(this)] {
        auto* strip = safe.getComponent();
        if (strip == nullptr || strip->applyingSystemVolume)
            return;
        if (auto* volume = OutputVolumeHook::get())
            volume->setVolume((float) strip->volumeSlider->getValue());
    };

    // The device name is handed to the hook before its state is queried, the same order as in each
    // poll.
    const auto name = hook->currentOutputDeviceName();
    hook->setTargetDeviceName(name);
    showDeviceName(name);
    const auto state = hook->queryState();
    volumeSettable = state.volumeSettable;
    // Set without notification, so opening the view does not write the volume it has just read.
    if (volumeSettable)
        volumeSlider->setValue(state.volume, juce::dontSendNotification);
    lastMuted = state.muted;
    applyEnablement();

    addAndMakeVisible(*volumeSlider);
    refreshVolumeTimer();
    localeChanged();
}

MobileTopSafeArea::~MobileTopSafeArea()
{
    stopTimer();
    if (volumeSlider != nullptr)
    {
        // The slider must let go of its callback and its look before either is destroyed, so the
        // look is released after the slider.
        volumeSlider->onValueChange = nullptr;
        volumeSlider->setLookAndFeel(nullptr);
        volumeSlider.reset();
    }
    outputDeviceLabel.reset();
    volumeSliderLookAndFeel.reset();
    LocaleManager::getInstance().removeLocaleListener(this);
}

float MobileTopSafeArea::getEffectiveHeight() const
{
    // With a minimum of 20, an inset of 47 gives 47 and an inset of 0 gives 20.
    return std::max(minimumHeight, (float) DisplayInsets::current().safeArea.getTop());
}

// Uses the label without a null check, so it may be called only in the form that has a hook.
void MobileTopSafeArea::showDeviceName(const juce::String& name)
{
    outputDeviceName = name;
    outputDeviceLabel->setText(name, juce::dontSendNotification);
    applyThemeColours();
}

void MobileTopSafeArea::applyEnablement()
{
    // A device whose volume cannot be set would leave a bar that moves without changing anything.
    if (volumeSlider != nullptr)
        volumeSlider->setEnabled(volumeSettable || forceVolumeSlider);
}

// Stops first and starts again only if every condition holds, so callers can use it after any
// change without knowing the timer's state. A restart begins a new 500 ms wait.
void MobileTopSafeArea::refreshVolumeTimer()
{
    stopTimer();
    if (volumeSlider != nullptr && !volumeStripSuppressed && isVisible() && isShowing())
        startTimer(500);
}

void MobileTopSafeArea::setVolumeStripSuppressed(bool suppressed)
{
    volumeStripSuppressed = suppressed;
    // Hides or restores both widgets; the timer is then matched to the new state.
    resized();
    refreshVolumeTimer();
    repaint();
}

void MobileTopSafeArea::setForceVolumeSlider(bool force)
{
    if (force == forceVolumeSlider)
        return;
    forceVolumeSlider = force;
    applyEnablement();
    resized();
    refreshVolumeTimer();
}

void MobileTopSafeArea::applyThemeColours()
{
    if (outputDeviceLabel != nullptr)
        outputDeviceLabel->setColour(juce::Label::textColourId,
                                     TemplateConstantsV2::Text::PRIMARY.withAlpha((juce::uint8) 0xAD));
}

void MobileTopSafeArea::refreshThemeColours()
{
    // The label stores its colour and needs it written again; the slider reads the palette while
    // painting, so a repaint is enough.
    applyThemeColours();
    if (volumeSlider != nullptr)
        volumeSlider->repaint();
    repaint();
}

void MobileTopSafeArea::localeChanged()
{
    // When the relay takes the call over, this one ends and the posted one enters here again.
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](MobileTopSafeArea& strip) { strip.localeChanged(); }, false))
        return;
    static bool repainting = false;
    MessageThreadRelay::runGuarded(repainting, [this] { repaint(); });
}

void MobileTopSafeArea::visibilityChanged()
{
    if (volumeSlider != nullptr)
        refreshVolumeTimer();
}

// Being added to or removed from a parent can change whether the strip is showing without its own
// visibility changing.
void MobileTopSafeArea::parentHierarchyChanged()
{
    if (volumeSlider != nullptr)
        refreshVolumeTimer();
}

void MobileTopSafeArea::resized()
{
    if (volumeSlider == nullptr)
        return;
    if (volumeStripSuppressed)
    {
        volumeSlider->setVisible(false);
        outputDeviceLabel->setVisible(false);
        return;
    }
    const int height = getHeight();
    // The widgets sit in the bottom 26 pixels, with 15 free at each side. In a strip of 390 by 44
    // the label takes y 18 to 30 and, after a gap of 2, the slider y 32 to 40, both 360 wide.
    const int band = height < 0 ? 0 : std::min(height, 26);
    const int width = std::max(getWidth() - 30, 0);
    const int labelHeight = std::min(band, 12);
    outputDeviceLabel->setBounds(15, height - band, width, labelHeight);
    outputDeviceLabel->setVisible(true);
    volumeSlider->setBounds(15, outputDeviceLabel->getBottom() + std::min(band - labelHeight, 2), width, 8);
    volumeSlider->setVisible(true);
}

void MobileTopSafeArea::paint(juce::Graphics& g)
{
    // The hairline along the bottom edge is drawn only where the display reports no top inset.
    if (DisplayInsets::current().safeArea.getTop() > 0 || getWidth() < 1)
        return;
    g.setColour(TemplateConstantsV2::MobileUI::TEXT_WHITE_08);
    g.fillRect(juce::Rectangle<float>(0.0f, (float) getHeight() - 1.0f, (float) getWidth(), 1.0f));
}

void MobileTopSafeArea::timerCallback()
{
    if (getParentComponent() == nullptr || !isVisible() || !isShowing())
    {
        stopTimer();
        refreshVolumeTimer();
        return;
    }
    if (volumeSlider == nullptr)
        return;
    auto* hook = OutputVolumeHook::get();
    if (hook == nullptr)
        return;

    const auto name = hook->currentOutputDeviceName();
    hook->setTargetDeviceName(name);
    if (name != outputDeviceName) // case-sensitive: a renamed device relabels
        showDeviceName(name);

    const auto state = hook->queryState();
    // A change in whether the volume can be set lays the strip out again and ends this poll;
    // volume and mute state are compared from the next tick, 500 ms later.
    if (state.volumeSettable != volumeSettable)
    {
        volumeSettable = state.volumeSettable;
        applyEnablement();
        resized();
        stopTimer();
        if (!volumeStripSuppressed && isVisible() && isShowing())
            startTimer(500);
        return;
    }
    if (!volumeSettable && !forceVolumeSlider)
        return;
    // The tolerance is half the slider's step of 0.01. A device volume of 0.503 snaps to 0.50 and
    // the remaining 0.003 is ignored; without it, such a volume would be set again at each poll.
    if (std::abs(state.volume - (float) volumeSlider->getValue()) > 0.005f)
    {
        applyingSystemVolume = true;
        volumeSlider->setValue(state.volume, juce::dontSendNotification);
        applyingSystemVolume = false;
    }
    if (state.muted != lastMuted)
    {
        lastMuted = state.muted;
        volumeSlider->repaint();
    }
}
