#pragma once
// Included by a source, under a name of its own: its listing is refused too.

inline juce::Array<juce::File> profileFolders(const juce::File& library)
{
    return library.findChildFiles(juce::File::findDirectories, true);
}
