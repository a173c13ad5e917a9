#pragma once
// The preset browser's test fixture: one temporary home for the whole test program (the preset
// folder maps compute their folders once per process), emptied before every test; a real
// processor; the panel inside a host component, so that its posted jobs run; a clock the tests
// move by hand; and helpers to find the panel's records and the load error boxes on the desktop.

#include "common/LocaleManager.h"
#include "net/ClientDeviceId.h"
#include "presets/browser/PresetPanel.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "tests/common/TempHome.h"
#include "tests/presets/browser/PresetTreeFixture.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PlainParameters.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <vector>

namespace browsertest
{
inline tessaly::test::TempHome& programHome()
{
    static tessaly::test::TempHome home;
    return home;
}

using tessaly::test::plainOf;
using tessaly::test::setPlain;

/** The load error boxes shown on the desktop: "<title>. <message>" each. */
inline juce::StringArray alertTexts()
{
    juce::StringArray texts;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*>(desktop.getComponent(i)))
            texts.add(alert->getDescription());
    return texts;
}

inline void closeAlerts()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* alert = dynamic_cast<juce::AlertWindow*>(desktop.getComponent(i)))
            alert->exitModalState(0);
    tessaly::test::pumpFor(20);
}

class BrowserFixture : public ::testing::Test
{
protected:
    BrowserFixture()
    {
        auto& home = programHome();
        home.set("TZ", "UTC0");
        ::tzset();
        home.home.getChildFile("Music").deleteRecursively();
        home.usersParent.deleteRecursively();
        ClientDeviceId::forgetCachedIdForTesting();
        LocaleManager::getInstance().initialize("en");
        processor = std::make_unique<ONYRLimiterAudioProcessor>();
        host.setSize(942, 640);
    }

    ~BrowserFixture() override
    {
        panel.reset();
        closeAlerts();
        tessaly::test::pumpFor(10);
        processor.reset();
        tessaly::test::pumpFor(10);
    }

    /** The panel inside the host, on the fixture's clock, with the queued work done. */
    PresetPanel& makePanel()
    {
        panel = std::make_unique<PresetPanel>(processor->models(), ProcessorPresets(*processor));
        panel->clock = [this] { return now; };
        host.addChildComponent(*panel);
        settle();
        return *panel;
    }

    /** makePanel, then the panel shown in a visible host with its slide run to the end. */
    PresetPanel& makeShownPanel()
    {
        auto& p = makePanel();
        host.setVisible(true);
        p.show();
        p.timerCallback();
        now += 300;
        p.timerCallback();
        return p;
    }

    /** Runs what was posted, and lets a scan of the folders beside the message thread arrive. */
    void settle()
    {
        tessaly::test::pumpFor(30);
        if (panel != nullptr)
            tessaly::test::pumpUntil([this] { return !panel->isScanning(); });
    }

    juce::AudioProcessorValueTreeState& mainTree() { return processor->getMainTree(); }

    /** The first scanned record of that name, or a default one (with an empty name). */
    PresetPanel::PresetInfo recordNamed(const juce::String& name) const
    {
        for (const auto& info : panel->allPresets)
            if (info.name == name)
                return info;
        ADD_FAILURE() << "no record named " << name;
        return {};
    }

    /** The ids, or preset names, of a row list. */
    static juce::StringArray idsOf(const std::vector<PresetPanel::TableRow>& rows)
    {
        juce::StringArray ids;
        for (const auto& row : rows)
            ids.add(row.kind == PresetPanel::TableRow::kindPreset ? row.preset.name : row.id);
        return ids;
    }

    juce::ScopedJuceInitialiser_GUI juceInit;
    std::unique_ptr<ONYRLimiterAudioProcessor> processor;
    juce::Component host;
    std::unique_ptr<PresetPanel> panel;
    juce::int64 now = 1000000;
};
} // namespace browsertest
