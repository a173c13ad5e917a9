#pragma once
// The onboarding panel tests' frame: HOME in a temporary folder, the real main processor, a host
// that answers the compact question, a recording standalone-window link, and helpers for clicks
// and off-screen pictures. The message loop is pumped by the test.

#include "common/LocaleManager.h"
#include "onboarding/StandaloneWindowLink.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/KitTestSupport.h"
#include "ui/widgets/CompactLayoutProvider.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

namespace tessaly::test
{
/** The English tables for the life of the fixture (each test runs in its own process, where
    nothing has loaded a language yet). */
struct EnglishTexts
{
    EnglishTexts() { LocaleManager::getInstance().loadLocale("en"); }
    ~EnglishTexts() { LocaleManager::getInstance().loadLocale("en"); }
};

/** A parent that answers isCompactMode with its flag. */
class CompactHost : public juce::Component, public CompactLayoutProvider
{
public:
    explicit CompactHost(bool compactMode = false) : compact(compactMode) { setSize(1000, 900); }
    bool isCompactMode() const override { return compact; }
    bool compact;
};

/** Records what the onboarding views ask of the standalone window. */
class FakeStandaloneWindowLink : public StandaloneWindowLink
{
public:
    void addMuteInputListener(MuteInputListener* listener) override
    {
        if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
            listeners.push_back(listener);
    }
    void removeMuteInputListener(MuteInputListener* listener) override
    {
        listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
    }
    bool isInputMuted() const override { return muted; }
    /** Records the request and, like the window, tells the listeners of a real change. */
    void setInputMuted(bool value) override
    {
        muteRequests.push_back(value);
        if (value == muted)
            return;
        muted = value;
        for (auto* listener : std::vector<MuteInputListener*>(listeners))
            listener->muteInputStateChanged(value);
    }
    juce::AudioDeviceManager& getAudioDeviceManager() override { return deviceManager; }
    void showAudioSettings(juce::Component&, juce::Component::SafePointer<juce::DialogWindow>&) override { ++shows; }
    void closeAudioSettings(juce::Component::SafePointer<juce::DialogWindow>&) override { ++closes; }
    void registerAudioSettingsTargets(TargetRegistry&, juce::DialogWindow*, const juce::StringArray& ids) override
    {
        registeredIds = ids;
    }

    std::vector<MuteInputListener*> listeners;
    std::vector<bool> muteRequests;
    juce::AudioDeviceManager deviceManager;
    bool muted = false;
    int shows = 0;
    int closes = 0;
    juce::StringArray registeredIds;
};

/** Sets JUCE's reported wrapper type for one test. */
class ScopedWrapperType
{
public:
    explicit ScopedWrapperType(juce::AudioProcessor::WrapperType type)
        : previous(juce::PluginHostType::jucePlugInClientCurrentWrapperType)
    {
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = type;
    }
    ~ScopedWrapperType() { juce::PluginHostType::jucePlugInClientCurrentWrapperType = previous; }

private:
    juce::AudioProcessor::WrapperType previous;
};

class OnboardingPanelTest : public ::testing::Test
{
protected:
    OnboardingPanelTest() : processor(std::make_unique<ONYRLimiterAudioProcessor>()) {}
    ~OnboardingPanelTest() override
    {
        processor.reset();
        pumpFor(10);
    }

    /** Sets "editor_mode" (1 is the compact layout). */
    void setEditorMode(float mode)
    {
        auto* parameter = processor->getMainTree().getParameter("editor_mode");
        ASSERT_NE(parameter, nullptr);
        parameter->setValueNotifyingHost(parameter->convertTo0to1(mode));
    }

    EnglishTexts english;
    TempHome home;
    std::unique_ptr<ONYRLimiterAudioProcessor> processor;
};

inline juce::String localised(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}
} // namespace tessaly::test
