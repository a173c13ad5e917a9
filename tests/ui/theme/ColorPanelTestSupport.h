#pragma once
// The colour editor on a small parameter tree in a plain parent, with HOME in a temporary folder
// so that its theme file lands there.

#include "tests/common/TempHome.h"
#include "tests/support/BareAudioProcessor.h"
#include "tests/ui/backgrounds/BackgroundTestSupport.h"
#include "tests/ui/theme/ThemeTestSupport.h"
#include "common/LocaleManager.h"
#include "ui/theme/ColorPanel.h"

#include <memory>

namespace tessaly::test
{
class ColorPanelTest : public ThemeManagerTest
{
protected:
    void SetUp() override
    {
        LocaleManager::getInstance().loadLocale("en");
        parent.setSize(1000, 1000);
    }

    void TearDown() override
    {
        panel.reset();
        ThemeManagerTest::TearDown();
    }

    /** A new panel in the parent at the given size (the previous one is destroyed first). */
    ColorPanel& makePanel(int width = 480, int height = 896, bool compact = false)
    {
        panel.reset();
        panel = std::make_unique<ColorPanel>(parameters, state);
        panel->setCompactLayout(compact);
        parent.addAndMakeVisible(*panel);
        panel->setBounds(0, 0, width, height);
        return *panel;
    }

    juce::File themeFile() const { return ColorPanel::getThemeFile(); }

    void writeThemeFile(const juce::String& text) const
    {
        themeFile().getParentDirectory().createDirectory();
        themeFile().replaceWithText(text);
    }

    juce::var readThemeFile() const { return juce::JSON::parse(themeFile().loadFileAsString()); }

    TempHome home;
    BareAudioProcessor processor;
    juce::AudioProcessorValueTreeState tree{processor, nullptr, "Parameters", backgroundParameters()};
    const ParameterModel parameters{ParameterTrees{&tree}};
    const StateModel state{ParameterTrees{&tree}};
    juce::Component parent;
    std::unique_ptr<ColorPanel> panel;
};
} // namespace tessaly::test
