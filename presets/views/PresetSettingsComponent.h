#pragma once

#include "common/LocaleListener.h"
#include "common/ParameterModel.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/FrostedGlassCard.h"
#include "ui/widgets/RoundedDropDownContainer.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class TargetRegistry;

/** The preset browser's small frosted card (440 by 268) that holds the one setting of how factory
    presets treat their built-in drive: the main tree's choice "factory_drive_mode" (Baseline,
    Neutral, Personalized). Picking a choice writes the parameter; a change made elsewhere (on any
    thread) moves the list on the message thread without writing it back. Texts follow the
    language parameter, colours the theme. */
class PresetSettingsComponent : public juce::Component,
                                public Theme::ThemeRefreshable,
                                public RoundedDropDownContainer::Listener,
                                public ParameterListener,
                                public LocaleListener
{
public:
    /** Over the parameter model, which outlives the card; without "factory_drive_mode" the list
        shows Neutral and a choice writes nothing. */
    explicit PresetSettingsComponent(const ParameterModel& parameters);
    ~PresetSettingsComponent() override;

    /** Run by the close button. The host must not delete the card inside it: it posts that. */
    std::function<void()> onClose;

    /** "panel.presetSettings", "button.preset.settingsClose" and "control.factoryDriveMode". */
    void registerDemoTargets(TargetRegistry& registry);

    FrostedGlassCard& getGlassCard() noexcept { return glassCard; }
    ToggleIconButtonComponent* getCloseButton() noexcept { return closeButton.get(); }
    RoundedDropDownContainer* getDriveDropdown() noexcept { return driveDropdown.get(); }
    juce::Label& getTitleLabel() noexcept { return titleLabel; }
    juce::Label& getDriveLabel() noexcept { return driveLabel; }
    juce::Label& getDescriptionLabel() noexcept { return descriptionLabel; }

    void updateLocalizedText();
    void applyThemeColours();

    void paint(juce::Graphics& g) override;
    void resized() override;
    void refreshThemeColours() override;
    void localeChanged() override;
    void dropdownChanged(RoundedDropDownContainer* source, int selectedIndex) override;
    void parameterChanged(ParamId id, float newValue) override;

private:
    void selectCurrentMode();

    const ParameterModel& parameters;
    const ParameterHandle& driveMode;
    FrostedGlassCard glassCard;
    std::unique_ptr<ToggleIconButtonComponent> closeButton;
    juce::Label titleLabel;
    juce::Label driveLabel;
    std::unique_ptr<RoundedDropDownContainer> driveDropdown;
    juce::Label descriptionLabel;
    juce::Component::SafePointer<PresetSettingsComponent> self;

    // Last, so that no change is heard once the card starts to go.
    ParameterListening listening;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetSettingsComponent)
};
