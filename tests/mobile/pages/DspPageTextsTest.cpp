// Every text key of the module pages has its own text in each of the seven languages, and a
// language switch relabels the pages.

#include "common/EmbeddedResource.h"
#include "common/LocaleManager.h"
#include "mobile/pages/DspPageCrossfeed.h"
#include "mobile/pages/MobileDspMainPanel.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"
#include "ui/widgets/MobileStepperComponent.h"

#include <gtest/gtest.h>

namespace
{
using namespace tessaly::test;

// The key list is built once from the English table and then looked up in each language's table,
// so a key present in English but absent elsewhere fails with its language and name in the
// message.
TEST(DspPageTexts, EveryKeyHasItsOwnTextInAllSevenLanguages)
{
    const auto english = juce::JSON::parse(EmbeddedResource::text("en_json"));
    ASSERT_TRUE(english.isObject());
    // These fourteen keys match none of the prefixes below, so they have to be named one by one. A
    // new key outside those prefixes is tested only if it is added here.
    juce::StringArray keys{"dropdown_target_percent",
                           "dropdown_bend",
                           "adapt_timeline_gr_count",
                           "adapt_timeline_max_db",
                           "metercontainer_adapt_drive",
                           "navigationpanel_adaptive_drive_commit",
                           "waveformcontainer_reset",
                           "tooltip_macro_enabled",
                           "mobile_module_advanced_hearing_title",
                           "ramptimeline_status_phase",
                           "ramptimeline_status_drive",
                           "ramptimeline_phase_baseline",
                           "ramptimeline_event_reramp",
                           "ramptimeline_phase_hold"};
    for (const auto& property : english.getDynamicObject()->getProperties())
    {
        const auto key = property.name.toString();
        // A key that two prefixes match is still added once, because of addIfNotAlreadyThere.
        for (const auto* prefix :
             {"mobiledsp_", "mobilecrossfeed_", "mobileadaptdrive_", "postdspeqpanel_", "dsppage_postdspeq_",
              "macro_display_", "tooltip_mobiledsp_", "tooltip_postdspeqpanel_", "tooltip_dsppage_postdspeq_"})
            if (key.startsWith(prefix))
                keys.addIfNotAlreadyThere(key);
    }
    // Guards the loops below: if no prefix matched, just the fourteen fixed keys would be checked
    // and the test could pass while covering almost nothing.
    EXPECT_GT(keys.size(), 100) << "the English table was read";
    for (const auto* language : {"en", "ru", "jp", "pt", "de", "es", "fr"})
    {
        const auto table = juce::JSON::parse(EmbeddedResource::text(juce::String(language) + "_json"));
        ASSERT_TRUE(table.isObject()) << language;
        // getProperty returns the empty default for an absent key, so an absent key and an empty
        // text fail in the same way.
        for (const auto& key : keys)
            EXPECT_TRUE(table.getProperty(key, {}).toString().isNotEmpty()) << language << " " << key;
    }
}

TEST(DspPageTexts, LanguageSwitchRelabelsTheMainSheetAndTellsTheHostOnce)
{
    TempHome home;
    auto& locale = LocaleManager::getInstance();
    locale.loadLocale("en");
    // Lets messages queued by the load above run before the panel exists.
    pumpFor(10);
    ONYRLimiterAudioProcessor processor;
    MobileDspMainPanel panel(processor.models());
    panel.setSheetRowLayout(true);
    panel.setBounds(0, 0, 390, 760);
    pumpFor(10);
    int layoutCalls = 0;
    // Installed after the layout setup and a pump, so the count covers the language switch and not
    // the setup.
    panel.onLayoutChanged = [&] { ++layoutCalls; };
    const auto englishLabel = panel.macroTwoRow->labelText;
    locale.loadLocale("ru");
    EXPECT_TRUE(pumpUntil([&] { return panel.macroTwoRow->labelText != englishLabel; }));
    // The wait above ends at the first changed label. Pumping on gives a second, unwanted layout
    // call time to arrive before the count is compared with 1.
    pumpFor(20);
    EXPECT_EQ(layoutCalls, 1);
    EXPECT_EQ(panel.macroTwoRow->labelText, locale.getString("macro_display_correction"));
    EXPECT_EQ(panel.macroOneRow->rowDescription, locale.getString("mobiledsp_row_desc_drive"));
    EXPECT_EQ(panel.presetRow->presetRowTitle, locale.getString("mobiledsp_row_title_limiter_preset").toUpperCase());
    // An ASSERT, because the next line indexes element 3 and would read past the end of a shorter
    // list.
    ASSERT_EQ(panel.presetRow->descriptionSections.size(), 4u);
    EXPECT_EQ(panel.presetRow->descriptionSections[3].second, locale.getString("mobiledsp_row_desc_meters"));
    // LocaleManager is shared by the whole process, so English is put back for whichever test runs
    // next.
    locale.loadLocale("en");
    pumpFor(20);
}
} // namespace
