// A host of the tests' own (tests/app/hosts/Vst3TestHost.h) that loads the built plug-in bundle
// and opens its editor in a window, as a host does, and reads what the editor tells about stored
// files: each notice, as it shows, is printed once ("Tessaly host: notice N: TITLE<TAB>MESSAGE",
// the message's line breaks as "\n") and answered by its OK, until none has shown for the quiet
// time; then "Tessaly host: notices N". Run as a user starts a host: by the user-start tests.
//
//   tessaly-editor-notices BUNDLE_LIBRARY [QUIET_MS] [LINGER_MS]
// Exit code 0 once told, 1 when the bundle or its editor cannot be opened, 2 when notices kept
// coming for a minute. With LINGER_MS the host stays that long after the plug-in is removed and its
// bundle unloaded ("Tessaly host: removed"), as a host goes on after a plug-in was taken out of a
// session, so that what the plug-in left running can be seen from outside.

#include "tests/app/userstart/host/EditorInHost.h"
#include "tests/support/XErrorHandling.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <iostream>
#include <thread>
#include <vector>

namespace
{
using namespace tessaly::test::vst3;

/** The notice the bundle's editor shows: title, message and how many wait behind it; empty
    title when none shows. */
struct Shown
{
    juce::String title, message;
    int waiting = 0;
    bool operator==(const Shown& o) const { return title == o.title && message == o.message && waiting == o.waiting; }
};

Shown shownBy(void* module)
{
    const auto editors = juce::JSON::parse(bundleText(module, "tessaly_plugin_stored_file_notices"));
    if (editors.size() == 0)
        return {};
    return {editors[0]["title"].toString(), editors[0]["message"].toString(), static_cast<int>(editors[0]["waiting"])};
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: tessaly-editor-notices BUNDLE_LIBRARY [QUIET_MS]" << std::endl;
        return 1;
    }
    const int quietMs = argc > 2 ? std::max(0, std::atoi(argv[2])) : 3000;
    const int lingerMs = argc > 3 ? std::max(0, std::atoi(argv[3])) : 0;
    juce::ScopedJuceInitialiser_GUI gui;
    tessaly::test::letXErrorsPassAsInAnApplication();
    int exitCode = 0;
    {
        HostedEditor hosted(argv[1]);
        if (!hosted.shown)
            return 1;

        using Answer = int (*)();
        const auto answer =
            reinterpret_cast<Answer>(dlsym(hosted.module.handle, "tessaly_plugin_answer_stored_file_notices"));
        int told = 0;
        Shown answered;
        auto quietSince = std::chrono::steady_clock::now();
        const auto deadline = quietSince + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() - quietSince < std::chrono::milliseconds(quietMs))
        {
            if (std::chrono::steady_clock::now() > deadline)
            {
                exitCode = 2;
                break;
            }
            hosted.pump(50);
            const auto shown = shownBy(hosted.module.handle);
            if (shown.title.isEmpty())
                continue;
            quietSince = std::chrono::steady_clock::now();
            // One that was answered shows on until its OK has been taken.
            if (told > 0 && shown == answered)
                continue;
            ++told;
            std::cout << "Tessaly host: notice " << told << ": " << shown.title << "\t"
                      << shown.message.replace("\n", "\\n") << std::endl;
            answered = shown;
            if (answer != nullptr)
                answer();
        }
        std::cout << "Tessaly host: notices " << told << std::endl;
        hosted.close();
    }
    if (lingerMs > 0)
    {
        std::cout << "Tessaly host: removed" << std::endl;
        std::this_thread::sleep_for(std::chrono::milliseconds(lingerMs));
    }
    return exitCode;
}
