// The setup's submit button: the profile kept on the web service (signed in) or in the offline
// profile file and the test state (local test), then the test preparation and the start.

#include "hearing/setupviews/GettingSetupFlowView.h"

#include "services/hearing/web/HearingTestWebClient.h"

void GettingSetupFlowView::submitSetup()
{
    // Without a form the texts are empty and the age 0.
    const auto [fullName, email, age, gender] =
        activeProfileForm != nullptr ? activeProfileForm->getValues() : ProfileForm::Values{{}, {}, 0, {}};
    if (hearingTest)
        hearingTest->setup().markTestActive();

    juce::Component::SafePointer<GettingSetupFlowView> view(this);
    juce::MessageManager::callAsync([view, fullName, email, age, gender] {
        if (auto* owner = view.getComponent())
            owner->continueSubmission(fullName, email, age, gender);
    });
}

void GettingSetupFlowView::continueSubmission(const juce::String& fullName, const juce::String& email, int age,
                                              const juce::String& gender)
{
    // A test named by its local test file stays local even once the scoped marker is gone.
    if (isLocalTest())
    {
        if (hearingTest)
            hearingTest->setup().keepLocalListener(fullName, email, age, gender);
    }
    else
    {
        HearingTestWebClient::updateAccountProfile(fullName, email, age, gender);
    }

    // The express test was prepared while the listener went through the checklist: preparing it
    // again would seed the test a second time once the test screen has started it.
    if (!expressTestReady)
        performFinalTestSetup();

    testStartRequested = true;
    if (onStartTest)
        onStartTest(); // may destroy this view: nothing may follow
}

void GettingSetupFlowView::showSummary(const juce::String& text)
{
    if (summaryLabel != nullptr)
        summaryLabel->setText(text);
}
