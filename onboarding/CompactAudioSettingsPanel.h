#pragma once
// The audio-device sheet of the compact layouts: a rounded card with the title, a round close
// button, the "Mute Audio Input" toggle and, in the standalone application, JUCE's device
// selector (devices, channels, sample rate, buffer size) in a scrolling viewport, restyled by the
// panel's own look-and-feel. Embedded in another panel it drops its card and outline and keeps
// only the separator under the header.
//
// The plug-in form (decided when the panel is built) has no selector, no mute row and listens to
// no window. In the standalone form the toggle follows the window's mute flag and mutes the input
// through the window; a change reported by the window sets the toggle without running the mute
// action again. Message thread; mute reports and language changes may come from any thread and
// are posted there while the panel exists.

#include "hearing/home/NativeAudioSettingsDialog.h"
#include "ui/widgets/KitLookAndFeel.h"
#include "common/LocaleListener.h"
#include "onboarding/AudioSettingsTargets.h"
#include "onboarding/StandaloneWindowLink.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/HiddenTimerPause.h"
#include "ui/widgets/RoundedPanelBase.h"

#include "common/ParameterModel.h"
#include <juce_audio_utils/juce_audio_utils.h>

#include <functional>
#include <memory>

class DynamicBackgroundContainer;
class TargetRegistry;

class CompactAudioSettingsPanel : public RoundedPanelBase,
                                  public Theme::ThemeRefreshable,
                                  public LocaleListener,
                                  public StandaloneWindowLink::MuteInputListener,
                                  private juce::ChangeListener
{
public:
    /** The look of the device selector and everything inside it. */
    class CompactAudioLookAndFeel : public KitLookAndFeel
    {
    public:
        CompactAudioLookAndFeel();
        /** Takes the current theme colours. */
        void refreshThemeColours();

        void drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                               bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                               const juce::String& shortcutKeyText, const juce::Drawable* icon,
                               const juce::Colour* textColour) override;
        juce::Font getPopupMenuFont() override;
        void drawComboBox(juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                          int buttonW, int buttonH, juce::ComboBox& box) override;
        juce::Font getComboBoxFont(juce::ComboBox& box) override;
        juce::Font getLabelFont(juce::Label& label) override;
        void drawGroupComponentOutline(juce::Graphics& g, int width, int height, const juce::String& text,
                                       const juce::Justification& position, juce::GroupComponent& group) override;
    };

    /** The round close button: a faint disc, its outline and a cross; no text. */
    class CircleButtonLookAndFeel : public KitLookAndFeel
    {
    public:
        /** The disc's box in a button of this size. */
        static juce::Rectangle<float> circleBounds(int width, int height);
        void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                  bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
        void drawButtonText(juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted,
                            bool shouldDrawButtonAsDown) override;
    };

    using DemoTargetIds = AudioSettingsTargets::Ids;

    static constexpr int separatorY = 50;
    static constexpr float cornerRadiusPx = 15.0f;

    explicit CompactAudioSettingsPanel(const ParameterModel& parameters);
    ~CompactAudioSettingsPanel() override;

    std::function<void()> onClose;

    void setEmbeddedMode(bool embedded);
    bool isEmbeddedMode() const noexcept { return embeddedMode; }
    /** True when built inside a plug-in: no selector, no mute row, no window listener. */
    bool isPluginForm() const noexcept { return pluginForm; }

    /** Registers the panel's targets under ids (an empty id skips its target). */
    void registerDemoTargets(TargetRegistry& registry, const DemoTargetIds& ids);
    /** The four device choosers' targets again, found in the selector as it is now. */
    void refreshDynamicAudioSettingTargets();
    /** One refresh of the choosers' targets on a later turn of the message loop. */
    void scheduleDynamicDemoTargetRefresh();
    AudioSettingsTargets& getDemoTargets() noexcept { return *targets; }

    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;
    void localeChanged() override;
    void refreshThemeColours() override;
    void muteInputStateChanged(bool muted) override;
    /** The device selector's level meters run only while the panel is visible. */
    void visibilityChanged() override;
    bool areSelectorTimersPaused() const noexcept { return selectorTimers.isPaused(); }

    static void applyAudioSelectorThemeRecursively(juce::Component* component);

    juce::Label& getTitleLabel() noexcept { return titleLabel; }
    juce::TextButton& getCloseButton() noexcept { return closeButton; }
    juce::Viewport& getViewport() noexcept { return viewport; }
    juce::AudioDeviceSelectorComponent* getDeviceSelector() const noexcept { return deviceSelector.get(); }
    DynamicBackgroundContainer& getBackground() noexcept { return *background; }

    /** Public for the owner, which sets it without notification when it shows the panel. */
    juce::ToggleButton muteInputToggle;

private:
    void applyPanelBase();
    void muteThroughWindow();
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void pauseSelectorTimersWhileHidden();
    /** Writes JUCE's English buffer texts in the language on the next message. */
    void relabelSelectorTextsLater();

    const ParameterModel& parameters;
    std::unique_ptr<DynamicBackgroundContainer> background;
    juce::Label titleLabel;
    juce::TextButton closeButton;
    juce::Viewport viewport;
    std::unique_ptr<juce::AudioDeviceSelectorComponent> deviceSelector;
    std::unique_ptr<NativeAudioSettingsDialog::CaptionColumn> captionColumn;
    juce::AudioDeviceManager* selectorDeviceManager = nullptr;
    HiddenTimerPause selectorTimers;
    bool embeddedMode = false;
    const bool pluginForm;
    StandaloneWindowLink* listenedWindow = nullptr;
    std::unique_ptr<AudioSettingsTargets> targets;
    CircleButtonLookAndFeel circleButtonLookAndFeel;
    CompactAudioLookAndFeel compactLookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CompactAudioSettingsPanel)
};
