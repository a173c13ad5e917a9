// The onboarding view's walkthrough targets: the editor itself, the four flow states a script reads
// and drives ("onboarding.state.phase", ".demoStep", ".overlay", ".dialog"), each hosted panel's own
// registration in a fixed order, the product tab bar while it shows and the product surfaces that
// are on show. Registration is a snapshot: what is absent or hidden now joins when it registers
// later. Every action, getter and setter holds a safe pointer and does nothing once its component
// is gone. Message thread.

#include "onboarding/OnboardingEditor.h"

#include "account/panel/AccountPanelComponent.h"

#include "common/LocaleManager.h"
#include "common/OnboardingDemoTargetIds.h"
#include "hearing/dialogs/SampleDownloadDialog.h"
#include "ui/dialogs/TYCustomConfirmDialog.h"
#include "onboarding/CompactAudioSettingsPanel.h"
#include "onboarding/ExplorerExplainerPanel.h"
#include "onboarding/OnboardingCompactTopBar.h"
#include "onboarding/OnboardingNavigationPanel.h"
#include "onboarding/PathwaySelectorPanel.h"
#include "onboarding/PostDemoChoicePanel.h"
#include "onboarding/TYCustomNotificationDialog.h"
#include "onboarding/TessalyMarketingTabPanel.h"
#include "onboarding/TessalyPanel.h"
#include "onboarding/TessalyProductOverlayPanel.h"
#include "onboarding/demonstration/DemonstrationPanel.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/dialogs/DialogFrame.h"

#include <algorithm>
#include <array>

using Machine = OnboardingStateMachine;

namespace
{
namespace Ids = OnboardingDemoTargetIds::Onboarding;

/** A name as the state setters compare it: trimmed, lower case, without "_", "-" and spaces. */
juce::String normaliseName(const juce::var& value)
{
    return value.toString().trim().toLowerCase().removeCharacters("_- ");
}

struct PhaseName
{
    const char* shown;
    std::array<const char*, 2> accepted; // normalised; an empty second entry is unused
};

const std::array<PhaseName, 10> phaseNames{{
    {"BetaRegistration", {"betaregistration", "beta"}},
    {"PathwaySelection", {"pathwayselection", "pathway"}},
    {"SoundCheck", {"soundcheck", ""}},
    {"HearingTestSetup", {"hearingtestsetup", "setup"}},
    {"HearingTestActive", {"hearingtestactive", "test"}},
    {"TestResults", {"testresults", "results"}},
    {"Demonstration", {"demonstration", "demo"}},
    {"PostDemoChoice", {"postdemochoice", "postdemo"}},
    {"ExplorerExplainer", {"explorerexplainer", "explorer"}},
    {"Complete", {"complete", ""}},
}};

const std::array<const char*, 5> demoStepNames{"Introduction", "BeforeAfter", "AIConversation", "Rating", "Complete"};

juce::String phaseName(int phase)
{
    return phase >= 0 && phase < (int) phaseNames.size() ? phaseNames[(size_t) phase].shown : "Unknown";
}

juce::String demoStepName(int step)
{
    return step >= 0 && step < (int) demoStepNames.size() ? demoStepNames[(size_t) step] : "Unknown";
}

/** The phase a setter value names: numbers clamped to 0 to 9, names from the table, else -1. */
int phaseFromValue(const juce::var& value)
{
    if (value.isInt() || value.isInt64() || value.isDouble())
        return juce::jlimit(0, (int) Machine::Complete, static_cast<int>(value));
    const auto name = normaliseName(value);
    for (size_t phase = 0; phase < phaseNames.size(); ++phase)
        for (const char* accepted : phaseNames[phase].accepted)
            if (*accepted != 0 && name == accepted)
                return (int) phase;
    return -1;
}

bool isOnShow(const juce::Component* component)
{
    return component != nullptr && component->isVisible();
}

/** Destroys a demo dialog once its answer has taken it off the editor; a newer one that is still in
    place stays open. */
template <typename Dialog>
void dropAnsweredDialog(std::unique_ptr<Dialog>& held)
{
    if (held != nullptr && held->getParentComponent() == nullptr)
        held.reset();
}
} // namespace

AudioSettingsTargets::Ids OnboardingEditor::audioSettingsPanelTargetIds()
{
    AudioSettingsTargets::Ids ids;
    ids.panel = Ids::audioSettingsDialog;
    ids.viewport = Ids::audioSettingsViewport;
    ids.deviceSelector = Ids::audioSettingsDeviceSelector;
    ids.muteInput = Ids::Nav::audioSettingsMuteInput;
    ids.outputDevice = Ids::Nav::audioSettingsOutputDevice;
    ids.inputDevice = Ids::Nav::audioSettingsInputDevice;
    ids.sampleRate = Ids::Nav::audioSettingsSampleRate;
    ids.bufferSize = Ids::Nav::audioSettingsBufferSize;
    return ids;
}

void OnboardingEditor::registerDemoTargets(TargetRegistry& registry)
{
    targetRegistry = &registry;
    OnboardingDemoRegistration::registerPanel(registry, Ids::editor, this,
                                              "Top-level onboarding editor that owns navigation, setup, Tessaly "
                                              "hearing testing, and post-demo onboarding surfaces.");
    registerStateTargets(registry);

    // The column keeps the registry for its audio help and registers its open help panel and its
    // open audio-settings window itself.
    if (navigationPanel != nullptr)
        navigationPanel->registerDemoTargets(registry);
    if (isOnShow(audioSettingsPanel.get()))
        audioSettingsPanel->registerDemoTargets(registry, audioSettingsPanelTargetIds());
    if (compactTopBar != nullptr)
        compactTopBar->registerDemoTargets(registry);
    if (pathwaySelector != nullptr)
        pathwaySelector->registerDemoTargets(registry);
    if (tessalyPanel != nullptr)
        tessalyPanel->registerDemoTargets(registry);
    if (demonstrationPanel != nullptr)
        demonstrationPanel->registerDemoTargets(registry);
    if (auto* closing = dynamic_cast<PostDemoChoicePanel*>(postDemoChoicePanel.get()))
        closing->registerDemoTargets(registry);
    if (explorerExplainerPanel != nullptr)
        explorerExplainerPanel->registerDemoTargets(registry);
    if (isOnShow(productTabBar.get()))
        productTabBar->tabBar.registerDemoTargets(registry);
    registerProductSurfaceTargets(registry);
}

void OnboardingEditor::registerProductSurfaceTargets(TargetRegistry& registry)
{
    namespace Overlay = Ids::Overlay;
    if (isOnShow(accountPanel.get()))
        OnboardingDemoRegistration::registerPanel(registry, Overlay::accountPanel, accountPanel.get(),
                                                  "Desktop onboarding account overlay.");
    if (isOnShow(marketingTabPanel.get()))
        marketingTabPanel->registerDemoTargets(registry);
    for (auto* overlay : {marketingOverlay.get(), accountOverlay.get()})
        if (isOnShow(overlay))
            overlay->registerDemoTargets(registry);

    // The compact layout shows the account tab as the editor's own account bar over the account
    // content; they are the compact account surfaces. (The wide layout's account page is the
    // overlay itself, and its pop-up is registered above.)
    if (isWideLayout())
        return;
    if (isOnShow(accountTopBar.get()))
        OnboardingDemoRegistration::registerSemantic(registry, Overlay::tessalyProductAccountTopBar,
                                                     accountTopBar.get(),
                                                     "Tessaly product account top bar shown in compact onboarding.");
    if (auto* content = accountContentView.get(); isOnShow(content))
    {
        OnboardingDemoRegistration::registerPanel(registry, Overlay::tessalyAccount, content,
                                                  "Tessaly product account surface shown in compact onboarding.");
        OnboardingDemoRegistration::registerPanel(registry, Overlay::tessalyProductAccountView, content,
                                                  "Tessaly product account content shown in compact onboarding.");
    }
}

// ---- state targets -----------------------------------------------------------------------------

void OnboardingEditor::registerStateTargets(TargetRegistry& registry)
{
    const juce::Component::SafePointer<OnboardingEditor> safe(this);
    // The overlay and dialog setters keep the registry they were registered in for what they open.
    const auto setter = [safe, &registry](void (OnboardingEditor::*apply)(const juce::var&, TargetRegistry&)) {
        return [safe, &registry, apply](const juce::var& value) {
            if (auto* editor = safe.getComponent())
                (editor->*apply)(value, registry);
        };
    };
    const auto none = [] { return juce::var("none"); };

    OnboardingDemoRegistration::registerState(
        registry, Ids::State::phase,
        [safe] { return safe != nullptr ? juce::var(phaseName(safe->stateMachine.currentPhase)) : juce::var(); },
        setter(&OnboardingEditor::applyPhaseState));
    OnboardingDemoRegistration::registerState(
        registry, Ids::State::demoStep,
        [safe] { return safe != nullptr ? juce::var(demoStepName(safe->stateMachine.demoStep)) : juce::var(); },
        setter(&OnboardingEditor::applyDemoStepState));
    OnboardingDemoRegistration::registerState(registry, Ids::State::overlay, none,
                                              setter(&OnboardingEditor::applyOverlayState));
    OnboardingDemoRegistration::registerState(registry, Ids::State::dialog, none,
                                              setter(&OnboardingEditor::applyDialogState));
}

void OnboardingEditor::applyPhaseState(const juce::var& value, TargetRegistry&)
{
    int phase = phaseFromValue(value);
    if (phase < 0)
        phase = stateMachine.currentPhase;

    // The state is written directly, not walked along the pathway's sequence, so a script can reach
    // any phase from any phase; the pathway follows the phase where one belongs to it.
    const auto setPathway = [this](Machine::Pathway pathway) {
        stateMachine.pathway = pathway;
        if (stateMachine.onPathwayChanged)
            stateMachine.onPathwayChanged(pathway);
    };
    switch (phase)
    {
        case Machine::HearingTestSetup:
        case Machine::HearingTestActive:
        case Machine::TestResults:
            setPathway(Machine::MoreAccurate);
            ensureTessalyPanelCreated();
            break;
        case Machine::Demonstration:
        case Machine::ExplorerExplainer: setPathway(Machine::Explorer); break;
        case Machine::PostDemoChoice: setPathway(Machine::QuickValue); break;
        default: break;
    }

    stateMachine.currentPhase = static_cast<Machine::Phase>(phase);
    stateMachine.demoStep = Machine::Introduction;
    if (stateMachine.onPhaseChanged)
        stateMachine.onPhaseChanged(stateMachine.currentPhase);
    updateVisiblePanel();
    refresh();
}

void OnboardingEditor::applyDemoStepState(const juce::var& value, TargetRegistry&)
{
    stateMachine.pathway = Machine::Explorer;
    if (stateMachine.onPathwayChanged)
        stateMachine.onPathwayChanged(Machine::Explorer);
    stateMachine.currentPhase = Machine::Demonstration;
    stateMachine.demoStep = Machine::Introduction;
    if (stateMachine.onPhaseChanged)
        stateMachine.onPhaseChanged(Machine::Demonstration);

    const auto name = normaliseName(value);
    if ((name == "beforeafter" || name == "audio") && stateMachine.currentPhase == Machine::Demonstration)
    {
        // The phase handler may itself have moved the step on; then the demonstration is left.
        if (stateMachine.demoStep >= Machine::BeforeAfter && stateMachine.demoStep <= Machine::DemoComplete)
            stateMachine.advanceToNextPhase();
        else if (stateMachine.demoStep == Machine::Introduction)
        {
            stateMachine.demoStep = Machine::BeforeAfter;
            if (stateMachine.onDemoStepChanged)
                stateMachine.onDemoStepChanged(stateMachine.demoStep);
        }
    }
    updateVisiblePanel();
    refresh();
}

void OnboardingEditor::applyOverlayState(const juce::var& value, TargetRegistry& registry)
{
    const auto name = normaliseName(value);
    if (accountPanel != nullptr)
        accountPanel->setVisible(false);
    for (auto* overlay : {marketingOverlay.get(), accountOverlay.get()})
        if (overlay != nullptr && overlay->isShownState())
            overlay->hide();

    if (name.isEmpty() || name == "none")
    {
        refresh();
        return;
    }
    if (name == "account" || name == "tessalyaccount")
        selectTessalyProductTab(TYTabBarComponent::Account);
    else if (name == "marketing" || name == "tessalymarketing")
        selectTessalyProductTab(TYTabBarComponent::Marketing);

    registerProductSurfaceTargets(registry);
    refresh();
}

void OnboardingEditor::closeDemoDialogs()
{
    demoConfirmDialog.reset();
    demoNotificationDialog.reset();
    if (demoSampleDownloadDialog != nullptr)
        if (auto* parent = demoSampleDownloadDialog->getParentComponent())
            parent->removeChildComponent(demoSampleDownloadDialog.get());
    demoSampleDownloadDialog.reset();
}

void OnboardingEditor::applyDialogState(const juce::var& value, TargetRegistry& registry)
{
    const auto name = normaliseName(value);
    closeDemoDialogs();
    const juce::Component::SafePointer<OnboardingEditor> safe(this);

    if (name == "sampledownload" || name == "sample")
    {
        // Opened whether or not the offer is due, so a walkthrough can always show it.
        demoSampleDownloadDialog = std::make_unique<SampleDownloadDialog>();
        addAndMakeVisible(*demoSampleDownloadDialog);
        DialogFrame::centreWithin(*demoSampleDownloadDialog, std::max(getWidth(), 192), std::max(getHeight(), 152),
                                  SampleDownloadDialog::defaultWidth, SampleDownloadDialog::defaultHeight);
        demoSampleDownloadDialog->toFront(false);
        demoSampleDownloadDialog->registerDemoTargets(registry);
    }
    else if (name == "confirm")
    {
        auto& locale = LocaleManager::getInstance();
        demoConfirmDialog = TYCustomConfirmDialog::show(
            this, "Demo Confirmation", "This confirmation dialog is opened by the demo script.",
            [safe](bool) {
                juce::MessageManager::callAsync([safe] {
                    if (safe != nullptr)
                        dropAnsweredDialog(safe->demoConfirmDialog);
                });
            },
            locale.getString("common_ok"), locale.getString("common_cancel"), -1, -1);
        if (demoConfirmDialog != nullptr)
            demoConfirmDialog->registerDemoTargets(registry, Ids::Dialog::confirmDialog,
                                                   Ids::Dialog::confirmDialogOkBtn, Ids::Dialog::confirmDialogCancelBtn,
                                                   "Confirmation dialog used within onboarding and Tessaly flows.");
    }
    else if (name == "notification")
    {
        demoNotificationDialog = std::make_unique<TYCustomNotificationDialog>(
            "Demo Notification", "This notification dialog is opened by the demo script.",
            &TYCustomConfirmDialog::getDialogLookAndFeel());
        demoNotificationDialog->onClose = [safe] {
            juce::MessageManager::callAsync([safe] {
                if (safe != nullptr)
                    dropAnsweredDialog(safe->demoNotificationDialog);
            });
        };
        DialogFrame::present(*this, *demoNotificationDialog, TYCustomNotificationDialog::defaultWidth,
                             TYCustomNotificationDialog::defaultHeight);
        demoNotificationDialog->registerDemoTargets(registry,
                                                    "Notification dialog used within onboarding and Tessaly flows.");
    }
    refresh();
}
