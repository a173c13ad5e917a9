// The hearing-test editor's demonstration targets: what scripts and tutorials find by name. Every
// call registers afresh from the editor's state of that moment (a component that is missing or
// hidden leaves its entry out, or an older entry in place); entries hold safe pointers only, so a
// destroyed component leaves an entry that does nothing until the next registration.

#include "hearing/editor/TessalyEditor.h"

#include "common/OnboardingDemoTargetIds.h"
#include "hearing/testscreen/HearingTestFlowView.h"
#include "hearing/dialogs/SampleDownloadDialog.h"
#include "hearing/home/CombinedFlowPanel.h"
#include "hearing/home/HearingTestsPanel.h"
#include "hearing/home/HowItWorksFlowView.h"
#include "hearing/home/ResultsPanel.h"
#include "hearing/home/TYTopBarPanel.h"
#include "hearing/home/TopNavigationPanel.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/dialogs/CustomConfirmDialog.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/TYRoundedPanelBase.h"

namespace Ids = OnboardingDemoTargetIds::Tessaly;

namespace
{
/** The first of the components that exists and is visible (its own flag only). */
juce::Component* firstVisible(std::initializer_list<juce::Component*> components)
{
    // The order of the list is the order of preference: with a hidden first entry and a visible
    // second and third, the second is returned. Null entries are skipped, so a caller can pass the
    // get() of a pointer that was never filled.
    for (auto* component : components)
        if (component != nullptr && component->isVisible())
            return component;
    // Null here means that none of the candidates is on show, and the registration has to cope
    // with it as a missing component.
    return nullptr;
}

/** Presses a button of the confirmation dialog while the dialog exists. */
std::function<void()> pressIn(juce::Component::SafePointer<CustomConfirmDialog> dialog, bool confirm)
{
    // The action carries its own copy of the safe pointer, which turns null when the dialog is
    // deleted, so a registered press can outlive the dialog it was made for.
    return [dialog, confirm] {
        if (auto* d = dialog.getComponent())
            (confirm ? d->getConfirmButton() : d->getCancelButton()).triggerClick();
    };
}
} // namespace

// Applies a route at once when called on the message thread and otherwise queues it there, since
// JUCE components may only be changed on that thread. An off-thread caller therefore gets control
// back before the route has taken effect.
void TessalyEditor::setDemoRoute(const juce::String& route)
{
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        applyDemoRoute(route);
        return;
    }
    juce::Component::SafePointer<TessalyEditor> safe(this);
    // The route is captured by value because the caller's string may be gone when the message is
    // handled. An editor deleted in the meantime makes the queued call do nothing.
    juce::MessageManager::callAsync([safe, route] {
        if (auto* editor = safe.getComponent())
            editor->applyDemoRoute(route);
    });
}

// Has to run again after a dialog, a test view or another panel appears, because what is
// registered depends on what is visible during this call.
void TessalyEditor::registerDemoTargets(TargetRegistry& registry)
{
    // The address is kept, not a copy: the start-up sample dialog opens on a later turn of the
    // message loop and registers itself here too. The registry is not owned, so it must live for
    // as long as the editor may use it.
    demoTargetRegistry = &registry;
    OnboardingDemoRegistration::registerPanel(registry, Ids::editor, this,
                                              "Top-level Tessaly hearing test editor embedded inside onboarding.");

    juce::Component::SafePointer<TessalyEditor> safe(this);
    // The empty last argument leaves this state without a setter, so scripts can read it but not
    // change it; the two states below take values as well. With the editor gone, the getter yields
    // a void value.
    OnboardingDemoRegistration::registerState(
        registry, Ids::State::testViewState,
        [safe] { return safe != nullptr ? juce::var(safe->viewState) : juce::var(); }, {});
    OnboardingDemoRegistration::registerState(
        registry, Ids::State::demoRoute,
        [safe] { return safe != nullptr ? juce::var(safe->currentDemoRoute) : juce::var(); },
        [safe](const juce::var& value) {
            // Going through setDemoRoute rather than applyDemoRoute keeps the message-thread hop,
            // so this setter may be called from another thread.
            if (auto* editor = safe.getComponent())
                editor->setDemoRoute(normaliseRouteName(value.toString()));
        });
    OnboardingDemoRegistration::registerState(
        registry, Ids::State::compactHomeSection,
        [safe] {
            if (safe == nullptr)
                return juce::var();
            // Section 1 reads as "tests"; every other number reads as "about".
            return juce::var(safe->compactOpenSection == 1 ? "tests" : "about");
        },
        [safe](const juce::var& value) {
            auto* editor = safe.getComponent();
            if (editor == nullptr)
                return;
            // Case and surrounding blanks do not matter: " Tests " gives 1. Anything else,
            // including an empty or misspelt value, gives 0 and so opens "about".
            editor->compactOpenSection = value.toString().trim().toLowerCase() == "tests" ? 1 : 0;
            editor->repaint();
            // The rest of the update runs later on the message loop; several values set before
            // then lead to one callback, which sees the last of them.
            editor->triggerAsyncUpdate();
        });

    if (topNavigation != nullptr)
        topNavigation->registerDemoTargets(registry);
    if (topBar != nullptr)
        topBar->registerDemoTargets(registry);

    // One id stands for the home view in whichever form it is showing: the viewport is preferred,
    // then the information card, then the tests panel.
    OnboardingDemoRegistration::registerPanel(
        registry, Ids::homeTests, firstVisible({homeViewport.get(), informationCard.get(), hearingTestsPanel.get()}),
        "Tessaly home view surface with overview, saved tests, and results columns.");
    // The panel router stays hidden in this editor, so its page and cards are never registered.

    if (hearingTestsPanel != nullptr && hearingTestsPanel->isVisible())
        hearingTestsPanel->registerDemoTargets(registry);
    if (resultsPanel != nullptr && resultsPanel->isVisible())
        resultsPanel->registerDemoTargets(registry);
    if (flowPanel != nullptr && flowPanel->isVisible())
        flowPanel->registerDemoTargets(registry);
    if (howItWorksView != nullptr && howItWorksView->isVisible())
        OnboardingDemoRegistration::registerPanel(registry, Ids::Info::howItWorks, howItWorksView.get(),
                                                  "Tessaly how-it-works information view.");
    if (activeTestView != nullptr && activeTestView->isVisible())
        activeTestView->registerDemoTargets(registry);
    if (sampleDownloadDialog != nullptr && sampleDownloadDialog->isVisible())
        sampleDownloadDialog->registerDemoTargets(registry);
    if (errorDialog != nullptr && errorDialog->isVisible())
        errorDialog->registerDemoTargets(registry, Ids::editor + ".errorDialog", Ids::editor + ".errorDialog.closeBtn",
                                         "Tessaly editor error dialog.");
    if (confirmDialog != nullptr && confirmDialog->isVisible())
    {
        // The two button actions are tied to this very dialog, not to the confirmDialog member.
        // When another dialog replaces it, the old entries do nothing instead of answering a
        // question they were not registered for.
        const juce::Component::SafePointer<CustomConfirmDialog> dialog(confirmDialog.get());
        OnboardingDemoRegistration::registerPanel(registry, Ids::editor + ".confirmDialog", confirmDialog.get(),
                                                  "Tessaly editor confirmation dialog.");
        OnboardingDemoRegistration::registerButton(registry, Ids::editor + ".confirmDialog.okBtn",
                                                   &confirmDialog->getConfirmButton(), pressIn(dialog, true),
                                                   "Confirm the current onboarding or Tessaly action.");
        OnboardingDemoRegistration::registerButton(registry, Ids::editor + ".confirmDialog.cancelBtn",
                                                   &confirmDialog->getCancelButton(), pressIn(dialog, false),
                                                   "Cancel the current onboarding or Tessaly action.");
    }

    struct Compact
    {
        const juce::String& id;
        // A pointer to member names the editor's field and not the button in it, so the action
        // below can look the button up when it is pressed.
        std::unique_ptr<HorizontalButton> TessalyEditor::*button;
        const char* description;
    };
    const Compact compact[] = {
        {Ids::Button::compactNewTest, &TessalyEditor::compactNavTakeNewTestButton,
         "Start a new Tessaly test from the compact layout."},
        {Ids::Button::compactAnon, &TessalyEditor::compactNavTestAnonymouslyButton,
         "Open anonymous testing from the compact Tessaly layout."},
        {Ids::Button::compactOpenPlugin, &TessalyEditor::compactNavOpenPluginButton,
         "Open the host plugin from compact Tessaly layout."},
        {Ids::Button::compactBack, &TessalyEditor::compactNavReturnHomeButton,
         "Go back from the compact Tessaly layout."},
    };
    // The compact buttons are passed on without a visibility test here, and a button that has not
    // been created goes in as null.
    for (const auto& entry : compact)
        OnboardingDemoRegistration::registerButton(
            registry, entry.id, (this->*entry.button).get(),
            [safe, member = entry.button] {
                // The field is read at the moment of the press: a button created again since the
                // registration is still found, and an empty field is ignored.
                if (auto* editor = safe.getComponent(); editor != nullptr && editor->*member != nullptr)
                    (editor->*member)->triggerClick();
            },
            entry.description);
}
