#pragma once
// The page inside the account drawer: top and bottom safe areas, the account bar (back, account
// and settings pills, inbox bell with the unread badge) and the account / settings content.
// The bell opens the inbox over the page; the back button and the content's close ask the owner
// to close the drawer.

#include "chrome/MobileAccountContentView.h"
#include "chrome/MobileTopBarAccountComponent.h"
#include "ui/widgets/MobileBottomSafeArea.h"
#include "ui/widgets/MobileTopSafeArea.h"
#include "ui/widgets/RoundedPanelBase.h"

#include <functional>
#include <memory>

class InboxPanel;
class MigrationDialog;
class ProcessorModels;
class ServiceModel;

class MobileAccountDrawerPanel : public RoundedPanelBase
{
public:
    explicit MobileAccountDrawerPanel(ProcessorModels& models);
    ~MobileAccountDrawerPanel() override;

    std::function<void()> onCloseRequested;
    std::function<void(MobileAccountContentView::SubView)> onSubViewChanged;

    /** Any thread (posted to the message thread). */
    void showSubView(MobileAccountContentView::SubView view);
    int getRequestedSubView() const noexcept { return requestedSubView; }

    MobileTopSafeArea& getTopSafeArea() noexcept { return topSafeArea; }
    MobileBottomSafeArea& getBottomSafeArea() noexcept { return bottomSafeArea; }
    MobileTopBarAccountComponent& getAccountTopBar() noexcept { return accountTopBar; }
    MobileAccountContentView* getContentView() noexcept { return contentView.get(); }

    void resized() override;
    void paintContent(juce::Graphics&) override {}

private:
    MobileTopSafeArea topSafeArea{44.0f};
    MobileBottomSafeArea bottomSafeArea;
    MobileTopBarAccountComponent accountTopBar;
    std::unique_ptr<MobileAccountContentView> contentView;
    int requestedSubView = 0;
    const ServiceModel* services = nullptr;
    std::unique_ptr<InboxPanel> inboxPanel;
    std::unique_ptr<MigrationDialog> migrationDialog;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MobileAccountDrawerPanel)
};
