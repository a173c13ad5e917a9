#pragma once
// The shell tests' frame: a temporary home, English texts, the real processor and a target
// registry on its trees. Teardown lets posted work run out before the processor goes.

#include "common/LocaleManager.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"
#include "ui/demo/TargetRegistry.h"

#include <gtest/gtest.h>

namespace tessaly::test
{
struct ShellRig : ::testing::Test
{
    ShellRig() { LocaleManager::getInstance().loadLocale("en"); }
    ~ShellRig() override { pumpFor(10); }

    juce::AudioProcessorValueTreeState& mainTree() { return processor.getMainTree(); }
    void setBypass(bool on)
    {
        auto* parameter = mainTree().getParameter("bypass");
        parameter->setValueNotifyingHost(on ? 1.0f : 0.0f);
    }

    TempHome home;
    ONYRLimiterAudioProcessor processor;
    TargetRegistry registry{&processor.models().parameters};
};
} // namespace tessaly::test
