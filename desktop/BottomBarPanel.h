#pragma once
// The bottom bar of the advanced desktop editor: sync refresh, the migrate pill (shown while
// stored data waits for a migration), the inbox, the bottom menu with its popup of seven entries,
// the language button with its menu, blackout and the editor-mode switch.
//
// Message thread only. Every target callback holds a safe pointer to its panel and does nothing
// once it is gone.

#include "common/ParameterModel.h"
#include "ui/widgets/HorizontalButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

class InboxPanel;
class MigrationDialog;
class ServiceModel;
class TargetRegistry;

/** The popup of the bottom menu: close, C4 navigation, account, settings, colour, audio settings
    and manual. */
class BottomMenuPopup : public juce::Component
{
public:
    BottomMenuPopup();
    void relabel();
    void resized() override;
    void paint(juce::Graphics& g) override;
    /** The seven buttons in the order of their targets. */
    std::array<std::unique_ptr<HorizontalButton>, 7> buttons;
};

/** The menu strip: a toggle and an arrow that open and close the popup. */
class BottomMenuComponent : public juce::Component
{
public:
    BottomMenuComponent();
    ~BottomMenuComponent() override;
    /** Flips the toggle with notification (the popup follows). */
    void flip();
    void relabel();
    void resized() override;
    std::unique_ptr<HorizontalButton> menuToggleButton;
    std::unique_ptr<HorizontalButton> arrow;
    std::unique_ptr<BottomMenuPopup> popup;

private:
    void placePopup(bool shown);
};

class BottomBarPanel : public juce::Component
{
public:
    /** The inbox and migration buttons reach the services (none without them). */
    BottomBarPanel(const ParameterModel& parameters, const ServiceModel* services);
    ~BottomBarPanel() override;

    /** Selects the stored language (index 0 when it is past the list) and loads it when another
        language is current. Nothing before the list is built. */
    void syncLanguageSelectionFromState();
    /** Builds the language list on first use and shows the menu asynchronously. */
    void showLanguagePopupMenu();
    /** A menu result: r - 1 is the language chosen; 0 or less is a dismissal. */
    void languageMenuResult(int result);
    /** Opens the migration dialog over the top-level component (replacing one shown before). */
    void showMigrationDialog();
    /** The pill's label, ripple, tooltip and visibility from the pending migrations. */
    void refreshMigratePill();
    void registerDemoTargets(TargetRegistry& registry);
    void relabel();

    void resized() override;
    void paint(juce::Graphics& g) override;

    /** Shows the menu and later hands its result to the callback (tests replace it). */
    std::function<void(juce::PopupMenu&, juce::PopupMenu::Options, std::function<void(int)>)> showMenu;

    const ServiceModel* services = nullptr;
    const ParameterModel& parameters;
    juce::StringArray languageCodes, languageNames;
    int selectedLanguageIndex = 0;
    juce::LookAndFeel_V4 menuLookAndFeel;
    std::unique_ptr<HorizontalButton> syncRefreshButton, migrateButton, inboxButton, languageButton, blackoutButton;
    std::unique_ptr<juce::ComboBox> editorModeControl;
    std::unique_ptr<BottomMenuComponent> bottomMenu;
    std::unique_ptr<MigrationDialog> migrationDialog;
    std::unique_ptr<InboxPanel> inboxPanel;
    bool migratePillVisible = false;

private:
    std::unique_ptr<ParameterHandle::ComboBoxAttachment> editorModeAttachment;
};
