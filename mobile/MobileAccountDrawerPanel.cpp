/*
 * Lays out the account page of a drawer and connects its top bar to its content view. The account
 * and settings buttons go through showSubView, which updates the bar and the content and then
 * reports the change, while the back button and the content's own close request share one handler.
 * The handlers reach the page through a SafePointer, and the destructor clears them before it
 * releases what they use.
 */
#include "mobile/MobileAccountDrawerPanel.h"

#include "account/InboxLauncher.h"
#include "processor/ProcessorModels.h"
#include "ui/widgets/MessageThreadRelay.h"

#include <cmath>

MobileAccountDrawerPanel::MobileAccountDrawerPanel(ProcessorModels& models)
    : bottomSafeArea(34.0f, models.parameters.handle(Param::editor_mode))
{
    cornerRadius = 15.0f;
    backgroundColour = TemplateConstantsV2::RoundedPanel::DEFAULT_BACKGROUND;
    borderColour = TemplateConstantsV2::RoundedPanel::DEFAULT_BORDER;
    borderThickness = 0.0f;
    useMobileBacking = true;
    forceMobileBacking = true;
    backingPastelOffset = 0.55f;
    topSafeArea.setVolumeStripSuppressed(true);
    contentView = std::make_unique<MobileAccountContentView>(models);
    contentView->setDrawerStyle(true);
    accountTopBar.setShowBackButton(true);

    // Becomes null once the page is deleted, so a handler called late does nothing.
    const auto safe = juce::Component::SafePointer<MobileAccountDrawerPanel>(this);
    const auto close = [safe] {
        if (auto* page = safe.getComponent(); page != nullptr && page->onCloseRequested)
            page->onCloseRequested();
    };
    accountTopBar.onBackClicked = close;
    accountTopBar.onAccountClicked = [safe] {
        if (auto* page = safe.getComponent())
            page->showSubView(MobileAccountContentView::account);
    };
    accountTopBar.onSettingsClicked = [safe] {
        if (auto* page = safe.getComponent())
            page->showSubView(MobileAccountContentView::settings);
    };
    contentView->onCloseRequested = close;
    accountTopBar.onInboxClicked = [safe] {
        if (auto* page = safe.getComponent(); page != nullptr && page->services != nullptr)
            InboxLauncher::open(*page->services, page, page->inboxPanel, page->migrationDialog, {});
    };
    // Only the address is kept, so the models must outlive this page.
    services = &models.services;
    // The bell's badge follows the processor's inbox (unread messages and unread tips).
    accountTopBar.followInbox(models.services.inbox());

    addAndMakeVisible(topSafeArea);
    addAndMakeVisible(bottomSafeArea);
    addAndMakeVisible(accountTopBar);
    addAndMakeVisible(*contentView);
    // A listener assigned to onSubViewChanged after construction is not told of this first view.
    showSubView(MobileAccountContentView::account);
}

MobileAccountDrawerPanel::~MobileAccountDrawerPanel()
{
    // The bar is a member and outlives this body, so its handlers and its link to the inbox are
    // cut before the panels and the content view go.
    accountTopBar.onBackClicked = nullptr;
    accountTopBar.onAccountClicked = nullptr;
    accountTopBar.onSettingsClicked = nullptr;
    accountTopBar.onInboxClicked = nullptr;
    accountTopBar.followInbox(nullptr);
    inboxPanel.reset();
    migrationDialog.reset();
    if (contentView != nullptr)
        contentView->onCloseRequested = nullptr;
    onCloseRequested = nullptr;
    onSubViewChanged = nullptr;
    contentView.reset();
}

void MobileAccountDrawerPanel::showSubView(MobileAccountContentView::SubView view)
{
    // Off the message thread the call is posted to run again there, and nothing below is touched
    // now.
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [view](auto& page) { page.showSubView(view); }, false))
        return;
    requestedSubView = view;
    // Other views leave the bar's selection as it is, and a view already active is not set again.
    if ((view == 0 || view == 1) && accountTopBar.getActiveSubView() != view)
        accountTopBar.setActiveSubView(view);
    if (contentView != nullptr)
        contentView->switchSubView(view);
    if (onSubViewChanged)
        onSubViewChanged(view);
}

// The strips take their height first and the bar and content share the rest. For 390 by 844 with
// effective heights 59 and 34, top is 74, rest 736, bar 72 and gap 8, so the content starts at 154
// and is 656 high.
void MobileAccountDrawerPanel::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int top = std::min((int) std::round(topSafeArea.getEffectiveHeight() + 15.0f), h);
    topSafeArea.setBounds(0, 0, w, top);
    // Limited to what the top strip left: at height 100 with the same strips it gets 26, and bar,
    // gap and content shrink to 0 instead of going negative.
    const int bottom = std::min((int) std::round(bottomSafeArea.getEffectiveHeight()), h - top);
    const int rest = h - top - bottom;
    bottomSafeArea.setBounds(0, top + rest, w, bottom);
    const int bar = std::min(juce::jlimit(56, 72, h / 7), std::max(rest, 0));
    accountTopBar.setBounds(8, top, std::max(w - 16, 0), bar);
    const int gap = std::min(std::max(rest, 0) - bar, 8);
    if (contentView != nullptr)
        contentView->setBounds(8, top + bar + gap, std::max(w - 16, 0), std::max(rest, 0) - bar - gap);
}
