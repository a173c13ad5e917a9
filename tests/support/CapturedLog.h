#pragma once
// Catches what the program writes to JUCE's log while the object lives (instead of the standard
// error), so that a test can read the lines.

#include <juce_core/juce_core.h>

#include <mutex>

namespace tessaly::test
{
class CapturedLog : public juce::Logger
{
public:
    CapturedLog() { juce::Logger::setCurrentLogger(this); }
    ~CapturedLog() override { juce::Logger::setCurrentLogger(nullptr); }

    juce::StringArray lines() const
    {
        const std::lock_guard<std::mutex> guard(lock);
        return captured;
    }

protected:
    void logMessage(const juce::String& message) override
    {
        const std::lock_guard<std::mutex> guard(lock);
        captured.add(message);
    }

private:
    mutable std::mutex lock;
    juce::StringArray captured;
};
} // namespace tessaly::test
