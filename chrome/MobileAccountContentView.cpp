/*
 * Shows one of two scrolled pages, account or settings, inside a single view. Both pages are built
 * up front and stay alive; switchSubView only changes which viewport is visible and refreshes the
 * account page when that one is chosen. Layout runs through resized, which sizes both pages, and
 * the account page triggers it again when its content height changes. Locale changes end in a
 * repaint.
 */
#include "chrome/MobileAccountContentView.h"

#include "common/LocaleManager.h"
#include "common/MobileDemoTargetIds.h"
#include "common/TemplateConstantsV2.h"
#include "processor/ProcessorModels.h"
#include "common/MobileDemoTargetIds.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/widgets/MessageThreadRelay.h"
#include "ui/widgets/MobileScrollBarStyle.h"

// ---- the view ------------------------------------------------------------------------------------------------

MobileAccountContentView::MobileAccountContentView(ProcessorModels& models)
{
    LocaleManager::getInstance().addLocaleListener(this);
    borderThickness = 1.4f;
    useMobileBacking = true;

    accountPage = std::make_unique<AccountPanelComponent>(true);
    // The callbacks hold a SafePointer, which turns null once the view is deleted, so a late call
    // does nothing.
    const auto safe = juce::Component::SafePointer<MobileAccountContentView>(this);
    accountPage->onClose = [safe] {
        if (safe == nullptr)
            return;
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
    accountViewport.setDragScrollMode(juce::Viewport::ScrollOnDragMode::all);
    addAndMakeVisible(accountViewport);

    settingsPage = std::make_unique<MobileSettingsPanel>(models.parameters, &models.services);
    settingsViewport.setViewedComponent(settingsPage.get(), false);
    MobileScrollBarStyle::applyToViewport(settingsViewport);
    settingsViewport.setDragScrollMode(juce::Viewport::ScrollOnDragMode::all);
    // Added hidden, unlike the account viewport; switchSubView sets the visibility of both, so it
    // needs both pages to exist.
    addChildComponent(settingsViewport);

    switchSubView(account);
    localeChanged();
}

// Callbacks are cleared and the viewports let go of their pages before the pages are deleted, so
// no viewport is left pointing at a destroyed component.
MobileAccountContentView::~MobileAccountContentView()
{
    LocaleManager::getInstance().removeLocaleListener(this);
    accountPage->onClose = nullptr;
    accountPage->onContentHeightChanged = nullptr;
    accountViewport.setViewedComponent(nullptr, false);
    settingsViewport.setViewedComponent(nullptr, false);
    settingsPage.reset();
    accountPage.reset();
}

void MobileAccountContentView::refreshAccountData()
{
    accountPage->showSession();
}

void MobileAccountContentView::setDrawerStyle(bool drawer)
{
    if (drawer != drawerStyle)
    {
        drawerStyle = drawer;
        transparentBackground = drawer;
        borderThickness = drawer ? 0.0f : 1.4f;
        useMobileBacking = !drawer;
        repaint();
    }
    // Passed on even when the style is unchanged here; only the view's own border, backing and
    // repaint depend on a change.
    accountPage->setDrawerStyle(drawer);
}

void MobileAccountContentView::registerDemoTargets(TargetRegistry& registry)
{
    MobileDemoRegistration::registerPanel(registry, MobileDemoTargetIds::Panel::accountView, this,
                                          "Mobile account view with the account and settings pages.");
    // Only the page on show registers its targets.
    if (accountPage != nullptr && currentPage == account && accountViewport.isVisible())
        accountPage->registerDemoTargets(registry);
    if (settingsPage != nullptr && currentPage == settings && settingsViewport.isVisible())
        settingsPage->registerDemoTargets(registry);
}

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
    // Hiding the view also lands here, hence the isVisible test.
    if (isVisible() && currentPage == account)
        accountPage->fetchEmailOptInStatus();
}

void MobileAccountContentView::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    accountViewport.setBounds(0, 0, w, h);
    // The page is at least as tall as its viewport: with a viewport of 600, content of 900 gives
    // 900 and scrolls, content of 400 gives 600. The viewport's bounds must be set first, since
    // both figures are read from it.
    accountPage->setSize(accountViewport.getMaximumVisibleWidth(),
                         juce::jmax(accountViewport.getHeight(), accountPage->contentHeight));
    settingsViewport.setBounds(0, 0, w, h);
    // Falls back to the full width while the viewport reports none, because the preferred height
    // is computed from this width.
    const int settingsWidth =
        settingsViewport.getMaximumVisibleWidth() > 0 ? settingsViewport.getMaximumVisibleWidth() : w;
    settingsPage->setSize(settingsWidth, juce::jmax(h, settingsPage->getPreferredHeight(settingsWidth)));
}

void MobileAccountContentView::localeChanged()
{
    if (MessageThreadRelay::postIfOffMessageThread(*this, [](MobileAccountContentView& view) { view.localeChanged(); }))
        return;
    // Static, so one flag serves every instance of the view.
    static bool isUpdating = false;
    MessageThreadRelay::runGuarded(isUpdating, [this] { repaint(); });
}
