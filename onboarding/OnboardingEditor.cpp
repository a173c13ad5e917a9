/*
 * Runs the onboarding window by turning the current phase, pathway and product tab into the panel
 * on show, the tab lock and the player flags in the processor's models. Callbacks from the child
 * panels move the state machine, and its phase callback returns to onPhaseChanged(), which updates
 * the navigation column and the lock before it calls updateVisiblePanel(). That method hides the
 * content panels, shows what fits and writes the flags. Placement is a separate step: refresh()
 * posts a pass through resized(), which applies computeLayout(). Handlers read the phase from the
 * state machine, so currentPhase must hold the new value before onPhaseChanged() runs.
 */
#include "onboarding/OnboardingEditor.h"

#include "account/panel/AccountPanelComponent.h"
#include "params/ParamIds.h"
#include "ui/dialogs/TYCustomErrorDialog.h"
#include "account/update/VersionManager.h"
#include "account/InboxPanel.h"
#include "common/LocaleManager.h"
#include "common/PathConstants.h"
#include "common/TemplateConstantsV2.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "hearing/dialogs/SampleDownloadDialog.h"
#include "services/hearing/engine/HearingTestModel.h"
#include "ui/dialogs/TYCustomConfirmDialog.h"
#include "net/AppState.h"
#include "net/LoginUtilities.h"
#include "onboarding/CompactAudioSettingsPanel.h"
#include "migration/dialog/MigrationDialog.h"
#include "onboarding/ExplorerExplainerPanel.h"
#include "ui/widgets/MessageThreadRelay.h"
#include "chrome/MobileAccountContentView.h"
#include "chrome/MobileTopBarAccountComponent.h"
#include "onboarding/OnboardingCompactTopBar.h"
#include "onboarding/OnboardingNavigationPanel.h"
#include "onboarding/PathwaySelectorPanel.h"
#include "onboarding/PostDemoChoicePanel.h"
#include "onboarding/SoundCheckPanel.h"
#include "onboarding/TYCustomNotificationDialog.h"
#include "onboarding/TessalyMarketingTabPanel.h"
#include "onboarding/TessalyPanel.h"
#include "onboarding/TessalyProductOverlayPanel.h"
#include "onboarding/demonstration/DemonstrationPanel.h"
#include "services/cloud/MoodPresetGenerator.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "ui/demo/TargetRegistry.h"
#include "ui/theme/ColorPanel.h"
#include "ui/widgets/MobileBottomSafeArea.h"
#include "ui/widgets/MobileTopSafeArea.h"
#include "processor/MainParameters.h"

#include <algorithm>
#include <utility>
#include <cmath>

using Phase = OnboardingStateMachine::Phase;
using Pathway = OnboardingStateMachine::Pathway;
using Tab = TYTabBarComponent::Tab;

namespace
{
// Smallest size that gets the wide layout, both limits included: 760 by 560 is wide, 759 by 560 is
// compact. computeLayout() and isWideLayout() both test these values and have to agree, because
// one places the children and the other decides whether a product page opens as an overlay.
constexpr int wideMinWidth = 760;
constexpr int wideMinHeight = 560;
constexpr int overlayTopOffset = 40;
constexpr int overlayMaxWidth = 420;

// A range test, so it relies on HearingTestSetup, HearingTestActive and TestResults keeping their
// order in the enum with no unrelated phase between them.
bool isTestPhase(int phase)
{
    return phase >= OnboardingStateMachine::HearingTestSetup && phase <= OnboardingStateMachine::TestResults;
}
// PostDemoChoice counts as part of the demonstration: product pages opened over either phase
// return to it, and choosing the hearing-tests tab in either one restarts the flow.
bool isDemonstrationPhase(int phase)
{
    return phase == OnboardingStateMachine::Demonstration || phase == OnboardingStateMachine::PostDemoChoice;
}

// Accepts null because some panels are optional or created late. Visibility isn't tested first;
// hiding a component that is already hidden changes nothing.
void hideIfShowing(juce::Component* component)
{
    if (component != nullptr)
        component->setVisible(false);
}
} // namespace

// ---- layout ------------------------------------------------------------------------------------

OnboardingEditor::Layout OnboardingEditor::computeLayout(int W, int H, bool compactMode, int topSafeHeight,
                                                         int bottomSafeHeight)
{
    // Pure arithmetic on the given sizes, with no access to the editor's state. Rectangles that
    // don't belong to the chosen layout stay empty, and resized() uses that to hide the safe-area
    // strips.
    Layout layout;
    layout.wide = !compactMode && W >= wideMinWidth && H >= wideMinHeight;
    const int footerWidth = std::min(std::max(W - 24, 0), 400);

    // Splits an area into the account bar and the view below it, giving height to the bar first,
    // then the gap, then the view. A height of 770 gives 48, 10 and 712; a height of 55 gives 48,
    // 7 and 0, so no part gets a negative height.
    const auto stackAccount = [&layout](juce::Rectangle<int> area) {
        const int barHeight = std::min(area.getHeight(), 48);
        const int spacing = std::min(area.getHeight() - barHeight, 10);
        layout.accountBar = {area.getX(), area.getY(), area.getWidth(), barHeight};
        layout.accountView = {area.getX(), area.getY() + barHeight + spacing, area.getWidth(),
                              area.getHeight() - barHeight - spacing};
    };

    if (layout.wide)
    {
        // The steps meet at their break points, so nothing jumps while the window is dragged: at W
        // = 880 a quarter of the width is exactly the fixed 220, and at W = 800 W / 80 is exactly
        // 10. For 960 by 840, m is 20, g is 12 and navW is 240, which puts the content at x = 272
        // with a width of 668 and its right edge at 940, one margin from the window's edge.
        const int m = std::min(W / 48, 20);
        const int g = W < 800 ? 10 : std::min(W / 80, 15);
        const int innerW = std::max(W - 2 * m, 0);
        const int innerH = std::max(H - 2 * m, 0);
        const int navW = std::min(W < 880 ? 220 : std::min(W / 4, 280), innerW);
        const int gap = std::min(innerW - navW, g);
        const int contentX = m + navW + gap;
        const int contentW = innerW - navW - gap;

        layout.navigation = {m, m, navW, innerH};
        layout.content = {contentX, m, contentW, innerH};
        // 15 pixels inside the content panel on each side. At 960 by 840 this is x 287, y 35, 638
        // wide and 770 high, shared by the marketing page and the account views.
        const juce::Rectangle<int> inset{contentX + 15, m + 15, std::max(contentW - 30, 0),
                                         std::max(H - 2 * m - 30, 0)};
        layout.marketingTab = inset;
        stackAccount(inset);
        // The rights notice in the margin under the content panel, clear of the panel's edge and
        // of any card the panel shows down to it.
        layout.footer = {W - footerWidth - 12, H - m, footerWidth, m};
        return layout;
    }

    // Compact: in compact mode the safe-area strips take the top and the bottom edge first.
    int y = 0;
    // From here y is the top of the space still free and h its height. Each strip takes its share
    // from one end and is clamped to what remains, so a very low window starves the content area
    // first: with H = 40 and no safe areas the top bar gets all 40 and the tab bar 0.
    int h = H;
    // The top strip is 15 pixels taller than the reported safe height, and is left out altogether
    // when that height is 0. A height of 44 gives 59.
    const int t = compactMode && topSafeHeight > 0 ? topSafeHeight + 15 : 0;
    if (t >= 1)
    {
        layout.topSafe = {0, 0, W, std::min(H, t)};
        y += layout.topSafe.getHeight();
        h -= layout.topSafe.getHeight();
    }
    const int b = compactMode ? bottomSafeHeight : 0;
    if (b >= 1)
    {
        // Taken from the lower end of the free space, so y stays as it is. In a 390 by 844 window
        // with safe heights of 44 and 34, the strip starts at 59 + 785 - 34 = 810 and leaves h =
        // 751.
        const int taken = std::min(std::max(h, 0), b);
        layout.bottomSafe = {0, y + h - taken, W, taken};
        h -= taken;
    }
    layout.topBar = {0, y, W, std::min(h, 50)};
    y += layout.topBar.getHeight();
    h -= layout.topBar.getHeight();
    // The tab bar sits on the lower end of what the top bar left. Continuing the 390 by 844
    // example, y is 109 and h is 701, so the tabs start at 744 and the content gets the 635 pixels
    // between 109 and 744.
    const int tabHeight = std::min(h, 66);
    layout.tabBar = {0, y + h - tabHeight, W, tabHeight};
    h -= tabHeight;

    layout.content = {10, y, std::max(W - 20, 0), std::max(h, 0)};
    const juce::Rectangle<int> inset{15, y + 5, std::max(W - 30, 0), std::max(h - 10, 0)};
    layout.marketingTab = inset;
    stackAccount(inset);
    layout.footer = {W - footerWidth - 12, H - b - 20, footerWidth, 20};
    // Measured from the safe-area strip and not from y, so the open drawer covers the top bar and
    // the tab bar as well as the content. In the 390 by 844 example it runs from 59 to 810 and is
    // 360 wide.
    const int drawerTop = t;
    layout.drawer = {0, drawerTop, std::min(W, 360), H - drawerTop - b};
    layout.audioSettings = {25, y + 15, std::max(W - 50, 0), std::max(h - 30, 0)};
    return layout;
}

// Centres a popup with 40 pixels free on each side, up to 520 by 700. The lower limits meet the
// formula where they start: at W = 400 it gives 320 and at H = 380 it gives 300, the sizes kept
// for smaller windows. A 960 by 840 window gives 520 by 700 at (220, 70).
juce::Rectangle<int> OnboardingEditor::accountPopupBounds(int W, int H)
{
    const int width = W < 400 ? 320 : std::min(W, 600) - 80;
    const int height = H < 380 ? 300 : std::min(H, 780) - 80;
    return {(W - width) / 2, (H - height) / 2, width, height};
}

// The panel slides in from the right as progress goes from 0 to 1. At 0 its left edge is at W,
// just outside the window; at 1 it is flush with the right edge. For 960 by 840, an offset of 40
// and a maximum of 420, a progress of 0.5 gives x = 750, y = 40, 420 wide and 800 high. Width and
// height are kept at 1 or more, even for an empty window or a maximum below 1.
juce::Rectangle<int> OnboardingEditor::overlayBounds(int W, int H, int topOffset, int maxWidth, float progress)
{
    const int y = juce::jlimit(0, std::max(H, 0), topOffset);
    const int w = maxWidth >= 1 ? std::min(std::max(W, 1), maxWidth) : 1;
    const int h = std::max(H - y, 1);
    return {W - (int) (progress * (float) w), y, w, h};
}

void OnboardingEditor::DrawerBackdrop::paint(juce::Graphics& g)
{
    g.fillAll(TemplateConstantsV2::Onboarding::DRAWER_BACKDROP);
}

// ---- construction ------------------------------------------------------------------------------

OnboardingEditor::OnboardingEditor(ONYRLimiterAudioProcessor& p) : processor(p)
{
    LocaleManager::getInstance().addLocaleListener(this);
    // Calls resized() while the children are still null. The check on accountOverlay there turns
    // this first call into a no-op.
    setSize(960, 840);

    // Wired before the pathway and phase are set at the end of the constructor, so those first
    // changes reach the handlers. The handlers use most panels without a null check, which is why
    // no phase change may be made before the panels exist.
    stateMachine.onPhaseChanged = [this](Phase phase) { onPhaseChanged(phase); };
    stateMachine.onDemoStepChanged = [this](OnboardingStateMachine::DemoStep step) { onDemoStepChanged(step); };
    stateMachine.onPathwayChanged = [this](Pathway pathway) { onPathwayChanged(pathway); };
    stateMachine.onSwitchToFullEditor = [this] { switchToFullEditor(); };
    stateMachine.onSwitchToSimpleEditor = [this] { switchToSimpleEditor(); };

    navigationPanel = std::make_unique<OnboardingNavigationPanel>(processor.models().parameters);
    navigationPanel->onCloseRequested = [this] { toggleDrawer(); };
    navigationPanel->onReturnHome = [this] { resetOnboardingFlowToStart(); };
    navigationPanel->onLearnMore = [this] { selectTessalyProductTab(TYTabBarComponent::Marketing); };
    navigationPanel->onAccount = [this] { selectTessalyProductTab(TYTabBarComponent::Account); };
    navigationPanel->onCompactAudioSettings = [this] { toggleCompactAudioSettings(); };
    addAndMakeVisible(*navigationPanel);

    compactTopBar = std::make_unique<OnboardingCompactTopBar>();
    // Takes the current mute state as well as registering for changes, so the indicator is right
    // from the first paint.
    compactTopBar->listenToStandaloneWindow();
    compactTopBar->onMenu = [this] { toggleDrawer(); };
    compactTopBar->onBack = [this] { stateMachine.goToPreviousPhase(); };
    addAndMakeVisible(*compactTopBar);

    // The compact layout's safe-area strips; the layout shows them in compact mode only.
    topSafeArea = std::make_unique<MobileTopSafeArea>(44.0f);
    addChildComponent(*topSafeArea);
    bottomSafeArea = std::make_unique<MobileBottomSafeArea>(34.0f);
    addChildComponent(*bottomSafeArea);

    drawerBackdrop = std::make_unique<DrawerBackdrop>();
    drawerBackdrop->onClick = [this] { toggleDrawer(); };
    addChildComponent(*drawerBackdrop);

    audioSettingsPanel = std::make_unique<CompactAudioSettingsPanel>(processor.models().parameters);
    audioSettingsPanel->onClose = [this] { audioSettingsPanel->setVisible(false); };
    addChildComponent(*audioSettingsPanel);
    // onPhaseChanged() and updateVisiblePanel() use the account views, the first without a null
    // check, so this has to come before the first phase change below.
    buildAccountViews();

    footerLabel.setFont(juce::Font(10.0f));
    footerLabel.setColour(juce::Label::textColourId, TemplateConstantsV2::Text::PRIMARY.withAlpha((juce::uint8) 0xB2));
    footerLabel.setJustificationType(juce::Justification::centredRight);
    footerLabel.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(footerLabel);

    pathwaySelector = std::make_unique<PathwaySelectorPanel>();
    // The pathway goes first because the phase order depends on it: advancing before it is set
    // would follow the sequence of the previous pathway.
    pathwaySelector->onPathwaySelected = [this](Pathway pathway) {
        stateMachine.setPathway(pathway);
        stateMachine.advanceToNextPhase();
    };
    pathwaySelector->onContinueHome = [this] { selectTessalyProductTab(TYTabBarComponent::HearingTests); };
    addChildComponent(*pathwaySelector);

    // Phase 2: reached only by setting the phase; no pathway reaches the panel, so its continue
    // button stays inert.
    soundCheckPanel =
        std::make_unique<SoundCheckPanel>(processor.models().players.onboarding(), &processor.models().parameters);
    soundCheckPanel->onContinueToTest = [this](Pathway pathway) {
        stateMachine.setPathway(pathway);
        stateMachine.advanceToNextPhase();
    };
    soundCheckPanel->onBack = [this] { stateMachine.goToPreviousPhase(); };
    addChildComponent(*soundCheckPanel);

    // Without an onboarding player there is no demonstration panel, and demonstrationPanel stays
    // null for the editor's whole life. Every later use has to check for that.
    if (auto* player = processor.models().players.onboarding())
    {
        demonstrationPanel =
            std::make_unique<DemonstrationPanel>(*player, &processor.models().parameters, &processor.models().state);
        demonstrationPanel->mainProcessor = &processor;
        demonstrationPanel->onNavigateBack = [this] { stateMachine.previousDemoStep(); };
        demonstrationPanel->onNavigateForward = [this] { stateMachine.nextDemoStep(); };
        demonstrationPanel->onAdvancePhase = [this] { stateMachine.advanceToNextPhase(); };
        // Clears the state machine first, then lets the reset bring the panels, the pathway, the
        // phase and the tab back in line with it. The panel that raised this callback is reset but
        // not destroyed, so returning into it is fine.
        demonstrationPanel->onTakeHearingTest = [this] {
            stateMachine.resetState();
            resetOnboardingFlowToStart();
        };
        addChildComponent(*demonstrationPanel);
    }

    // Phase 7: the closing choice after the demonstration; "Return Home" starts the flow again.
    {
        auto closing = std::make_unique<PostDemoChoicePanel>();
        closing->onReturnHome = [this] { resetOnboardingFlowToStart(); };
        postDemoChoicePanel = std::move(closing);
        addChildComponent(*postDemoChoicePanel);
    }

    explorerExplainerPanel = std::make_unique<ExplorerExplainerPanel>();
    explorerExplainerPanel->onChooseEssentials = [this] { switchToSimpleEditor(); };
    explorerExplainerPanel->onChooseAdvanced = [this] { switchToFullEditor(); };
    addChildComponent(*explorerExplainerPanel);

    navigationPanel->updateForPhase(OnboardingStateMachine::BetaRegistration);
    navigationPanel->setStepProgress(0, 1);
    localeChanged();

    // Until this exists updateTessalyTabNavigationLock() returns at once, so it may be called at
    // an earlier point of the construction.
    productTabBar = std::make_unique<TYTabBarPanel>();
    productTabBar->tabBar.onTabSelected = [this](Tab tab) { selectTessalyProductTab(tab); };
    addAndMakeVisible(*productTabBar);

    marketingTabPanel = std::make_unique<TessalyMarketingTabPanel>();
    marketingTabPanel->onReturnHome = [this] { selectTessalyProductTab(TYTabBarComponent::HearingTests); };
    addChildComponent(*marketingTabPanel);

    // The account overlay is filled second. resized() tests only accountOverlay, so by the time
    // that is set the marketing overlay has to exist too; swapping the two would break that test.
    for (auto* overlay : {&marketingOverlay, &accountOverlay})
    {
        *overlay = std::make_unique<TessalyProductOverlayPanel>(processor.models());
        (*overlay)->topInset = overlayTopOffset;
        (*overlay)->panelWidth = overlayMaxWidth;
        (*overlay)->setVisible(false);
        (*overlay)->onCloseRequested = [this] { closeProductTab(); };
        (*overlay)->onReturnHome = [this] { selectTessalyProductTab(TYTabBarComponent::HearingTests); };
        addChildComponent(**overlay);
    }
    // Both the overlay's content and the page inside it may be null, and then there is nothing to
    // wire.
    if (accountOverlay->accountContent != nullptr)
        if (auto* page = accountOverlay->accountContent->getAccountPanel())
            wireAccountPageActions(*page);

    // The hearing-test panel must exist before the jump, since updateVisiblePanel() shows it for
    // the test phases without a null check. The tab is selected last, when the phase is already
    // HearingTestSetup, so the choice shows the panel and doesn't restart a flow.
    ensureTessalyPanelCreated();
    stateMachine.setPathway(OnboardingStateMachine::MoreAccurate);
    stateMachine.jumpToPhase(OnboardingStateMachine::HearingTestSetup);
    selectTessalyProductTab(TYTabBarComponent::HearingTests);
}

OnboardingEditor::~OnboardingEditor()
{
    // Everything that could call back into the editor is detached while its members are still
    // alive: the account views, the pending layout pass, the locale list, then the callbacks that
    // capture this. Left in place, a callback raised while the children are being destroyed would
    // run on a half-destroyed editor. A new callback that captures this belongs in this list as
    // well.
    releaseAccountViews();
    cancelPendingUpdate();
    LocaleManager::getInstance().removeLocaleListener(this);
    stateMachine.onPhaseChanged = nullptr;
    stateMachine.onDemoStepChanged = nullptr;
    stateMachine.onPathwayChanged = nullptr;
    stateMachine.onPostDemoDecision = nullptr;
    stateMachine.onSwitchToFullEditor = nullptr;
    stateMachine.onSwitchToSimpleEditor = nullptr;

    navigationPanel->onCloseRequested = nullptr;
    navigationPanel->onReturnHome = nullptr;
    navigationPanel->onLearnMore = nullptr;
    navigationPanel->onAccount = nullptr;
    navigationPanel->onCompactAudioSettings = nullptr;
    drawerBackdrop->onClick = nullptr;
    audioSettingsPanel->onClose = nullptr;
    soundCheckPanel->onContinueToTest = nullptr;
    soundCheckPanel->onBack = nullptr;
    compactTopBar->onMenu = nullptr;
    compactTopBar->onBack = nullptr;
    productTabBar->tabBar.onTabSelected = nullptr;
    marketingTabPanel->onReturnHome = nullptr;
    for (auto* overlay : {marketingOverlay.get(), accountOverlay.get()})
    {
        overlay->onCloseRequested = nullptr;
        overlay->onReturnHome = nullptr;
    }
    pathwaySelector->onPathwaySelected = nullptr;
    pathwaySelector->onContinueHome = nullptr;
    pathwaySelector->onSignInRequested = nullptr;
    if (demonstrationPanel != nullptr)
    {
        demonstrationPanel->onNavigateBack = nullptr;
        demonstrationPanel->onNavigateForward = nullptr;
        demonstrationPanel->onAdvancePhase = nullptr;
        demonstrationPanel->onTakeHearingTest = nullptr;
    }
    explorerExplainerPanel->onChooseEssentials = nullptr;
    explorerExplainerPanel->onChooseAdvanced = nullptr;
    if (tessalyPanel != nullptr)
    {
        tessalyPanel->onSetupStarted = nullptr;
        tessalyPanel->onTestStarted = nullptr;
        tessalyPanel->onResultsShown = nullptr;
        tessalyPanel->onReturnedHome = nullptr;
        tessalyPanel->onContinueWithTest = nullptr;
    }
    // The flags live in the processor's models, which the editor only refers to, so they would
    // stay set after the window closes. clearOnboardingAudioFlags() doesn't cover the hearing-test
    // flag, hence the separate call.
    clearOnboardingAudioFlags();
    processor.models().players.setHearingTestActive(false);
}

// The parameter is a float, so it is rounded before the comparison: 0.9 and 1.2 both count as
// compact, 0.4 and 2.0 don't. If the parameter isn't found the editor is not in compact mode.
bool OnboardingEditor::isCompactMode() const
{
    if (auto* value = processor.models().parameters.raw(Param::editor_mode))
        return std::nearbyint(value->load()) == 1.0f;
    return false;
}

// The same test as layout.wide in computeLayout(), needed where only the kind of layout matters. A
// change to one has to be made in the other.
bool OnboardingEditor::isWideLayout() const
{
    return !isCompactMode() && getWidth() >= wideMinWidth && getHeight() >= wideMinHeight;
}

// Replaces the closing panel; null is accepted and leaves the phase without one. The old panel is
// taken out of the child list before the assignment deletes it. The new one is added hidden:
// updateVisiblePanel() shows it if the phase asks for it, and the layout pass it posts gives it
// its bounds.
void OnboardingEditor::setPostDemoChoicePanel(std::unique_ptr<juce::Component> panel)
{
    if (postDemoChoicePanel != nullptr)
        removeChildComponent(postDemoChoicePanel.get());
    postDemoChoicePanel = std::move(panel);
    if (postDemoChoicePanel != nullptr)
        addChildComponent(*postDemoChoicePanel);
    updateVisiblePanel();
}

// Repeated calls before the message loop runs collapse into one layout pass, so methods that call
// each other can each ask for one. The bounds are still the old ones when this returns.
void OnboardingEditor::refresh()
{
    repaint();
    triggerAsyncUpdate();
}

// The panel changes between column and drawer here, while its place and visibility follow in the
// posted pass. Its resized() is called directly because the new mode needs a new inner layout even
// if the bounds turn out the same. In a wide window the pass sets drawerOpen back to false, so the
// drawer can't stay open there.
void OnboardingEditor::toggleDrawer()
{
    drawerOpen = !drawerOpen;
    if (navigationPanel->isDrawerMode() != drawerOpen)
    {
        navigationPanel->setDrawerMode(drawerOpen);
        navigationPanel->resized();
        navigationPanel->repaint();
    }
    refresh();
}

void OnboardingEditor::toggleCompactAudioSettings()
{
    // The drawer has to close first: while drawerOpen is true, resized() hides the settings panel,
    // and it would vanish again at the next layout pass.
    if (drawerOpen)
        toggleDrawer();
    if (audioSettingsPanel->isVisible())
    {
        audioSettingsPanel->setVisible(false);
    }
    else
    {
        audioSettingsPanel->setVisible(true);
        audioSettingsPanel->toFront(false);
        // The window's mute state may have changed while the panel was hidden. It is copied into
        // the toggle without a notification, so showing the state isn't taken for a press.
        if (auto* window = StandaloneWindowLink::isPluginWrapper() ? nullptr : StandaloneWindowLink::get())
            audioSettingsPanel->muteInputToggle.setToggleState(window->isInputMuted(), juce::dontSendNotification);
        if (targetRegistry != nullptr)
            audioSettingsPanel->registerDemoTargets(*targetRegistry, audioSettingsPanelTargetIds());
        audioSettingsPanel->scheduleDynamicDemoTargetRefresh();
    }
    if (audioSettingsPanel->isVisible())
        audioSettingsPanel->toFront(false);
    refresh();
}

// Takes the normalised value from 0 to 1, not the parameter's own range, and reports the change to
// the host. An id with no parameter behind it is ignored.
void OnboardingEditor::setParameter(ParamId id, float normalised)
{
    if (auto* parameter = processor.models().parameters.parameter(id))
        parameter->setValueNotifyingHost(normalised);
}

// Leaves the hearing-test flag alone. updateVisiblePanel() sets that one from the test panel's
// visibility, and the destructor clears it separately.
void OnboardingEditor::clearOnboardingAudioFlags()
{
    processor.models().players.setCurrentHearingTest(0);
    processor.models().players.setOnboardingDemoGain(false);
    processor.models().players.setOnboardingPlayerActive(false);
}

// ---- handlers ----------------------------------------------------------------------------------

void OnboardingEditor::onPathwayChanged(Pathway pathway)
{
    ++pathwayHandlerRuns;
    navigationPanel->updateForPathway(pathway);
    const bool imported = pathway == OnboardingStateMachine::Imported;
    // The explainer panel serves both the Explorer and the Imported pathway, so its texts are
    // rebuilt when the pathway crosses between imported and not imported.
    if (explorerExplainerPanel->isImportPathway() != imported)
    {
        explorerExplainerPanel->setImportPathway(imported);
        explorerExplainerPanel->applyTexts();
        explorerExplainerPanel->repaint();
    }
    // These two pathways lead to the explainer, not to a test, so the hearing-test panel isn't
    // built for them. All other values, None included, go on to create it.
    if (pathway == OnboardingStateMachine::Explorer || imported)
        return;
    ensureTessalyPanelCreated();
}

void OnboardingEditor::onDemoStepChanged(OnboardingStateMachine::DemoStep step)
{
    if (demonstrationPanel != nullptr)
        demonstrationPanel->setDemoStep(step);
    // The panel follows the step in every phase, but the sound is touched only during the
    // demonstration. Without this check, a step reset made from another phase would switch the
    // demo gain or the bypass.
    if (stateMachine.currentPhase != OnboardingStateMachine::Demonstration)
        return;
    processor.models().players.setOnboardingDemoGain(step > 0);
    if (step == OnboardingStateMachine::BeforeAfter)
        setParameter(Param::bypass, 1.0f);
}

void OnboardingEditor::onPhaseChanged(Phase phase)
{
    ++phaseHandlerRuns;
    // Comes before updateVisiblePanel(), which uses the panel without a null check in these
    // phases.
    if (isTestPhase(phase))
        ensureTessalyPanelCreated();

    // The lock survives a move into the demonstration, and a move between test phases if it was
    // set before. So lockProductTabs() has to run before the state machine advances. Any other
    // phase drops it.
    if (!(phase == OnboardingStateMachine::Demonstration || (isTestPhase(phase) && productTabsLocked)))
        productTabsLocked = false;
    updateTessalyTabNavigationLock();

    const auto sequence = stateMachine.getPhaseSequence();
    // The step count follows the current pathway's own sequence. A phase in the third place of
    // five is reported as 2 of 4; a phase the sequence doesn't contain is reported as 0.
    const auto found = std::find(sequence.begin(), sequence.end(), static_cast<int>(phase));
    const int position = found == sequence.end() ? 0 : static_cast<int>(found - sequence.begin());
    const int lastIndex = static_cast<int>(sequence.size()) - 1;
    navigationPanel->updateForPhase(phase);
    navigationPanel->setStepProgress(position, lastIndex);
    navigationPanel->phaseAllowsNavigation = phase != OnboardingStateMachine::HearingTestActive;
    navigationPanel->applyTessalyProductNavigationState();

    compactTopBar->backButtonVisible = false;
    compactTopBar->repaint();
    hideIfShowing(audioSettingsPanel.get());

    // Only the flag is cleared here; the posted layout pass hides the panel and its backdrop.
    if (drawerOpen)
    {
        drawerOpen = false;
        triggerAsyncUpdate();
    }

    if (accountContentView->isVisible() && selectedProductTab != TYTabBarComponent::Account)
        accountContentView->setVisible(false);

    updateVisiblePanel();

    if (phase == OnboardingStateMachine::PostDemoChoice || phase == OnboardingStateMachine::ExplorerExplainer)
    {
        LoginUtilities login;
        login.loadTokenData();
        if (!login.onboardingCompleted)
        {
            ++moodGenerationsPosted;
            // Posted so that the phase change finishes before the generation starts. The editor
            // may be closed in between, so the call holds a safe pointer and does nothing once the
            // editor is gone. The counter above counts posted calls, not completed ones.
            juce::MessageManager::callAsync([safe = juce::Component::SafePointer<OnboardingEditor>(this)] {
                if (auto* editor = safe.getComponent())
                    MoodPresetGenerator::generate(editor->processor.models().parameters,
                                                  &editor->processor.models().stages.router(), true, nullptr);
            });
        }
    }
}

// Entries can be null: the test panel before its first use, the demonstration panel without a
// player, and the closing panel after it was replaced by null. The order matters to
// getVisiblePhasePanel(), which returns the first visible one.
std::array<juce::Component*, 7> OnboardingEditor::contentPanels() const
{
    return {pathwaySelector.get(),     soundCheckPanel.get(),        tessalyPanel.get(),     demonstrationPanel.get(),
            postDemoChoicePanel.get(), explorerExplainerPanel.get(), marketingTabPanel.get()};
}

// Reads each panel's own visible flag, so the answer doesn't depend on the editor being on screen.
// With a product page open in the wide layout this is the panel behind the overlay.
juce::Component* OnboardingEditor::getVisiblePhasePanel() const
{
    for (auto* panel : contentPanels())
        if (panel != nullptr && panel->isVisible())
            return panel;
    return nullptr;
}

void OnboardingEditor::placeOverlay(TessalyProductOverlayPanel& overlay)
{
    overlay.setBounds(
        overlayBounds(getWidth(), getHeight(), overlay.topInset, overlay.panelWidth, overlay.getProgress()));
}

// Safe to repeat: everything is hidden first and then rebuilt from the phase, the tab and the
// layout kind. The parameter writes below are repeated too, on each call and not just when a phase
// begins.
void OnboardingEditor::updateVisiblePanel()
{
    const int phase = stateMachine.currentPhase;
    for (auto* panel : contentPanels())
        hideIfShowing(panel);
    hideIfShowing(accountContentView.get());
    hideIfShowing(accountTopBar.get());

    const bool wide = isWideLayout();
    // Must run after the panels are shown, because the hearing-test flag is read from the panel's
    // visibility. SoundCheck sets both the player and the gain flag; Demonstration sets the player
    // flag, and the gain only when demoStep is above 0, so step 0 plays without it.
    const auto writeFlags = [this](int flagPhase) {
        processor.models().players.setHearingTestActive(tessalyPanel != nullptr && tessalyPanel->isVisible());
        processor.models().players.setOnboardingPlayerActive(flagPhase == OnboardingStateMachine::SoundCheck
                                                             || flagPhase == OnboardingStateMachine::Demonstration);
        processor.models().players.setOnboardingDemoGain(
            flagPhase == OnboardingStateMachine::SoundCheck
            || (flagPhase == OnboardingStateMachine::Demonstration && stateMachine.demoStep > 0));
    };

    if (selectedProductTab == TYTabBarComponent::Account || selectedProductTab == TYTabBarComponent::Marketing)
    {
        const bool account = selectedProductTab == TYTabBarComponent::Account;
        if (wide)
        {
            // Behind the page: the step of the demonstration it was opened over, else the
            // hearing-test panel.
            auto* behind =
                phase == OnboardingStateMachine::Demonstration ? demonstrationPanel.get() : postDemoChoicePanel.get();
            // If there is no panel to go behind the page, as when no player exists for the
            // demonstration, the hearing-test panel stands in for it.
            if (productTabOverDemonstration && behind != nullptr)
                behind->setVisible(true);
            else
            {
                ensureTessalyPanelCreated();
                tessalyPanel->setVisible(true);
            }
            auto& shown = account ? *accountOverlay : *marketingOverlay;
            auto& other = account ? *marketingOverlay : *accountOverlay;
            if (other.isShownState())
                other.hide();
            // Bounds follow the overlay's current progress, so it has its place before show()
            // starts.
            placeOverlay(shown);
            shown.show(account ? TYTabBarComponent::Account : TYTabBarComponent::Marketing);
            shown.toFront(false);
        }
        else if (!account)
        {
            marketingTabPanel->setVisible(true);
            marketingTabPanel->toFront(false);
        }
        else
        {
            showCompactAccountViews();
        }
        // The test panel may be visible behind the overlay, and then its flag stays on. The player
        // and the gain go off even with the demonstration behind the page; closing the page runs
        // this method again and restores them from the step.
        processor.models().players.setHearingTestActive(tessalyPanel != nullptr && tessalyPanel->isVisible());
        processor.models().players.setOnboardingPlayerActive(false);
        processor.models().players.setOnboardingDemoGain(false);
        refresh();
        return;
    }

    for (auto* overlay : {marketingOverlay.get(), accountOverlay.get()})
        if (overlay->isShownState())
            overlay->hide();

    switch (phase)
    {
        case OnboardingStateMachine::PathwaySelection:
            pathwaySelector->updateLoginStatus();
            pathwaySelector->setVisible(true);
            break;
        case OnboardingStateMachine::SoundCheck: soundCheckPanel->setVisible(true); break;
        case OnboardingStateMachine::HearingTestSetup:
        case OnboardingStateMachine::HearingTestActive:
        case OnboardingStateMachine::TestResults: tessalyPanel->setVisible(true); break;
        case OnboardingStateMachine::Demonstration:
            if (demonstrationPanel != nullptr)
                demonstrationPanel->setVisible(true);
            setParameter(Param::reset_level, 1.0f);
            break;
        case OnboardingStateMachine::PostDemoChoice:
            if (postDemoChoicePanel != nullptr)
                postDemoChoicePanel->setVisible(true);
            // Undoes the bypass that the BeforeAfter step switches on, so the processing is heard
            // again after the demonstration.
            setParameter(Param::bypass, 0.0f);
            setParameter(Param::reset_level, 1.0f / 3.0f);
            break;
        case OnboardingStateMachine::ExplorerExplainer:
            explorerExplainerPanel->setVisible(true);
            setParameter(Param::bypass, 0.0f);
            setParameter(Param::reset_level, 1.0f / 3.0f);
            break;
        case OnboardingStateMachine::Complete:
            setParameter(Param::bypass, 0.0f);
            setParameter(Param::reset_level, 1.0f / 3.0f);
            // Nested: this moves the state machine on to PathwaySelection, and its phase callback
            // can run this whole method again before the call returns. The local phase still says
            // Complete afterwards, so the flags written below come out as off for the player and
            // the gain.
            switchToFullEditor();
            break;
        default: break;
    }

    writeFlags(phase);
    refresh();
}

// Creates the panel at the first need and does nothing on later calls, so callers can ask for it
// freely. The panel starts hidden and without bounds; the layout pass posted at the end places it.
void OnboardingEditor::ensureTessalyPanelCreated()
{
    if (tessalyPanel != nullptr)
        return;
    tessalyPanel = std::make_unique<TessalyPanel>(processor.models());
    tessalyPanel->onSetupStarted = [this] {
        // A new setup may start from a saved test's results: the guide column follows it.
        if (stateMachine.currentPhase == OnboardingStateMachine::TestResults)
            stateMachine.jumpToPhase(OnboardingStateMachine::HearingTestSetup);
        lockProductTabs();
    };
    // Locks first, because onPhaseChanged() keeps a lock that is already set but doesn't set one.
    // The phase advances only from the setup, so a start reported in any other phase can't skip a
    // step.
    tessalyPanel->onTestStarted = [this] {
        lockProductTabs();
        if (stateMachine.currentPhase == OnboardingStateMachine::HearingTestSetup)
            stateMachine.advanceToNextPhase();
    };
    tessalyPanel->onResultsShown = [this] {
        // The lock keeps the listener inside a running test; on the results no test runs, so
        // the guide column (return home, learn more, account, the manual) works again.
        productTabsLocked = false;
        // The guide column names the results whether they follow the test just taken or a saved
        // test opened from the home.
        const int phase = stateMachine.currentPhase;
        // Results that follow a running test are the next step; results opened from the setup need
        // a jump past the test phase. Both routes refresh the lock through onPhaseChanged(). In
        // any other phase there is no phase change, so the cleared lock is applied directly.
        if (phase == OnboardingStateMachine::HearingTestActive)
            stateMachine.advanceToNextPhase();
        else if (phase == OnboardingStateMachine::HearingTestSetup)
            stateMachine.jumpToPhase(OnboardingStateMachine::TestResults);
        else
            updateTessalyTabNavigationLock();
    };
    tessalyPanel->onReturnedHome = [this] { handleTessalyReturnedHome(); };
    tessalyPanel->onContinueWithTest = [this](int testId) {
        lockProductTabs();
        handleContinueWithTest(testId);
    };
    addChildComponent(*tessalyPanel);
    if (targetRegistry != nullptr)
        tessalyPanel->registerDemoTargets(*targetRegistry);
    triggerAsyncUpdate();
}

void OnboardingEditor::handleTessalyReturnedHome()
{
    // Back on the hearing-test home: the tabs the setup or the test locked work again, and the
    // navigation column no longer speaks of a running test or its results.
    productTabsLocked = false;
    const int phase = stateMachine.currentPhase;
    // The jump applies the cleared lock through onPhaseChanged(). If the phase is already the
    // setup, or lies outside the test, only the lock has to be refreshed.
    if (phase == OnboardingStateMachine::HearingTestActive || phase == OnboardingStateMachine::TestResults)
        stateMachine.jumpToPhase(OnboardingStateMachine::HearingTestSetup);
    else
        updateTessalyTabNavigationLock();
}

// The flag counts only in the test phases, so locking outside them doesn't disable the tabs.
void OnboardingEditor::lockProductTabs()
{
    productTabsLocked = true;
    updateTessalyTabNavigationLock();
}

void OnboardingEditor::handleContinueWithTest(int testId)
{
    currentTestId = testId;
    // A test kept on this computer (offline, anonymous, or taken here because the web service could
    // not prepare it) becomes a personal sound on this computer: the demonstration reads its file
    // from the main tree. A test of the web service leaves no earlier file named there.
    if (auto* hearing = processor.models().hearingTest())
    {
        const HearingTestModel test(*hearing);
        const auto localFile = test.isLocalTest() ? test.store().localTestFilePath() : juce::String();
        // An unchanged path isn't written again. A new local path is stored both online and
        // offline. An empty path, meaning a test of the web service, clears the stored one only
        // when online; offline the earlier file stays in use.
        if (localFile != processor.models().state.personalSoundTestFile()
            && (localFile.isNotEmpty() || !AppState::getInstance().isOffline()))
            processor.models().state.setPersonalSoundTestFile(localFile);
    }
    // The panel gets the test before the jump makes it visible, so it doesn't open on the previous
    // one. The jump is made only from a test phase, so a late call can't pull a listener back into
    // the demonstration.
    if (demonstrationPanel != nullptr)
        demonstrationPanel->setHearingTestId(testId);
    if (isTestPhase(stateMachine.currentPhase))
        stateMachine.jumpToPhase(OnboardingStateMachine::Demonstration);
}

void OnboardingEditor::returnTessalyPanelHome()
{
    if (tessalyPanel == nullptr)
        return;
    if (auto* editor = tessalyPanel->getEditor())
        editor->completeReturnToHome();
}

// Restarts with a fresh test: flags, lock, test panel, demonstration and test id are cleared
// before the phase moves, so the handlers that the move sets off already see the clean state.
void OnboardingEditor::resetOnboardingFlowToStart()
{
    clearOnboardingAudioFlags();
    productTabsLocked = false;
    updateTessalyTabNavigationLock();
    ensureTessalyPanelCreated();
    returnTessalyPanelHome();
    if (demonstrationPanel != nullptr)
        demonstrationPanel->resetForNewOnboarding();
    currentTestId = 0;
    stateMachine.setPathway(OnboardingStateMachine::MoreAccurate);
    // Must come before the tab is selected. While the phase is still Demonstration or
    // PostDemoChoice, selectTessalyProductTab() answers the hearing-tests tab by calling this
    // method, and the two would call each other without end.
    stateMachine.jumpToPhase(OnboardingStateMachine::HearingTestSetup);
    selectTessalyProductTab(TYTabBarComponent::HearingTests);
}

void OnboardingEditor::showHearingTestHome()
{
    clearOnboardingAudioFlags();
    currentTestId = 0;
    productTabsLocked = false;
    updateTessalyTabNavigationLock();
    ensureTessalyPanelCreated();
    returnTessalyPanelHome();
    if (demonstrationPanel != nullptr)
        demonstrationPanel->resetForNewOnboarding();
    stateMachine.setPathway(OnboardingStateMachine::MoreAccurate);
    // Leaves the demonstration phases before the tab is selected, for the same reason as in
    // resetOnboardingFlowToStart().
    stateMachine.jumpToPhase(OnboardingStateMachine::HearingTestSetup);
    selectTessalyProductTab(TYTabBarComponent::HearingTests);
    updateVisiblePanel();
}

// Ends the flow at the pathway chooser. The completion is recorded first, then the panels and
// flags are cleared, and the phase changes last so that its handlers work on the cleared state.
void OnboardingEditor::exitOnboarding()
{
    // The session store's writers leave a missing data folder alone; on a first run this record
    // would be lost without it.
    PathConstants::ensureAppDataDirectoryExists();
    LoginUtilities login;
    login.markOnboardingCompleted();
    clearOnboardingAudioFlags();
    returnTessalyPanelHome();
    if (demonstrationPanel != nullptr)
        demonstrationPanel->resetForNewOnboarding();
    currentTestId = 0;
    productTabsLocked = false;
    updateTessalyTabNavigationLock();
    stateMachine.setPathway(OnboardingStateMachine::None);
    stateMachine.jumpToPhase(OnboardingStateMachine::PathwaySelection);
}

// The full and the simple choice share one exit; neither sets a parameter or opens another editor
// here.
void OnboardingEditor::switchToFullEditor()
{
    exitOnboarding();
}
void OnboardingEditor::switchToSimpleEditor()
{
    exitOnboarding();
}

// ---- product tabs ------------------------------------------------------------------------------

void OnboardingEditor::selectTessalyProductTab(Tab tab)
{
    const int phase = stateMachine.currentPhase;
    // While a test holds the lock a request for another page is dropped and nothing changes. The
    // hearing-tests tab still passes, as that page is the one on show.
    if (tab != TYTabBarComponent::HearingTests && isTestPhase(phase) && productTabsLocked)
        return;
    if (tab == TYTabBarComponent::HearingTests && isDemonstrationPhase(phase))
    {
        productTabOverDemonstration = false;
        resetOnboardingFlowToStart();
        return;
    }

    // Remembers that the page covers a demonstration step, which decides in closeProductTab()
    // whether closing it returns to that step or to the hearing-test home.
    productTabOverDemonstration = tab != TYTabBarComponent::HearingTests && isDemonstrationPhase(phase);
    selectedProductTab = tab;
    navigationPanel->selectedProductTab = tab;
    navigationPanel->applyTessalyProductNavigationState();

    auto& bar = productTabBar->tabBar;
    // setSelectedTab() reports back through onTabSelected into this method, so it is skipped when
    // the bar already shows the tab; that ends the round trip. The editor's own tab is stored
    // above, before the report.
    if (!bar.hasSelection() || bar.getSelectedTab() != tab)
        bar.setSelectedTab(tab);

    if (tab == TYTabBarComponent::HearingTests)
    {
        ensureTessalyPanelCreated();
        stateMachine.setPathway(OnboardingStateMachine::MoreAccurate);
        if (stateMachine.currentPhase == OnboardingStateMachine::PathwaySelection)
        {
            // The chooser left by exitOnboarding() moves on to the setup. The fields are written
            // directly and the phase handler is called by hand, so onDemoStepChanged() isn't
            // raised for the step. The phase is stored first because the handler reads it back
            // from the state machine.
            stateMachine.currentPhase = OnboardingStateMachine::HearingTestSetup;
            stateMachine.demoStep = OnboardingStateMachine::Introduction;
            onPhaseChanged(OnboardingStateMachine::HearingTestSetup);
        }
    }

    updateVisiblePanel();
    refresh();
}

void OnboardingEditor::closeProductTab()
{
    // Reads and clears the flag in one step, so a second close can't return to the demonstration
    // again. If the phase has moved on in the meantime, the page closes to the hearing-test home.
    if (!std::exchange(productTabOverDemonstration, false) || !isDemonstrationPhase(stateMachine.currentPhase))
    {
        selectTessalyProductTab(TYTabBarComponent::HearingTests);
        return;
    }
    // Back to the step the page was opened over, which kept its state behind it.
    selectedProductTab = TYTabBarComponent::HearingTests;
    // The members are set directly because selecting the hearing-tests tab in a demonstration
    // phase would restart the flow and lose the step. This call then takes the tab highlight away
    // again.
    updateTessalyTabNavigationLock();
    updateVisiblePanel();
    refresh();
}

// Applies productTabsLocked to the tab bar and the navigation column; changing the flag alone
// shows nothing. For example, HearingTestActive with the flag set disables both, while TestResults
// with the flag cleared enables them.
void OnboardingEditor::updateTessalyTabNavigationLock()
{
    if (productTabBar == nullptr)
        return;
    auto& bar = productTabBar->tabBar;
    const int phase = stateMachine.currentPhase;
    if (isDemonstrationPhase(phase))
    {
        bar.setNavigationEnabled(true);
        // No tab stands for the demonstration, so the bar shows none and the column gets -1. All
        // tabs stay usable whatever the lock says.
        bar.clearSelection();
        navigationPanel->productNavigationUnlocked = true;
        navigationPanel->selectedProductTab = -1;
        navigationPanel->applyTessalyProductNavigationState();
        return;
    }

    const bool locked = isTestPhase(phase) && productTabsLocked;
    // A lock that arrives while another page is open brings the editor back to the hearing tests,
    // so the listener isn't held on a page with disabled tabs. The bar is changed without a
    // report, which would call back into the tab selection.
    if (locked && selectedProductTab != TYTabBarComponent::HearingTests)
    {
        selectedProductTab = TYTabBarComponent::HearingTests;
        for (auto* overlay : {marketingOverlay.get(), accountOverlay.get()})
            if (overlay != nullptr && overlay->isShownState())
                overlay->hide();
        bar.setSelectedTab(TYTabBarComponent::HearingTests, juce::dontSendNotification);
    }
    // The bar only shows the editor's tab again here: reporting it would make the editor select
    // it anew, and the hearing-tests tab would move an exit's pathway chooser on to the setup.
    if (!locked && !bar.hasSelection())
        bar.setSelectedTab(static_cast<Tab>(selectedProductTab), juce::dontSendNotification);
    bar.setNavigationEnabled(!locked);
    navigationPanel->productNavigationUnlocked = !locked;
    navigationPanel->selectedProductTab = selectedProductTab;
    navigationPanel->applyTessalyProductNavigationState();
}

// ---- component ---------------------------------------------------------------------------------

void OnboardingEditor::localeChanged()
{
    // The editor may stand alone (no parent): the posted call asks only that it still exists.
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](OnboardingEditor& editor) { editor.localeChanged(); }, false))
        return;
    // Static, so one flag is shared by all editors in the process. Calls from other threads have
    // returned by now, so it is used on the message thread alone.
    static bool running = false;
    MessageThreadRelay::runGuarded(running, [this] {
        footerLabel.setText(LocaleManager::getInstance().getString("editor_copyright"), juce::dontSendNotification);
        repaint();
    });
}

void OnboardingEditor::visibilityChanged()
{
    if (isVisible())
    {
        // Restores the panel and the player flags that hiding the editor switched off. The login
        // status is read again as well, since it may have changed while the editor was hidden.
        updateVisiblePanel();
        pathwaySelector->updateLoginStatus();
        return;
    }
    // A hidden editor must not leave the processor in a test or demonstration state. The phase is
    // kept, so showing the editor again continues where it was.
    processor.models().players.setHearingTestActive(false);
    processor.models().players.setOnboardingPlayerActive(false);
    processor.models().players.setOnboardingDemoGain(false);
}

void OnboardingEditor::paint(juce::Graphics& g)
{
    g.fillAll(TemplateConstantsV2::CorePalette::NEAR_BLACK);
}

// Calls resized() directly because a component whose size hasn't changed gets no such call, while
// visibility, drawer or mode changes still need a new layout.
void OnboardingEditor::handleAsyncUpdate()
{
    if (getWidth() > 0 && getHeight() > 0)
        resized();
}

void OnboardingEditor::resized()
{
    // The size is set early in the construction; the layout waits for the last child.
    if (getWidth() <= 0 || getHeight() <= 0 || accountOverlay == nullptr)
        return;
    const auto layout = computeLayout(getWidth(), getHeight(), isCompactMode(), (int) topSafeArea->getEffectiveHeight(),
                                      (int) bottomSafeArea->getEffectiveHeight());

    const auto placePhasePanels = [&] {
        for (juce::Component* panel : {(juce::Component*) pathwaySelector.get(),
                                       (juce::Component*) soundCheckPanel.get(), (juce::Component*) tessalyPanel.get(),
                                       postDemoChoicePanel.get(), (juce::Component*) explorerExplainerPanel.get()})
            if (panel != nullptr)
                panel->setBounds(layout.content);
        // The demonstration panel is placed only while visible. When updateVisiblePanel() shows
        // it, the pass that method posts gives it its bounds.
        if (demonstrationPanel != nullptr && demonstrationPanel->isVisible())
            demonstrationPanel->setBounds(layout.content);
    };

    topSafeArea->setVisible(!layout.topSafe.isEmpty());
    topSafeArea->setBounds(layout.topSafe);
    bottomSafeArea->setVisible(!layout.bottomSafe.isEmpty());
    bottomSafeArea->setBounds(layout.bottomSafe);
    if (layout.wide)
    {
        // Everything that belongs to the compact layout is put away, and the drawer state is
        // cleared too, so a window made narrow again starts with the drawer closed. The column
        // leaves drawer mode before it gets its bounds, so it arranges itself as a column.
        compactTopBar->setVisible(false);
        drawerBackdrop->setVisible(false);
        audioSettingsPanel->setVisible(false);
        productTabBar->setVisible(false);
        drawerOpen = false;
        if (navigationPanel->isDrawerMode())
            navigationPanel->setDrawerMode(false);
        navigationPanel->setVisible(true);
        navigationPanel->setBounds(layout.navigation);
        placePhasePanels();
        marketingTabPanel->setBounds(layout.marketingTab);
        footerLabel.setVisible(true);
        footerLabel.setBounds(layout.footer);
        layoutAccountViews(layout);
        for (auto* overlay : {marketingOverlay.get(), accountOverlay.get()})
        {
            // Uses the overlay's current progress, so a resize in the middle of a slide keeps it
            // at the same stage. The panels shown before are brought below it by toFront().
            placeOverlay(*overlay);
            if (overlay->isVisible())
                overlay->toFront(false);
        }
        return;
    }

    // In the compact layout the navigation exists only as the drawer. An overlay left over from a
    // wide window is hidden as well, unless the account tab is selected.
    navigationPanel->setVisible(drawerOpen);
    for (auto* overlay : {marketingOverlay.get(), accountOverlay.get()})
        if (overlay->isShownState() && selectedProductTab != TYTabBarComponent::Account)
            overlay->hide();
    compactTopBar->setVisible(true);
    compactTopBar->setBounds(layout.topBar);
    productTabBar->setVisible(true);
    productTabBar->setBounds(layout.tabBar);
    productTabBar->toFront(false);
    placePhasePanels();
    marketingTabPanel->setBounds(layout.marketingTab);
    accountOverlay->setBounds(layout.content);
    // The compact layout's bottom edge is the product tab bar: the notice would sit on its tabs.
    footerLabel.setVisible(false);
    footerLabel.setBounds(layout.footer);
    audioSettingsPanel->setBounds(layout.audioSettings);
    if (audioSettingsPanel->isVisible())
        audioSettingsPanel->toFront(false);
    layoutAccountViews(layout);
    // The backdrop covers the whole editor, the tab bar included, so a press anywhere outside the
    // drawer closes it.
    drawerBackdrop->setBounds(getLocalBounds());
    drawerBackdrop->setVisible(drawerOpen);
    if (drawerOpen)
    {
        navigationPanel->setBounds(layout.drawer);
        navigationPanel->toFront(false);
        // The order sets the stacking: the backdrop rises above all other children, then the
        // drawer above the backdrop. With the last two calls swapped the backdrop would cover the
        // drawer and take its clicks.
        drawerBackdrop->toFront(false);
        navigationPanel->toFront(false);
        audioSettingsPanel->setVisible(false);
    }
}
