/*
 * Puts a clickable header above a scrolling list of saved tests and passes what the user does on
 * to the host. Card actions go from the card to the scroll view and from there to the panel's own
 * callbacks; header and refresh clicks go out through onHeaderClicked and onRefresh. A header
 * click does not open or close the body by itself: that happens when setContentVisible is called.
 * The list and the refresh button exist from constructor to destructor, so the methods use them
 * without null checks.
 */
#include "hearing/home/HearingTestsPanel.h"

#include "common/OnboardingDemoTargetIds.h"
#include "hearing/home/HomeIcons.h"
#include "ui/demo/DemoTargetRegistration.h"

HearingTestsPanel::HearingTestsPanel()
{
    cornerRadius = 12.0f;
    borderThickness = 1.0f;
    surfaceStyle = InsetSection;
    repaint();

    addAndMakeVisible(header);
    header.setAccentWhenCollapsed(true);
    header.onClick = [this] {
        if (onHeaderClicked)
            onHeaderClicked();
    };

    scrollView = std::make_unique<HomeScrollView>();
    addAndMakeVisible(*scrollView);
    // Needs the scroll view to exist, as it links that object's saved-test callbacks to the
    // panel's.
    forwardFrom(*scrollView);

    refreshButton = std::make_unique<IconButtonComponent>(HomeIcons::refreshSvg, HomeIcons::refreshSvgSize);
    // The header shows the button but the panel owns it, so the destructor detaches it from the
    // header before deleting it.
    header.setTrailingComponent(refreshButton.get(), 22, 22);
    refreshButton->setRadioGroupId(1);
    refreshButton->onClick = [this] {
        if (onRefresh)
            onRefresh();
        // Clears a toggle state left by the click; without a notification, so that this does not
        // count as another click.
        refreshButton->setToggleState(false, juce::dontSendNotification);
    };
}

HearingTestsPanel::~HearingTestsPanel()
{
    refreshButton->onClick = nullptr;
    scrollView->clearSavedTestCallbacks();
    clearSavedTestCallbacks();
    onRefresh = nullptr;
    onHeaderClicked = nullptr;
    header.setTrailingComponent(nullptr, 0, 0);
    refreshButton.reset();
    scrollView.reset();
}

void HearingTestsPanel::setHeaderInteractive(bool interactive)
{
    header.setInteractive(interactive);
    // The header is laid out again just when the chevron changes; a repeated call with the same
    // value costs no layout or repaint.
    if (header.isShowingChevron() != interactive)
    {
        header.setShowChevron(interactive);
        header.resized();
        header.repaint();
    }
}

void HearingTestsPanel::setContentVisible(bool visible)
{
    contentVisible = visible;
    header.setExpanded(visible);
    scrollView->setVisible(visible);
    refreshButton->setVisible(visible);
    // While collapsed, resized leaves the list's bounds alone, so reopening has to lay it out for
    // the present size.
    resized();
}

void HearingTestsPanel::resized()
{
    const int w = getWidth();
    // At 400 x 600 the header gets (2, 0, 396, 36) and the list (0, 36, 400, 564). At a height of
    // 20 the header shrinks to 20 and the list to 0, never below.
    const int h = juce::jmax(0, juce::jmin(getHeight(), headerHeight));
    header.setBounds(2, 0, juce::jmax(0, w - 4), h);
    if (contentVisible)
        scrollView->setBounds(0, h, w, getHeight() - h);
}

void HearingTestsPanel::refreshThemeColours()
{
    header.updateTitleColour();
    header.repaint();
    refreshButton->refreshThemeColours();
    for (auto& card : scrollView->getCards())
        card->refreshThemeColours();
    scrollView->content->repaint();
    scrollView->repaint();
    repaint();
}

void HearingTestsPanel::registerDemoTargets(TargetRegistry& registry)
{
    namespace Ids = OnboardingDemoTargetIds;
    OnboardingDemoRegistration::registerPanel(
        registry, Ids::Tessaly::testsList, this,
        "Tessaly hearing-tests list panel for browsing and refreshing saved tests.");
    // The registered actions may run after the panel is gone; the weak reference then yields null
    // and they do nothing.
    juce::WeakReference<HearingTestsPanel> weak(this);
    OnboardingDemoRegistration::registerButton(
        registry, Ids::Tessaly::Button::testsAccordion, &header,
        [weak] {
            if (auto* panel = weak.get(); panel != nullptr && panel->onHeaderClicked)
                panel->onHeaderClicked();
        },
        "Open or collapse the Tessaly hearing-tests accordion section.");
    OnboardingDemoRegistration::registerButton(
        registry, Ids::Tessaly::Button::testsRefresh, refreshButton.get(),
        [weak] {
            if (auto* panel = weak.get(); panel != nullptr && panel->onRefresh)
                panel->onRefresh();
        },
        "Refresh the saved Tessaly hearing-test list.");
    OnboardingDemoRegistration::registerPanel(
        registry, Ids::Tessaly::testsListContent, scrollView.get(),
        "Scrollable saved-test content area inside the Tessaly hearing-tests accordion.");
    OnboardingDemoRegistration::registerPanel(registry, Ids::Onboarding::testsListContent, scrollView.get(),
                                              "Scrollable saved-test content area for Tessaly hearing tests.");
    // Covers the cards present at this call; cards that setItems creates later are not reached by
    // it.
    for (auto& card : scrollView->getCards())
        card->registerDemoTargets(registry);
}
