// The plug-in wrappers' factory: every wrapper (VST3, and the standalone application's holder
// through its own path) builds the one processor of the product.

#include "common/PathConstants.h"
#include "common/StoredFile.h"
#include "onboarding/OnboardingEditorView.h"
#include "processor/ONYRLimiterAudioProcessor.h"

#include <memory>

namespace tessaly::plugin
{
/** The processor createPluginFilter made last on this thread (the VST3 entry point's guard reads
    it right after JUCE's factory built a component). */
ONYRLimiterAudioProcessor*& lastCreatedProcessor()
{
    thread_local ONYRLimiterAudioProcessor* processor = nullptr;
    return processor;
}
/** The plug-in's JUCE makes its desktop at the first use, and on an X display without an XSETTINGS
    manager (a bare X server, some desktops) the desktop asks a child process for the dark-mode
    setting. Starting a process forks the host's, which write-protects every page of it for a
    while: at the editor's first open with audio running, the audio thread would pay a page fault
    for each page it writes next (the display feeds' pages, one after another, for seconds), and
    a page fault during the fork waits for it. Made before the processor instead, on the message
    thread, so that the processor's memory is all made after it; a host creating the instance off
    the message thread waits for it a bounded time (a message thread that is itself waiting for
    this one makes it later). */
void makeDesktopBeforeTheProcessor()
{
    auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    if (messages == nullptr)
        return;
    if (messages->isThisTheMessageThread())
    {
        juce::Desktop::getInstance();
        return;
    }
    auto made = std::make_shared<juce::WaitableEvent>();
    juce::MessageManager::callAsync([made] {
        juce::Desktop::getInstance();
        made->signal();
    });
    made->wait(1000);
}
} // namespace tessaly::plugin

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The top-level editor's onboarding view is the onboarding editor.
    OnboardingEditorView::install();
    tessaly::plugin::makeDesktopBeforeTheProcessor();
    // A folder of the settings in which nothing can be saved is found before the processor writes
    // there; the editor tells of it.
    StoredFile::checkFolders(PathConstants::getSettingsFolders());
    auto* processor = new ONYRLimiterAudioProcessor();
    tessaly::plugin::lastCreatedProcessor() = processor;
    return processor;
}
