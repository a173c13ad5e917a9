#pragma once
// The desktop general-settings drawer: a title and a close button above a scrolled column of
// setting cards under four section headings (Playback, Preferences, System, DSP engine). Each
// card's control edits one stored setting: a parameter (through its handle's attachment), a state
// property (by its key), the mobile steppers' step size, or the graph layout a new instance opens
// with; the System section also holds the reset button with its level menu and the migrations and
// inbox rows. A row whose parameter the model lacks is not built.
//
// Message thread. Parameter and state-tree notifications may come from any thread: they post
// their re-read there behind a safe pointer. Refreshing a control never writes back.

#include "ui/widgets/KitLookAndFeel.h"
#include "common/LocaleListener.h"
#include "common/ViewModels.h"
#include "settings/SettingCard.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/HorizontalButtonWToggle.h"
#include "ui/widgets/RoundedDropDownContainer.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

class InboxPanel;
class MigrationDialog;
class ServiceModel;
class TargetRegistry;

class SettingsGeneralPanel : public juce::Component,
                             public Theme::ThemeRefreshable,
                             private juce::Button::Listener,
                             private ParameterListener,
                             private LocaleListener,
                             private RoundedDropDownContainer::Listener
{
public:
    /** The rows content the viewport scrolls; it paints the section dividers through onPaint. */
    class RowsContent : public juce::Component
    {
    public:
        ~RowsContent() override;
        void paint(juce::Graphics& g) override;
        std::function<void(juce::Graphics&)> onPaint;
    };

    /** The reset-level menu's look: a dark rounded background with a purple-to-pink outline. */
    class MenuLookAndFeel : public KitLookAndFeel
    {
    public:
        MenuLookAndFeel();
        ~MenuLookAndFeel() override;
        void drawPopupMenuBackground(juce::Graphics& g, int width, int height) override;
        void drawPopupMenuBackgroundWithOptions(juce::Graphics& g, int width, int height,
                                                const juce::PopupMenu::Options& options) override;
        juce::Font getPopupMenuFont() override;
    };

    /** On the processor's models (or a preview's or a test's); the migrations and inbox rows
        follow the services (none without them). */
    explicit SettingsGeneralPanel(ViewModels models, const ServiceModel* services = nullptr);
    ~SettingsGeneralPanel() override;

    /** Set by the owner; run by the close button and the close target. */
    std::function<void()> onCloseRequested;

    /** The content height the rows need at that width; with apply, places and shows them and
        records the section tops. */
    int layoutRows(int width, bool apply);

    void registerDemoTargets(TargetRegistry& registry);

    void updateFactoryDriveDropdownItems();
    void updateMoodMacroDropdownItems();
    void updatePreferenceDropdownItems();
    void updateGraphLayoutNewInstanceDropdownItems();
    void updateSystemDropdownItems();
    void syncSystemDropdownsFromVTS();
    void syncPreferenceDropdownsFromVTSProperties();
    void syncMoodMacroDropdownFromVTSProperty();
    void updateMigrationsRow();
    void updateInboxRow();

    /** The reset-level menu with the current level ticked (ids 1 to 4). */
    juce::PopupMenu createResetLevelMenu();
    void showResetLevelPopupMenu();
    /** The menu's answer: id n above 0 sets "reset_level" to (n - 1) / 3. */
    void resetLevelChosen(int result);

    /** Item indices of the shown value, by the rows' mapping rules. */
    static int coreEngineItemFor(const juce::var& stored);
    static int stepSizeItemFor(const juce::Array<double>& options, double stepSize);

    void visibilityChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void refreshThemeColours() override;
    void localeChanged() override;

    const ParameterModel& parameters;
    const StateModel& state;
    MenuLookAndFeel menuLookAndFeel;
    juce::Label titleLabel;
    std::unique_ptr<ToggleIconButtonComponent> closeButton;
    juce::Viewport viewport;
    RowsContent rowsContent;
    juce::Label playbackSection, preferencesSection, systemSection, dspEngineSection;

    SettingCard factoryDriveCard;
    std::unique_ptr<RoundedDropDownContainer> factoryDriveDropdown;
    SettingCard moodMacroCard;
    std::unique_ptr<RoundedDropDownContainer> moodMacroDropdown;
    SettingCard stepSizeCard;
    std::unique_ptr<RoundedDropDownContainer> stepSizeDropdown;
    juce::Array<double> stepSizeOptions;
    SettingCard rememberDeviceCard;
    std::unique_ptr<RoundedDropDownContainer> rememberDeviceDropdown;
    SettingCard bypassOnBounceCard;
    std::unique_ptr<RoundedDropDownContainer> bypassOnBounceDropdown;
    SettingCard crossfeedPinCard;
    std::unique_ptr<RoundedDropDownContainer> crossfeedPinDropdown;
    SettingCard dspEngineCard;
    std::unique_ptr<RoundedDropDownContainer> dspEngineDropdown;
    SettingCard volumeSliderCard;
    std::unique_ptr<RoundedDropDownContainer> volumeSliderDropdown;
    SettingCard graphLayoutCard;
    std::unique_ptr<RoundedDropDownContainer> graphLayoutDropdown;
    SettingCard bufferDefenseCard;
    std::unique_ptr<RoundedDropDownContainer> bufferDefenseDropdown;
    SettingCard animationCard;
    std::unique_ptr<RoundedDropDownContainer> animationDropdown;
    SettingCard resetCard;
    std::unique_ptr<HorizontalButtonWToggle> resetButton;
    SettingCard migrationsCard;
    std::unique_ptr<HorizontalButton> migrationsButton;
    std::unique_ptr<MigrationDialog> migrationDialog;
    int migrationsListenerId = -1;
    bool migrationsRowShown = false;
    SettingCard inboxCard;
    std::unique_ptr<HorizontalButton> inboxButton;
    std::unique_ptr<InboxPanel> inboxPanel;
    int inboxListenerId = -1;

    std::unique_ptr<ParameterHandle::ComboBoxAttachment> factoryDriveAttachment;
    std::unique_ptr<ParameterHandle::ComboBoxAttachment> bufferDefenseAttachment;
    std::unique_ptr<ParameterHandle::ComboBoxAttachment> animationAttachment;

    std::array<int, 4> sectionTops{-1, -1, -1, -1};

private:
    const ServiceModel* const services;
    juce::String text(const char** table) const;
    void configureSectionLabel(juce::Label& label);
    void configureCard(SettingCard& card);
    std::unique_ptr<RoundedDropDownContainer> makeDropdown(SettingCard& card);
    void populateOnOffItems(RoundedDropDownContainer& dropdown);
    void setupResetButton();
    void setupMigrationsRow();
    void setupInboxRow();
    void paintDividers(juce::Graphics& g);
    void writeStateProperty(const StateKey& key, const juce::var& value);
    void showStoredValues();
    std::array<SettingCard*, 14> cards();

    /** A switch of the System section: the parameter it stands for, named here alone, with its
        card, its dropdown (built only where the model holds the parameter), the dropdown's
        attachment and its demonstration target. */
    struct SystemSwitch
    {
        ParamId id;
        SettingCard& card;
        std::unique_ptr<RoundedDropDownContainer>& dropdown;
        std::unique_ptr<ParameterHandle::ComboBoxAttachment>& attachment;
        const juce::String& target;
    };
    std::array<SystemSwitch, 2> systemSwitches();
    /** The reset level, which the reset button's menu moves (an empty handle without it). */
    const ParameterHandle& resetLevel() const;

    void buttonClicked(juce::Button* button) override;
    void parameterChanged(ParamId id, float newValue) override;
    void dropdownChanged(RoundedDropDownContainer* source, int selectedIndex) override;

    // Last: they stop before anything they reach goes.
    StateListening stateListening;
    ParameterListening listening;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SettingsGeneralPanel)
};
