/*
 * Each request is stored in call order before it is answered, and the answer comes from checking
 * the address or the disk, so callers can meet success or failure.
 */
#pragma once
// An ExternalOpener that opens nothing and records what it was asked to open.

#include "common/ExternalOpener.h"

#include <vector>

namespace tessaly::test
{
class FakeExternalOpener : public ExternalOpener
{
public:
    bool openUrl(const juce::String& address) override
    {
        urls.push_back(address);
        return isOpenableWebAddress(address);
    }

    bool openFile(const juce::File& file) override
    {
        openedFiles.push_back(file);
        return file.existsAsFile();
    }

    bool revealFile(const juce::File& file) override
    {
        revealedFiles.push_back(file);
        return file.exists();
    }

    // Refused requests count too: after openFile() returns false for a missing file, this is also
    // false.
    bool nothingOpened() const { return urls.empty() && openedFiles.empty() && revealedFiles.empty(); }

    std::vector<juce::String> urls;
    std::vector<juce::File> openedFiles;
    std::vector<juce::File> revealedFiles;
};
} // namespace tessaly::test
