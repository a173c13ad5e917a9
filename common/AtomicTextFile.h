#pragma once

#include <juce_core/juce_core.h>

// Writing a whole text file so that a reader never sees half of it. Every file the program keeps
// (JSON stores, preset XML, CSV profiles) is replaced through here.
namespace AtomicTextFile
{
// Replaces the file's whole content with the text: UTF-8 without byte-order mark, line ends as
// they are in the text. The text goes to a hidden temporary sibling (".<name>.<random>.tmp",
// never ending in the target's own suffix, so a reader that lists a folder's ".json" or ".xml"
// files never takes it for one of them), which is then moved over the target; the target thus
// holds either its old content or the whole new text. Creates nothing but the file itself.
// True only when the file afterwards holds exactly the text; false, leaving the target as it
// was, for an empty path, a folder, a missing parent folder or a write that does not complete.
bool write(const juce::File& file, const juce::String& text);
} // namespace AtomicTextFile
