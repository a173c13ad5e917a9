#pragma once
// A path as a listener reads it in a text, and the command that mends a folder of the program's
// in which nothing can be saved. A path has no spaces, so a text's own wrapping would break it in
// the middle of a folder's name or run it past the edge: here it is broken between its folders,
// each line but the last ending with a "/".

#include "common/RegularFile.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace PathText
{
/** The path on lines of its own, broken after the "/" that ends a folder so that each line fits
    (a folder too long for any line stands alone on its line, whole), the last part never alone on
    its line where the folder before it fits there too. */
juce::String inLines(const juce::File& path, const std::function<bool(const juce::String& line)>& fits);
/** The same with lines of at most about maxChars characters. */
juce::String inLines(const juce::File& path, int maxChars);

/** The path as one word of a shell command: as it is where the shell reads nothing in it, else in
    double quotes with what the shell would expand in them escaped. */
juce::String shellWord(const juce::String& path);

/** The shell command that mends the folder, the same in every language, on one line for the
    listener to copy: its owner given back to the listener where it belongs to another user (as a
    start with sudo leaves it), else the listener's own folder made writable again; for the whole
    corvane folder where the folder lies in it, as such a start leaves all of it. */
juce::String mendCommand(const juce::File& folder, bool anotherUsers);
/** The shell command that mends a stored file that cannot be read for the reason given, the same
    in every language, on one line for the listener to copy: a file of another user's given back
    to the listener (the whole corvane folder where it lies in it, as a start with sudo leaves
    all of it), the listener's own file made readable again, and anything else in the file's
    place (a folder, a FIFO, a file too large, a link) moved aside whole, to a name nothing stands
    at ("<name>.moved", else "<name>.moved-2" ...), so that the program makes a new file there and
    nothing that stood there is lost; where the file's folder takes no writes, the command first
    mends the folder as its own notice does (given back, or made writable), so that the move can
    be made. Paths are in the shell's double quotes, what it would expand in them escaped. */
juce::String mendCommand(const juce::File& file, RegularFile::Refusal why);
} // namespace PathText
