/*
 * Provides a JUCE audio device type with a single device that opens without any hardware and moves
 * no audio. installInto adds the type to a device manager and initialises it; the manager then
 * obtains the device through createDevice and drives it by open, start, stop and close. The device
 * only records what it is told, so its getters report the channels, rate and buffer size of the
 * last open.
 */
#include "onboarding/SilentAudioDeviceType.h"

#include "common/LocaleManager.h"

namespace
{
class SilentDevice : public juce::AudioIODevice
{
public:
    explicit SilentDevice(const juce::String& name) : juce::AudioIODevice(name, SilentAudioDeviceType::typeName) {}
    // Named in the language the device is made in, as a sound card names its channels.
    juce::StringArray getOutputChannelNames() override { return SilentAudioDeviceType::channelNames(false, 2); }
    juce::StringArray getInputChannelNames() override { return SilentAudioDeviceType::channelNames(true, 2); }
    juce::Array<double> getAvailableSampleRates() override { return {44100.0, 48000.0}; }
    juce::Array<int> getAvailableBufferSizes() override { return {256, 512}; }
    int getDefaultBufferSize() override { return 512; }
    juce::String open(const juce::BigInteger& in, const juce::BigInteger& out, double rate, int size) override
    {
        inputs = in;
        outputs = out;
        // A rate or size of 0 or less takes the default of 48000 or 512. Other values are accepted
        // as they come, even outside the advertised lists: 96000 is kept as 96000.
        sampleRate = rate > 0 ? rate : 48000.0;
        bufferSize = size > 0 ? size : 512;
        opened = true;
        // An empty string is JUCE's sign that opening succeeded.
        return {};
    }
    void close() override { opened = false; }
    bool isOpen() override { return opened; }
    // The callback is not kept, so it never receives an audio block; only the playing flag
    // changes.
    void start(juce::AudioIODeviceCallback*) override { playing = true; }
    void stop() override { playing = false; }
    bool isPlaying() override { return playing; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return bufferSize; }
    double getCurrentSampleRate() override { return sampleRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return outputs; }
    juce::BigInteger getActiveInputChannels() const override { return inputs; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    juce::BigInteger inputs, outputs;
    double sampleRate = 48000.0;
    int bufferSize = 512;
    bool opened = false, playing = false;
};
} // namespace

SilentAudioDeviceType::SilentAudioDeviceType() : juce::AudioIODeviceType(typeName) {}

juce::StringArray SilentAudioDeviceType::getDeviceNames(bool) const
{
    return {deviceName};
}

int SilentAudioDeviceType::getDefaultDeviceIndex(bool) const
{
    return 0;
}

int SilentAudioDeviceType::getIndexOfDevice(juce::AudioIODevice* device, bool) const
{
    // With one device name, a device that exists has index 0; -1 stands for no device.
    return device != nullptr ? 0 : -1;
}

juce::AudioIODevice* SilentAudioDeviceType::createDevice(const juce::String& output, const juce::String&)
{
    // The caller takes ownership of the device. The input name is ignored, and an empty output
    // name falls back to deviceName.
    return new SilentDevice(output.isNotEmpty() ? output : juce::String(deviceName));
}

void SilentAudioDeviceType::installInto(juce::AudioDeviceManager& manager)
{
    // The type has to be added before initialise: in a manager that has no types yet, JUCE would
    // otherwise create the platform's own.
    manager.addAudioDeviceType(std::make_unique<SilentAudioDeviceType>());
    manager.initialise(2, 2, nullptr, true);
}

juce::StringArray SilentAudioDeviceType::channelNames(bool input, int count)
{
    const auto name =
        LocaleManager::getInstance().getString(input ? "test_device_input_channel" : "test_device_output_channel");
    juce::StringArray names;
    // Numbering starts at 1: with a text such as "Input {number}" and a count of 2, the names are
    // "Input 1" and "Input 2". A count of 0 gives an empty list.
    for (int i = 1; i <= count; ++i)
        names.add(name.replace("{number}", juce::String(i)));
    return names;
}
