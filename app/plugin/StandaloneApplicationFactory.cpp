// The standalone deliverable's application object, which JUCE's standalone entry point starts.
// Its onboarding view is the onboarding editor; its volume strips reach the system mixer. Every
// process of the executable guards the web view children before main (WebViewChildGuard).

#include "app/standalone/CustomStandaloneFilterApp.h"
#include "app/standalone/WebViewChildGuard.h"
#include "onboarding/OnboardingEditorView.h"
#include "processor/player/standalone/StandaloneOutputVolume.h"

namespace
{
// Before main, while the process has one thread, with the command line (the C library hands an
// initialiser of this section argc, argv and the environment): a web view child of the user
// manual ends with the program whatever way the program ends.
void guardWebViewChild(int argc, char** argv, char**)
{
    WebViewChildGuard::atProgramStart(argc, argv);
}
[[gnu::section(".init_array"), gnu::used]] void (*webViewChildGuard)(int, char**, char**) = guardWebViewChild;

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
