#pragma once
// The AI calls of a signed-in network dispatcher against the local server: the network events it
// raises, and the keys of the JSON bodies it sent.

#include "tests/net/cloud/CloudCallFixture.h"

#include "net/NetworkEvent.h"

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace tessaly::test
{
class AiCallsFixture : public CloudCallFixture
{
protected:
    AiCallsFixture()
    {
        network().events.addListener(
            this, [this](NetworkEvent event, juce::var payload) { events.emplace_back(event, payload); });
    }

    ~AiCallsFixture() override
    {
        if (dispatcher != nullptr)
            dispatcher->events.removeListener(this);
    }

    /** The top-level keys of a JSON text, in order. */
    static juce::StringArray keysOf(const std::string& body)
    {
        juce::StringArray keys;
        const auto parsed = juce::JSON::parse(juce::String::fromUTF8(body.c_str()));
        if (auto* object = parsed.getDynamicObject())
            for (const auto& property : object->getProperties())
                keys.add(property.name.toString());
        return keys;
    }

    static juce::var parsed(const std::string& body) { return juce::JSON::parse(juce::String::fromUTF8(body.c_str())); }

    /** The events raised so far, as numbers. */
    std::vector<int> eventNumbers() const
    {
        std::vector<int> numbers;
        for (const auto& [event, payload] : events)
            numbers.push_back(static_cast<int>(event));
        return numbers;
    }

    std::vector<std::pair<NetworkEvent, juce::var>> events;
};
}
