// A profile CSV read as it was before the regular-file readers: the file check must name line 9.
#include "common/RegularFile.h"

juce::String readProfile(const juce::File& file)
{
    juce::String csv;
    if (file.existsAsFile() && file.getSize() <= 1024 * 1024)
    {
        csv = file.loadFileAsString();
    }
    // loadFileAsString in a comment is passed over; the regular reader below is the one to use.
    RegularFile::readText(file, 1024 * 1024, csv);
    return csv;
}
