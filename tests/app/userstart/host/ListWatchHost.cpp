// A host of the tests' own (tests/app/hosts/Vst3TestHost.h) that loads the built plug-in bundle,
// opens its editor in a window at the top left of its display, as a host does, and tells for a while
// what the editor's home lists: each time the saved tests it lists change, one line
// "Tessaly host: list MS NAMES" (MS: milliseconds since 1970; NAMES: the JSON array of each editor's
// names, a kept save's card as "kept:<test id>"), and each notice about stored files as it shows,
// "Tessaly host: notice MS TITLE<TAB>MESSAGE" (left showing), and, for each text that
// TESSALY_HOST_WHERE names (separated by "|"; "{key}" for a key's text, or a demonstration target's
// id), where it stands each time that changes, "Tessaly host: where MS TEXT = X Y W H" in the screen's
// pixels, or "= none" (the bundle's tessaly_plugin_where), so that a walk clicks it by hand. For the
// walks of a listener with the program and the plug-in open side by side.
//
//   [TESSALY_HOST_WHERE=TEXT|TEXT...] tessaly-list-host BUNDLE_LIBRARY RUN_MS
// Exit code 0 after RUN_MS, 1 when the bundle or its editor cannot be opened.

#include "tests/app/userstart/host/EditorInHost.h"
#include "tests/support/XErrorHandling.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <dlfcn.h>
#include <iostream>
#include <map>
#include <vector>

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
        const auto wanted =
            juce::StringArray::fromTokens(juce::SystemStats::getEnvironmentVariable("TESSALY_HOST_WHERE", {}), "|", "");
        std::map<juce::String, juce::String> standing;
        int rounds = 0;
        using Where = int (*)(const char*, char*, int);
        const auto where = reinterpret_cast<Where>(dlsym(hosted.module.handle, "tessaly_plugin_where"));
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
            // Asked a few times a second: the editor's events are served meanwhile.
            const bool askWhere = ++rounds % 10 == 0;
            for (const auto& text : wanted)
            {
                if (where == nullptr || text.isEmpty() || !askWhere)
                    break;
                std::vector<char> area(static_cast<size_t>(where(text.toRawUTF8(), nullptr, 0)) + 1);
                where(text.toRawUTF8(), area.data(), static_cast<int>(area.size()));
                auto found = juce::String::fromUTF8(area.data());
                if (found.isEmpty())
                    found = "none";
                if (auto known = standing.find(text); known == standing.end() || known->second != found)
                {
                    standing[text] = found;
                    std::cout << "Tessaly host: where " << now << " " << text << " = " << found << std::endl;
                }
            }
        }
        hosted.close();
    }
    return 0;
}
