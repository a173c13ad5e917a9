// tessaly-snapshot: see SnapshotTool.h.

#include "app/snapshot/SnapshotTool.h"

#include <iostream>

int main(int argc, char* argv[])
{
    // Declared first, so that JUCE's message system exists before any component and is shut down
    // after run() returns.
    juce::ScopedJuceInitialiser_GUI gui;
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add(juce::String::fromUTF8(argv[i]));
    return Snapshot::run(args, std::cout, std::cerr);
}
