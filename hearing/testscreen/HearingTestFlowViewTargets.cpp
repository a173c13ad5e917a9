// The demonstration targets of the test screen and the overlay route through which a script opens
// or closes the screen's overlays by name.

#include "hearing/testscreen/HearingTestFlowView.h"

#include "common/OnboardingDemoTargetIds.h"
#include "hearing/testscreen/SettingsComponent.h"
#include "ui/dialogs/TYCustomErrorDialog.h"
#include "hearing/spectrogram/HearingTestSpectrogramView.h"
#include "hearing/testscreen/BreakpointModal.h"
#include "hearing/testscreen/StandaloneSuccessPartOneView.h"
#include "ui/demo/DemoTargetRegistration.h"

namespace Test = OnboardingDemoTargetIds::Tessaly::Test;

namespace
{
using SafeView = juce::Component::SafePointer<HearingTestFlowView>;
using Toggle = HorizontalButtonWDualToggleTY::Toggle;

const char* const errorDialogDescription = "Runtime error dialog shown during the Tessaly hearing test.";
const char* const demoErrorMessage = "Demo error dialog opened by the component registry script.";

// Accepts null, so callers can pass an overlay that was never built. isVisible() reads the
// component's own flag only, not whether its parents are showing.
bool shownAndVisible(const juce::Component* component)
{
    return component != nullptr && component->isVisible();
}
} // namespace

juce::String HearingTestFlowView::normaliseRouteName(const juce::String& text)
{
    // " Manual-Audition " becomes "manualaudition". The names compared in applyDemoOverlayRoute()
    // must therefore be lower case without spaces, hyphens or underscores, or they can never
    // match.
    return text.trim().toLowerCase().removeCharacters("_- ");
}

// Registers the inner targets of overlays that are open at the moment of the call. The toggle
// setters use it after a change, since an overlay opened by a toggle was not visible when
// registerDemoTargets() ran.
void HearingTestFlowView::registerOverlayTargets(TargetRegistry& registry, bool settings, bool audition, bool restart)
{
    if (settings && shownAndVisible(settingsOverlay.get()))
        settingsOverlay->registerDemoTargets(registry);
    if (audition && shownAndVisible(manualAuditionPanel.get()))
        manualAuditionPanel->registerDemoTargets(registry);
    if (restart && shownAndVisible(restartDialog.get()))
        restartDialog->registerDemoTargets(registry);
}

// Registers what the screen shows now: hidden buttons and closed overlays are left out, so a later
// change of visibility needs another registration. The setters keep a raw pointer to the registry,
// which must outlive every callback stored here.
void HearingTestFlowView::registerDemoTargets(TargetRegistry& registry)
{
    // The callbacks stay in the registry and may be called after the view is gone; each one checks
    // this pointer first.
    const SafeView safe(this);
    auto* registryPointer = &registry;

    OnboardingDemoRegistration::registerPanel(
        registry, Test::panel, contentPanel != nullptr ? static_cast<juce::Component*>(contentPanel.get()) : this,
        "Active Tessaly hearing-test flow surface.");
    // The getter answers "none" whatever is open, so this state can be set but does not report the
    // current overlay.
    OnboardingDemoRegistration::registerState(
        registry, Test::demoOverlay, [] { return juce::var("none"); },
        [safe, registryPointer](const juce::var& value) {
            if (safe != nullptr)
                safe->applyDemoOverlayRoute(value, registryPointer);
        });

    OnboardingDemoRegistration::registerSemantic(
        registry, Test::controlsBar, &transportBar,
        "Primary transport and utility controls for the Tessaly hearing test.");

    struct BarToggle
    {
        const juce::String* id;
        Toggle toggle;
        const char* description;
    };
    const BarToggle toggles[] = {
        {&Test::settingsToggle, Toggle::settings, "Open the Tessaly hearing-test settings overlay."},
        {&Test::skipPrevToggle, Toggle::skipPrev, "Open restart and prior-sample options in the Tessaly hearing test."},
        {&Test::auditionToggle, Toggle::audition, "Open the manual audition overlay from the Tessaly hearing test."},
        {&Test::saveExitToggle, Toggle::saveExit, "Save progress and exit the Tessaly hearing test."},
        {&Test::centerToggle, Toggle::center, "Start or pause the Tessaly hearing test."}};
    for (const auto& entry : toggles)
    {
        transportBar.refreshDemoTargetBounds();
        // A toggle the bar does not show is registered on the whole bar.
        juce::Component* component = transportBar.isToggleVisible(entry.toggle)
                                         ? &transportBar.getTarget(entry.toggle)
                                         : static_cast<juce::Component*>(&transportBar);
        // Copied because entry refers to the local table, which is gone by the time the callbacks
        // run.
        const auto toggle = entry.toggle;
        OnboardingDemoRegistration::registerGetSet(
            registry, *entry.id, component,
            [safe, toggle]() -> juce::var { return safe != nullptr && safe->transportBar.getState(toggle); },
            [safe, toggle, registryPointer](const juce::var& value) {
                if (safe == nullptr)
                    return;
                const bool on = static_cast<bool>(value);
                auto& bar = safe->transportBar;
                // sendNotification makes the bar report the change, so the action behind the
                // toggle runs too. The handlers clear their toggle again without notification, so
                // a toggle set to true can read back false while its overlay is open.
                switch (toggle)
                {
                    case Toggle::settings: bar.setSettingsState(on, juce::sendNotification); break;
                    case Toggle::skipPrev: bar.setSkipPrevState(on, juce::sendNotification); break;
                    case Toggle::audition: bar.setAuditionState(on, juce::sendNotification); break;
                    case Toggle::saveExit: bar.setSaveExitState(on, juce::sendNotification); break;
                    case Toggle::center: bar.setCenterToggleState(on, juce::sendNotification); break;
                }
                // Checked a second time because the notification can run save and exit, whose
                // onExitRequested may destroy the view; bar must not be used after this point
                // either.
                if (safe != nullptr)
                    safe->registerOverlayTargets(*registryPointer, true, true, true);
            },
            entry.description, "toggle");
    }

    if (shownAndVisible(spectrogramView.get()))
        OnboardingDemoRegistration::registerSemantic(registry, Test::spectrogram, spectrogramView.get(),
                                                     "Spectrogram shown during the Tessaly hearing test.");
    if (heardButton.isVisible())
        OnboardingDemoRegistration::registerButton(
            registry, Test::heardBtn, &heardButton,
            [safe] {
                if (safe != nullptr)
                    safe->heardButton.triggerClick();
            },
            "Mark the current Tessaly hearing-test sample as heard.");
    if (successPartOneButton.isVisible())
        OnboardingDemoRegistration::registerButton(
            registry, Test::successPartOneDebugBtn, &successPartOneButton,
            [safe] {
                if (safe != nullptr)
                    safe->successPartOneButton.triggerClick();
            },
            "Open the part-one success overlay from the Tessaly hearing test.");

    // Overlays already open contribute their own targets. The part-one view, break box and error
    // dialog are covered here but not by registerOverlayTargets().
    if (shownAndVisible(settingsOverlay.get()))
        settingsOverlay->registerDemoTargets(registry);
    if (shownAndVisible(manualAuditionPanel.get()))
        manualAuditionPanel->registerDemoTargets(registry);
    if (shownAndVisible(successPartOneView.get()))
        successPartOneView->registerDemoTargets(registry);
    if (shownAndVisible(breakpointModal.get()))
        breakpointModal->registerDemoTargets(registry);
    if (shownAndVisible(restartDialog.get()))
        restartDialog->registerDemoTargets(registry);
    if (shownAndVisible(errorDialog.get()))
        errorDialog->registerDemoTargets(registry, Test::errorDialog, Test::errorCloseBtn, errorDialogDescription);
}

// The restart and error dialogs are destroyed, so no reference to them may be held across this
// call. The other overlays are kept and can be shown again.
void HearingTestFlowView::closeEveryOverlay()
{
    if (settingsOverlay != nullptr)
    {
        settingsOverlay->isOpen = false;
        if (settingsOverlay->getParentComponent() != nullptr)
            settingsOverlay->setVisible(false);
    }
    if (manualAuditionPanel != nullptr)
        manualAuditionPanel->dismiss();
    if (successPartOneView != nullptr)
        successPartOneView->setVisible(false);
    if (breakpointModal != nullptr)
        breakpointModal->hide();
    restartDialog.reset();
    errorDialog.reset();
}

// Everything is closed before the name is looked at, so at most the named overlay ends up open.
// "none", like any unknown name, matches no branch and simply leaves all overlays closed. With a
// null registry the overlay opens without registering its targets.
void HearingTestFlowView::applyDemoOverlayRoute(const juce::var& value, TargetRegistry* registry)
{
    const auto route = normaliseRouteName(value.toString());
    closeEveryOverlay();
    const auto whole = getLocalBounds();

    if (route == "settings" && settingsOverlay != nullptr)
    {
        settingsOverlay->setBounds(whole);
        settingsOverlay->isOpen = true;
        settingsOverlay->updateSettingsFromParameters();
        settingsOverlay->refreshThemeColours();
        if (settingsOverlay->getParentComponent() != nullptr)
        {
            settingsOverlay->setVisible(true);
            settingsOverlay->toFront(false);
        }
        settingsOverlay->repaint();
        settingsOverlay->toFront(false);
        if (registry != nullptr)
            settingsOverlay->registerDemoTargets(*registry);
    }
    else if ((route == "manualaudition" || route == "audition") && manualAuditionPanel != nullptr)
    {
        manualAuditionPanel->setBounds(whole);
        manualAuditionPanel->show();
        manualAuditionPanel->toFront(false);
        if (registry != nullptr)
            manualAuditionPanel->registerDemoTargets(*registry);
    }
    else if (route == "successpartone" || route == "success")
    {
        // triggerClick() delivers the click later through the message loop, after this function
        // has returned. The view is not open yet at this point, so no targets are registered for
        // it here.
        successPartOneButton.triggerClick();
    }
    else if ((route == "breakpoint" || route == "breakpointhalfway") && breakpointModal != nullptr)
    {
        // "breakpoint" gives the Progress25 box without concluding; "breakpoint-halfway" gives
        // Progress50 with it. Availability is set before show().
        const bool halfway = route == "breakpointhalfway";
        breakpointModal->setBounds(whole);
        breakpointModal->setConcludeAvailable(halfway);
        breakpointModal->show(halfway ? BreakpointModal::ModalType::Progress50
                                      : BreakpointModal::ModalType::Progress25);
        breakpointModal->toFront(false);
        if (registry != nullptr)
            breakpointModal->registerDemoTargets(*registry);
    }
    else if (route == "restart")
    {
        // Goes through the toggle because handleRestartToggle() builds the sheet from the
        // session's restart offer, pausing the test first. Without a session or a sheet factory no
        // dialog is made, which is why the result is checked before registering.
        transportBar.setSkipPrevState(true, juce::sendNotification);
        if (registry != nullptr && shownAndVisible(restartDialog.get()))
            restartDialog->registerDemoTargets(*registry);
    }
    else if (route == "error")
    {
        showError(demoErrorMessage);
        if (registry != nullptr && shownAndVisible(errorDialog.get()))
            errorDialog->registerDemoTargets(*registry, Test::errorDialog, Test::errorCloseBtn, errorDialogDescription);
    }
    // Runs for every route, including those that only closed something, so the layout matches the
    // overlays now open.
    resized();
}
