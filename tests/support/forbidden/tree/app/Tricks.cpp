// Reads written so that a check reading lines carelessly misses them. «Пример»: text that is not
// ASCII comes before every one of them — 設定, ñ, ü, € — so a line count by bytes goes wrong.
// The lines are laid out as the tricks need them:
// clang-format off
#include "app/Tricks.h"

#include <juce_core/juce_core.h>

#include <fcntl.h>

juce::String throughAPointer(const juce::File* file)
{
    return file->loadFileAsString();
}

// An unbalanced [ in a comment, and then a read a few lines on.
juce::String afterABracket(const juce::File& file)
{
    juce::String text; text = file.loadFileAsString(); return text; // ; in the line, kept whole
}

juce::String splitOverTwoLines(const juce::File& file)
{
    return file.loadFileAs\
String();
}

#define READ_WHOLE(f) (f).loadFileAs##String()

juce::String pastedTogether(const juce::File& file)
{
    return READ_WHOLE(file);
}

auto* const systemOpen = &::open;

juce::MemoryBlock asData(const juce::File& file)
{
    juce::MemoryBlock bytes;
    (void) file.loadFileAsData(bytes);
    return bytes;
}

std::unique_ptr<juce::InputStream> streamOf(const juce::File& file)
{
    return std::unique_ptr<juce::InputStream>(file.createInputStream());
}
