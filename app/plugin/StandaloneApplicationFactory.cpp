// The standalone deliverable's application object, which JUCE's standalone entry point starts.
// Its onboarding view is the onboarding editor; its volume strips reach the system mixer.

#include "app/standalone/CustomStandaloneFilterApp.h"
#include "onboarding/OnboardingEditorView.h"
#include "processor/player/standalone/StandaloneOutputVolume.h"

namespace
{
class TessalyStandaloneApp : public CustomStandaloneFilterApp
{
public:
    void initialise(const juce::String& commandLine) override
    {
        OnboardingEditorView::install();
        // The volume strips and output-volume blocks reach the system mixer only here, through the
        // hook the main window builds from this factory on its own device manager.
        StandaloneOutputVolume::installFactory();
        CustomStandaloneFilterApp::initialise(commandLine);
    }
};
} // namespace

JUCE_CREATE_APPLICATION_DEFINE(TessalyStandaloneApp)
