// Writes the golden files of WholeTestStored from one scripted run, and prints where each differs
// from the file it replaces. Run by hand, with the folder of the golden files:
//   build/tests/hearing/tessaly_session_golden_writer tests/hearing/session/golden

#include "tests/hearing/session/ScriptedTestRun.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: tessaly_session_golden_writer FOLDER" << std::endl;
        return 2;
    }
    const juce::ScopedJuceInitialiser_GUI gui;
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    const auto stored = sessiontest::runScriptedTest();
    if (stored.problem.isNotEmpty())
    {
        std::cerr << "the run failed: " << stored.problem << std::endl;
        return 1;
    }
    folder.createDirectory();
    const std::pair<const char*, const juce::String*> files[] = {{"saved-test.json", &stored.savedTest},
                                                                 {"finished-test.json", &stored.finishedTest},
                                                                 {"personal-preset.xml", &stored.personalPreset},
                                                                 {"state.xml", &stored.stateXml}};
    for (const auto& [name, text] : files)
    {
        const auto file = folder.getChildFile(name);
        const auto before = file.loadFileAsString();
        if (before == *text)
        {
            std::cout << name << ": unchanged" << std::endl;
            continue;
        }
        std::cout << name << ": "
                  << (before.isEmpty() ? juce::String("new")
                                       : "changed at " + sessiontest::firstDifference(before, *text))
                  << std::endl;
        if (!file.replaceWithText(*text, false, false, nullptr))
        {
            std::cerr << "could not write " << file.getFullPathName() << std::endl;
            return 1;
        }
    }
    return 0;
}
