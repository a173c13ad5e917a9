#pragma once
// The hearing-test product's card that slides in from the right edge of the onboarding view: a
// rounded card with a title bar (title and close button) over either the marketing tab or the
// phone-style account views (account top bar with the inbox bell, and the account content). The
// slide takes 300 ms on an 8 ms timer, eased by the cubic Bezier curve (0.4, 0) (0.2, 1), and
// reads an injectable clock. Closing (its close button or Escape), or "Return Home" in the
// marketing tab, hands the choice back to the owner. Message thread; a language change from another thread is posted there.

#include "account/InboxPanel.h"
#include "common/LocaleListener.h"
#include "migration/dialog/MigrationDialog.h"
#include "chrome/MobileAccountContentView.h"
#include "chrome/MobileTopBarAccountComponent.h"
#include "onboarding/TYTabBarComponent.h"
#include "onboarding/TessalyMarketingTabPanel.h"
#include "ui/backgrounds/DynamicBackgroundContainer.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include <functional>
#include <memory>

class ProcessorModels;
class TargetRegistry;

class TessalyProductOverlayPanel : public juce::Component, public LocaleListener, public juce::Timer
{
public:
    static constexpr int slideMs = 300;
    static constexpr int timerIntervalMs = 8;
    using Clock = std::function<juce::int64()>;

    explicit TessalyProductOverlayPanel(ProcessorModels& models);
    ~TessalyProductOverlayPanel() override;

    std::function<void()> onShown, onHidden;
    std::function<void()> onCloseRequested;
    std::function<void()> onReturnHome;

    int topInset = 40;
    int panelWidth = 420;

    void show(TYTabBarComponent::Tab tab);
    void hide();
    void updateTitle();
    void placeInParent();
    void registerDemoTargets(TargetRegistry& registry);

    /** Wall-clock milliseconds by default; tests give their own. */
    void setClock(Clock newClock) { clock = std::move(newClock); }

    int getCurrentTab() const noexcept { return currentTab; }
    bool isShownState() const noexcept { return shown; }
    bool isOpening() const noexcept { return opening; }
    float getProgress() const noexcept { return progress; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;
    void localeChanged() override;

    std::unique_ptr<DynamicBackgroundContainer> background;
    juce::Label titleLabel{"title"};
    std::unique_ptr<ToggleIconButtonComponent> closeButton;
    std::unique_ptr<TessalyMarketingTabPanel> marketingTab;
    std::unique_ptr<MobileTopBarAccountComponent> accountTopBar;
    std::unique_ptr<MobileAccountContentView> accountContent;
    std::unique_ptr<InboxPanel> inboxPanel;
    std::unique_ptr<MigrationDialog> migrationDialog;

private:
    void applyVisibility();
    void applyTitleColour();
    void handleClose();
    void handleHome();
    juce::int64 now() const;

    ProcessorModels& models;
    int currentTab = TYTabBarComponent::Marketing;
    bool shown = false;
    /** Escape closes the card as its close button does, while it is shown (not as it slides out). */
    DialogFrame::EscapeAnswer escapeAnswer{*this, [this] {
                                               if (shown)
                                                   handleClose();
                                           }};
    float progress = 0.0f;
    bool opening = false;
    juce::int64 animationStart = 0;
    Clock clock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TessalyProductOverlayPanel)
};
