#pragma once
// A text that one thread replaces while others read it: every read is a copy of either the old or
// the new value, never a mixture. Used for the session's tokens.

#include <juce_core/juce_core.h>

#include <mutex>

class AtomicText
{
public:
    AtomicText() = default;
    explicit AtomicText(const juce::String& initial) : text(initial) {}

    AtomicText(const AtomicText&) = delete;
    AtomicText& operator=(const AtomicText&) = delete;

    /** Replaces the held text by a copy of value. */
    void set(const juce::String& value)
    {
        // The new text is built before the lock is taken, and the old one released after it.
        juce::String replacement(value);
        std::lock_guard<std::mutex> guard(lock);
        text.swapWith(replacement);
    }

    /** A copy of the held text. */
    juce::String get() const
    {
        std::lock_guard<std::mutex> guard(lock);
        return text;
    }

    bool isEmpty() const { return get().isEmpty(); }

private:
    mutable std::mutex lock;
    juce::String text;
};
