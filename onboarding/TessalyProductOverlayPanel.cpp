/*
 * Runs a card that slides in over its parent from the right and shows one of two contents, chosen
 * by currentTab. show() and hide() record the wanted state and the start time and start the timer;
 * timerCallback() then turns elapsed time into progress, and placeInParent() turns progress into a
 * position. The content stays visible while shown is set or progress is above zero. The close and
 * home actions run hide() first and then tell the owner through a callback. The card must have a
 * parent to move.
 */
#include "onboarding/TessalyProductOverlayPanel.h"

#include "account/InboxLauncher.h"
#include "common/LocaleManager.h"
#include "common/OnboardingDemoTargetIds.h"
#include "common/TemplateConstantsV2.h"
#include "ui/widgets/MessageThreadRelay.h"
#include "processor/ProcessorModels.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/widgets/AnimationCurves.h"
#include "common/TextCase.h"

namespace
{
const char* const crossSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="#FFFFFF" d="M18.3 5.71a1 1 0 0 0-1.41 0L12 10.59 7.11 5.7A1 1 0 0 0 5.7 7.11L10.59 12 5.7 16.89a1 1 0 1 0 1.41 1.41L12 13.41l4.89 4.89a1 1 0 0 0 1.41-1.41L13.41 12l4.89-4.89a1 1 0 0 0 0-1.4z"/></svg>)";

juce::int64 wallClockMs()
{
    return juce::Time::currentTimeMillis();
}
} // namespace

TessalyProductOverlayPanel::TessalyProductOverlayPanel(ProcessorModels& modelsToUse)
    : models(modelsToUse), clock(wallClockMs)
{
    LocaleManager::getInstance().addLocaleListener(this);
    setOpaque(false);
    setInterceptsMouseClicks(true, true);
    // The child callbacks hold a safe pointer instead of this, so a late call finds null once the
    // card has been deleted.
    const auto safe = juce::Component::SafePointer<TessalyProductOverlayPanel>(this);

    background = std::make_unique<DynamicBackgroundContainer>(models.parameters, true);
    background->setRoundedCorners(true, 15.0f); // also clips the background and renews its picture
    background->repaint();
    addAndMakeVisible(*background);

    closeButton = std::make_unique<ToggleIconButtonComponent>();
    closeButton->setClickingTogglesState(false);
    closeButton->setIconFromSvg(crossSvg);
    closeButton->setStyle(3);
    // An icon alone: the tooltip names it (also for assistive technology).
    closeButton->setTooltip(LocaleManager::getInstance().getString("common_close"));
    closeButton->onClick = [safe] {
        if (safe != nullptr)
            safe->handleClose();
    };
    addAndMakeVisible(*closeButton);

    titleLabel.setFont(juce::Font(14.0f, juce::Font::bold));
    titleLabel.setJustificationType(juce::Justification::centredLeft);
    titleLabel.setColour(juce::Label::textColourId, TemplateConstantsV2::Text::PRIMARY);
    addAndMakeVisible(titleLabel);

    marketingTab = std::make_unique<TessalyMarketingTabPanel>();
    marketingTab->onReturnHome = [safe] {
        if (safe != nullptr)
            safe->handleHome();
    };
    addChildComponent(*marketingTab);

    accountTopBar = std::make_unique<MobileTopBarAccountComponent>();
    accountTopBar->onAccountClicked = [safe] {
        if (safe != nullptr && safe->accountContent != nullptr)
            safe->accountContent->switchSubView(MobileAccountContentView::account);
    };
    accountTopBar->onSettingsClicked = [safe] {
        if (safe != nullptr && safe->accountContent != nullptr)
            safe->accountContent->switchSubView(MobileAccountContentView::settings);
    };
    accountTopBar->onInboxClicked = [safe] {
        if (safe != nullptr)
            InboxLauncher::open(safe->models.services, safe.getComponent(), safe->inboxPanel, safe->migrationDialog,
                                {});
    };
    accountTopBar->followInbox(models.services.inbox());
    addChildComponent(*accountTopBar);

    accountContent = std::make_unique<MobileAccountContentView>(models);
    accountContent->onSubViewChanged = [safe](MobileAccountContentView::SubView view) {
        // Views 0 and 1 are passed on to the bar, and just when it shows another one, so a switch
        // that the bar already reflects is not sent back to it.
        if (safe == nullptr || safe->accountTopBar == nullptr || (view != 0 && view != 1))
            return;
        if (view != safe->accountTopBar->getActiveSubView())
            safe->accountTopBar->setActiveSubView(view);
    };
    addChildComponent(*accountContent);

    shown = false;
    progress = 0.0f;
    updateTitle();
    applyVisibility();
    applyTitleColour();
}

TessalyProductOverlayPanel::~TessalyProductOverlayPanel()
{
    // Listening and the timer end first, then callbacks are cleared before the children they
    // belong to are destroyed, so no event can enter a half-destroyed card.
    LocaleManager::getInstance().removeLocaleListener(this);
    stopTimer();
    onShown = nullptr;
    onHidden = nullptr;
    onCloseRequested = nullptr;
    onReturnHome = nullptr;
    closeButton->onClick = nullptr;
    marketingTab->onReturnHome = nullptr;
    accountTopBar->onAccountClicked = nullptr;
    accountTopBar->onSettingsClicked = nullptr;
    accountTopBar->onInboxClicked = nullptr;
    inboxPanel.reset();
    migrationDialog.reset();
    accountContent->onSubViewChanged = nullptr;
    accountContent.reset();
    accountTopBar.reset();
    marketingTab.reset();
    closeButton.reset();
    background.reset();
}

juce::int64 TessalyProductOverlayPanel::now() const
{
    return clock ? clock() : wallClockMs();
}

void TessalyProductOverlayPanel::applyVisibility()
{
    // While the card slides out, shown is already false but progress is still above zero, which
    // keeps the content on screen until the last tick.
    const bool any = shown || progress > 0.0f;
    marketingTab->setVisible(any && currentTab == TYTabBarComponent::Marketing);
    accountTopBar->setVisible(any && currentTab == TYTabBarComponent::Account);
    accountContent->setVisible(any && currentTab == TYTabBarComponent::Account);
}

void TessalyProductOverlayPanel::applyTitleColour()
{
    // paint() calls this, so the repaint must depend on a real change; otherwise each paint would
    // ask for the next.
    if (titleLabel.findColour(juce::Label::textColourId) != TemplateConstantsV2::Text::PRIMARY)
    {
        titleLabel.setColour(juce::Label::textColourId, TemplateConstantsV2::Text::PRIMARY);
        titleLabel.repaint();
    }
}

void TessalyProductOverlayPanel::updateTitle()
{
    const auto key = currentTab == TYTabBarComponent::Account ? "ty_tab_account" : "ty_tab_marketing";
    titleLabel.setText(TextCase::toUpperCase(LocaleManager::getInstance().getString(key)), juce::dontSendNotification);
    if (closeButton != nullptr)
        closeButton->setTooltip(LocaleManager::getInstance().getString("common_close"));
}

void TessalyProductOverlayPanel::show(TYTabBarComponent::Tab tab)
{
    currentTab = tab;
    updateTitle();
    // A card that is already fully open swaps its content in place: no slide, and onShown is not
    // called again.
    if (shown && progress >= 1.0f)
    {
        applyVisibility();
        return;
    }
    // Set before applyVisibility(), since progress is still zero on a first opening and shown
    // alone makes the content visible.
    shown = true;
    setVisible(true);
    toFront(false);
    applyVisibility();
    applyTitleColour();
    if (tab == TYTabBarComponent::Account)
    {
        accountContent->switchSubView(MobileAccountContentView::account);
        accountContent->refreshAccountData();
    }
    // The slide changes the position, while JUCE calls resized() from setBounds() just when the
    // size changes, so the children are laid out here.
    resized();
    opening = true;
    animationStart = now();
    startTimer(timerIntervalMs);
}

void TessalyProductOverlayPanel::hide()
{
    // Already closed: without this return a slide out would start and onHidden would be called
    // again.
    if (!shown && progress <= 0.0f)
        return;
    shown = false;
    opening = false;
    animationStart = now();
    startTimer(timerIntervalMs);
}

void TessalyProductOverlayPanel::timerCallback()
{
    // Without a parent there is nothing to slide across, so the timer stops and progress stays as
    // it is.
    if (getParentComponent() == nullptr)
    {
        stopTimer();
        return;
    }
    const auto elapsed = now() - animationStart;
    // Progress follows the clock and not the number of ticks, so late ticks make the slide coarser
    // but not longer: 150 ms gives t = 0.5, and 300 ms or more gives 1.
    const float t = juce::jlimit(0.0f, 1.0f, static_cast<float>(elapsed) / static_cast<float>(slideMs));
    const float eased = AnimationCurves::cubicBezier(t, 0.4f, 0.0f, 0.2f, 1.0f);
    if (opening)
    {
        progress = eased;
        if (t >= 1.0f)
        {
            // Set to exactly 1, because show() tests for it and a rounded curve value could fall
            // just short. The timer stops before the callback, so a slide started from inside
            // onShown keeps its timer.
            progress = 1.0f;
            stopTimer();
            if (onShown)
                onShown();
        }
    }
    else
    {
        progress = 1.0f - eased;
        if (t >= 1.0f)
        {
            // Exactly 0, so that applyVisibility() hides the content and hide() sees the card as
            // closed.
            progress = 0.0f;
            stopTimer();
            setVisible(false);
            applyVisibility();
            if (onHidden)
                onHidden();
        }
    }
    placeInParent();
    if (opening)
        toFront(false);
    repaint();
}

void TessalyProductOverlayPanel::placeInParent()
{
    auto* parent = getParentComponent();
    if (parent == nullptr)
        return;
    const int W = parent->getWidth();
    const int H = parent->getHeight();
    const int width = juce::jlimit(1, juce::jmax(1, W), panelWidth);
    const int y = juce::jlimit(0, juce::jmax(0, H), topInset);
    // With a parent 1000 wide and a card of 420, x runs from 1000 (just outside the right edge)
    // through 790 at progress 0.5 to 580. The card's size does not depend on progress.
    const int x = W - static_cast<int>(progress * static_cast<float>(width));
    setBounds(x, y, width, juce::jmax(1, H - y));
}

void TessalyProductOverlayPanel::paint(juce::Graphics& g)
{
    if (progress <= 0.0f)
        return;
    applyTitleColour();
    namespace Panel = TemplateConstantsV2::RoundedPanel;
    const float W = static_cast<float>(getWidth());
    const float H = static_cast<float>(getHeight());
    juce::ColourGradient border(Panel::BORDER_GRADIENT_1, 0.0f, 0.0f, Panel::BORDER_GRADIENT_4, W, H, false);
    border.addColour(0.08, Panel::BORDER_GRADIENT_2);
    border.addColour(0.87, Panel::BORDER_GRADIENT_3);
    g.setGradientFill(border);
    g.drawRoundedRectangle(0.7f, 0.7f, juce::jmax(0.0f, W - 1.4f), juce::jmax(0.0f, H - 1.4f), 15.0f, 1.4f);
    if (getWidth() - 8 > 8)
    {
        g.setColour(TemplateConstantsV2::Text::PRIMARY.withAlpha(static_cast<juce::uint8>(0x30)));
        g.fillRect(8, 36, getWidth() - 16, 1);
    }
}

void TessalyProductOverlayPanel::resized()
{
    const int W = getWidth();
    const int H = getHeight();
    background->setBounds(2, 2, juce::jmax(0, W - 4), juce::jmax(0, H - 4));
    const int b = juce::jmin(H, 36);
    // In a card 420 by 660 the title row is 36 high: the button takes x 384 to 408, and the title
    // runs from 12 to 376, which leaves 8 between them.
    closeButton->setBounds(juce::jmax(0, W - 24) - 12, (juce::jmax(0, b - 12) - 24) / 2 + 6, 24, 24);
    int titleWidth = juce::jmax(0, W - 24);
    titleWidth = titleWidth < 32 ? 0 : titleWidth - 32;
    titleLabel.setBounds(12, 6, titleWidth, juce::jmax(0, b - 12));

    // For the same card r is 608, so the content starts at y 48 and is 604 high, ending 8 above
    // the bottom. On the account tab the bar takes 48 and the gap 10, which leaves 546 for the
    // account view. When height runs short, the view gives way first, then the gap, then the bar.
    const int r = juce::jmax(0, H - b - 16);
    const int y = b + juce::jmin(r, 4) + 8;
    const int c = r - juce::jmin(r, 4);
    const int contentWidth = juce::jmax(0, W - 16);
    marketingTab->setBounds(8, y, contentWidth, c);
    const int bar = juce::jmin(c, 48);
    const int gap = juce::jmin(c - bar, 10);
    accountTopBar->setBounds(8, y, contentWidth, bar);
    accountContent->setBounds(8, y + bar + gap, contentWidth, c - bar - gap);
}

void TessalyProductOverlayPanel::localeChanged()
{
    // Off the message thread the call is posted there and this one ends, because the label and
    // tooltip belong to that thread.
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](TessalyProductOverlayPanel& overlay) { overlay.localeChanged(); }))
        return;
    updateTitle();
    applyTitleColour();
}

void TessalyProductOverlayPanel::handleClose()
{
    if (getParentComponent() == nullptr)
        return;
    // hide() comes first, so the owner already finds isShownState() false in its callback.
    hide();
    if (onCloseRequested)
        onCloseRequested();
}

void TessalyProductOverlayPanel::handleHome()
{
    hide();
    if (onReturnHome)
        onReturnHome();
}

void TessalyProductOverlayPanel::registerDemoTargets(TargetRegistry& registry)
{
    namespace Ids = OnboardingDemoTargetIds::Onboarding::Overlay;
    // The ids follow the tab and the visibility at the time of the call, so a later tab change
    // needs a new registration.
    const bool accountTab = currentTab == TYTabBarComponent::Account;
    OnboardingDemoRegistration::registerPanel(
        registry, accountTab ? Ids::tessalyAccount : Ids::tessalyMarketing, this,
        "Tessaly product overlay shown from onboarding for marketing or account content.");
    if (closeButton != nullptr)
        OnboardingDemoRegistration::registerButton(
            registry, Ids::tessalyCloseBtn, closeButton.get(),
            [safe = juce::Component::SafePointer<TessalyProductOverlayPanel>(this)] {
                if (safe != nullptr && safe->closeButton != nullptr)
                    safe->closeButton->triggerClick();
            },
            "Close the Tessaly product overlay.");
    if (currentTab == TYTabBarComponent::Marketing && marketingTab->isVisible())
        marketingTab->registerDemoTargets(registry);
    if (accountTab)
    {
        if (accountTopBar->isVisible())
            OnboardingDemoRegistration::registerSemantic(
                registry, Ids::tessalyProductAccountTopBar, accountTopBar.get(),
                "Tessaly product account top bar shown inside the onboarding overlay.");
        if (accountContent->isVisible())
            OnboardingDemoRegistration::registerPanel(
                registry, Ids::tessalyProductAccountView, accountContent.get(),
                "Tessaly product account content shown inside the onboarding overlay.");
    }
}
