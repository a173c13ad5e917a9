// Shows, and on request writes, the golden files of WholeTestStored from one scripted run. Run by
// hand with the folder of the golden files:
//   build/tests/hearing/tessaly_session_golden_writer tests/hearing/session/golden
// prints, for each golden file, that it is unchanged or every line where the run differs from it,
// writes nothing and ends with status 1 when anything differs. Only once those differences are
// understood and wanted:
//   build/tests/hearing/tessaly_session_golden_writer --write tests/hearing/session/golden
// prints the same differences first and then writes the changed files. The test never writes them.

#include "tests/hearing/session/ScriptedTestRun.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>
#include <utility>
#include <vector>

int main(int argc, char** argv)
{
    const bool write = argc == 3 && juce::String(argv[1]) == "--write";
    if (argc != 2 && !write)
    {
        std::cerr << "usage: tessaly_session_golden_writer [--write] FOLDER" << std::endl;
        return 2;
    }
    const juce::ScopedJuceInitialiser_GUI gui;
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile(argv[argc - 1]);
    const auto stored = sessiontest::runScriptedTest();
    if (stored.problem.isNotEmpty())
    {
        std::cerr << "the run failed: " << stored.problem << std::endl;
        return 1;
    }
    const std::pair<const char*, const juce::String*> files[] = {{"saved-test.json", &stored.savedTest},
                                                                 {"finished-test.json", &stored.finishedTest},
                                                                 {"personal-preset.xml", &stored.personalPreset},
                                                                 {"state.xml", &stored.stateXml}};

    // Every difference is shown before anything is written.
    std::vector<std::pair<juce::File, const juce::String*>> changed;
    for (const auto& [name, text] : files)
    {
        const auto file = folder.getChildFile(name);
        const auto before = file.loadFileAsString();
        if (before == *text)
        {
            std::cout << name << ": unchanged" << std::endl;
            continue;
        }
        if (before.isEmpty())
            std::cout << name << ": new" << std::endl;
        else
            std::cout << name << ": differs\n" << sessiontest::differences(before, *text) << std::flush;
        changed.emplace_back(file, text);
    }
    if (changed.empty())
        return 0;
    if (!write)
    {
        std::cout << changed.size() << " golden files differ from the run; nothing was written (--write writes them)"
                  << std::endl;
        return 1;
    }
    folder.createDirectory();
    for (const auto& [file, text] : changed)
    {
        if (!file.replaceWithText(*text, false, false, nullptr))
        {
            std::cerr << "could not write " << file.getFullPathName() << std::endl;
            return 1;
        }
        std::cout << "wrote " << file.getFileName() << std::endl;
    }
    return 0;
}
