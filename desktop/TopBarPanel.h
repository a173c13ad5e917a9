#pragma once
// The top bar of the advanced desktop editor: bypass, preset category, the preset control with its
// embedded previous/next and product-state buttons (copy, undo, redo, slots A to D), the
// audio-settings button and the navigation-rail button. Its targets read the processor's
// product-state history and slots; the audio-settings and navigation-rail switches go through the
// owner's callbacks (the standalone's native dialog when no opener is set).
//
// Message thread; setAudioSettingsButtonToggled may be called from any thread.

#include "hearing/home/NativeAudioSettingsDialog.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/RoundedDropDownContainer.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include "common/ParameterModel.h"
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class HistoryModel;
class ProcessorModels;
class TargetRegistry;

class TopBarPanel : public juce::Component
{
public:
    explicit TopBarPanel(ProcessorModels& models);
    ~TopBarPanel() override;

    /** Lights or darkens the audio-settings button without notification; from another thread the
        call is posted and dropped when the bar is gone. */
    void setAudioSettingsButtonToggled(bool on);
    /** The audio-settings target's setter: opens (through onAudioSettingsRequested or the native
        dialog) or closes; nothing when the button already shows the wanted state. */
    void switchAudioSettings(bool want);
    /** The navigation-rail target's setter. */
    void switchNavRail(bool want);

    /** "available" or "unavailable" for undo and redo at that history position and row count. */
    static juce::String undoWord(int position, int rows);
    static juce::String redoWord(int position, int rows);
    /** "active", "filled" or "empty" for slot `index` (0 A .. 3 D). */
    static juce::String slotWord(int index, int activeIndex, bool filled);

    /** The top bar's targets, with their triggers, getters and setters. */
    void registerDemoTargets(TargetRegistry& registry);

    void resized() override;
    void paint(juce::Graphics& g) override;

    std::function<void()> onAudioSettingsRequested;
    std::function<void()> onAudioSettingsClosed;
    std::function<void(bool)> onNavRailToggled;

    std::unique_ptr<HorizontalButton> bypassButton;
    std::unique_ptr<RoundedDropDownContainer> presetCategory;
    std::unique_ptr<HorizontalButton> presetControl;
    std::unique_ptr<ToggleIconButtonComponent> audioSettingsButton;
    std::unique_ptr<ToggleIconButtonComponent> navRailButton;
    bool copyArmed = false;
    TargetRegistry* registry = nullptr;

private:
    HistoryModel& history;
    const ParameterModel& parameters;
    NativeAudioSettingsDialog::WindowPointer nativeDialog;
    std::unique_ptr<NativeAudioSettingsDialog::NativeAudioLookAndFeel> nativeLookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TopBarPanel)
};
