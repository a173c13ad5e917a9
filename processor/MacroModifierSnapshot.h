#pragma once
// The macro router's published modifiers: one factor per routable parameter identifier, 1 being
// neutral, in [0, 2]. The key set is fixed once the router has built it; afterwards only the
// values change (atomically), so the audio thread may read while the message thread rewrites.

#include <juce_core/juce_core.h>

#include <atomic>
#include <map>

struct MacroModifierSnapshot
{
public:
    /** Orders identifiers by code point; also compares with plain C strings, so a look-up from
        the audio thread builds no temporary string. */
    struct IdentifierLess
    {
        using is_transparent = void;
        bool operator()(const juce::String& a, const juce::String& b) const noexcept { return a.compare(b) < 0; }
        bool operator()(const juce::String& a, const char* b) const noexcept { return a.compare(b) < 0; }
        bool operator()(const char* a, const juce::String& b) const noexcept { return b.compare(a) > 0; }
    };

    using Map = std::map<juce::String, std::atomic<float>, IdentifierLess>;

    /** Adds an identifier with the neutral factor; only while the snapshot is not yet published. */
    void addKey(const juce::String& identifier) { factors.try_emplace(identifier, 1.0f); }

    /** Sets the factor of an existing key; false (nothing inserted) for an unknown identifier. */
    bool setFactor(const juce::String& identifier, float factor) noexcept
    {
        const auto it = factors.find(identifier);
        if (it == factors.end())
            return false;
        it->second.store(factor, std::memory_order_relaxed);
        return true;
    }

    /** True and the factor when the identifier is a key. */
    bool findFactor(const char* identifier, float& factor) const noexcept
    {
        const auto it = factors.find(identifier);
        if (it == factors.end())
            return false;
        factor = it->second.load(std::memory_order_relaxed);
        return true;
    }

    /** The offset (factor - 1) of an identifier, 0 when it has no entry. */
    float offsetOf(const char* identifier) const noexcept
    {
        float factor = 1.0f;
        return findFactor(identifier, factor) ? factor - 1.0f : 0.0f;
    }

    /** True when at least one factor lies outside [0.999, 1.001]. */
    bool hasActiveFactor() const noexcept
    {
        for (const auto& [identifier, factor] : factors)
        {
            const float f = factor.load(std::memory_order_relaxed);
            if (f < 0.999f || f > 1.001f)
                return true;
        }
        return false;
    }

    const Map& entries() const noexcept { return factors; }
    size_t size() const noexcept { return factors.size(); }

private:
    Map factors;
};
