#pragma once
// The demonstration's world in a test: the real processor with its onboarding player, the panel
// on it inside a host that answers the compact-layout question, a guide that records what the
// panel tells it, a clock that moves only when told to, and (from the runner fixture) the local
// server, a signed-in token and HOME in a temporary folder.

#include "processor/ProcessorModels.h"
#include "tests/net/ai_runner/RunnerFixture.h"
#include "tests/support/MessagePump.h"

#include "assistant/panel/AIChatPanel.h"
#include "common/DetachedThread.h"
#include "common/LocaleManager.h"
#include "onboarding/demonstration/DemonstrationCards.h"
#include "onboarding/demonstration/DemonstrationControls.h"
#include "onboarding/demonstration/DemonstrationPanel.h"
#include "hearing/home/AccordionHeaderButton.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "player/views/DemoAudioPlayerCard.h"
#include "ui/dialogs/CustomConfirmDialog.h"
#include "ui/dialogs/CustomInputDialog.h"
#include "ui/dialogs/VerticalOnlyViewport.h"
#include "ui/widgets/CompactLayoutProvider.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace demotest
{
class Host : public juce::Component, public CompactLayoutProvider
{
public:
    bool compact = false;
    bool isCompactMode() const override { return compact; }
};

/** Every call as one line: "notice demo_no_problem", "presetError <text>", ... */
class RecordingGuide : public DemonstrationGuide
{
public:
    std::vector<std::string> calls;
    bool takesMessages = false;

    void startGuide(int step) override { add("startGuide " + std::to_string(step)); }
    void presetGenerating() override { add("presetGenerating"); }
    void presetReady(const juce::String& name) override { add("presetReady " + name.toStdString()); }
    void presetError(const juce::String& error) override { add("presetError " + error.toStdString()); }
    void notice(const juce::String& key) override { add("notice " + key.toStdString()); }
    void toggleChanged(int side) override { add("toggleChanged " + std::to_string(side)); }
    void playbackStarted() override { add("playbackStarted"); }
    void abandonFitting() override { add("abandonFitting"); }
    void idleTick() override {}
    bool handleUserMessage(const juce::String& text) override
    {
        add("handleUserMessage " + text.toStdString());
        return takesMessages;
    }
    void reset() override { add("reset"); }

    bool saw(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }

private:
    void add(std::string call) { calls.push_back(std::move(call)); }
};

class DemonstrationFixture : public tessaly::test::RunnerFixture
{
protected:
    DemonstrationFixture()
    {
        LocaleManager::getInstance().loadLocale("en");
        processor = std::make_unique<ONYRLimiterAudioProcessor>();
        panel =
            std::make_unique<DemonstrationPanel>(*processor->getOnboardingPlayer(), &processor->models().parameters);
        panel->mainProcessor = processor.get();
        panel->clock = [this] { return nowMs; };
        auto recording = std::make_unique<RecordingGuide>();
        guide = recording.get();
        panel->setGuide(std::move(recording));
        host.setSize(668, 800);
        host.addChildComponent(*panel);
        panel->setBounds(host.getLocalBounds());
        tessaly::test::pumpFor(30); // the language notice and the posted demo-track load
    }

    ~DemonstrationFixture() override
    {
        DetachedThread::waitUntilIdle(20000);
        panel.reset();
        tessaly::test::pumpFor(20);
    }

    /** A new panel that keeps the guide it builds for itself, in place of the recording one. */
    void usePanelsOwnGuide()
    {
        panel =
            std::make_unique<DemonstrationPanel>(*processor->getOnboardingPlayer(), &processor->models().parameters);
        panel->mainProcessor = processor.get();
        panel->clock = [this] { return nowMs; };
        host.addChildComponent(*panel);
        panel->setBounds(host.getLocalBounds());
        guide = nullptr;
        tessaly::test::pumpFor(20);
    }

    /** Shows the panel (which starts its personal preset) and lets posted calls run. */
    void show()
    {
        panel->setVisible(true);
        tessaly::test::pumpFor(20);
    }

    void resize(int w, int h, bool compact)
    {
        host.compact = compact;
        host.setSize(w, h);
        panel->setBounds(0, 0, w, h);
        panel->resized();
    }

    /** Waits for the running generation to end. */
    bool waitForGeneration()
    {
        const bool done = tessaly::test::pumpUntil([this] {
            DetachedThread::waitUntilIdle(50);
            return !panel->isGeneratingPreset();
        });
        tessaly::test::pumpFor(20);
        return done;
    }

    static juce::String english(const char* key) { return LocaleManager::getInstance().getString(key); }

    juce::int64 nowMs = 1000000;
    std::unique_ptr<ONYRLimiterAudioProcessor> processor;
    Host host;
    std::unique_ptr<DemonstrationPanel> panel;
    RecordingGuide* guide = nullptr;
};
} // namespace demotest
