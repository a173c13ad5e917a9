// Every text key the phone-style chrome reads resolves in each of the seven languages.

#include "common/LocaleManager.h"

#include <gtest/gtest.h>

namespace
{
// Loads each language in turn and looks up every key in it. The checks do not stop the test, so
// one run names all the failing pairs of language and key.
TEST(MobileChromeTexts, EveryKeyResolvesInEveryLanguage)
{
    // Kept by hand: a key that is newly used is checked only once it is added here.
    const char* const keys[] = {
        "bottombar_ui_advanced",
        "bottombar_ui_simple",
        "bottombar_ui_essentials",
        "tooltip_bottombar_editor_mode",
        "mobiletopbar_learn",
        "dsppage_home_card_guided_title",
        "dsppage_home_card_guided_subtitle",
        "mobilehero_p1_prefix",
        "mobilehero_p2_prefix",
        "mobilehero_remote_suffix",
        "tooltip_mobilehero_profile",
        "tooltip_mobilehero_device_local",
        "tooltip_mobilehero_device_remote",
        "mobile_search_placeholder",
        "mobile_modules_section_title",
        "mobile_module_hearing_essentials_title",
        "mobile_module_hearing_essentials_desc",
        "mobile_module_advanced_hearing_title",
        "mobile_module_advanced_hearing_desc",
        "mobileadaptdrive_title",
        "mobile_module_adaptive_drive_desc",
        "mobilecrossfeed_title",
        "mobile_module_crossfeed_desc",
        "mobileheadphoneeq_title",
        "mobile_module_headphone_eq_desc",
        "tooltip_mobile_search_dismiss",
        "account_topbar_btn_account",
        "account_topbar_btn_settings",
        "tooltip_account_topbar_account",
        "tooltip_account_topbar_settings",
        "inbox_title",
        "inbox_pill_tooltip",
        "dsppage_home_response_current",
        "dsppage_home_loaded",
        "dsppage_home_meta_source",
        "dsppage_home_active_profile",
        "dsppage_home_meta_mode",
        "dsppage_home_profile_eq_on",
        "dsppage_home_profile_eq_off",
        "dsppage_home_sound_map",
        "dsppage_home_preview_pending",
        "dsppage_home_current_profile",
        "inbox_card_title_one",
        "inbox_card_title_many",
        "inbox_card_tips_title_one",
        "inbox_card_tips_title_many",
        "inbox_card_subtitle_default",
        "inbox_card_standing_title",
        "inbox_card_standing_subtitle",
        "inbox_tag_important",
        "mobiledsp_ask_onyr_placeholder",
        "tooltip_mobiletopbar_ai",
        "mute_input_indicator",
    };
    auto& locale = LocaleManager::getInstance();
    // The languages come from the manager's own list, so one added there is covered without a
    // change here.
    for (const auto& language : LocaleManager::languageCodes())
    {
        locale.loadLocale(language);
        for (const auto* key : keys)
        {
            const auto text = locale.getString(key);
            // An empty text and the key in square brackets both count as missing: "inbox_title"
            // fails if it comes back as "[inbox_title]".
            EXPECT_FALSE(text.isEmpty() || text == "[" + juce::String(key) + "]") << language << " " << key;
        }
    }
    // The manager is shared by the whole process and would otherwise stay on the last language,
    // while other tests compare English texts.
    locale.loadLocale("en");
}
} // namespace
