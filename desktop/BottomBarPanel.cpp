/*
 * Builds the bar's buttons, editor-mode box and menu strip, and lays them out from both ends
 * towards the middle. Labels come from locale keys: relabel pushes them into the bar's controls,
 * passes the call on to the menu strip and its popup, and ends by refreshing the migrate pill,
 * which in turn runs the layout again. The menu strip keeps its open state in the toggle button
 * alone, and the popup's visibility follows that button. The language menu answers later through a
 * callback, so its result goes through a safe pointer. Without services the migrate pill stays
 * hidden and the inbox button does nothing.
 */
#include "desktop/BottomBarPanel.h"

#include "account/InboxLauncher.h"
#include "account/InboxPanel.h"
#include "common/LocaleManager.h"
#include "common/LocaleStrings.h"
#include "common/TemplateConstantsV2.h"
#include "params/ParamIds.h"
#include "processor/migration/MigrationRegistry.h"
#include "migration/dialog/MigrationDialog.h"
#include "processor/ProcessorModels.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/demo/TargetRegistry.h"

namespace
{
using SafeBottomBar = juce::Component::SafePointer<BottomBarPanel>;

juce::String bottomText(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

// Gives the button the same translated text for both of its states, so toggling it does not change
// the label. A null button is skipped, which lets relabel run whichever controls exist.
void labelBottomButton(HorizontalButton* button, const char* key)
{
    if (button == nullptr)
        return;
    const auto text = bottomText(key);
    button->setStateTexts(text, text);
}

// The owner gets the button as a visible child, but a JUCE parent does not own its children: the
// returned pointer must be kept, or the button disappears at once. The text starts empty and is
// filled by the relabel methods.
std::unique_ptr<HorizontalButton> bottomButton(juce::Component& owner, bool toggles)
{
    auto button = std::make_unique<HorizontalButton>(juce::String());
    button->setClickingTogglesState(toggles);
    button->setFontSize(11.0f);
    owner.addAndMakeVisible(*button);
    return button;
}

void paintBottomSurface(juce::Graphics& g, juce::Rectangle<float> area)
{
    using namespace TemplateConstantsV2;
    // The cast picks the 8-bit overload of withAlpha, where 0x10 is 16 of 255, about 6 percent. A
    // float argument would be read as a fraction from 0 to 1 instead.
    g.setColour(Text::PRIMARY.withAlpha(static_cast<juce::uint8>(0x10)));
    g.fillRoundedRectangle(area, 8.0f);
}
} // namespace

// ---- popup and menu --------------------------------------------------------------------------------

BottomMenuPopup::BottomMenuPopup()
{
    for (auto& button : buttons)
        button = bottomButton(*this, false);
    relabel();
    // Seven rows of 34 plus a margin of 6 above and below give a height of 250. It comes after the
    // buttons are made because setSize calls resized, which places them.
    setSize(180, 7 * 34 + 12);
}

void BottomMenuPopup::relabel()
{
    // The order is the order of the buttons array. Index 0 must stay the close entry, since the
    // menu strip wires its closing action to buttons[0], and the demo target ids follow the same
    // order.
    const char* keys[7] = {"desktop_bottom_close",    "desktop_bottom_performance", "desktop_bottom_account",
                           "desktop_bottom_settings", "desktop_bottom_colour",      "desktop_bottom_audio",
                           "desktop_bottom_manual"};
    for (size_t i = 0; i < buttons.size(); ++i)
        labelBottomButton(buttons[i].get(), keys[i]);
}

void BottomMenuPopup::paint(juce::Graphics& g)
{
    g.setColour(TemplateConstantsV2::CorePalette::DARK_PURPLE_BLACK.withAlpha(0.92f));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 10.0f);
    paintBottomSurface(g, getLocalBounds().toFloat().reduced(0.5f));
}

void BottomMenuPopup::resized()
{
    // The margin of 6 leaves 168 by 238, exactly seven rows of 34. Each button then loses 3 above
    // and below and ends up 28 high.
    auto area = getLocalBounds().reduced(6);
    for (auto& button : buttons)
        if (button != nullptr)
            button->setBounds(area.removeFromTop(34).reduced(0, 3));
}

BottomMenuComponent::BottomMenuComponent() : popup(std::make_unique<BottomMenuPopup>())
{
    menuToggleButton = bottomButton(*this, true);
    arrow = bottomButton(*this, false);
    // The escapes are UTF-8 bytes, so they go through CharPointer_UTF8; the plain char constructor
    // of juce::String expects ASCII. The arrow has no locale key and is left out of relabel.
    arrow->setStateTexts(juce::String(juce::CharPointer_UTF8("\xe2\x96\xb4")),
                         juce::String(juce::CharPointer_UTF8("\xe2\x96\xb4")));
    // JUCE also calls onStateChange for hover and press changes, not just for toggling. placePopup
    // therefore compares the wanted visibility with the current one and returns when nothing has
    // to change.
    menuToggleButton->onStateChange = [this] { placePopup(menuToggleButton->getToggleState()); };
    arrow->onClick = [this] { flip(); };
    // Close acts only while the toggle is on, because flip would otherwise open the menu. Going
    // through the toggle rather than hiding the popup directly keeps the button and the popup in
    // step.
    popup->buttons[0]->onClick = [this] {
        if (menuToggleButton->getToggleState())
            flip();
    };
    relabel();
}

BottomMenuComponent::~BottomMenuComponent()
{
    // The popup is declared after the toggle and so is destroyed before it. Dropping the callback
    // first means no state change during teardown can reach placePopup.
    menuToggleButton->onStateChange = nullptr;
}

void BottomMenuComponent::relabel()
{
    labelBottomButton(menuToggleButton.get(), "desktop_bottom_menu");
    if (popup != nullptr)
        popup->relabel();
}

void BottomMenuComponent::flip()
{
    // The notification is what moves the popup: setting the state without it would change the
    // button and leave the popup as it was.
    if (menuToggleButton != nullptr)
        menuToggleButton->setToggleState(!menuToggleButton->getToggleState(), juce::sendNotificationSync);
}

void BottomMenuComponent::placePopup(bool shown)
{
    if (popup == nullptr || popup->isVisible() == shown)
        return;
    auto* top = getTopLevelComponent();
    // Hiding needs no position. When this strip is itself the top level there is no larger
    // component to host the popup, so only its visibility flag is set.
    if (!shown || top == nullptr || top == this)
    {
        popup->setVisible(shown);
        return;
    }
    // The popup is hosted by the top-level component because a child is clipped to its parent, and
    // the strip is far too low to show it. Ownership stays with this class, and adding it again to
    // the same parent changes nothing.
    top->addChildComponent(*popup);
    const auto anchor = top->getLocalArea(this, getLocalBounds());
    // The popup sits 4 pixels above the strip and is kept inside the top level on the left, right
    // and top. With a strip at x 900, y 700 in a window 1000 wide, x is limited to 1000 - 180 =
    // 820 and y is 700 - 250 - 4 = 446.
    popup->setTopLeftPosition(juce::jlimit(0, juce::jmax(0, top->getWidth() - popup->getWidth()), anchor.getX()),
                              juce::jmax(0, anchor.getY() - popup->getHeight() - 4));
    popup->setVisible(true);
    popup->toFront(false);
}

void BottomMenuComponent::resized()
{
    auto area = getLocalBounds();
    // The arrow takes up to 36 pixels from the right before the toggle gets the rest; on a
    // narrower strip it takes whatever width there is.
    if (arrow != nullptr)
        arrow->setBounds(area.removeFromRight(juce::jmin(area.getWidth(), 36)).reduced(2, 0));
    if (menuToggleButton != nullptr)
        menuToggleButton->setBounds(area.reduced(2, 0));
}

// ---- bar -----------------------------------------------------------------------------------------

BottomBarPanel::BottomBarPanel(const ParameterModel& parametersToUse, const ServiceModel* servicesToUse)
    : services(servicesToUse), parameters(parametersToUse)
{
    // The showing of the menu is held in a replaceable function, so code calling it must not rely
    // on the result arriving before it returns.
    showMenu = [](juce::PopupMenu& menu, juce::PopupMenu::Options options, std::function<void(int)> done) {
        menu.showMenuAsync(options, std::move(done));
    };
    syncRefreshButton = bottomButton(*this, false);
    migrateButton = bottomButton(*this, false);
    // Hidden from the start because refreshMigratePill returns early without services and would
    // then never hide it.
    migrateButton->setVisible(false);
    inboxButton = bottomButton(*this, false);
    languageButton = bottomButton(*this, false);
    blackoutButton = bottomButton(*this, false);
    bottomMenu = std::make_unique<BottomMenuComponent>();
    addAndMakeVisible(*bottomMenu);
    editorModeControl = std::make_unique<juce::ComboBox>();
    // Item ids start at 1, since JUCE reserves 0 for no selection. relabel depends on the same ids
    // and the same order of modes.
    editorModeControl->addItemList({bottomText("desktop_bottom_mode_advanced"),
                                    bottomText("desktop_bottom_mode_simple"),
                                    bottomText("desktop_bottom_mode_essentials")},
                                   1);
    // Attached only after the items are in, so the choices exist when the parameter is connected,
    // and only if the model holds the parameter.
    if (parameters.holds(Param::editor_mode))
        editorModeAttachment = parameters.handle(Param::editor_mode).attach(*editorModeControl);
    addAndMakeVisible(*editorModeControl);
    migrateButton->onClick = [this] { showMigrationDialog(); };
    languageButton->onClick = [this] { showLanguagePopupMenu(); };
    inboxButton->onClick = [this] {
        if (services != nullptr)
            InboxLauncher::open(*services, this, inboxPanel, migrationDialog, {});
    };
    relabel();
}

BottomBarPanel::~BottomBarPanel()
{
    editorModeAttachment.reset();
    // A safe pointer alone would not help here: it is cleared in the Component destructor, which
    // runs after the members are destroyed. The callback is dropped so that a dialog going down
    // with the bar cannot reset the pointer that is destroying it.
    if (migrationDialog != nullptr)
        migrationDialog->onClose = nullptr;
}

void BottomBarPanel::relabel()
{
    labelBottomButton(syncRefreshButton.get(), "desktop_bottom_sync");
    labelBottomButton(inboxButton.get(), "desktop_bottom_inbox");
    labelBottomButton(blackoutButton.get(), "desktop_bottom_blackout");
    if (languageButton != nullptr)
    {
        // The button shows the current language code in capitals, for example "de" as "DE", and
        // "EN" while no language is loaded.
        const auto code = LocaleManager::getInstance().getCurrentLanguage().toUpperCase();
        languageButton->setStateTexts(code.isNotEmpty() ? code : "EN", code.isNotEmpty() ? code : "EN");
    }
    if (bottomMenu != nullptr)
        bottomMenu->relabel();
    if (editorModeControl != nullptr)
    {
        using namespace TemplateConstantsV2;
        const char* modeKeys[3] = {"desktop_bottom_mode_advanced", "desktop_bottom_mode_simple",
                                   "desktop_bottom_mode_essentials"};
        // The texts are changed in place by id; clearing and refilling the box would drop the
        // selection.
        for (int i = 0; i < 3; ++i)
            editorModeControl->changeItemText(i + 1, bottomText(modeKeys[i]));
        editorModeControl->setColour(juce::ComboBox::backgroundColourId,
                                     Text::PRIMARY.withAlpha(static_cast<juce::uint8>(0x10)));
        editorModeControl->setColour(juce::ComboBox::textColourId, Text::PRIMARY);
        editorModeControl->setColour(juce::ComboBox::arrowColourId, Text::PRIMARY);
        editorModeControl->setColour(juce::ComboBox::outlineColourId,
                                     Text::PRIMARY.withAlpha(static_cast<juce::uint8>(0x30)));
    }
    // The pill's texts depend on the language as well as on the pending migrations, so it is
    // rebuilt last. This also runs the layout.
    refreshMigratePill();
}

void BottomBarPanel::syncLanguageSelectionFromState()
{
    if (languageCodes.isEmpty())
        return;
    // The stored value is a position in languageCodes, so with seven codes a stored 7 falls back
    // to 0. The fallback is not written back to the parameter.
    int index = parameters.language();
    if (index < 0 || index >= languageCodes.size())
        index = 0;
    selectedLanguageIndex = index;
    auto& locales = LocaleManager::getInstance();
    if (locales.getCurrentLanguage() != languageCodes[index])
        locales.loadLocale(languageCodes[index]);
}

void BottomBarPanel::showLanguagePopupMenu()
{
    auto& locales = LocaleManager::getInstance();
    // The two lists are parallel and built once. Their order must not change afterwards, because
    // both the menu ids and the stored language are positions in it.
    if (languageCodes.isEmpty() || languageNames.isEmpty())
    {
        if (locales.getCurrentLanguage().isEmpty())
            locales.initialize("en");
        languageCodes = locales.getAvailableLocales();
        if (languageCodes.isEmpty())
            languageCodes = {"en", "ru", "jp", "pt", "de", "es", "fr"};
        languageNames.clear();
        for (const auto& code : languageCodes)
            languageNames.add(LocaleManager::languageName(code));
        syncLanguageSelectionFromState();
    }
    // Runs on each opening, not just the first, since the stored language may have changed since
    // the list was built. It also decides which item gets the tick.
    syncLanguageSelectionFromState();
    if (languageCodes.isEmpty() || languageNames.isEmpty() || languageButton == nullptr)
        return;
    juce::PopupMenu menu;
    menu.setLookAndFeel(&menuLookAndFeel);
    // Ids are the index plus 1 because a popup menu reports 0 when it is dismissed.
    for (int i = 0; i < languageNames.size(); ++i)
        menu.addItem(i + 1, languageNames[i], true, i == selectedLanguageIndex);
    auto options = juce::PopupMenu::Options()
                       .withTargetScreenArea(languageButton->getScreenBounds())
                       .withParentComponent(getTopLevelComponent())
                       .withMinimumWidth(170)
                       .withMaximumNumColumns(1);
    // The menu closes after this method has returned, and the bar may be gone by then; the safe
    // pointer then yields null and the result is dropped.
    showMenu(menu, options, [safe = SafeBottomBar(this)](int result) {
        if (auto* bar = safe.getComponent())
            bar->languageMenuResult(result);
    });
}

void BottomBarPanel::languageMenuResult(int result)
{
    if (result <= 0)
        return;
    // Result 3 means index 2. A result past the end of the list is ignored before anything is
    // stored.
    const int index = result - 1;
    if (index >= languageCodes.size())
        return;
    selectedLanguageIndex = index;
    parameters.setLanguage(index);
    LocaleManager::getInstance().loadLocale(languageCodes[index]);
}

void BottomBarPanel::showMigrationDialog()
{
    if (services == nullptr)
        return;
    auto dialog = std::make_unique<MigrationDialog>(services->migrations());
    auto* parent = getTopLevelComponent();
    dialog->setVisible(true);
    if (parent != nullptr && parent != this)
    {
        parent->addChildComponent(*dialog);
        // Leaves at least 16 pixels free on each side: a dialog 800 wide in a parent 600 wide
        // becomes 568. The lower limit of 1 below covers parents of 32 pixels or less, where the
        // difference is zero or negative.
        const int w = juce::jmin(parent->getWidth() - 32, dialog->getWidth());
        const int h = juce::jmin(parent->getHeight() - 32, dialog->getHeight());
        dialog->setBounds(parent->getLocalBounds().withSizeKeepingCentre(juce::jmax(1, w), juce::jmax(1, h)));
        dialog->toFront(true);
    }
    // The assignment destroys a dialog still open from before, and its destructor takes it out of
    // the parent.
    migrationDialog = std::move(dialog);
    migrationDialog->onClose = [safe = SafeBottomBar(this)] {
        if (auto* bar = safe.getComponent())
            bar->migrationDialog.reset();
    };
    refreshMigratePill();
}

void BottomBarPanel::refreshMigratePill()
{
    if (migrateButton == nullptr || services == nullptr)
        return;
    const auto& registry = services->migrations();
    bool anyVisible = false, anyReady = false;
    // Silent migrations do not count towards showing the pill. One unblocked item is enough for
    // the ready state: with two waiting and one of them blocked, the pill ripples and gets the
    // ready tooltip.
    for (const auto& item : registry.pending)
        if (item.definition != nullptr && item.definition->mode != Migration::AutoSilent)
        {
            anyVisible = true;
            anyReady = anyReady || item.blockedBy.empty();
        }
    const int count = registry.pendingCountVisible();
    const auto counted = [count](const char* key) { return bottomText(key).replace("{count}", juce::String(count)); };
    // The plain label stands in when the registry's visible count is below 1, so the text never
    // reads zero.
    const auto label = count < 1 ? bottomText("migration_pill_label") : counted("migration_pill_label_count");
    if (migrateButton->getButtonText() != label)
    {
        migrateButton->setStateTexts(label, label);
        migrateButton->repaint();
    }
    migrateButton->setRippleEnabled(anyVisible && anyReady);
    migrateButton->setTooltip(counted(anyReady ? "migration_pill_tooltip_ready" : "migration_pill_tooltip_blocked"));
    migrateButton->setVisible(anyVisible);
    migratePillVisible = anyVisible;
    // Changing a child's visibility does not lay out its parent, so the layout is run by hand.
    // Both the visibility and migratePillVisible must be set first, as resized reads them.
    resized();
}

void BottomBarPanel::registerDemoTargets(TargetRegistry& registry)
{
    using namespace LegacyDemoRegistration;
    const SafeBottomBar safe(this);
    // Takes a pointer to the member rather than the button itself, so the button is looked up at
    // click time and both a missing bar and a missing button are handled.
    auto click = [safe](std::unique_ptr<HorizontalButton> BottomBarPanel::*member) {
        return [safe, member] {
            if (auto* bar = safe.getComponent(); bar != nullptr && (bar->*member) != nullptr)
                (bar->*member)->triggerClick();
        };
    };
    registerPanel(registry, "panel.bottomBar", this, {});
    registerButton(registry, "button.bottomBar.syncRefresh", syncRefreshButton.get(),
                   click(&BottomBarPanel::syncRefreshButton), {});
    registerButton(registry, "button.bottomBar.migrate", migrateButton.get(),
                   [safe] {
                       if (auto* bar = safe.getComponent())
                           bar->showMigrationDialog();
                   },
                   {});
    registerButton(registry, "button.bottomBar.inbox", inboxButton.get(),
                   [safe] {
                       if (auto* bar = safe.getComponent(); bar != nullptr && bar->services != nullptr)
                           InboxLauncher::open(*bar->services, bar, bar->inboxPanel, bar->migrationDialog, {});
                   },
                   {});
    if (bottomMenu != nullptr)
    {
        auto& menu = *bottomMenu;
        const juce::Component::SafePointer<BottomMenuComponent> safeMenu(&menu);
        // Toggle and arrow share this action, so either target opens a closed menu and closes an
        // open one.
        auto flip = [safeMenu] {
            if (auto* live = safeMenu.getComponent())
                live->flip();
        };
        registerPanel(registry, "panel.bottomMenu", &menu, {});
        registerButton(registry, "button.bottomMenu.toggle", menu.menuToggleButton.get(), flip, {});
        registerButton(registry, "button.bottomMenu.arrow", menu.arrow.get(), flip, {});
        if (menu.popup != nullptr)
        {
            registerPanel(registry, "panel.bottomMenu.popup", menu.popup.get(), {});
            // Matched to the popup's buttons by index, so this list and the key list in
            // BottomMenuPopup::relabel have to be reordered together.
            const char* ids[7] = {"button.bottomMenu.close",  "button.nav.c4",
                                  "button.bottomBar.account", "button.bottomMenu.settings",
                                  "button.bottomBar.color",   "button.bottomMenu.audioSettings",
                                  "button.tab.manual"};
            const juce::Component::SafePointer<BottomMenuPopup> safePopup(menu.popup.get());
            for (size_t i = 0; i < 7; ++i)
                if (auto* button = menu.popup->buttons[i].get())
                    registerButton(registry, ids[i], button,
                                   [safePopup, i] {
                                       if (auto* live = safePopup.getComponent();
                                           live != nullptr && live->buttons[i] != nullptr)
                                           live->buttons[i]->triggerClick();
                                   },
                                   {});
        }
    }
    registerButton(registry, "button.bottomBar.language", languageButton.get(),
                   [safe] {
                       if (auto* bar = safe.getComponent())
                           bar->showLanguagePopupMenu();
                   },
                   {});
    registerButton(registry, "button.bottomBar.blackout", blackoutButton.get(), click(&BottomBarPanel::blackoutButton),
                   {});
    registerVtsControl(registry, "control.bottomBar.editorMode", editorModeControl.get(), Param::editor_mode, {},
                       "slider");
}

void BottomBarPanel::paint(juce::Graphics& g)
{
    paintBottomSurface(g, getLocalBounds().toFloat().reduced(2.0f));
}

void BottomBarPanel::resized()
{
    auto area = getLocalBounds().reduced(8, 6);
    // Each call cuts its slot off the remaining area, so the order of calls is the order on
    // screen. Hidden controls take no room, and a slot shrinks to what is left when the bar is too
    // narrow.
    auto place = [&area](juce::Component* c, int width, bool fromRight) {
        if (c == nullptr || !c->isVisible())
            return;
        auto slot = fromRight ? area.removeFromRight(juce::jmin(area.getWidth(), width))
                              : area.removeFromLeft(juce::jmin(area.getWidth(), width));
        c->setBounds(slot.reduced(3, 0));
    };
    place(syncRefreshButton.get(), 96, false);
    place(migrateButton.get(), migratePillVisible ? 140 : 0, false);
    place(inboxButton.get(), 96, false);
    // Placed from the right edge inwards: the mode box is outermost, then blackout, then language.
    place(editorModeControl.get(), 150, true);
    place(blackoutButton.get(), 120, true);
    place(languageButton.get(), 64, true);
    // The menu is centred in the leftover space, not in the bar. At a width of 1000 the usable 984
    // loses 332 on the left with the pill shown and 334 on the right, leaving 318 for a menu of at
    // most 180.
    if (bottomMenu != nullptr)
        bottomMenu->setBounds(area.withSizeKeepingCentre(juce::jmin(area.getWidth(), 180), area.getHeight()));
}
