#pragma once
// The hearing-test editor's top bar: the product name in the middle and, at the right, the
// audio-settings button that opens the audio-settings dialog on the standalone application's
// device manager (a gear icon in the compact layout). Inside a plug-in host the host owns the
// devices: the bar shows neither control and opens no dialog.

#include "common/LocaleListener.h"
#include "hearing/home/NativeAudioSettingsDialog.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/IconButtonComponent.h"

#include <functional>
#include <memory>

class TargetRegistry;

class TYTopBarPanel : public juce::Component, public LocaleListener
{
public:
    /** Below this width the centred title is hidden (the logo and the button keep their places). */
    static constexpr int minimumWidthForTitle = 520;

    static constexpr int pressedLookMs = 100;

    /** The form of the running build (StandaloneAudioAccess::isPluginForm). */
    TYTopBarPanel();
    /** pluginForm: inside a plug-in host, without the audio-settings button and gear. */
    explicit TYTopBarPanel(bool pluginForm);
    ~TYTopBarPanel() override;

    /** Called before the dialog opens (the editor pauses a running test in it). */
    std::function<void()> onAudioSettingsOpening;
    /** Set by a host that embeds the editor; hides the button and the gear in every layout. */
    bool audioControlsHidden = false;

    juce::Label titleLabel;
    HorizontalButton audioSettingsButton;
    std::unique_ptr<IconButtonComponent> settingsIconButton;
    NativeAudioSettingsDialog::WindowPointer audioSettingsDialog;
    std::unique_ptr<NativeAudioSettingsDialog::NativeAudioLookAndFeel> audioSettingsLookAndFeel;

    /** Opens the dialog or brings it to the front. */
    void handleNativeAudioSettingsClick();
    /** Shows the button's pressed look, then runs the action 100 ms later. */
    void handleRadioButtonClick(std::function<void()> action);
    /** Keeps the registry for the dialog's targets and registers the bar's own. */
    void registerDemoTargets(TargetRegistry& registry);
    /** The dialog's target ids in the hearing-test catalogue. */
    static NativeAudioSettingsDialog::DemoTargetIds dialogTargetIds();

    void resized() override;
    void localeChanged() override;

private:
    const bool pluginForm;
    TargetRegistry* demoRegistry = nullptr;
    bool relabelQueued = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TYTopBarPanel)
};
