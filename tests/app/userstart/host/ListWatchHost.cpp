// A host of the tests' own (tests/app/hosts/Vst3TestHost.h) that loads the built plug-in bundle,
// opens its editor in a window at the top left of its display, as a host does, and tells for a while
// what the editor's home lists: each time the saved tests it lists change, one line
// "Tessaly host: list MS NAMES" (MS: milliseconds since 1970; NAMES: the JSON array of each editor's
// names, a kept save's card as "kept:<test id>"), and each notice about stored files as it shows,
// "Tessaly host: notice MS TITLE<TAB>MESSAGE" (left showing). For the walks of a listener with the
// program and the plug-in open side by side.
//
//   tessaly-list-host BUNDLE_LIBRARY RUN_MS
// Exit code 0 after RUN_MS, 1 when the bundle or its editor cannot be opened.

#include "tests/app/userstart/host/EditorInHost.h"
#include "tests/support/XErrorHandling.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <iostream>

using namespace tessaly::test::vst3;

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::cerr << "usage: tessaly-list-host BUNDLE_LIBRARY RUN_MS" << std::endl;
        return 1;
    }
    const int runMs = std::max(0, std::atoi(argv[2]));
    juce::ScopedJuceInitialiser_GUI gui;
    tessaly::test::letXErrorsPassAsInAnApplication();
    {
        HostedEditor hosted(argv[1]);
        if (!hosted.shown)
            return 1;
        juce::String listed, told;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(runMs);
        while (std::chrono::steady_clock::now() < until)
        {
            hosted.pump(20);
            const auto now = juce::String(juce::Time::currentTimeMillis());
            if (const auto lists =
                    juce::JSON::toString(juce::JSON::parse(hosted.text("tessaly_plugin_saved_tests")), true);
                lists != listed)
            {
                listed = lists;
                std::cout << "Tessaly host: list " << now << " " << lists << std::endl;
            }
            const auto notices = juce::JSON::parse(hosted.text("tessaly_plugin_stored_file_notices"));
            const auto shown = notices.size() > 0 ? notices[0]["title"].toString() + "\t"
                                                        + notices[0]["message"].toString().replace("\n", "\\n")
                                                  : juce::String();
            if (shown != told && shown.trim().isNotEmpty())
                std::cout << "Tessaly host: notice " << now << " " << shown << std::endl;
            told = shown;
        }
        hosted.close();
    }
    return 0;
}
