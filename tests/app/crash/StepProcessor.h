#pragma once
// The processor of the state-save kill test: its whole state is one counter, written as the text
// "step=<n>\n", which the scripted session raises step by step.

#include "tests/support/BareAudioProcessor.h"

#include <atomic>
#include <optional>

namespace tessaly::test
{
class StepProcessor : public BareAudioProcessor
{
public:
    const juce::String getName() const override { return "step"; }
    void getStateInformation(juce::MemoryBlock& destination) override
    {
        const auto text = "step=" + juce::String(step.load()) + "\n";
        destination.replaceAll(text.toRawUTF8(), text.getNumBytesAsUTF8());
    }
    void setStateInformation(const void* data, int size) override
    {
        if (const auto read = parse(data, static_cast<size_t>(size)))
            step = *read;
    }

    /** The counter of a whole state text; nothing for anything else (a torn or foreign file). */
    static std::optional<int> parse(const void* data, size_t size)
    {
        const juce::String text = juce::String::fromUTF8(static_cast<const char*>(data), static_cast<int>(size));
        if (!text.startsWith("step=") || !text.endsWithChar('\n'))
            return std::nullopt;
        const auto digits = text.substring(5).trimEnd();
        if (digits.isEmpty() || !digits.containsOnly("0123456789") || digits.length() > 9)
            return std::nullopt;
        return digits.getIntValue();
    }

    std::atomic<int> step{0};
};
} // namespace tessaly::test
