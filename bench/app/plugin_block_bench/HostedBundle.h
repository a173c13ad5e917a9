#pragma once
// The built plug-in bundle as a JUCE host finds it, in a home folder of its own for the life of
// the object: the bundle built beside the benchmark (.../TessalyAAX.vst3/Contents/<arch>-linux/
// TessalyAAX.so), or the one TESSALY_VST3_BUNDLE names.

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdlib>
#include <memory>

namespace tessaly::bench
{
class HostedBundle
{
public:
    explicit HostedBundle(const char* homeName) : home(juce::File::createTempFile(homeName))
    {
        home.createDirectory();
        setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
        setenv("TESSALY_API_BASE_URL", "http://127.0.0.1:9/", 1);
        formats.addDefaultFormats();
        for (auto* format : formats.getFormats())
            if (format->getName() == "VST3")
                format->findAllTypesForFile(found, bundle().getFullPathName());
    }

    ~HostedBundle() { home.deleteRecursively(); }

    HostedBundle(const HostedBundle&) = delete;
    HostedBundle& operator=(const HostedBundle&) = delete;

    bool isFound() const { return !found.isEmpty(); }

    /** A fresh instance for the rate and block size, or null with the host's error. */
    std::unique_ptr<juce::AudioPluginInstance> create(double rate, int block, juce::String& error)
    {
        return formats.createPluginInstance(*found[0], rate, block, error);
    }

    static juce::File bundle()
    {
        if (const char* other = std::getenv("TESSALY_VST3_BUNDLE"))
            return juce::File(other);
        return juce::File(TESSALY_VST3_LIBRARY).getParentDirectory().getParentDirectory().getParentDirectory();
    }

private:
    juce::File home;
    juce::ScopedJuceInitialiser_GUI gui;
    juce::AudioPluginFormatManager formats;
    juce::OwnedArray<juce::PluginDescription> found;
};
} // namespace tessaly::bench
