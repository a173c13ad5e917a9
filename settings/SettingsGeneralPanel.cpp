/*
 * Builds and runs the general settings drawer: a scrolling list of cards whose drop-downs and
 * buttons read and write parameters, state properties and preference stores. The constructor makes
 * several controls only if their parameter exists, and layoutRows skips a card without a control.
 * Parameter-backed drop-downs work through attachments, the others through dropdownChanged, and
 * the sync methods bring stored values back to the screen without notification. State and
 * parameter callbacks post to the message thread and reach the panel through a SafePointer. The
 * destructor undoes the wiring while the members still exist.
 */
#include "settings/SettingsGeneralPanel.h"

#include "account/InboxLauncher.h"
#include "account/InboxPanel.h"
#include "common/LegacyDemoTargetIds.h"
#include "common/LocaleForms.h"
#include "common/LocaleManager.h"
#include "common/LocaleStrings.h"
#include "common/TemplateConstantsV2.h"
#include "common/TooltipStrings.h"
#include "migration/dialog/MigrationDialog.h"
#include "services/presets/GraphLayout.h"
#include "services/presets/PresetService.h"
#include "processor/ProcessorModels.h"
#include "settings/DrawerCloseButton.h"
#include "settings/SettingsMaintenanceRows.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/demo/TargetRegistry.h"
#include "ui/widgets/MessageThreadRelay.h"
#include "ui/widgets/MobileScrollBarStyle.h"
#include "ui/widgets/MobileStepperPreferences.h"

#include <algorithm>
#include <cmath>

namespace
{
using Safe = juce::Component::SafePointer<SettingsGeneralPanel>;

const char* const powerIconSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24"><path d="M0 0h24v24H0z" fill="none"/>)"
    R"(<path fill="#FFFFFF" d="M13 3h-2v10h2V3zm4.830 2.17l-1.42 1.42C17.99 7.86 19 9.81 19 12c0 3.87-3.13 7-7 7s-7-3.13-7-7c0-2.19 1.01-4.14 2.58-5.42L6.17 5.17C4.23 6.82 3 9.26 3 12c0 4.97 4.03 9 9 9s9-4.03 9-9c0-2.740-1.23-5.18-3.17-6.83z"/></svg>)";

/** The step sizes as the shown language writes a percentage ("10%", "10 %"). */
juce::StringArray stepSizeItems(const juce::Array<double>& options)
{
    // The cast drops any fraction, so an option of 12.5 would show as 12. Items keep the order of
    // the options, which lets an item index serve as an index into stepSizeOptions.
    juce::StringArray items;
    for (double option : options)
        items.add(LocaleForms::percent((juce::int64) option));
    return items;
}

juce::String key(const char* k)
{
    return LocaleManager::getInstance().getString(k);
}

// Tells a missing property from a stored false: with a fallback of true, an absent key gives true
// while a stored false stays false. intProperty treats a stored 0 the same way.
bool boolProperty(const StateModel& state, const StateKey& key, bool fallback)
{
    return state.has(key) ? static_cast<bool>(state.get(key)) : fallback;
}

int intProperty(const StateModel& state, const StateKey& key, int fallback)
{
    return state.has(key) ? static_cast<int>(state.get(key)) : fallback;
}

// Selects without notifying, so showing a stored value does not run dropdownChanged and write that
// value back. Null is accepted because a row whose parameter is missing has no drop-down.
void showIndex(RoundedDropDownContainer* dropdown, int index)
{
    if (dropdown != nullptr)
        dropdown->setSelectedItemIndex(index, juce::dontSendNotification);
}

/** The parameter of that row, or null where the model lacks it. */
juce::RangedAudioParameter* parameterOf(const ParameterModel& parameters, ParamId id)
{
    return parameters.holds(id) ? parameters.parameter(id) : nullptr;
}
} // namespace

SettingsGeneralPanel::RowsContent::~RowsContent() = default;

// Hands painting to a callback so the panel can draw its section lines inside the scrolled
// content, where they move with the rows and lie behind the cards.
void SettingsGeneralPanel::RowsContent::paint(juce::Graphics& g)
{
    if (onPaint)
        onPaint(g);
}

SettingsGeneralPanel::MenuLookAndFeel::MenuLookAndFeel() = default;
SettingsGeneralPanel::MenuLookAndFeel::~MenuLookAndFeel() = default;

// The corners outside the 8-pixel radius stay unpainted. They show what lies behind the menu
// because the constructor gives the menu a transparent background colour.
void SettingsGeneralPanel::MenuLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int width, int height)
{
    using namespace TemplateConstantsV2;
    const auto area = juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
    g.setColour(CorePalette::DARK_PURPLE_BLACK.withAlpha(static_cast<juce::uint8>(0xf2)));
    g.fillRoundedRectangle(area, 8.0f);
    g.setGradientFill(juce::ColourGradient(CorePalette::ACCENT_PURPLE, 0.0f, 0.0f, CorePalette::ACCENT_PINK,
                                           static_cast<float>(width), static_cast<float>(height), false));
    g.drawRoundedRectangle(area, 8.0f, 1.4f);
}

void SettingsGeneralPanel::MenuLookAndFeel::drawPopupMenuBackgroundWithOptions(juce::Graphics& g, int width, int height,
                                                                               const juce::PopupMenu::Options&)
{
    drawPopupMenuBackground(g, width, height);
}

juce::Font SettingsGeneralPanel::MenuLookAndFeel::getPopupMenuFont()
{
    return juce::Font(14.0f, juce::Font::bold);
}

SettingsGeneralPanel::SettingsGeneralPanel(ViewModels models, const ServiceModel* servicesToUse)
    : parameters(models.parameters), state(models.state), services(servicesToUse)
{
    using namespace TemplateConstantsV2;
    LocaleManager::getInstance().addLocaleListener(this);
    setOpaque(false);
    menuLookAndFeel.setColour(juce::PopupMenu::backgroundColourId, juce::Colours::transparentBlack);
    menuLookAndFeel.setColour(juce::PopupMenu::textColourId, Text::PRIMARY);
    menuLookAndFeel.setColour(juce::PopupMenu::highlightedBackgroundColourId, CorePalette::ACCENT_PINK);
    menuLookAndFeel.setColour(juce::PopupMenu::highlightedTextColourId, Text::PRIMARY);

    titleLabel.setFont(juce::Font(15.0f, juce::Font::bold));
    titleLabel.setJustificationType(juce::Justification::centredLeft);
    titleLabel.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(titleLabel);

    // The false keeps ownership with the panel: rowsContent is a member and must not be deleted by
    // the viewport.
    viewport.setViewedComponent(&rowsContent, false);
    MobileScrollBarStyle::applyToViewport(viewport);
    rowsContent.onPaint = [this](juce::Graphics& g) { paintDividers(g); };
    addAndMakeVisible(viewport);

    for (auto* label : {&playbackSection, &preferencesSection, &systemSection, &dspEngineSection})
        configureSectionLabel(*label);
    for (auto* card :
         {&factoryDriveCard, &moodMacroCard, &stepSizeCard, &rememberDeviceCard, &bypassOnBounceCard, &crossfeedPinCard,
          &dspEngineCard, &volumeSliderCard, &graphLayoutCard, &bufferDefenseCard, &animationCard, &resetCard})
        configureCard(*card);
    resetCard.controlLeading = true;
    resetCard.controlWidth = 180;
    setupMigrationsRow();
    setupInboxRow();

    closeButton = DrawerCloseButton::create(*this, &SettingsGeneralPanel::onCloseRequested);
    addAndMakeVisible(*closeButton);

    // Without this parameter the card gets no control and so no place in the list. The items are
    // filled first, so the attachment meets a combo box that already has its entries.
    if (parameters.holds(Param::factory_drive_mode))
    {
        factoryDriveDropdown = makeDropdown(factoryDriveCard);
        updateFactoryDriveDropdownItems();
        factoryDriveAttachment =
            parameters.handle(Param::factory_drive_mode).attach(factoryDriveDropdown->getComboBox());
    }
    // The parameter only decides whether the row exists; the choice itself is kept in the
    // moodMacroOverride state property.
    if (parameters.holds(Param::macro_enabled))
    {
        moodMacroDropdown = makeDropdown(moodMacroCard);
        updateMoodMacroDropdownItems();
    }
    stepSizeDropdown = makeDropdown(stepSizeCard);
    // The position in this list doubles as the item index in the drop-down, in stepSizeItemFor and
    // in dropdownChanged, so items and options must keep the same order.
    stepSizeOptions = {4.0, 8.0, 10.0, 15.0, 20.0};
    {
        stepSizeDropdown->setItems(stepSizeItems(stepSizeOptions));
        stepSizeDropdown->setTooltip(text(LocaleStrings::tooltip_mobilesettings_step_size));
        showIndex(stepSizeDropdown.get(),
                  stepSizeItemFor(stepSizeOptions, MobileStepperPreferences::getStepSizePercent()));
    }
    rememberDeviceDropdown = makeDropdown(rememberDeviceCard);
    bypassOnBounceDropdown = makeDropdown(bypassOnBounceCard);
    crossfeedPinDropdown = makeDropdown(crossfeedPinCard);
    dspEngineDropdown = makeDropdown(dspEngineCard);
    volumeSliderDropdown = makeDropdown(volumeSliderCard);
    updatePreferenceDropdownItems();
    graphLayoutDropdown = makeDropdown(graphLayoutCard);
    updateGraphLayoutNewInstanceDropdownItems();
    // The callback touches no component itself. It posts a message, and the drop-downs are updated
    // later on the message thread. If the panel is deleted before the message arrives, the
    // SafePointer is null and the queued call does nothing.
    stateListening =
        state.listen({StateKeys::forceVolumeSlider, StateKeys::persistDeviceSelection, StateKeys::bypassOnOfflineRender,
                      StateKeys::moodMacroOverride, StateKeys::crossfeedSimplePin},
                     [safe = Safe(this)] {
                         juce::MessageManager::callAsync([safe] {
                             if (auto* panel = safe.getComponent())
                             {
                                 panel->syncPreferenceDropdownsFromVTSProperties();
                                 panel->syncMoodMacroDropdownFromVTSProperty();
                             }
                         });
                     });
    // Assigning row.dropdown fills the panel's own member through a reference. A switch whose
    // parameter is missing keeps a null drop-down and gets no row.
    for (auto& row : systemSwitches())
        if (parameters.holds(row.id))
        {
            row.dropdown = makeDropdown(row.card);
            listening.add(parameters.handle(row.id).listen(*this));
        }
    updateSystemDropdownItems();
    // Listeners join after the first fill, so filling cannot reach dropdownChanged. The factory
    // drive, buffer defence and animation drop-downs are absent because their attachments carry
    // the choice to the parameter.
    for (auto* dropdown :
         {moodMacroDropdown.get(), stepSizeDropdown.get(), rememberDeviceDropdown.get(), bypassOnBounceDropdown.get(),
          crossfeedPinDropdown.get(), dspEngineDropdown.get(), volumeSliderDropdown.get(), graphLayoutDropdown.get()})
        if (dropdown != nullptr)
            dropdown->addListener(this);

    setupResetButton();

    // Needs the controls and cards built above: it writes their texts, refills the drop-downns and
    // runs the layout.
    localeChanged();
    refreshThemeColours();
}

SettingsGeneralPanel::~SettingsGeneralPanel()
{
    // An open reset menu draws with menuLookAndFeel, a member, so menus are closed before anything
    // is torn down.
    juce::PopupMenu::dismissAllActiveMenus();
    if (auto* owner = services)
    {
        // The ids are tested because a listener is added only if its source was there at
        // construction. Each listener goes before its own dialog, so a change made while the
        // dialog closes no longer updates the row.
        if (migrationsListenerId >= 0)
            owner->migrations().removeListener(migrationsListenerId);
        migrationDialog.reset();
        if (owner->inbox() != nullptr && inboxListenerId >= 0)
            owner->inbox()->removeListener(inboxListenerId);
        inboxPanel.reset();
    }
    // Covers a panel without services; after the branch above both are already empty and the reset
    // does nothing.
    migrationDialog.reset();
    inboxPanel.reset();
    LocaleManager::getInstance().removeLocaleListener(this);
    stateListening.reset();
    listening.reset();
    factoryDriveAttachment.reset();
    bufferDefenseAttachment.reset();
    animationAttachment.reset();
    for (auto* dropdown :
         {moodMacroDropdown.get(), stepSizeDropdown.get(), rememberDeviceDropdown.get(), bypassOnBounceDropdown.get(),
          crossfeedPinDropdown.get(), dspEngineDropdown.get(), volumeSliderDropdown.get(), graphLayoutDropdown.get()})
        if (dropdown != nullptr)
            dropdown->removeListener(this);
    if (resetButton != nullptr)
    {
        resetButton->removeListener(this);
        resetButton->onNestedChevronToggled = nullptr;
    }
    closeButton->onClick = nullptr;
    // A card holds a raw pointer to a control that another member of the panel owns. Passing null
    // detaches it, so no card is left pointing at a destroyed control, whatever order the members
    // die in.
    for (auto* card : cards())
    {
        card->onExpandedChanged = nullptr;
        card->setControl(nullptr);
    }
    rowsContent.onPaint = nullptr;
    onCloseRequested = nullptr;
}

// Serves the steps that must reach each card, such as theme colours and teardown. A new card
// belongs here too, and the array size must grow with it.
std::array<SettingCard*, 14> SettingsGeneralPanel::cards()
{
    return {&factoryDriveCard, &moodMacroCard, &stepSizeCard,     &rememberDeviceCard, &bypassOnBounceCard,
            &crossfeedPinCard, &dspEngineCard, &volumeSliderCard, &graphLayoutCard,    &bufferDefenseCard,
            &animationCard,    &resetCard,     &migrationsCard,   &inboxCard};
}

juce::String SettingsGeneralPanel::text(const char** table) const
{
    return LocaleStrings::getLocalizedText(table, parameters.language());
}

void SettingsGeneralPanel::configureSectionLabel(juce::Label& label)
{
    label.setFont(juce::Font(14.0f, juce::Font::bold));
    label.setJustificationType(juce::Justification::centredLeft);
    label.setMinimumHorizontalScale(0.75f);
    label.setInterceptsMouseClicks(false, false);
    rowsContent.addAndMakeVisible(label);
}

// Adds the card hidden; layoutRows shows it once it has a control and a place. Expanding changes a
// card's height, so the callback runs the panel's layout again to shift the rows below.
void SettingsGeneralPanel::configureCard(SettingCard& card)
{
    rowsContent.addChildComponent(card);
    card.onExpandedChanged = [safe = Safe(this)] {
        if (auto* panel = safe.getComponent())
            panel->resized();
    };
}

// The caller must keep the returned pointer: the card stores only a raw one, which would dangle if
// the result were dropped.
std::unique_ptr<RoundedDropDownContainer> SettingsGeneralPanel::makeDropdown(SettingCard& card)
{
    auto dropdown = std::make_unique<RoundedDropDownContainer>();
    dropdown->setFontHeight(13.0f);
    dropdown->scheduleAsyncComboThemeSync();
    card.setControl(dropdown.get());
    return dropdown;
}

// Item 0 is On and item 1 is Off, so these rows store index == 0 and show a stored true as item 0.
// The buffer defence drop-down lists Off first and follows the opposite rule.
void SettingsGeneralPanel::populateOnOffItems(RoundedDropDownContainer& dropdown)
{
    dropdown.setItems({text(LocaleStrings::mobilesettings_option_on), text(LocaleStrings::mobilesettings_option_off)});
}

// The button's click goes to buttonClicked, which triggers the reset, while its nested chevron
// opens the menu that picks the reset level.
void SettingsGeneralPanel::setupResetButton()
{
    resetButton = std::make_unique<HorizontalButtonWToggle>(text(LocaleStrings::topbarpanel_reset));
    resetButton->setMainIconFromSvg(powerIconSvg);
    resetButton->refreshThemeColours();
    resetCard.setControl(resetButton.get());
    resetButton->setClickingTogglesState(false);
    resetButton->addListener(this);
    resetButton->setNestedToggle(true, HorizontalButtonWToggle::ChevronMode);
    // Its level menu moves the reset level by hand.
    resetLevel().mark(*resetButton);
    resetButton->onNestedChevronToggled = [safe = Safe(this)](bool on) {
        auto* panel = safe.getComponent();
        if (!on || panel == nullptr)
            return;
        panel->showResetLevelPopupMenu();
        if (panel->resetButton != nullptr)
        {
            // The menu opens asynchronously, so the chevron is switched back at once and the next
            // press can turn it on and open the menu again. Should the switch back be reported
            // too, the test for on above ends that call.
            panel->resetButton->setNestedState(false);
            panel->resetButton->repaint();
        }
    };
}

void SettingsGeneralPanel::setupMigrationsRow()
{
    configureCard(migrationsCard);
    migrationsCard.controlLeading = true;
    migrationsCard.controlWidth = 180;
    migrationsButton = std::make_unique<HorizontalButton>(key("migration_settings_button"));
    migrationsButton->setClickingTogglesState(false);
    migrationsButton->onClick = [safe = Safe(this)] {
        auto* panel = safe.getComponent();
        if (panel == nullptr || panel->services == nullptr)
            return;
        SettingsMaintenanceRows::openMigrationDialog(*panel->services, *panel, panel->migrationDialog);
    };
    migrationsCard.setControl(migrationsButton.get());
    // Stays hidden until updateMigrationsRow finds a reason to show it and layoutRows gives it a
    // place.
    migrationsCard.setVisible(false);
    if (auto* owner = services)
        migrationsListenerId = owner->migrations().addListener([safe = Safe(this)] {
            if (auto* panel = safe.getComponent())
                panel->updateMigrationsRow();
        });
    updateMigrationsRow();
}

void SettingsGeneralPanel::setupInboxRow()
{
    configureCard(inboxCard);
    inboxCard.controlLeading = true;
    inboxCard.controlWidth = 180;
    inboxButton = std::make_unique<HorizontalButton>(key("settings_inbox_button"));
    inboxButton->setClickingTogglesState(false);
    inboxButton->onClick = [safe = Safe(this)] {
        if (auto* panel = safe.getComponent(); panel != nullptr && panel->services != nullptr)
            InboxLauncher::open(*panel->services, panel, panel->inboxPanel, panel->migrationDialog, {});
    };
    inboxCard.setControl(inboxButton.get());
    // The row exists with or without an inbox; only the listener depends on one. The id is kept so
    // the destructor can remove it.
    if (auto* owner = services; owner != nullptr && owner->inbox() != nullptr)
        inboxListenerId = owner->inbox()->addListener([safe = Safe(this)] {
            if (auto* panel = safe.getComponent())
                panel->updateInboxRow();
        });
    updateInboxRow();
}

// The row appears when at least one migration is not AutoSilent, even with a pending count of 0.
// migrationsRowShown must be set before resized runs, because layoutRows reads it to place or skip
// the card. If the row was hidden already, no new layout is needed.
void SettingsGeneralPanel::updateMigrationsRow()
{
    int pending = 0;
    bool shown = false;
    if (auto* owner = services)
    {
        const auto& registry = owner->migrations();
        pending = registry.pendingCountVisible();
        for (const auto& definition : registry.definitions)
            shown = shown || definition.mode != Migration::AutoSilent;
    }
    migrationsCard.descriptionLabel.setText(
        key("migration_settings_description").replace("{count}", juce::String(pending)), juce::dontSendNotification);
    // A new text may leave the card's size unchanged, and setBounds with an equal size does not
    // call resized, so the card is laid out by hand.
    migrationsCard.resized();
    if (shown)
    {
        migrationsRowShown = true;
        resized();
        return;
    }
    migrationsCard.setVisible(false);
    if (!migrationsRowShown)
        return;
    migrationsRowShown = false;
    resized();
}

// The whole panel is laid out again because an expanded card grows or shrinks with the lines of
// its description, which moves the rows around it.
void SettingsGeneralPanel::updateInboxRow()
{
    inboxCard.descriptionLabel.setText(SettingsMaintenanceRows::inboxDescription(services), juce::dontSendNotification);
    inboxCard.resized();
    resized();
}

void SettingsGeneralPanel::updateFactoryDriveDropdownItems()
{
    if (factoryDriveDropdown == nullptr)
        return;
    // The attachment is taken off while the items are replaced, so a selection lost in passing
    // cannot be written to the parameter. It is restored only if it was there: on the first call
    // there is none, and the constructor makes it afterwards.
    const bool hadAttachment = factoryDriveAttachment != nullptr;
    factoryDriveAttachment.reset();
    factoryDriveDropdown->setItems({text(LocaleStrings::presetsettings_mode_baseline),
                                    text(LocaleStrings::presetsettings_mode_neutral),
                                    text(LocaleStrings::presetsettings_mode_personalized)});
    factoryDriveDropdown->setTooltip(text(LocaleStrings::presetsettings_factory_drive_label));
    // The clamp keeps the index within the three items: a mode of 5 would select item 2, and -1
    // item 0.
    showIndex(factoryDriveDropdown.get(), juce::jlimit(0, 2, PresetService::getFactoryDriveMode(parameters)));
    if (hadAttachment)
        factoryDriveAttachment =
            parameters.handle(Param::factory_drive_mode).attach(factoryDriveDropdown->getComboBox());
}

void SettingsGeneralPanel::updateMoodMacroDropdownItems()
{
    if (moodMacroDropdown == nullptr)
        return;
    moodMacroDropdown->setItems({text(LocaleStrings::mobilesettings_mood_macro_passthrough),
                                 text(LocaleStrings::mobilesettings_mood_macro_force)});
    moodMacroDropdown->setTooltip(text(LocaleStrings::tooltip_mobilesettings_mood_macro));
    syncMoodMacroDropdownFromVTSProperty();
}

void SettingsGeneralPanel::updatePreferenceDropdownItems()
{
    // These rows share the same two items and differ only in their tooltip. The engine row has
    // three fixed names and is filled separately. The sync at the end then selects the stored
    // values again after the refill.
    const std::pair<RoundedDropDownContainer*, const char**> onOffRows[] = {
        {rememberDeviceDropdown.get(), LocaleStrings::tooltip_mobilesettings_remember_device},
        {bypassOnBounceDropdown.get(), LocaleStrings::tooltip_mobilesettings_offline_render_bypass},
        {crossfeedPinDropdown.get(), LocaleStrings::tooltip_mobilesettings_crossfeed_simple_pin},
        {volumeSliderDropdown.get(), LocaleStrings::tooltip_mobilesettings_force_volume_slider}};
    for (const auto& [dropdown, tooltip] : onOffRows)
    {
        if (dropdown == nullptr)
            continue;
        populateOnOffItems(*dropdown);
        dropdown->setTooltip(text(tooltip));
    }
    if (dspEngineDropdown != nullptr)
    {
        dspEngineDropdown->setItems({"Legacy", "Port (onyr_dsp)", "Port (optimized)"});
        dspEngineDropdown->setTooltip(text(LocaleStrings::tooltip_mobilesettings_dsp_engine));
    }
    syncPreferenceDropdownsFromVTSProperties();
}

void SettingsGeneralPanel::updateGraphLayoutNewInstanceDropdownItems()
{
    if (graphLayoutDropdown == nullptr)
        return;
    graphLayoutDropdown->setItems({text(LocaleStrings::mobilesettings_graph_layout_last_used),
                                   text(LocaleStrings::mobilesettings_graph_layout_empty)});
    graphLayoutDropdown->setTooltip(text(LocaleStrings::tooltip_mobilesettings_graph_layout_new_instance));
    showIndex(graphLayoutDropdown.get(), GraphLayout::Store::getNewInstanceLayoutValue() == 1 ? 1 : 0);
}

// The order matters: detach and refill, select the current values, then attach again. With an
// attachment still in place, refilling could send a false choice to the parameter.
void SettingsGeneralPanel::updateSystemDropdownItems()
{
    if (bufferDefenseDropdown != nullptr)
    {
        bufferDefenseAttachment.reset();
        bufferDefenseDropdown->setItems({text(LocaleStrings::defense_off), text(LocaleStrings::defense_on)});
        bufferDefenseDropdown->setTooltip(
            TooltipStrings::getTooltipText(TooltipStrings::global_buffer_defense, parameters.language()));
    }
    if (animationDropdown != nullptr)
    {
        animationAttachment.reset();
        animationDropdown->setItems({text(LocaleStrings::animated), text(LocaleStrings::paused)});
        animationDropdown->setTooltip(
            TooltipStrings::getTooltipText(TooltipStrings::global_animation, parameters.language()));
    }
    syncSystemDropdownsFromVTS();
    for (auto& row : systemSwitches())
        if (row.dropdown != nullptr)
            row.attachment = parameters.handle(row.id).attach(row.dropdown->getComboBox());
}

void SettingsGeneralPanel::syncSystemDropdownsFromVTS()
{
    // getValue is normalised to 0 to 1, so above 0.5 means on and selects item 1, which is On for
    // buffer defence and Paused for the animation.
    for (auto& row : systemSwitches())
        if (auto* parameter = parameterOf(parameters, row.id); row.dropdown != nullptr && parameter != nullptr)
            showIndex(row.dropdown.get(), parameter->getValue() > 0.5f ? 1 : 0);
}

const ParameterHandle& SettingsGeneralPanel::resetLevel() const
{
    return parameters.heldHandle(Param::reset_level);
}

// The rows refer to the members instead of copying them, so callers can create drop-downs and
// attachments through a temporary array. A switch added here is picked up by the loops that
// create, sync and attach, but its items, texts and place in the layout are set elsewhere by name.
std::array<SettingsGeneralPanel::SystemSwitch, 2> SettingsGeneralPanel::systemSwitches()
{
    return {{{Param::buff_defense, bufferDefenseCard, bufferDefenseDropdown, bufferDefenseAttachment,
              LegacyDemoTargetIds::Toggle::bottomMenuBufferDefense},
             {Param::bgAnimationPaused, animationCard, animationDropdown, animationAttachment,
              LegacyDemoTargetIds::Toggle::bottomMenuAnimation}}};
}

// Maps the stored engine number to an item: 0 and 3 give item 0, 2 gives item 2, and 1, a missing
// value or an unknown number such as 7 gives item 1. A stored 3 is only displayed as item 0; the
// property changes when an item is picked.
int SettingsGeneralPanel::coreEngineItemFor(const juce::var& stored)
{
    const int value = stored.isVoid() ? 1 : static_cast<int>(stored);
    switch (value)
    {
        case 0:
        case 3: return 0;
        case 2: return 2;
        default: return 1;
    }
}

// Finds the option nearest to the given size, so a value outside the list still selects an item.
// With 4, 8, 10, 15 and 20, a size of 12 has distances 8, 4, 2, 3 and 8 and gives index 2. The
// strict comparison keeps the earlier of two equal distances, so 9 selects 8. An empty list gives
// -1.
int SettingsGeneralPanel::stepSizeItemFor(const juce::Array<double>& options, double stepSize)
{
    int best = -1;
    double bestDistance = 0.0;
    for (int i = 0; i < options.size(); ++i)
    {
        const double distance = std::abs(options[i] - stepSize);
        if (best < 0 || distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// With nothing stored, remembering the device and forcing the volume slider count as off, the
// bypass and the crossfeed pin as on. dropdownChanged writes the reverse of these mappings, so the
// two must change together.
void SettingsGeneralPanel::syncPreferenceDropdownsFromVTSProperties()
{
    if (rememberDeviceDropdown != nullptr)
        showIndex(rememberDeviceDropdown.get(), boolProperty(state, StateKeys::persistDeviceSelection, false) ? 0 : 1);
    if (bypassOnBounceDropdown != nullptr)
        showIndex(bypassOnBounceDropdown.get(), boolProperty(state, StateKeys::bypassOnOfflineRender, true) ? 0 : 1);
    if (crossfeedPinDropdown != nullptr)
        showIndex(crossfeedPinDropdown.get(), intProperty(state, StateKeys::crossfeedSimplePin, 1) != 0 ? 0 : 1);
    if (dspEngineDropdown != nullptr)
        showIndex(dspEngineDropdown.get(), coreEngineItemFor(state.get(StateKeys::coreEngine)));
    if (volumeSliderDropdown != nullptr)
        showIndex(volumeSliderDropdown.get(), boolProperty(state, StateKeys::forceVolumeSlider, false) ? 0 : 1);
}

void SettingsGeneralPanel::syncMoodMacroDropdownFromVTSProperty()
{
    // Item 1 stands for a positive value here, unlike in the On/Off rows. A missing property
    // counts as 1 and selects item 1.
    if (moodMacroDropdown != nullptr)
        showIndex(moodMacroDropdown.get(), intProperty(state, StateKeys::moodMacroOverride, 1) > 0 ? 1 : 0);
}

void SettingsGeneralPanel::writeStateProperty(const StateKey& key, const juce::var& value)
{
    state.set(key, value);
}

// Finds the store behind a drop-down by comparing pointers, so a drop-down that joins the
// constructor's listener list needs a branch here or its choices are ignored. The range test also
// drops -1, the index of an empty selection, so clearing a combo box writes nothing.
void SettingsGeneralPanel::dropdownChanged(RoundedDropDownContainer* source, int index)
{
    if (source == nullptr || index < 0 || index >= source->getComboBox().getNumItems())
        return;
    if (source == moodMacroDropdown.get())
        writeStateProperty(StateKeys::moodMacroOverride, index);
    else if (source == stepSizeDropdown.get())
    {
        if (index >= stepSizeOptions.size())
            return;
        const double value = MobileStepperPreferences::normaliseStepSize(stepSizeOptions[index]);
        MobileStepperPreferences::setStepSizePercent(value);
    }
    else if (source == rememberDeviceDropdown.get())
        writeStateProperty(StateKeys::persistDeviceSelection, index == 0);
    else if (source == bypassOnBounceDropdown.get())
        writeStateProperty(StateKeys::bypassOnOfflineRender, index == 0);
    else if (source == crossfeedPinDropdown.get())
        writeStateProperty(StateKeys::crossfeedSimplePin, index == 0 ? 1 : 0);
    else if (source == dspEngineDropdown.get())
        writeStateProperty(StateKeys::coreEngine, index);
    else if (source == volumeSliderDropdown.get())
        writeStateProperty(StateKeys::forceVolumeSlider, index == 0);
    else if (source == graphLayoutDropdown.get())
        GraphLayout::Store::setNewInstanceLayout(index == 1 ? GraphLayout::Store::NewInstanceLayout::Empty
                                                            : GraphLayout::Store::NewInstanceLayout::LastUsed);
}

juce::PopupMenu SettingsGeneralPanel::createResetLevelMenu()
{
    int level = 3;
    // The four levels lie evenly on the normalised range, so the value times 3, rounded by adding
    // 0.5, gives the level: 0.667 becomes about 2.5 and truncates to 2. Without the parameter,
    // level 3 is ticked.
    if (auto* parameter = resetLevel().parameter())
        level = static_cast<int>(parameter->getValue() * 3.0f + 0.5f);
    juce::PopupMenu menu;
    menu.setLookAndFeel(&menuLookAndFeel);
    const char** items[] = {LocaleStrings::bottombar_reset_level_none, LocaleStrings::bottombar_reset_level_min,
                            LocaleStrings::bottombar_reset_level_med, LocaleStrings::bottombar_reset_level_full};
    // Ids are the level plus 1, because a menu result of 0 means that it was dismissed.
    for (int i = 0; i < 4; ++i)
        menu.addItem(i + 1, text(items[i]), true, level == i);
    return menu;
}

void SettingsGeneralPanel::showResetLevelPopupMenu()
{
    if (resetButton == nullptr)
        return;
    auto options = juce::PopupMenu::Options()
                       .withTargetComponent(resetButton.get())
                       .withParentComponent(getTopLevelComponent())
                       .withMinimumWidth(110)
                       .withMaximumNumColumns(1);
    // The call returns at once and the result comes later, when the panel may be gone, hence the
    // SafePointer.
    createResetLevelMenu().showMenuAsync(options, [safe = Safe(this)](int result) {
        if (auto* panel = safe.getComponent())
            panel->resetLevelChosen(result);
    });
}

void SettingsGeneralPanel::resetLevelChosen(int result)
{
    // A dismissed menu leaves the level as it was. Id 3 stores (3 - 1) / 3, about 0.667, which
    // createResetLevelMenu reads back as level 2.
    if (result <= 0)
        return;
    if (auto* parameter = resetLevel().parameter())
        parameter->setValueNotifyingHost(static_cast<float>(result - 1) / 3.0f);
}

// The panel registers no listener for the step size, so a change made elsewhere while the panel is
// hidden is picked up by this pass when it is shown again.
void SettingsGeneralPanel::showStoredValues()
{
    if (factoryDriveDropdown != nullptr)
        showIndex(factoryDriveDropdown.get(), juce::jlimit(0, 2, PresetService::getFactoryDriveMode(parameters)));
    syncMoodMacroDropdownFromVTSProperty();
    if (stepSizeDropdown != nullptr && !stepSizeOptions.isEmpty())
        showIndex(stepSizeDropdown.get(),
                  stepSizeItemFor(stepSizeOptions, MobileStepperPreferences::getStepSizePercent()));
    syncPreferenceDropdownsFromVTSProperties();
    syncSystemDropdownsFromVTS();
}

void SettingsGeneralPanel::visibilityChanged()
{
    if (isVisible())
        showStoredValues();
}

void SettingsGeneralPanel::paint(juce::Graphics&) {}

// Puts a 34-pixel header inside 12-pixel margins and gives the rest to the viewport. At 324 by 424
// the inner area is 300 by 400, the title is 258 wide, the close button starts at x 278, and the
// viewport starts at y 56 with a height of 356. The clamps keep sizes from going negative when the
// panel is tiny or has no size yet.
void SettingsGeneralPanel::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int innerW = juce::jmax(w - 24, 0);
    const int innerH = juce::jmax(h - 24, 0);
    const int head = juce::jmin(innerH, 34);
    int titleW = innerW;
    // setupInboxRow already causes a layout from the constructor, before the close button exists.
    if (closeButton != nullptr)
    {
        // If the panel is narrower than the button, the offset (s - head) / 2 centres the button
        // over the strip that is left: an inner width of 20 with a head of 34 gives x = 12 - 7 =
        // 5.
        const int s = juce::jmin(innerW, head);
        titleW = innerW - s;
        closeButton->setBounds(12 + titleW + (s - head) / 2, 12, head, head);
    }
    titleLabel.setBounds(12, 12, titleW - juce::jmin(titleW, 8), head);
    const int gap = juce::jmin(innerH - head, 10);
    viewport.setBounds(12, 12 + head + gap, innerW, innerH - head - gap);
    // The first pass only measures, so the content can get its height before the rows are placed.
    // The content is at least as tall as the viewport. The second pass sets the bounds and the
    // section tops that paintDividers reads, hence the repaint.
    const int measured = layoutRows(innerW, false);
    rowsContent.setSize(innerW, juce::jmax(viewport.getHeight(), measured));
    layoutRows(innerW, true);
    rowsContent.repaint();
}

// Walks the rows from top to bottom; with apply false it moves nothing and only measures. Sharing
// one walk keeps the measured and the placed rows in step. With collapsed cards the first section
// top is 6, its label spans 14 to 32, the first card 40 to 80, and the second card starts at 86.
int SettingsGeneralPanel::layoutRows(int width, bool apply)
{
    const int w = juce::jmax(0, width);
    int remaining = 16777216 - 32;
    int y = 0;
    // Hands out height from a fixed budget and gives less once that runs low, so y cannot overflow
    // however much the cards ask for.
    auto take = [&remaining](int n) {
        const int taken = juce::jmin(remaining, n);
        remaining -= taken;
        return taken;
    };
    auto section = [&](int index, juce::Label& label) {
        if (apply)
            sectionTops[static_cast<size_t>(index)] = y;
        y += take(8);
        const int labelH = take(18);
        if (apply)
            label.setBounds(0, y, w, labelH);
        y += labelH;
        y += take(8);
    };
    auto row = [&](SettingCard& card, bool present) {
        // A skipped card takes neither height nor gap. Nothing is hidden here: cards start hidden,
        // and updateMigrationsRow hides its own card.
        if (!present || card.control == nullptr)
            return;
        const int height = take(card.heightForWidth(w));
        if (apply)
        {
            card.setVisible(true);
            card.setBounds(0, y, w, height);
        }
        y += height;
        y += take(6);
    };
    // A section not placed in this pass keeps -1, which paintDividers skips.
    if (apply)
        sectionTops.fill(-1);
    y = take(6);
    section(0, playbackSection);
    row(factoryDriveCard, true);
    row(moodMacroCard, true);
    row(stepSizeCard, true);
    y += take(6);
    section(1, preferencesSection);
    row(rememberDeviceCard, true);
    row(bypassOnBounceCard, true);
    row(crossfeedPinCard, true);
    row(volumeSliderCard, true);
    row(graphLayoutCard, true);
    y += take(6);
    section(2, systemSection);
    row(bufferDefenseCard, true);
    row(animationCard, true);
    row(resetCard, true);
    row(migrationsCard, migrationsRowShown);
    row(inboxCard, true);
    // Heading and gap go with the card, so the section is left out while it has no control, as in
    // the layouts that run before the constructor makes its drop-down.
    if (dspEngineCard.control != nullptr)
    {
        y += take(6);
        section(3, dspEngineSection);
        row(dspEngineCard, true);
    }
    return y - 2;
}

void SettingsGeneralPanel::paintDividers(juce::Graphics& g)
{
    const int w = rowsContent.getWidth();
    const int h = rowsContent.getHeight();
    if (w < 1)
        return;
    g.setColour(TemplateConstantsV2::Auth::DIVIDER.withAlpha(static_cast<juce::uint8>(0x24)));
    // The first test drops the -1 of a section that was not placed, the second a line that would
    // fall on the last pixel row or below the content.
    for (int top : sectionTops)
        if (top > 0 && top < h - 1)
            g.fillRect(0, top, w, 1);
}

void SettingsGeneralPanel::refreshThemeColours()
{
    using TemplateConstantsV2::Text::PRIMARY;
    titleLabel.setColour(juce::Label::textColourId, PRIMARY);
    for (auto* label : {&playbackSection, &preferencesSection, &systemSection})
        label->setColour(juce::Label::textColourId, PRIMARY.withAlpha(static_cast<juce::uint8>(0xf2)));
    dspEngineSection.setColour(juce::Label::textColourId, PRIMARY.withAlpha(static_cast<juce::uint8>(0xf2)));
    // The two alpha values repeat those in SettingCard's constructor, so a change has to be made
    // in both places.
    for (auto* card : cards())
    {
        card->titleLabel.setColour(juce::Label::textColourId, PRIMARY.withAlpha(static_cast<juce::uint8>(0xd1)));
        card->descriptionLabel.setColour(juce::Label::textColourId, PRIMARY.withAlpha(static_cast<juce::uint8>(0x9e)));
        card->repaint();
    }
    if (closeButton != nullptr)
        closeButton->refreshThemeColours();
    for (auto* dropdown :
         {factoryDriveDropdown.get(), moodMacroDropdown.get(), stepSizeDropdown.get(), rememberDeviceDropdown.get(),
          bypassOnBounceDropdown.get(), crossfeedPinDropdown.get(), volumeSliderDropdown.get(),
          graphLayoutDropdown.get(), bufferDefenseDropdown.get(), animationDropdown.get()})
        if (dropdown != nullptr)
            dropdown->refreshThemeColours();
    if (resetButton != nullptr)
        resetButton->refreshThemeColours();
    rowsContent.repaint();
    repaint();
}

void SettingsGeneralPanel::localeChanged()
{
    // Components may be changed only on the message thread. On another thread the work is passed
    // on as a fresh call of this method and the rest is skipped.
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](SettingsGeneralPanel& p) { p.localeChanged(); }, false))
        return;
    titleLabel.setText(key("mobile_topbar_settings").toUpperCase(), juce::dontSendNotification);
    playbackSection.setText(text(LocaleStrings::mobilesettings_section_playback).toUpperCase(),
                            juce::dontSendNotification);
    preferencesSection.setText(text(LocaleStrings::mobilesettings_section_preferences).toUpperCase(),
                               juce::dontSendNotification);
    systemSection.setText(text(LocaleStrings::mobilesettings_section_system).toUpperCase(), juce::dontSendNotification);
    dspEngineSection.setText(text(LocaleStrings::mobilesettings_section_development).toUpperCase(),
                             juce::dontSendNotification);

    const std::tuple<SettingCard*, const char**, const char**> rows[] = {
        {&factoryDriveCard, LocaleStrings::presetsettings_factory_drive_label,
         LocaleStrings::mobilesettings_desc_preset_drive},
        {&moodMacroCard, LocaleStrings::mobilesettings_label_mood_macro, LocaleStrings::mobilesettings_desc_mood_macro},
        {&stepSizeCard, LocaleStrings::mobilesettings_label_step_size, LocaleStrings::mobilesettings_desc_step_size},
        {&rememberDeviceCard, LocaleStrings::mobilesettings_remember_device,
         LocaleStrings::mobilesettings_desc_remember_device},
        {&bypassOnBounceCard, LocaleStrings::mobilesettings_offline_render_bypass,
         LocaleStrings::mobilesettings_desc_offline_render_bypass},
        {&crossfeedPinCard, LocaleStrings::mobilesettings_crossfeed_simple_pin,
         LocaleStrings::mobilesettings_desc_crossfeed_simple_pin},
        {&dspEngineCard, LocaleStrings::mobilesettings_dsp_engine, LocaleStrings::mobilesettings_desc_dsp_engine},
        {&volumeSliderCard, LocaleStrings::mobilesettings_force_volume_slider,
         LocaleStrings::mobilesettings_desc_force_volume_slider},
        {&graphLayoutCard, LocaleStrings::mobilesettings_graph_layout_new_instance,
         LocaleStrings::mobilesettings_desc_graph_layout_new_instance},
        {&bufferDefenseCard, LocaleStrings::buffer_defense, LocaleStrings::mobilesettings_desc_buffer_defense},
        {&animationCard, LocaleStrings::animation, LocaleStrings::mobilesettings_desc_animation}};
    // The reset, migrations and inbox cards are not in the table: they get only a description
    // further down, and their leading button carries the name.
    for (const auto& [card, title, description] : rows)
    {
        card->titleLabel.setText(text(title).toUpperCase(), juce::dontSendNotification);
        card->descriptionLabel.setText(text(description), juce::dontSendNotification);
        card->resized();
    }
    if (closeButton != nullptr)
        closeButton->setTooltip(text(LocaleStrings::account_overlay_dismiss_button));
    // These calls replace the translated items and then select the stored values again, so a
    // change of language keeps the choices.
    updateFactoryDriveDropdownItems();
    updateMoodMacroDropdownItems();
    if (stepSizeDropdown != nullptr)
    {
        stepSizeDropdown->setItems(stepSizeItems(stepSizeOptions));
        showIndex(stepSizeDropdown.get(),
                  stepSizeItemFor(stepSizeOptions, MobileStepperPreferences::getStepSizePercent()));
        stepSizeDropdown->setTooltip(text(LocaleStrings::tooltip_mobilesettings_step_size));
    }
    updatePreferenceDropdownItems();
    updateGraphLayoutNewInstanceDropdownItems();
    updateSystemDropdownItems();
    if (resetButton != nullptr)
    {
        const auto reset = text(LocaleStrings::topbarpanel_reset);
        if (resetButton->getButtonText() != reset)
        {
            resetButton->setButtonText(reset);
            resetButton->repaint();
        }
        resetButton->setTooltip(TooltipStrings::getTooltipText(TooltipStrings::topbar_reset, parameters.language()));
    }
    resetCard.descriptionLabel.setText(text(LocaleStrings::mobilesettings_desc_reset), juce::dontSendNotification);
    resetCard.resized();
    if (migrationsButton != nullptr)
    {
        if (const auto label = key("migration_settings_button"); migrationsButton->getButtonText() != label)
            migrationsButton->setStateTexts(label, label);
        // The description contains the pending count, so the row update rebuilds it from the
        // translated text.
        updateMigrationsRow();
    }
    if (inboxButton != nullptr)
    {
        if (const auto label = key("settings_inbox_button"); inboxButton->getButtonText() != label)
            inboxButton->setStateTexts(label, label);
        updateInboxRow();
    }
    // Comes last because the new texts can wrap to a different number of lines and change the
    // height of expanded cards.
    resized();
    repaint();
}

// Sets force_reset to its full normalised value and does no resetting itself. If the model lacks
// the parameter, the click has no effect.
void SettingsGeneralPanel::buttonClicked(juce::Button* button)
{
    if (button != resetButton.get())
        return;
    if (auto* parameter = parameterOf(parameters, Param::force_reset))
        parameter->setValueNotifyingHost(1.0f);
}

// Ids of other parameters are dropped before anything is posted. The value passed in is ignored:
// the posted call reads the current values on the message thread, so after several quick changes
// the latest one is shown.
void SettingsGeneralPanel::parameterChanged(ParamId id, float)
{
    const auto rows = systemSwitches();
    if (std::none_of(rows.begin(), rows.end(), [id](const SystemSwitch& row) { return row.id == id; }))
        return;
    juce::MessageManager::callAsync([safe = Safe(this)] {
        if (auto* panel = safe.getComponent())
            panel->syncSystemDropdownsFromVTS();
    });
}

// Publishes the controls under string ids so they can be read and driven from outside the panel.
// The getters and setters test a SafePointer because they may be called after the panel is gone; a
// getter then returns a void var and a setter does nothing. Optional drop-downs are registered
// only if they exist.
void SettingsGeneralPanel::registerDemoTargets(TargetRegistry& registry)
{
    namespace Reg = LegacyDemoRegistration;
    const auto safe = Safe(this);
    Reg::registerPanel(registry, "panel.settingsGeneral", this, "General settings drawer opened from the bottom menu.");
    if (closeButton != nullptr)
        Reg::registerButton(registry, "button.settingsGeneral.close", closeButton.get(),
                            DemoTargetRegistration::callbackAction(*this, &SettingsGeneralPanel::onCloseRequested), {});
    for (auto& row : systemSwitches())
        if (row.dropdown != nullptr)
            Reg::registerVtsControl(registry, row.target, row.dropdown.get(), row.id, {}, "comboBox");
    if (moodMacroDropdown != nullptr)
        Reg::registerGetSet(
            registry, "control.moodMacroOverride", moodMacroDropdown.get(),
            [safe]() -> juce::var {
                auto* panel = safe.getComponent();
                if (panel == nullptr || panel->moodMacroDropdown == nullptr)
                    return {};
                return panel->moodMacroDropdown->getComboBox().getSelectedItemIndex();
            },
            [safe](const juce::var& value) {
                auto* panel = safe.getComponent();
                if (panel == nullptr || panel->moodMacroDropdown == nullptr)
                    return;
                // Values above 0 count as 1. The silent selection does not run dropdownChanged, so
                // the setter has to store the value itself.
                const int item = static_cast<int>(value) > 0 ? 1 : 0;
                showIndex(panel->moodMacroDropdown.get(), item);
                panel->writeStateProperty(StateKeys::moodMacroOverride, item);
            },
            "Mood macro override selector in general settings.", "comboBox");
    if (crossfeedPinDropdown != nullptr)
        Reg::registerGetSet(
            registry, "control.crossfeedSimplePin", crossfeedPinDropdown.get(),
            [safe]() -> juce::var {
                auto* panel = safe.getComponent();
                if (panel == nullptr || panel->crossfeedPinDropdown == nullptr)
                    return {};
                // The outside value is true for On, which is item 0, so getter and setter both
                // turn the index round.
                return panel->crossfeedPinDropdown->getComboBox().getSelectedItemIndex() == 0;
            },
            [safe](const juce::var& value) {
                auto* panel = safe.getComponent();
                if (panel == nullptr || panel->crossfeedPinDropdown == nullptr)
                    return;
                const bool on = static_cast<bool>(value);
                showIndex(panel->crossfeedPinDropdown.get(), on ? 0 : 1);
                panel->writeStateProperty(StateKeys::crossfeedSimplePin, on ? 1 : 0);
            },
            "Simple View crossfeed routing pin (On/Off dropdown, value: true = On): while on, the Simple/mobile surface "
            "holds crossfeed at Pre Limiter with Regulate off; turn off to let presets and the assistant set them freely.",
            "comboBox");
    if (graphLayoutDropdown != nullptr)
        Reg::registerGetSet(
            registry, "control.graphLayoutNewInstance", graphLayoutDropdown.get(),
            [safe]() -> juce::var {
                auto* panel = safe.getComponent();
                if (panel == nullptr || panel->graphLayoutDropdown == nullptr)
                    return {};
                return panel->graphLayoutDropdown->getComboBox().getSelectedItemIndex();
            },
            [safe](const juce::var& value) {
                auto* panel = safe.getComponent();
                if (panel == nullptr || panel->graphLayoutDropdown == nullptr)
                    return;
                // The outside value is the item index, and it goes to the layout store, not to a
                // state property.
                const bool empty = static_cast<int>(value) > 0;
                showIndex(panel->graphLayoutDropdown.get(), empty ? 1 : 0);
                GraphLayout::Store::setNewInstanceLayout(empty ? GraphLayout::Store::NewInstanceLayout::Empty
                                                               : GraphLayout::Store::NewInstanceLayout::LastUsed);
            },
            "New-instance graph layout selector in general settings (0 = last used layout, 1 = empty GRAPHS panel).",
            "comboBox");
    if (resetButton != nullptr)
    {
        Reg::registerButton(registry, "button.bottomBar.reset", resetButton.get(),
                            [safe] {
                                // Goes through the button's own click, so it takes the same path
                                // as a user's press and ends in buttonClicked.
                                if (auto* panel = safe.getComponent();
                                    panel != nullptr && panel->resetButton != nullptr)
                                    panel->resetButton->triggerClick();
                            },
                            {});
        RegisteredTarget level;
        level.component = resetButton.get();
        level.parameter = ParameterHandle::rowOf(*resetButton);
        level.type = "choice";
        level.trigger = [safe] {
            if (auto* panel = safe.getComponent())
                panel->showResetLevelPopupMenu();
        };
        level.getter = [safe]() -> juce::var {
            auto* panel = safe.getComponent();
            auto* parameter = panel != nullptr ? panel->resetLevel().parameter() : nullptr;
            if (parameter == nullptr)
                return {};
            // Rounds as createResetLevelMenu does, so the number read is the level ticked in the
            // menu: 0.333 gives 1.
            return static_cast<int>(parameter->getValue() * 3.0f + 0.5f);
        };
        level.setter = [safe](const juce::var& value) {
            auto* panel = safe.getComponent();
            auto* parameter = panel != nullptr ? panel->resetLevel().parameter() : nullptr;
            // The level is clamped before it is scaled, so 7 is stored as 3 / 3 = 1.0 and -2 as 0.
            if (parameter != nullptr)
                parameter->setValueNotifyingHost(static_cast<float>(juce::jlimit(0, 3, static_cast<int>(value)))
                                                 / 3.0f);
        };
        registry.registerTarget("control.settingsGeneral.resetLevel", std::move(level));
    }
}
