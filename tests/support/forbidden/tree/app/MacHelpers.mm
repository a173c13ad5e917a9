// An Objective-C++ source.
#include <juce_core/juce_core.h>

juce::String menuTitleFrom(const juce::File& file)
{
    juce::FileInputStream in(file);
    return in.readEntireStreamAsString();
}
