// The standalone deliverable's application object, which JUCE's standalone entry point starts.
// Its onboarding view is the onboarding editor; its volume strips reach the system mixer.

#include "app/standalone/CustomStandaloneFilterApp.h"
#include "onboarding/OnboardingEditorView.h"
#include "onboarding/StandaloneWindowLink.h"
#include "settings/standalone/SystemOutputVolumeSection.h"
#include "player/standalone/StandaloneOutputVolume.h"

namespace
{
class TessalyStandaloneApp : public CustomStandaloneFilterApp
{
public:
    void initialise(const juce::String& commandLine) override
    {
        OnboardingEditorView::install();
        // The output-volume blocks exist only here; they read the device of the main window.
        SystemOutputVolumeSection::installFactory([]() -> juce::AudioDeviceManager* {
            auto* link = StandaloneWindowLink::get();
            return link != nullptr ? &link->getAudioDeviceManager() : nullptr;
        });
        StandaloneOutputVolume::installFactory();
        CustomStandaloneFilterApp::initialise(commandLine);
    }
};
} // namespace

JUCE_CREATE_APPLICATION_DEFINE(TessalyStandaloneApp)
