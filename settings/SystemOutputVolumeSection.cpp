/*
 * Keeps a slider and the system output volume in step in both directions through an
 * OutputVolumeHook that may be null. User drags go from the slider's onValueChange to the hook.
 * The other way, poll ticks, device-change messages and the host's calls all end in
 * syncFromSystemState, which compares the hook's state with the remembered device name, volume,
 * mute and settable flags and touches only what differs. The poll timer runs only while the host
 * has polling on and the block is showing, and rearmPoll decides that afresh after each change of
 * either. Work that arrives on another thread is posted to the message thread behind a weak
 * reference, so it lapses if the block is gone by then.
 */
#include "settings/SystemOutputVolumeSection.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "common/TooltipStrings.h"
#include "ui/demo/DemoTargetRegistration.h"

namespace
{
namespace TC = TemplateConstantsV2;

juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}
} // namespace

// Returns null when no hook is installed, so the caller must test the result before adding it as a
// child. The public constructor that takes an orientation differs: it builds the block even
// without a hook.
std::unique_ptr<SystemOutputVolumeSection>
SystemOutputVolumeSection::createIfAvailable(ViewModels models, const OutputVolumeOptions& options)
{
    auto* hook = OutputVolumeHook::get();
    return hook != nullptr ? std::make_unique<SystemOutputVolumeSection>(models, options, *hook) : nullptr;
}

// Starts from the player popup's options and replaces only the orientation. The hook goes on as a
// pointer that may be null, which is why the code below tests it before each use.
SystemOutputVolumeSection::SystemOutputVolumeSection(ViewModels modelsToUse, Orientation orientation)
    : SystemOutputVolumeSection(
        modelsToUse,
        [orientation] {
            auto o = OutputVolumeOptions::playerPopup();
            o.orientation = orientation;
            return o;
        }(),
        OutputVolumeHook::get())
{
}

SystemOutputVolumeSection::SystemOutputVolumeSection(ViewModels modelsToUse, const OutputVolumeOptions& opts,
                                                     OutputVolumeHook& volumeHook)
    : SystemOutputVolumeSection(modelsToUse, opts, &volumeHook)
{
}

// The other constructors end here. The order matters: the slider and its painter must exist before
// the state is read, because the mute and enabled flags are written straight into them.
SystemOutputVolumeSection::SystemOutputVolumeSection(ViewModels modelsToUse, const OutputVolumeOptions& opts,
                                                     OutputVolumeHook* volumeHook)
    : models(modelsToUse), options(opts), hook(volumeHook)
{
    const auto justification =
        options.orientation == Orientation::vertical ? juce::Justification::centred : juce::Justification::centredLeft;
    titleLabel.setFont(juce::Font(14.0f, juce::Font::bold));
    titleLabel.setJustificationType(justification);
    // The labels let clicks through, so a press on the text reaches the block or whatever lies
    // behind it.
    titleLabel.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(titleLabel);
    deviceLabel.setFont(juce::Font(11.0f));
    deviceLabel.setJustificationType(justification);
    deviceLabel.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(deviceLabel);

    sliderLookAndFeel = std::make_unique<VolumeSliderLookAndFeel>();
    // With this option each paint asks the hook for the mute state, so a repaint for whatever
    // reason shows the current one. Capturing this is sound because the block owns the painter and
    // destroys it in its own destructor.
    if (options.muteReadAtPaint)
        sliderLookAndFeel->mutedNow = [this] { return hook != nullptr && hook->queryState().muted; };
    slider = std::make_unique<juce::Slider>(
        options.orientation == Orientation::vertical ? juce::Slider::LinearVertical : juce::Slider::LinearHorizontal,
        juce::Slider::NoTextBox);
    slider->setLookAndFeel(sliderLookAndFeel.get());
    slider->setRange(0.0, 1.0, 0.01);
    // Switches off the double-click reset, so a stray double click cannot throw the system volume
    // to a preset value.
    slider->setDoubleClickReturnValue(false, 0.0);
    slider->setMouseCursor(juce::MouseCursor::PointingHandCursor);
    if (options.sliderTooltip)
        slider->setTooltip(TooltipStrings::getTooltipText(TooltipStrings::player_output, models.parameters.language()));
    // Sends user moves to the system. syncingSlider marks moves the block makes itself, which must
    // not go back to the hook as if the user had dragged.
    slider->onValueChange = [weak = juce::WeakReference<SystemOutputVolumeSection>(this)] {
        auto* section = weak.get();
        if (section == nullptr || section->syncingSlider || section->slider == nullptr)
            return;
        if (section->hook != nullptr)
            section->hook->setVolume(static_cast<float>(section->slider->getValue()));
    };
    addAndMakeVisible(*slider);

    if (hook != nullptr)
    {
        // The hook may offer no broadcaster; device changes are then noticed only by the poll or
        // by an explicit sync.
        if (auto* changes = hook->deviceChanges())
            changes->addChangeListener(this);
        readDeviceName();
    }

    // Read once, at construction. When true, the slider stays enabled and keeps following the
    // system even if the device reports that its volume cannot be set.
    forceVolumeSlider = static_cast<bool>(models.state.get(StateKeys::forceVolumeSlider, false));
    // The flags are seeded here rather than left to the sync below, because syncFromSystemState
    // returns before its mute comparison when the slider is neither settable nor forced. A muted
    // device of that kind would otherwise start out shown as unmuted.
    const auto state = queryState();
    volumeSettable = state.volumeSettable;
    muted = state.muted;
    sliderLookAndFeel->muted = muted;
    slider->setEnabled(volumeSettable || forceVolumeSlider);

    applyStrings();
    syncFromSystemState();
    // Needed for a device with a real name: applyStrings writes the label only for the fallback
    // text, and the sync sees no change from the name already stored by readDeviceName.
    refreshDeviceLabel();
    refreshThemeColours();
    // Starts nothing yet, since pollingActive is false until the host calls
    // setPollingActive(true).
    rearmPoll();
}

SystemOutputVolumeSection::~SystemOutputVolumeSection()
{
    stopTimer();
    // Asks the hook again for its broadcaster, so the hook must still be alive here and must
    // return the one the constructor registered with.
    if (hook != nullptr)
        if (auto* changes = hook->deviceChanges())
            changes->removeChangeListener(this);
    slider->onValueChange = nullptr;
    // The slider must let go of the painter before the painter is destroyed; a JUCE component
    // keeps using the look-and-feel it was given and does not own it.
    slider->setLookAndFeel(nullptr);
    sliderLookAndFeel.reset();
    slider.reset();
}

// Without a hook this yields a default State, so callers need no null test of their own.
OutputVolumeHook::State SystemOutputVolumeSection::queryState() const
{
    return hook != nullptr ? hook->queryState() : OutputVolumeHook::State{};
}

// Requires a hook; the constructor calls it inside its null test. An empty name sets the fallback
// flag, and the label text is then chosen by applyStrings or refreshDeviceLabel.
void SystemOutputVolumeSection::readDeviceName()
{
    const auto name = hook->currentOutputDeviceName();
    hook->setTargetDeviceName(name);
    deviceName = name;
    deviceLabelIsFallback = name.isEmpty();
}

// Must run on the message thread, as it writes to components. It may be called at any time and as
// often as wanted, since unchanged values cause no slider move or mute repaint.
void SystemOutputVolumeSection::syncFromSystemState()
{
    if (hook != nullptr)
    {
        // The name goes to the hook before queryState is called, so the state below is asked for
        // after the hook has been told of a switch to another device.
        const auto name = hook->currentOutputDeviceName();
        hook->setTargetDeviceName(name);
        if (name != deviceName)
        {
            deviceName = name;
            deviceLabelIsFallback = name.isEmpty();
            refreshDeviceLabel();
        }
    }
    const auto state = queryState();
    if (state.volumeSettable != volumeSettable)
    {
        volumeSettable = state.volumeSettable;
        slider->setEnabled(volumeSettable || forceVolumeSlider);
    }
    // With a fixed-volume device and no forcing, the slider keeps its last position and mute look.
    if (slider == nullptr || !(volumeSettable || forceVolumeSlider))
        return;
    // The slider snaps to steps of 0.01, so its value can lie up to half a step from the real
    // volume. A system volume of 0.404 is held as 0.40, and the difference of 0.004 stays under
    // the 0.005 threshold, so the polls do not set it again and again. At 0.42 the difference is
    // 0.02 and the slider moves.
    if (std::abs(state.volume - static_cast<float>(slider->getValue())) > moveThreshold)
    {
        syncingSlider = true;
        slider->setValue(state.volume, juce::dontSendNotification);
        syncingSlider = false;
    }
    if (state.muted != muted)
    {
        muted = state.muted;
        sliderLookAndFeel->muted = muted;
        slider->repaint();
    }
}

// Replaces an empty deviceName with the translated fallback and flags it, so that deviceName
// always holds what the label shows and applyStrings knows it may be retranslated.
void SystemOutputVolumeSection::refreshDeviceLabel()
{
    if (deviceName.isEmpty())
    {
        deviceName = text("audio_settings_system_output_label");
        deviceLabelIsFallback = true;
    }
    deviceLabel.setText(deviceName, juce::dontSendNotification);
}

void SystemOutputVolumeSection::applyStrings()
{
    titleLabel.setText(text("audio_settings_output_volume_title"), juce::dontSendNotification);
    // A real device name is left alone when the language changes; only the fallback text is looked
    // up again.
    if (deviceName.isEmpty() || deviceLabelIsFallback)
    {
        deviceName = text("audio_settings_system_output_label");
        deviceLabelIsFallback = true;
        deviceLabel.setText(deviceName, juce::dontSendNotification);
    }
}

// Stops first and restarts only if every condition holds, so it serves both to start and to end
// polling. Each call also begins a new full 500 ms interval.
void SystemOutputVolumeSection::rearmPoll()
{
    stopTimer();
    if (slider != nullptr && pollingActive && isShowing())
        startTimer(pollMs);
}

void SystemOutputVolumeSection::setPollingActive(bool active)
{
    if (active == pollingActive)
        return;
    pollingActive = active;
    // Reads at once, so the block does not show old values until the first tick. A repeated call
    // with the same value has returned above and does not sync.
    if (active)
        syncFromSystemState();
    rearmPoll();
}

void SystemOutputVolumeSection::setDrawsCardBackground(bool draws)
{
    if (!options.sliderTooltip) // the sheets' and the drawer's blocks always paint their card
        return;
    if (draws != drawsCardBackground)
    {
        drawsCardBackground = draws;
        repaint();
    }
}

void SystemOutputVolumeSection::visibilityChanged()
{
    if (options.syncWhenShown && pollingActive && isShowing())
        syncFromSystemState();
    rearmPoll();
}

// isShowing depends on the ancestors too, so being added to or taken out of a window can change
// the answer.
void SystemOutputVolumeSection::parentHierarchyChanged()
{
    rearmPoll();
}

// JUCE does not call visibilityChanged on a child when only an ancestor is hidden. The tick
// notices that case itself, and rearmPoll then stops the timer.
void SystemOutputVolumeSection::timerCallback()
{
    if (getParentComponent() != nullptr && pollingActive && isShowing())
        syncFromSystemState();
    else
        rearmPoll();
}

void SystemOutputVolumeSection::changeListenerCallback(juce::ChangeBroadcaster*)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        syncFromSystemState();
        return;
    }
    juce::MessageManager::callAsync([weak = juce::WeakReference<SystemOutputVolumeSection>(this)] {
        if (auto* section = weak.get())
            section->syncFromSystemState();
    });
}

// Hands out the height from the top: title 20, device name 16, gap 6, the rest to the slider, each
// cut to what is left. At 240 by 74, w is 216 and h is 58, so r is 16 and the horizontal slider
// lies at (12, 50), 216 by 10. At 72 by 200 a vertical slider is centred at x 31 and is 142 high.
// At height 40 nothing is left and the slider's height is 0.
void SystemOutputVolumeSection::resized()
{
    const int w = juce::jmax(0, getWidth() - 24);
    const int h = juce::jmax(0, getHeight() - 16);
    const int t = juce::jmin(h, 20);
    titleLabel.setBounds(12, 8, w, t);
    const int d = juce::jmin(h - t, 16);
    deviceLabel.setBounds(12, 8 + t, w, d);
    const int g = juce::jmin(h - t - d, 6);
    const int r = h - t - d - g;
    const int y = 8 + t + d + g;
    if (options.orientation == Orientation::vertical)
        slider->setBounds(12 + (w - 10) / 2, y, 10, r);
    else
        slider->setBounds(12, y, w, juce::jmin(r, 10));
}

void SystemOutputVolumeSection::paint(juce::Graphics& g)
{
    if (!drawsCardBackground)
        return;
    const auto bounds = getLocalBounds().toFloat();
    g.setColour(TC::Text::PRIMARY.withAlpha((juce::uint8) 0x0F));
    g.fillRoundedRectangle(bounds, 12.0f);
    g.setColour(TC::Text::PRIMARY.withAlpha((juce::uint8) 0x14));
    // The outline is inset by half a pixel because a 1-pixel stroke is centred on its path; on the
    // bounds themselves its outer half would be clipped.
    g.drawRoundedRectangle(0.5f, 0.5f, juce::jmax(0.0f, bounds.getWidth() - 1.0f),
                           juce::jmax(0.0f, bounds.getHeight() - 1.0f), 12.0f, 1.0f);
}

void SystemOutputVolumeSection::refreshThemeColours()
{
    titleLabel.setColour(juce::Label::textColourId, TC::Text::PRIMARY);
    deviceLabel.setColour(juce::Label::textColourId, TC::Text::PRIMARY.withAlpha((juce::uint8) 0xAD));
    slider->repaint();
    repaint();
}

// Clamps to 0..1, so 1.7 becomes 1.0, then tells the hook directly and moves the slider silently.
// The hook thus receives one call, not a second through onValueChange.
void SystemOutputVolumeSection::setVolumeFromTarget(double value)
{
    if (!juce::MessageManager::existsAndIsCurrentThread())
    {
        juce::MessageManager::callAsync([weak = juce::WeakReference<SystemOutputVolumeSection>(this), value] {
            if (auto* section = weak.get())
                section->setVolumeFromTarget(value);
        });
        return;
    }
    if (slider == nullptr)
        return;
    const double v = juce::jlimit(0.0, 1.0, value);
    if (hook != nullptr)
        hook->setVolume(static_cast<float>(v));
    syncingSlider = true;
    slider->setValue(v, juce::dontSendNotification);
    syncingSlider = false;
}

void SystemOutputVolumeSection::registerDemoTargets(TargetRegistry& registry, const juce::String& panelId,
                                                    const juce::String& controlId)
{
    registerDemoTargets(registry, panelId, {}, controlId, sliderDescription);
}

// An empty panelId or controlId skips that registration. Both lambdas hold a weak reference
// because the registry may call them after the block is gone: the getter then returns an empty var
// and the setter does nothing.
void SystemOutputVolumeSection::registerDemoTargets(TargetRegistry& registry, const juce::String& panelId,
                                                    const juce::String& panelDescription, const juce::String& controlId,
                                                    const juce::String& description)
{
    if (panelId.isNotEmpty())
        DemoTargetRegistration::registerPanel(registry, panelId, this, panelDescription);
    if (slider == nullptr || controlId.isEmpty())
        return;
    const juce::WeakReference<SystemOutputVolumeSection> weak(this);
    DemoTargetRegistration::registerGetSet(
        registry, controlId, slider.get(),
        [weak]() -> juce::var {
            auto* section = weak.get();
            return section != nullptr && section->slider != nullptr ? juce::var(section->slider->getValue())
                                                                    : juce::var();
        },
        [weak](const juce::var& value) {
            if (auto* section = weak.get())
                section->setVolumeFromTarget(static_cast<double>(value));
        },
        description, "slider");
}

// ---- the slider's painter -------------------------------------------------------------------

juce::Slider::SliderLayout SystemOutputVolumeSection::VolumeSliderLookAndFeel::getSliderLayout(juce::Slider& s)
{
    juce::Slider::SliderLayout layout;
    layout.sliderBounds = s.getLocalBounds();
    return layout;
}

// Computes the fill from the slider's value and range and ignores the positions JUCE passes in.
// For a value of 0.25, a 216-wide horizontal track is filled for 54 pixels from the left, and a
// 142-high vertical one for 35.5 pixels from the bottom. An empty range counts as zero rather than
// dividing by it.
void SystemOutputVolumeSection::VolumeSliderLookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int y, int width,
                                                                          int height, float, float, float,
                                                                          juce::Slider::SliderStyle style,
                                                                          juce::Slider& s)
{
    const double range = s.getMaximum() - s.getMinimum();
    const float proportion =
        range > 0.0 ? juce::jlimit(0.0f, 1.0f, static_cast<float>((s.getValue() - s.getMinimum()) / range)) : 0.0f;
    const auto fx = static_cast<float>(x), fy = static_cast<float>(y), fw = static_cast<float>(width),
               fh = static_cast<float>(height);
    const bool vertical = style == juce::Slider::LinearVertical;
    g.setColour(TC::MobileUI::VOLUME_TRACK_GRAY);
    g.fillRoundedRectangle(fx, fy, fw, fh, vertical ? fw * 0.5f : fh * 0.5f);

    const bool isMuted = mutedNow ? mutedNow() : muted;
    const float f = proportion * (vertical ? fh : fw);
    if (f <= 0.0f)
        return;
    // Muting changes the colour but not the length, so the set volume stays readable. The gradient
    // spans the filled part only, which puts its second colour at the fill's end at every volume.
    if (isMuted)
        g.setColour(TC::MobileUI::TEXT_WHITE_15);
    else if (vertical)
        g.setGradientFill(juce::ColourGradient(TC::MobileUI::PINK_GRAD_1, fx + fw / 2, fy + fh,
                                               TC::MobileUI::PINK_GRAD_2, fx + fw / 2, fy + fh - f, false));
    else
        g.setGradientFill(
            juce::ColourGradient(TC::MobileUI::PINK_GRAD_1, fx, fy, TC::MobileUI::PINK_GRAD_2, fx + f, fy + fh, false));
    if (vertical)
        g.fillRoundedRectangle(fx, fy + fh - f, fw, f, fw * 0.5f);
    else
        g.fillRoundedRectangle(fx, fy, f, fh, fh * 0.5f);
}
