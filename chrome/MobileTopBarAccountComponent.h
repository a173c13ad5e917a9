#pragma once
// The strip at the top of the phone-style account views: an optional back arrow, an account pill
// and a settings pill that switch between the two pages of the account content, and an inbox bell
// at the right with a round unread badge. Each control calls a callback the owner sets; the owner tells the bar which
// page is active and how many inbox items are unread. Message thread; a language change from
// another thread is posted there.

#include "common/LocaleListener.h"
#include "ui/theme/ThemeFollowing.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include <functional>
#include <memory>
#include <utility>

namespace Inbox
{
class Registry;
}

class TargetRegistry;

class MobileTopBarAccountComponent : public juce::Component, public Theme::ThemeRefreshable, public LocaleListener
{
public:
    MobileTopBarAccountComponent();
    ~MobileTopBarAccountComponent() override;

    std::function<void()> onBackClicked;
    std::function<void()> onAccountClicked;
    std::function<void()> onSettingsClicked;
    std::function<void()> onInboxClicked;

    /** Whether the back arrow takes room at the left and is offered as a target. */
    void setShowBackButton(bool show);
    bool isBackButtonShown() const noexcept { return showBack; }
    /** The back targets (with the back option), the two pills and the bell; repeatable. */
    void registerDemoTargets(TargetRegistry& registry);

    /** 0 the account pill, 1 the settings pill; other values change nothing. */
    void setActiveSubView(int view);
    int getActiveSubView() const noexcept { return activeSubView; }
    /** The badge shows count (1 to 9, "9+" above), in the attention colour when pulse is set. */
    void setInboxUnreadCount(int count, bool pulse);
    int getInboxUnreadCount() const noexcept { return unreadCount; }
    /** Shows the registry's unread count on the bell now and after every change the registry
        announces, until followInbox is called again or the bar goes (the registry must outlive
        the bar; null stops following). */
    void followInbox(Inbox::Registry* registry);
    /** The id of the bar's listener in the followed registry, or -1. */
    int getInboxListenerId() const noexcept { return inboxListenerId; }
    /** The bell's count and highlight for a registry: entries neither read nor dismissed, plus
        tips not yet read; highlighted when such an entry is important. */
    static std::pair<int, bool> unreadBell(const Inbox::Registry& registry);
    bool isInboxAttention() const noexcept { return attention; }

    /** The unread badge, drawn over the bell (the bell would cover it from underneath). */
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;
    void refreshThemeColours() override;
    void localeChanged() override;

    std::unique_ptr<ToggleIconButtonComponent> backButton;
    std::unique_ptr<HorizontalButton> accountPill, settingsPill;
    std::unique_ptr<ToggleIconButtonComponent> inboxBell;

private:
    void updateBellTooltip();
    void fitPillTextSize();

    Inbox::Registry* followedInbox = nullptr;
    int inboxListenerId = -1;
    bool showBack = false;
    int activeSubView = 0;
    int unreadCount = 0;
    bool attention = false;

    // Last but the leak detector, so that no theme change reaches the view once it starts to go.
    Theme::ThemeFollowing themeFollowing{[this] { refreshThemeColours(); }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MobileTopBarAccountComponent)
};
