/*
 * Builds a settings page as one column of rows and keeps its texts, colours and positions in step
 * with the locale and two service registries. The constructor makes the controls row by row, then
 * calls localeChanged, which fills in captions, refreshes both service rows, colours the labels
 * and lays the page out. Registry notifications reach updateMigrationsRow and updateInboxRow,
 * which rewrite a description and, where the height may change, lay out again and have the host
 * measure the page. getPreferredHeight and resized compute the same column separately, so a change
 * to a row height or gap belongs in both.
 */
#include "settings/MobileSettingsPanel.h"

#include "settings/SettingsMaintenanceRows.h"

#include "account/InboxLauncher.h"
#include "account/InboxPanel.h"
#include "common/LocaleManager.h"
#include "common/LocaleStrings.h"
#include "common/TemplateConstantsV2.h"
#include "migration/dialog/MigrationDialog.h"
#include "processor/ProcessorModels.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/widgets/MessageThreadRelay.h"

namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

bool relabelRunning = false; // shared by every page
// Kept apart from relabelRunning because languageSelected loads a locale inside its guarded call;
// a localeChanged that arrives during that load is then not judged by the same flag.
bool switchRunning = false;

using Safe = juce::Component::SafePointer<MobileSettingsPanel>;

constexpr int rowGap = 10;
} // namespace

MobileSettingsPanel::MobileSettingsPanel(const ParameterModel& parametersToUse, const ServiceModel* servicesToUse)
    : parameters(parametersToUse), services(servicesToUse)
{
    transparentBackground = true;
    borderThickness = 0.0f;
    LocaleManager::getInstance().addLocaleListener(this);

    languageLabel.setFont(juce::Font(12.0f, juce::Font::bold));
    languageLabel.setJustificationType(juce::Justification::centredLeft);
    languageLabel.setMinimumHorizontalScale(0.75f);
    languageLabel.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(languageLabel);
    addAndMakeVisible(languageDescription);

    setupLanguageDropdown();
    setupMigrationsRow();
    setupInboxRow();
    setupColourThemeRow();
    localeChanged();
}

// The header only forward-declares MigrationDialog and InboxPanel, so the destructor stands here,
// where both types are complete. A SafePointer is cleared in juce::Component's own destructor,
// which runs after this body, so the listeners and button callbacks would still reach the page
// while it is being taken apart; they are therefore removed by hand. A listener id of -1 means
// none was registered.
MobileSettingsPanel::~MobileSettingsPanel()
{
    auto* owner = services;
    if (owner != nullptr && migrationsListenerId >= 0)
        owner->migrations().removeListener(migrationsListenerId);
    migrationDialog.reset();
    if (owner != nullptr && owner->inbox() != nullptr && inboxListenerId >= 0)
        owner->inbox()->removeListener(inboxListenerId);
    inboxPanel.reset();
    LocaleManager::getInstance().removeLocaleListener(this);
    languageDropdown->getComboBox().onChange = nullptr;
    migrationsButton->onClick = nullptr;
    inboxButton->onClick = nullptr;
    colourThemeButton->onClick = nullptr;
}

void MobileSettingsPanel::setupLanguageDropdown()
{
    languageDropdown = std::make_unique<RoundedDropDownContainer>();
    languageDropdown->setFontHeight(14.0f);
    languageDropdown->setTooltip(text("tooltip_mobilesettings_language"));
    addAndMakeVisible(*languageDropdown);

    auto& locale = LocaleManager::getInstance();
    if (locale.getCurrentLanguage().isEmpty())
        locale.initialize("en");
    // The combo items are added in the order of languageCodes, so one index serves as the combo
    // selection, the position in languageCodes and the stored language parameter.
    languageCodes = locale.getAvailableLocales();
    juce::StringArray items;
    for (const auto& code : languageCodes)
        items.add(LocaleManager::languageName(code));
    languageDropdown->setItems(items);

    int index = parameters.language();
    // A stored index outside the list, such as 9 with five languages, selects the first entry; the
    // stored parameter itself is not rewritten here.
    if (index < 0 || index >= languageCodes.size())
        index = 0;
    languageDropdown->setSelectedItemIndex(index, juce::dontSendNotification);
    languageDropdown->syncComboThemeColours();
    languageDropdown->scheduleAsyncComboThemeSync();
    locale.loadLocale(languageCodes[index]);

    // Attached after the initial selection, so that building the page does not count as the user
    // choosing a language.
    languageDropdown->getComboBox().onChange = [safe = Safe(this)] {
        if (auto* page = safe.getComponent())
            page->languageSelected();
    };
}

void MobileSettingsPanel::languageSelected()
{
    MessageThreadRelay::runGuarded(switchRunning, [this] {
        const int index = languageDropdown->getComboBox().getSelectedItemIndex();
        // With nothing selected the index is -1, which becomes a huge unsigned number, so one
        // comparison rejects both negative and too large values.
        if (static_cast<unsigned>(index) < static_cast<unsigned>(languageCodes.size()))
        {
            // Stored before the load: a listener that the load notifies and that looks its texts
            // up by the stored language, as OptimizationDataPanel does, then finds the new index.
            parameters.setLanguage(index);
            LocaleManager::getInstance().loadLocale(languageCodes[index]);
        }
    });
}

void MobileSettingsPanel::setupMigrationsRow()
{
    addAndMakeVisible(migrationsDescription);
    migrationsButton = std::make_unique<HorizontalButton>(text("migration_settings_button"));
    migrationsButton->setFontSize(14.0f);
    migrationsButton->setClickingTogglesState(false);
    migrationsButton->onClick = [safe = Safe(this)] {
        if (auto* page = safe.getComponent())
            page->openMigrationDialog();
    };
    // Added without being made visible; updateMigrationsRow decides whether the row shows.
    addChildComponent(*migrationsButton);
    migrationsDescription.setVisible(false);
    if (auto* owner = services)
        migrationsListenerId = owner->migrations().addListener([safe = Safe(this)] {
            if (auto* page = safe.getComponent())
                page->updateMigrationsRow();
        });
    updateMigrationsRow();
}

void MobileSettingsPanel::setupInboxRow()
{
    addAndMakeVisible(inboxDescription);
    inboxButton = std::make_unique<HorizontalButton>(text("settings_inbox_button"));
    inboxButton->setFontSize(14.0f);
    inboxButton->setClickingTogglesState(false);
    inboxButton->onClick = [safe = Safe(this)] {
        if (auto* page = safe.getComponent())
            page->openInbox();
    };
    addAndMakeVisible(*inboxButton);
    inboxDescription.setVisible(true);
    if (auto* owner = services; owner != nullptr && owner->inbox() != nullptr)
        inboxListenerId = owner->inbox()->addListener([safe = Safe(this)] {
            if (auto* page = safe.getComponent())
                page->updateInboxRow();
        });
    updateInboxRow();
}

void MobileSettingsPanel::setupColourThemeRow()
{
    colourThemeLabel.setFont(juce::Font(12.0f, juce::Font::bold));
    colourThemeLabel.setJustificationType(juce::Justification::centredLeft);
    colourThemeLabel.setMinimumHorizontalScale(0.75f);
    colourThemeLabel.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(colourThemeLabel);
    colourThemeButton = std::make_unique<HorizontalButton>(text("settings_colour_theme_button"));
    colourThemeButton->setFontSize(14.0f);
    colourThemeButton->setClickingTogglesState(false);
    colourThemeButton->onClick = [safe = Safe(this)] {
        // An empty std::function throws when called, so a page whose owner set no handler has to
        // skip the call.
        if (auto* page = safe.getComponent(); page != nullptr && page->onColourThemeRequested)
            page->onColourThemeRequested();
    };
    addAndMakeVisible(*colourThemeButton);
}

void MobileSettingsPanel::updateInboxRow()
{
    inboxDescription.setText(SettingsMaintenanceRows::inboxDescription(services), juce::dontSendNotification);
    // The page's own size has not changed, but the new text may wrap to a different number of
    // lines and move the rows below it.
    resized();
    remeasureHost();
}

// Shows the row when a pending migration has a definition whose mode is not AutoSilent, or when an
// unacknowledged session of mode 1 migrated something. Pending migrations win the description;
// finished ones are mentioned only when none of that kind is pending. Without services the row
// stays hidden.
void MobileSettingsPanel::updateMigrationsRow()
{
    const bool wasShown = migrationsRowShown;
    bool visible = false;
    juce::String description = text("migration_settings_description").replace("{count}", "0");
    if (auto* owner = services)
    {
        const auto& registry = owner->migrations();
        bool pendingShown = false;
        for (const auto& item : registry.pending)
            pendingShown =
                pendingShown || (item.definition != nullptr && item.definition->mode != Migration::AutoSilent);
        int applied = 0;
        // Counts sessions, not migrated items, and starts after those already acknowledged. With
        // three sessions, one acknowledged, and the other two having migrated 4 and 0, applied is
        // 1.
        for (size_t i = acknowledgedRecordCount; i < registry.sessions.size(); ++i)
        {
            const auto& record = registry.sessions[i];
            const auto* definition = registry.find(record.id);
            applied += (definition != nullptr && definition->mode == 1 && record.result.migrated > 0) ? 1 : 0;
        }
        visible = pendingShown || applied > 0;
        if (pendingShown)
            description =
                text("migration_settings_description").replace("{count}", juce::String(registry.pendingCountVisible()));
        else if (applied > 0)
            description = text("migration_settings_description_done").replace("{count}", juce::String(applied));
    }
    migrationsDescription.setText(description, juce::dontSendNotification);
    migrationsButton->setVisible(visible);
    migrationsDescription.setVisible(visible);
    migrationsRowShown = visible;
    // Hiding the row needs a new layout as much as showing it does, to close the gap; only a row
    // that was hidden and stays hidden can skip it.
    if (wasShown || visible)
    {
        resized();
        remeasureHost();
    }
}

void MobileSettingsPanel::openMigrationDialog()
{
    auto* owner = services;
    if (owner == nullptr)
        return;
    SettingsMaintenanceRows::openMigrationDialog(*owner, *this, migrationDialog);
    // Sessions recorded up to now stop counting as news, so the row goes away unless something is
    // pending or a later session is added. The count lives in this page and starts at 0 in a new
    // one.
    acknowledgedRecordCount = owner->migrations().sessions.size();
    updateMigrationsRow();
}

void MobileSettingsPanel::openInbox()
{
    if (auto* owner = services)
        InboxLauncher::open(*owner, this, inboxPanel, migrationDialog, {});
}

// Without the migrations row the height is both description heights plus 193: at width 320 the
// texts get 300, and descriptions of 30 and 20 give 243.
int MobileSettingsPanel::getPreferredHeight(int width) const
{
    const int w = juce::jmax(width, 20) - 20;
    int y = 10 + 15 + 1 + languageDescription.preferredHeightForWidth(w) + 5 + 34 + rowGap + 34 + 4
            + inboxDescription.preferredHeightForWidth(w) + rowGap;
    if (migrationsRowShown)
        y += 34 + 4 + migrationsDescription.preferredHeightForWidth(w) + rowGap;
    y += 15 + 1 + 34 + rowGap;
    return y + 10;
}

void MobileSettingsPanel::resized()
{
    // The row set-up methods call their update methods before later controls exist;
    // updateInboxRow, for one, gets here while the colour-theme button is still null.
    if (inboxButton == nullptr || colourThemeButton == nullptr)
        return; // still being built
    const int w = juce::jmax(getWidth(), 20) - 20;
    const int h1 = juce::jmin(languageDescription.preferredHeightForWidth(w), 16777190);
    languageLabel.setBounds(10, 10, w, 15);
    languageDescription.setBounds(10, 26, w, h1);
    languageDropdown->setBounds(10, 26 + h1 + 5, w, 34);
    int y = 26 + h1 + 5 + 34 + rowGap;
    inboxButton->setBounds(10, y, w, 34);
    y += 34 + 4;
    const int h2 = inboxDescription.preferredHeightForWidth(w);
    inboxDescription.setBounds(10, y, w, h2);
    y += h2 + rowGap;
    // The migrations row takes room only while it is shown.
    if (migrationsRowShown)
    {
        migrationsButton->setBounds(10, y, w, 34);
        y += 34 + 4;
        const int h3 = migrationsDescription.preferredHeightForWidth(w);
        migrationsDescription.setBounds(10, y, w, h3);
        y += h3 + rowGap;
    }
    colourThemeLabel.setBounds(10, y, w, 15);
    colourThemeButton->setBounds(10, y + 16, juce::jmin(w, 240), 34);
}

// Finds the nearest enclosing viewport and calls resized on that viewport's parent directly,
// because the parent's bounds have not changed and setting them again would not trigger a layout.
// Does nothing while the page has no viewport above it, as during construction.
void MobileSettingsPanel::remeasureHost()
{
    for (auto* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        if (auto* viewport = dynamic_cast<juce::Viewport*>(parent))
        {
            if (auto* host = viewport->getParentComponent())
                host->resized();
            return;
        }
}

void MobileSettingsPanel::relabelButtons()
{
    // This button is the last of the three to be made, so once it exists the other two do as well.
    if (colourThemeButton == nullptr)
        return;
    for (auto [button, key] : {std::pair{migrationsButton.get(), "migration_settings_button"},
                               std::pair{inboxButton.get(), "settings_inbox_button"},
                               std::pair{colourThemeButton.get(), "settings_colour_theme_button"}})
        if (button->getButtonText() != text(key))
            button->setStateTexts(text(key), text(key));
}

void MobileSettingsPanel::localeChanged()
{
    if (MessageThreadRelay::postIfOffMessageThread(*this, [](MobileSettingsPanel& page) { page.localeChanged(); }))
        return;
    MessageThreadRelay::runGuarded(relabelRunning, [this] {
        languageLabel.setText(text("mobilesettings_label_language").toUpperCase(), juce::dontSendNotification);
        languageDescription.setText(text("mobilesettings_desc_language"), juce::dontSendNotification);
        languageDropdown->setTooltip(text("tooltip_mobilesettings_language"));
        colourThemeLabel.setText(text("settings_colour_theme_label").toUpperCase(), juce::dontSendNotification);
        // Every caption and both descriptions follow the new language now, not at the
        // registries' next notification.
        relabelButtons();
        updateMigrationsRow();
        updateInboxRow();
        applyThemeColours();
        resized();
        remeasureHost();
        repaint();
    });
}

void MobileSettingsPanel::applyThemeColours()
{
    // The cast selects the 8-bit overload of withAlpha; 0xB8 is 184 of 255, about 72 percent
    // opaque.
    languageLabel.setColour(juce::Label::textColourId,
                            TemplateConstantsV2::Text::PRIMARY.withAlpha((juce::uint8) 0xB8));
    colourThemeLabel.setColour(juce::Label::textColourId,
                               TemplateConstantsV2::Text::PRIMARY.withAlpha((juce::uint8) 0xB8));
    // All three descriptions take the theme's text colour: the look-and-feel's label colour is
    // white, which the light theme's page cannot show.
    for (auto* description : {&languageDescription, &inboxDescription, &migrationsDescription})
        description->setColour(juce::Label::textColourId,
                               TemplateConstantsV2::Text::PRIMARY.withAlpha((juce::uint8) 0x9E));
}

void MobileSettingsPanel::refreshThemeColours()
{
    applyThemeColours();
    languageDropdown->refreshThemeColours();
    repaint();
}

void MobileSettingsPanel::registerDemoTargets(TargetRegistry& registry)
{
    using namespace MobileDemoRegistration;
    registerPanel(registry, "simple.panel.settings", this, "Mobile settings panel with manual and sync actions.");
    const Safe safe(this);
    registerGetSet(
        registry, "simple.control.settingsLanguage", languageDropdown.get(),
        [safe]() -> juce::var {
            auto* page = safe.getComponent();
            if (page == nullptr || page->languageDropdown == nullptr)
                return {};
            return page->languageDropdown->getComboBox().getSelectedItemIndex();
        },
        [safe](const juce::var& value) {
            auto* page = safe.getComponent();
            if (page == nullptr || page->languageDropdown == nullptr)
                return;
            const int items = page->languageDropdown->getComboBox().getNumItems();
            // With fewer than two items the upper limit would be 0 or -1, so the clamp is
            // bypassed. With five items, 9 becomes 4 and -3 becomes 0.
            const int index = items < 2 ? 0 : juce::jlimit(0, items - 1, static_cast<int>(value));
            // Sent with a notification, unlike the selection made during set-up, so that the
            // combo's change callback can store and load the language.
            page->languageDropdown->setSelectedItemIndex(index, juce::sendNotification);
            page->languageDropdown->syncComboThemeColours();
            page->languageDropdown->scheduleAsyncComboThemeSync();
        },
        "Language selector in the mobile settings panel.", "comboBox");
}
