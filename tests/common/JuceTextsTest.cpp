#include <gtest/gtest.h>

#include "common/LocaleManager.h"

#include <juce_events/juce_events.h>

namespace
{
// JUCE's own controls (the colour picker, the audio device selector) pass their English texts
// through TRANS: the application's text manager hands JUCE the current language's texts.
TEST(JuceTexts, JucesOwnControlsSpeakTheCurrentLanguage)
{
    juce::ScopedJuceInitialiser_GUI gui;
    auto& locale = LocaleManager::getInstance();

    locale.loadLocale("jp");
    EXPECT_EQ(TRANS("Output:"), juce::String::fromUTF8("出力:"));
    EXPECT_EQ(TRANS("Test"), juce::String::fromUTF8("テスト"));
    EXPECT_EQ(TRANS("red"), juce::String::fromUTF8("赤"));
    EXPECT_EQ(TRANS("Some text JUCE never asks for"), "Some text JUCE never asks for");

    locale.loadLocale("de");
    EXPECT_EQ(TRANS("Input:"), "Eingang:");

    locale.loadLocale("en");
    EXPECT_EQ(TRANS("Output:"), "Output:");
    EXPECT_EQ(juce::LocalisedStrings::getCurrentMappings(), nullptr);

    // A manager of its own (tests, tools) leaves JUCE's texts alone.
    LocaleManager own;
    own.loadLocale("jp");
    EXPECT_EQ(TRANS("Output:"), "Output:");
}
} // namespace
