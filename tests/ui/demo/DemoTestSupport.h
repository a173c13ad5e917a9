#pragma once
// A walkthrough bench: the real processor's four trees behind a TargetRegistry, a test page with
// a few controls, the spotlight overlay over it and a runner, HOME in a temporary folder and the
// English tables loaded. Errors and finishes are recorded.

#include "processor/ProcessorModels.h"
#include "common/LegacyDemoTargetIds.h"
#include "common/LocaleManager.h"
#include "common/OnboardingDemoTargetIds.h"
#include "common/PathConstants.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "tests/common/TempHome.h"
#include "ui/demo/DemoOverlayManager.h"
#include "ui/demo/DemoScriptRunner.h"
#include "ui/demo/DemoSpeechPanel.h"
#include "ui/demo/TargetRegistry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace tessaly::test
{
inline juce::var parseJson(const juce::String& text)
{
    juce::var value;
    const auto result = juce::JSON::parse(text, value);
    EXPECT_TRUE(result.wasOk()) << result.getErrorMessage() << "\n" << text;
    return value;
}

/** A script document of the given steps (a JSON array text) with an identifier; extra holds
    further root members ("\"autoRestore\": false"). */
inline juce::var scriptJson(const juce::String& stepsArray, const juce::String& extra = {})
{
    return parseJson("{\"scriptId\": \"test.script\", " + (extra.isNotEmpty() ? extra + ", " : juce::String())
                     + "\"steps\": " + stepsArray + "}");
}

/** A step object text with a zero dwell and no narration, plus the members given. */
inline juce::String step(const juce::String& id, const juce::String& members = {})
{
    return "{\"stepId\": \"" + id + "\", \"durationMs\": 0" + (members.isNotEmpty() ? ", " + members : juce::String())
           + "}";
}

inline juce::String steps(std::initializer_list<juce::String> list)
{
    juce::StringArray parts;
    for (const auto& s : list)
        parts.add(s);
    return "[" + parts.joinIntoString(", ") + "]";
}

/** The property names of an object, in their order. */
inline juce::StringArray propertyNames(const juce::var& object)
{
    juce::StringArray names;
    if (auto* dynamic = object.getDynamicObject())
        for (const auto& p : dynamic->getProperties())
            names.add(p.name.toString());
    return names;
}

struct Error
{
    int stepIndex;
    juce::String message;
};

class DemoBench : public ::testing::Test
{
protected:
    TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    ONYRLimiterAudioProcessor processor;
    TargetRegistry registry{&processor.models().parameters};

    juce::Component page;
    juce::Component buttonA, buttonB, panel;
    DemoOverlayManager overlay{&registry};
    std::unique_ptr<DemoScriptRunner> runner = std::make_unique<DemoScriptRunner>(registry, overlay);

    std::map<juce::String, juce::var> states; // values of the state targets made by addState
    std::map<juce::String, int> triggers;     // calls of the buttons' actions
    std::vector<Error> errors;
    int finished = 0, started = 0;
    double nowMs = 1000.0; // the ramp ticker's clock

    DemoBench()
    {
        LocaleManager::getInstance().loadLocale("en");
        page.setBounds(0, 0, 800, 600);
        for (auto* c : {&buttonA, &buttonB, &panel})
            page.addAndMakeVisible(c);
        buttonA.setBounds(100, 100, 80, 30);
        buttonB.setBounds(300, 100, 80, 30);
        panel.setBounds(50, 300, 400, 200);
        page.addChildComponent(overlay);
        overlay.setBounds(page.getLocalBounds());

        registry.registerSpotlightOnly("panel.a", &panel);
        registry.registerButton("button.a", &buttonA, [this] { ++triggers["button.a"]; });
        registry.registerButton("button.b", &buttonB, [this] { ++triggers["button.b"]; });
        addState(LegacyDemoTargetIds::State::activeView, "main");

        runner->onError = [this](int index, const juce::String& message) { errors.push_back({index, message}); };
        runner->onFinished = [this] { ++finished; };
        runner->onStarted = [this] { ++started; };
        runner->setClock([this] { return nowMs; });
    }

    ~DemoBench() override { LocaleManager::getInstance().loadLocale("en"); }

    /** A state target backed by the states map. */
    void addState(const juce::String& id, const juce::var& initial)
    {
        states[id] = initial;
        registry.registerStateTarget(
            id, [this, id] { return states[id]; }, [this, id](const juce::var& v) { states[id] = v; });
    }

    /** A main-tree parameter target ("control.<parameter>"). */
    void addParameter(const juce::String& targetId, const juce::String& parameterId,
                      juce::Component* component = nullptr,
                      RegisteredTarget::VtsSource source = RegisteredTarget::VtsSource::Main)
    {
        RegisteredTarget target;
        target.component = component;
        target.vtsParamId = parameterId;
        target.vtsSource = source;
        target.type = "slider";
        registry.registerTarget(targetId, target);
    }

    juce::RangedAudioParameter& mainParameter(const juce::String& id)
    {
        auto* parameter = processor.getMainTree().getParameter(id);
        EXPECT_NE(parameter, nullptr) << id;
        return *parameter;
    }

    double realValue(const juce::String& parameterId)
    {
        auto& p = mainParameter(parameterId);
        return p.convertFrom0to1(p.getValue());
    }

    void setReal(const juce::String& parameterId, float value)
    {
        auto& p = mainParameter(parameterId);
        p.setValueNotifyingHost(p.convertTo0to1(value));
    }

    /** Loads and starts a script without a card (no consent question). */
    void run(const juce::var& json)
    {
        ASSERT_TRUE(runner->loadScript(json)) << (errors.empty() ? juce::String() : errors.back().message);
        runner->start();
    }

    /** Step-clock ticks until the current step changes or the run ends; the count, or -1 after
        limit ticks. */
    int ticksUntilStepChanges(int limit = 1000)
    {
        const auto before = runner->getCurrentStepIndex();
        for (int ticks = 1; ticks <= limit; ++ticks)
        {
            runner->timerCallback();
            if (!runner->isRunning() || runner->getCurrentStepIndex() != before)
                return ticks;
        }
        return -1;
    }

    /** Advances the ramp ticker's clock by ms and ticks once. */
    void rampTick(double ms)
    {
        nowMs += ms;
        runner->getRampTicker().timerCallback();
    }

    juce::File resultFile() const
    {
        return PathConstants::getProductDirectory().getChildFile("demo").getChildFile("demo_result.json");
    }

    juce::var readResult() const
    {
        juce::var value;
        juce::JSON::parse(resultFile().loadFileAsString(), value);
        return value;
    }

    juce::StringArray errorMessages() const
    {
        juce::StringArray list;
        for (const auto& e : errors)
            list.add(e.message);
        return list;
    }
};
} // namespace tessaly::test
