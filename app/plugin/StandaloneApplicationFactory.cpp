// The standalone deliverable's application object, which JUCE's standalone entry point starts.
// Its onboarding view is the onboarding editor.

#include "app/standalone/CustomStandaloneFilterApp.h"
#include "onboarding/OnboardingEditorView.h"

namespace
{
class TessalyStandaloneApp : public CustomStandaloneFilterApp
{
public:
    void initialise(const juce::String& commandLine) override
    {
        OnboardingEditorView::install();
        CustomStandaloneFilterApp::initialise(commandLine);
    }
};
} // namespace

JUCE_CREATE_APPLICATION_DEFINE(TessalyStandaloneApp)
