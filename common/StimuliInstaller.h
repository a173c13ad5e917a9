#pragma once
// Where the program's installer of the hearing test's stimuli (tessaly-install-stimuli) lies, for
// the texts that tell the listener to run it: a command that works as written, typed in a terminal
// whatever the terminal's PATH, so its full path. It is looked for beside the running program (the
// plug-in: beside its bundle), in the folder the build put it in, and in the folders a package
// installs commands to; the first that holds it runs it.

#include <juce_core/juce_core.h>

namespace StimuliInstaller
{
/** The installer found, or (where none is found) where the build put it. */
juce::File file();
/** The installer as a word of a shell command: its full path, in double quotes where the shell
    would read something in it. */
juce::String command();
} // namespace StimuliInstaller
