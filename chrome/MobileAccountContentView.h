#pragma once
// The body of the phone-style account views: two pages, the account page (the shared
// AccountPanelComponent in its one-column layout) and the settings page (MobileSettingsPanel:
// language, migrations, inbox and the way to the colour-theme editor), each in its own vertical
// scroll view, one shown at a time. The account top bar above switches the pages through the
// owner. Message thread.

#include "account/panel/AccountPanelComponent.h"
#include "common/LocaleListener.h"
#include "settings/MobileSettingsPanel.h"
#include "ui/dialogs/VerticalOnlyViewport.h"
#include "ui/widgets/RoundedPanelBase.h"

#include <functional>
#include <memory>

class ProcessorModels;
class TargetRegistry;

class MobileAccountContentView : public RoundedPanelBase, public LocaleListener
{
public:
    enum SubView : int
    {
        account = 0,
        settings = 1
    };

    explicit MobileAccountContentView(ProcessorModels& models);
    ~MobileAccountContentView() override;

    std::function<void()> onCloseRequested;
    std::function<void(SubView)> onSubViewChanged;

    /** Shows the page (0 account, which refreshes the account data and the e-mail opt-in; 1
        settings); any other value hides both. */
    void switchSubView(SubView view);
    int getCurrentSubView() const noexcept { return currentPage; }
    /** The flat look inside a drawer (no fill, no border, no backing); passed on to the account
        page. */
    void setDrawerStyle(bool drawer);
    bool isDrawerStyle() const noexcept { return drawerStyle; }
    /** The view as a panel target, then the targets of the page shown (none while neither is). */
    void registerDemoTargets(TargetRegistry& registry);
    /** The account page from the stored session: name, address and signed-in state. */
    void refreshAccountData();

    AccountPanelComponent* getAccountPanel() const noexcept { return accountPage.get(); }
    MobileSettingsPanel* getSettingsPanel() const noexcept { return settingsPage.get(); }

    void visibilityChanged() override;
    void resized() override;
    void paintContent(juce::Graphics&) override {}
    void localeChanged() override;

private:
    int currentPage = account;
    bool drawerStyle = false;
    VerticalOnlyViewport accountViewport, settingsViewport;
    std::unique_ptr<AccountPanelComponent> accountPage;
    std::unique_ptr<MobileSettingsPanel> settingsPage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MobileAccountContentView)
};
