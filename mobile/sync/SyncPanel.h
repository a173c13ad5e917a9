#pragma once
// The cloud sync screen: a status card, the "Sync Now" and "Sign In" buttons, the last run's
// result and the two comparison tables (hearing profiles on this machine against the service's
// tests; user presets by whether their file names carry a service id). Floating, it slides in from
// its parent's right edge over a frosted copy of what lies behind it; compact, it fills the bounds
// its host gives it and stacks its cards in a scroll view. The full sync and the test list go
// through the network dispatcher; their answers come back behind a weak reference.
//
// The status, progress, result and row setters may be called on any thread: off the message
// thread they post a copy of their arguments there. Everything else runs on the message thread.

#include "mobile/sync/SyncComparisonPanels.h"
#include "mobile/sync/SyncRecords.h"
#include "mobile/sync/SyncStatusViews.h"
#include "ui/widgets/LocaleFollowing.h"
#include "ui/dialogs/DialogOverlayLayer.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/FrostedGlassCard.h"
#include "ui/widgets/RoundedPanelBase.h"
#include "ui/widgets/SlideTimeline.h"

#include "common/ViewModels.h"
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class CustomErrorDialog;
class DynamicBackgroundContainer;
class TargetRegistry;
class ToggleIconButtonComponent;
class VerticalOnlyViewport;
struct FullSyncResult;
struct HearingTestInfo;

class SyncPanel : public RoundedPanelBase, public Theme::ThemeRefreshable, public juce::Timer
{
public:
    explicit SyncPanel(ViewModels models);
    ~SyncPanel() override;

    std::function<void()> onShown;
    std::function<void()> onHidden;
    std::function<void()> onCloseRequested;
    std::function<void()> onSyncStarted;
    std::function<void()> onSignInRequested;

    /** Floating mode: distance from the parent's top edge and the panel's width. */
    int topInset = 40;
    int panelWidth = 840;

    /** cloudSyncOn false shows the local-only notice in place of the sync controls. */
    void show(bool cloudSyncOn);
    void hide();
    /** Switches to the embedded layout; a second call does nothing. */
    void setCompactMode(bool compact);
    bool isCompact() const noexcept { return compactMode; }
    bool isPanelShown() const noexcept { return isShown; }
    float getSlideProgress() const noexcept { return slideProgress; }

    void registerDemoTargets(TargetRegistry& registry);

    void setSyncStatus(SyncStatus status);
    /** A negative fraction hides the bar; an empty text keeps the message line. */
    void setProgress(float fraction, const juce::String& message);
    /** The "Sync Now" action: nothing while this machine is set to Local Only. */
    void performSync();
    void setSyncResult(const SyncResult& result);
    void setSyncResultOnMessageThread(const SyncResult& result);
    void fetchServerProfilesForComparison();
    void setProfiles(const juce::Array<SyncProfileItem>& rows);
    void populatePresetComparison();
    void setPresets(const juce::Array<SyncPresetItem>& rows);
    void updateUIForStatus(SyncStatus status);
    void captureBlurredBackgroundForBounds(juce::Rectangle<int> area);

    /** The rows a test list and the synced folder's files give (fetched false: the files alone). */
    static juce::Array<SyncProfileItem> compareProfiles(const juce::File& syncedFolder, bool fetched,
                                                        const juce::Array<HearingTestInfo>& tests);
    /** The local preset rows of every user folder, in scan order. */
    static juce::Array<SyncPresetItem> scanLocalPresets();
    /** One folder's "*.xml" files as rows of that group and category. */
    static void scanPresetFolder(const juce::File& folder, const juce::String& group, const juce::String& category,
                                 juce::Array<SyncPresetItem>& out);
    /** A failure text that asks for a new sign-in. */
    static bool failureNeedsSignIn(const juce::String& message);
    static SyncResult makeResult(const FullSyncResult& result);

    void paint(juce::Graphics& g) override;
    void resized() override;
    void refreshThemeColours() override;
    void timerCallback() override;

    /** The slide's clock (wall clock unless a test sets its own). */
    SlideTimeline& getSlideTimeline() noexcept { return slide; }

    SyncStatus getCurrentStatus() const noexcept { return currentStatus; }
    const SyncResult& getLastResult() const noexcept { return lastResult; }
    juce::Label* getTitleLabel() const noexcept { return titleLabel.get(); }
    ToggleIconButtonComponent* getCloseButton() const noexcept { return closeButton.get(); }
    SyncStatusPanel* getStatusPanel() const noexcept { return statusPanel.get(); }
    SyncActionsPanel* getActionsPanel() const noexcept { return actionsPanel.get(); }
    SyncResultPanel* getResultPanel() const noexcept { return resultPanel.get(); }
    ProfileComparisonPanel* getProfileComparison() const noexcept { return profileComparison.get(); }
    PresetComparisonPanel* getPresetComparison() const noexcept { return presetComparison.get(); }
    CustomErrorDialog* getErrorDialog() const noexcept { return errorDialog.get(); }
    juce::Component* getCompactContent() const noexcept { return compactContent.get(); }
    VerticalOnlyViewport* getCompactViewport() const noexcept { return compactViewport.get(); }

private:
    void setupCallbacks();
    void createTitleBarButton();
    void closeClicked();
    void startSlide(bool in);
    juce::Rectangle<int> slideBounds() const;
    void relabel();
    void handleOutcome(const FullSyncResult& result);

    std::unique_ptr<DynamicBackgroundContainer> themeBackground;
    FrostedGlassCard backgroundCard;
    ViewModels models;
    std::unique_ptr<juce::Label> titleLabel;
    std::unique_ptr<ToggleIconButtonComponent> closeButton;
    std::unique_ptr<SyncStatusPanel> statusPanel;
    std::unique_ptr<ProfileComparisonPanel> profileComparison;
    std::unique_ptr<PresetComparisonPanel> presetComparison;
    std::unique_ptr<SyncActionsPanel> actionsPanel;
    std::unique_ptr<SyncResultPanel> resultPanel;
    DialogOverlayLayer dialogLayer;
    std::unique_ptr<CustomErrorDialog> errorDialog;
    std::unique_ptr<juce::Component> compactContent;
    std::unique_ptr<VerticalOnlyViewport> compactViewport;
    bool isShown = false;
    float slideProgress = 0.0f;
    bool slidingIn = false;
    SyncStatus currentStatus = SyncStatus::Ready;
    SyncResult lastResult;
    bool compactMode = false;
    SlideTimeline slide;
    /** Relabels on a language change while the panel is shown. Last: it stops first. */
    LocaleFollowing localeFollowing{*this, [this] {
                                        if (getParentComponent() != nullptr || isOnDesktop())
                                            relabel();
                                    }};

    JUCE_DECLARE_WEAK_REFERENCEABLE(SyncPanel)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SyncPanel)
};
