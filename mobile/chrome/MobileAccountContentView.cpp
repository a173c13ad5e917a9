/*
 * Shows one of two scrollable pages, account or settings, and switchSubView() decides which.
 * Choosing the account page rereads the stored session into it and asks for the email opt-in
 * status again. A language picked on the settings page goes to the LocaleManager, and
 * localeChanged() then relabels that page. The pages take their size from their viewports, so
 * resized() also runs when the account page reports a new content height.
 */
#include "mobile/chrome/MobileAccountContentView.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "net/AppState.h"
#include "net/LoginUtilities.h"
#include "ui/widgets/MessageThreadRelay.h"
#include "ui/widgets/MobileScrollBarStyle.h"

// ---- settings page ----------------------------------------------------------------------------------------

MobileAccountContentView::SettingsPage::SettingsPage()
{
    // The same array fills the chooser and translates a selected index back to a code, so its
    // order must stay that of the items.
    languageCodes = LocaleManager::getInstance().getAvailableLocales();
    languageChooser.setItems(languageCodes);
    // An unknown current language gives -1, which jmax turns into the first entry. The selection
    // is made silently and before onChange is set, so building the page loads no locale.
    languageChooser.getComboBox().setSelectedItemIndex(
        juce::jmax(0, languageCodes.indexOf(LocaleManager::getInstance().getCurrentLanguage(), true)),
        juce::dontSendNotification);
    languageChooser.getComboBox().onChange = [this] {
        const int index = languageChooser.getComboBox().getSelectedItemIndex();
        // The index is -1 while nothing is selected.
        if (juce::isPositiveAndBelow(index, languageCodes.size()))
            LocaleManager::getInstance().loadLocale(languageCodes[index]);
    };
    addAndMakeVisible(languageChooser);

    colourThemeButton = std::make_unique<HorizontalButton>(LocaleManager::getInstance().getString("settings_colour_theme_button"));
    colourThemeButton->setFontSize(14.0f);
    colourThemeButton->setClickingTogglesState(false);
    colourThemeButton->onClick = [this] {
        if (onColourThemeRequested)
            onColourThemeRequested();
    };
    addAndMakeVisible(*colourThemeButton);
}

MobileAccountContentView::SettingsPage::~SettingsPage()
{
    colourThemeButton->onClick = nullptr;
}

// Only the button stores its text; the headings are looked up on each paint, so a repaint is
// enough for them.
void MobileAccountContentView::SettingsPage::relabel()
{
    const auto label = LocaleManager::getInstance().getString("settings_colour_theme_button");
    if (colourThemeButton->getButtonText() != label)
        colourThemeButton->setStateTexts(label, label);
    repaint();
}

void MobileAccountContentView::SettingsPage::paint(juce::Graphics& g)
{
    g.setColour(TemplateConstantsV2::Text::PRIMARY);
    g.setFont(juce::Font(16.0f, juce::Font::bold));
    g.drawText(LocaleManager::getInstance().getString("account_topbar_btn_settings"), 10, 10, getWidth() - 20, 22,
               juce::Justification::centredLeft, true);
    g.setColour(TemplateConstantsV2::Text::SECONDARY);
    g.setFont(juce::Font(14.0f));
    g.drawText(LocaleManager::getInstance().getString("manual_language_label"), 10, 36, getWidth() - 20, 18,
               juce::Justification::centredLeft, true);
    g.drawText(LocaleManager::getInstance().getString("settings_colour_theme_label"), 10, 104, getWidth() - 20, 18,
               juce::Justification::centredLeft, true);
}

void MobileAccountContentView::SettingsPage::resized()
{
    // These offsets interlock with the headings in paint(): the language heading ends at 54 and
    // the chooser starts at 58, the theme heading ends at 122 and the button starts at 126. Move
    // them together.
    languageChooser.setBounds(10, 58, juce::jmin(getWidth() - 20, 240), 34);
    colourThemeButton->setBounds(10, 126, juce::jmin(getWidth() - 20, 240), 40);
}

// ---- the view ------------------------------------------------------------------------------------------------

MobileAccountContentView::MobileAccountContentView(juce::AudioProcessorValueTreeState& tree,
                                                   ONYRLimiterAudioProcessor& owner)
    : processor(owner)
{
    LocaleManager::getInstance().addLocaleListener(this);
    borderThickness = 1.4f;
    useMobileBacking = true;

    accountPage = std::make_unique<AccountPanelComponent>(&tree, true);
    // The page's callbacks hold a safe pointer, which turns null once the view is deleted, rather
    // than a bare this.
    const auto safe = juce::Component::SafePointer<MobileAccountContentView>(this);
    accountPage->onClose = [safe] {
        if (safe == nullptr)
            return;
        // Without a close handler from the owner the view just hides itself.
        if (safe->onCloseRequested)
            safe->onCloseRequested();
        else
            safe->setVisible(false);
    };
    accountPage->onContentHeightChanged = [safe] {
        if (safe != nullptr)
            safe->resized();
    };
    // The false leaves ownership with the unique_ptr; the viewport must not delete the page.
    accountViewport.setViewedComponent(accountPage.get(), false);
    MobileScrollBarStyle::applyToViewport(accountViewport);
    // This mode lets mouse drags scroll the page as well as touch.
    accountViewport.setDragScrollMode(juce::Viewport::ScrollOnDragMode::all);
    addAndMakeVisible(accountViewport);

    settingsPage = std::make_unique<SettingsPage>();
    settingsViewport.setViewedComponent(settingsPage.get(), false);
    MobileScrollBarStyle::applyToViewport(settingsViewport);
    settingsViewport.setDragScrollMode(juce::Viewport::ScrollOnDragMode::all);
    addChildComponent(settingsViewport);

    // Needs both pages and viewports in place, since it sets their visibility and fills the
    // account page.
    switchSubView(account);
    localeChanged();
}

MobileAccountContentView::~MobileAccountContentView()
{
    // Unregistered first, so that no language change arrives while the pages are being taken down.
    LocaleManager::getInstance().removeLocaleListener(this);
    accountPage->onClose = nullptr;
    accountPage->onContentHeightChanged = nullptr;
    // The viewports let go of the pages before these are deleted.
    accountViewport.setViewedComponent(nullptr, false);
    settingsViewport.setViewedComponent(nullptr, false);
    settingsPage.reset();
    accountPage.reset();
}

void MobileAccountContentView::refreshAccountData()
{
    // The name and email come from a short-lived session object that loads the stored tokens, the
    // logged-in flag from AppState. refreshInfo() comes last, after all three fields are set.
    LoginUtilities session;
    session.loadStoredTokens();
    accountPage->userName = session.userFullName;
    accountPage->accountEmail = session.userEmailAddress;
    accountPage->isLoggedIn = AppState::getInstance().isLoggedIn();
    accountPage->refreshInfo();
}

// There is no early return for the page already shown, so choosing the account page again
// refreshes its data. The owner is told last, when currentPage and both visibilities already
// agree.
void MobileAccountContentView::switchSubView(SubView view)
{
    currentPage = view;
    accountViewport.setVisible(view == account);
    settingsViewport.setVisible(view == settings);
    if (view == account)
    {
        refreshAccountData();
        accountPage->fetchEmailOptInStatus();
    }
    if (onSubViewChanged)
        onSubViewChanged(view);
    repaint();
}

void MobileAccountContentView::visibilityChanged()
{
    // Runs on hiding too, hence the check. Switching pages changes only the viewports' visibility,
    // not the view's, which is why switchSubView() fetches the status itself.
    if (isVisible() && currentPage == account)
        accountPage->fetchEmailOptInStatus();
}

void MobileAccountContentView::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    accountViewport.setBounds(0, 0, w, h);
    // The viewport's bounds must be set first, as both values derive from them. The page is never
    // shorter than its viewport: in one 600 high, content of 450 gives a page of 600, while
    // content of 900 gives 900 and scrolls.
    accountPage->setSize(accountViewport.getMaximumVisibleWidth(),
                         juce::jmax(accountViewport.getHeight(), accountPage->contentHeight));
    settingsViewport.setBounds(0, 0, w, h);
    // Falls back to the view's full width while the viewport reports no visible width.
    const int settingsWidth = settingsViewport.getMaximumVisibleWidth() > 0 ? settingsViewport.getMaximumVisibleWidth() : w;
    // The theme button ends at 166, so 176 leaves a margin of 10 below it; a lower view scrolls.
    settingsPage->setSize(settingsWidth, juce::jmax(h, 176));
}

void MobileAccountContentView::localeChanged()
{
    // When the call is handed over to the message thread, this run ends here and the posted one
    // does the work.
    if (MessageThreadRelay::postIfOffMessageThread(*this, [](MobileAccountContentView& view) { view.localeChanged(); }))
        return;
    // One flag serves all instances of the view, and it is reached only past the thread check
    // above.
    static bool isUpdating = false;
    MessageThreadRelay::runGuarded(isUpdating, [this] {
        settingsPage->relabel();
        repaint();
    });
}
