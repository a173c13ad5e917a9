#pragma once
// The settings page of the phone-style account drawer: the interface language, the stored-data
// migrations (shown only while there is something to report), the in-app inbox and the way to the
// colour-theme editor. It follows the localisation manager and the processor's migration and
// inbox registries, paints nothing of its own and asks its host (the parent of its viewport) to
// measure it again whenever its height may have changed.

#include "common/LocaleListener.h"
#include "common/ParameterModel.h"
#include "settings/SettingDescriptionLabel.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/RoundedDropDownContainer.h"
#include "ui/widgets/RoundedPanelBase.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class InboxPanel;
class MigrationDialog;
class ServiceModel;
class TargetRegistry;

class MobileSettingsPanel : public RoundedPanelBase, public LocaleListener, public Theme::ThemeRefreshable
{
public:
    /** Over the parameter model (the language), which outlives it; the migrations and inbox rows
        follow the services (none without them). */
    explicit MobileSettingsPanel(const ParameterModel& parameters, const ServiceModel* services = nullptr);
    ~MobileSettingsPanel() override;

    /** The colour-theme button's request; its owner opens the editor. */
    std::function<void()> onColourThemeRequested;

    /** The page's height at that width: the language and inbox rows (h1 + h2 + 133), then the
        migrations row while shown and the colour-theme row. */
    int getPreferredHeight(int width) const;

    void updateInboxRow();
    void updateMigrationsRow();
    void registerDemoTargets(TargetRegistry& registry);
    void applyThemeColours();

    void resized() override;
    void paintContent(juce::Graphics&) override {}
    void localeChanged() override;
    void refreshThemeColours() override;

    juce::Label languageLabel;
    SettingDescriptionLabel languageDescription;
    std::unique_ptr<RoundedDropDownContainer> languageDropdown;
    juce::StringArray languageCodes;
    std::unique_ptr<HorizontalButton> migrationsButton;
    SettingDescriptionLabel migrationsDescription;
    std::unique_ptr<MigrationDialog> migrationDialog;
    std::unique_ptr<HorizontalButton> inboxButton;
    SettingDescriptionLabel inboxDescription;
    std::unique_ptr<InboxPanel> inboxPanel;
    juce::Label colourThemeLabel;
    std::unique_ptr<HorizontalButton> colourThemeButton;

    bool isMigrationsRowShown() const noexcept { return migrationsRowShown; }
    int getMigrationsListenerId() const noexcept { return migrationsListenerId; }
    int getInboxListenerId() const noexcept { return inboxListenerId; }

    /** The migrations button's action: the migration dialog over the top-level component. */
    void openMigrationDialog();
    /** The inbox button's action. */
    void openInbox();

private:
    void setupLanguageDropdown();
    void setupMigrationsRow();
    void setupInboxRow();
    void setupColourThemeRow();
    void languageSelected();
    void relabelButtons();
    void remeasureHost();

    const ParameterModel& parameters;
    const ServiceModel* const services;
    int migrationsListenerId = -1;
    bool migrationsRowShown = false;
    size_t acknowledgedRecordCount = 0;
    int inboxListenerId = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MobileSettingsPanel)
};
