/*
 * Checks the texts of the home in seven languages and how its views follow a change of language.
 * The first test loads the languages one after another into the shared LocaleManager, looks up a
 * list of keys and builds the information cards anew for each language. The second plants marker
 * texts, sends localeChanged and pumps the message loop to see whether the markers were replaced.
 * The manager is shared state, so a language loaded here stays until another is loaded.
 */
#include "common/TextCase.h"
#include "hearing/home/HowItWorksFlowView.h"
#include "tests/hearing/home/HomeTestSupport.h"

namespace
{
using namespace tessaly::test;
using HomeTextsTest = HomeTest;

TEST_F(HomeTextsTest, EveryKeyOfTheHomeResolvesInEveryLanguage)
{
    // A key used by the home has to be added here by hand to be checked; the test does not collect
    // keys from the views.
    const char* const keys[] = {"audio_settings_title",
                                "combined_flow_back_to_home",
                                "editor_my_hearing_tests",
                                "editor_my_results",
                                "how_it_works_panel_title",
                                "how_it_works_card1_text",
                                "how_it_works_card1_title",
                                "how_it_works_card2_text",
                                "how_it_works_card2_title",
                                "how_it_works_card3_text",
                                "how_it_works_card3_title",
                                "how_it_works_card4_text",
                                "how_it_works_card4_title",
                                "mute_audio_input",
                                "report_card_begin_test_button",
                                "report_card_cancel_button",
                                "report_card_default_status",
                                "report_card_default_subtitle",
                                "report_card_default_title",
                                "report_card_delete_cancel",
                                "report_card_delete_confirm",
                                "report_card_delete_message",
                                "report_card_delete_message_both",
                                "report_card_delete_message_local",
                                "report_card_delete_message_local_test",
                                "report_card_delete_title",
                                "report_card_error_extend_failed",
                                "report_card_error_invalid_name",
                                "report_card_error_save_failed",
                                "report_card_error_title",
                                "report_card_extend_button",
                                "report_card_extend_reopening_text",
                                "report_card_name_placeholder",
                                "report_card_preparing_text",
                                "report_card_results_button",
                                "report_card_resume_button",
                                "report_card_save_button",
                                "report_card_saving_text",
                                "report_card_status_completed",
                                "report_card_status_imported",
                                "report_card_status_in_progress",
                                "report_card_kept_progress_title",
                                "report_card_kept_results_title",
                                "report_card_status_kept_save",
                                "report_card_status_waiting_to_be_sent",
                                "results_panel_my_results",
                                "results_panel_personalize_button",
                                "results_panel_results_prefix",
                                "results_panel_to_onyr_button",
                                "top_bar_audio_settings_button",
                                "top_nav_demonstration",
                                "top_nav_information",
                                "top_nav_results",
                                "top_nav_return_home",
                                "top_nav_setup",
                                "top_nav_take_new_test",
                                "top_nav_take_new_test_compact",
                                "top_nav_test",
                                "top_nav_test_anonymously",
                                "common_ok"};
    for (const char* language : {"en", "ru", "jp", "pt", "de", "es", "fr"})
    {
        LocaleManager::getInstance().loadLocale(language);
        // Lets messages posted by the change of language run before the texts are read. The helper
        // english returns the text of whichever language is loaded, so within this loop it yields
        // German or Russian too, despite its name.
        pumpFor(10);
        for (const char* key : keys)
            EXPECT_FALSE(english(key).startsWith("[")) << language << " " << key;

        // The information cards are titled in capitals of every script.
        HowItWorksFlowView view;
        // The view is built inside the loop, after the language was loaded, so its cards carry
        // that language's titles. The size is asserted before the cards are walked, since an empty
        // list would pass the loop below unnoticed.
        ASSERT_EQ(view.getCards().size(), 4u);
        for (const auto& card : view.getCards())
            EXPECT_EQ(card->title.text, TextCase::toUpperCase(card->title.text)) << language;
        // The instruction names the answer button by its own words.
        EXPECT_TRUE(english("how_it_works_card1_text").contains(english("test_button_heard"))) << language;
    }
    // Puts English back for the tests that follow, then checks the quoted button name literally;
    // the check in the loop compares two texts of the tables with each other and would pass if
    // both changed together.
    LocaleManager::getInstance().loadLocale("en");
    pumpFor(10);
    EXPECT_TRUE(english("how_it_works_card1_text").contains("\"I HEARD IT\""));
}

TEST_F(HomeTextsTest, CardRelabelsOncePerBurstAndOnlyWhileAttached)
{
    auto parent = parentOfSize(800, 600);
    ReportItemCard card(savedTest(1, "A"));
    parent->addAndMakeVisible(card);
    // The planted text can disappear only if the card writes its label again, which makes an
    // update visible although the language stays the same.
    card.resumeButton->setButtonText("stale");
    card.localeChanged();
    card.localeChanged();
    pumpFor(10);
    EXPECT_EQ(card.resumeButton->getButtonText(), english("report_card_resume_button"));
    // Planting it again after the first pump shows that the two calls left no second update in the
    // queue: it would overwrite the text during this pump.
    card.resumeButton->setButtonText("stale");
    pumpFor(10);
    EXPECT_EQ(card.resumeButton->getButtonText(), "stale");

    parent->removeChildComponent(&card);
    // Without a parent the call must leave the label alone, even after messages have run, so the
    // text planted above is still there.
    card.localeChanged();
    pumpFor(10);
    EXPECT_EQ(card.resumeButton->getButtonText(), "stale");

    // The information view rebuilds its cards once per burst, only while it has a parent.
    HowItWorksFlowView view;
    parent->addAndMakeVisible(view);
    // The marker stands in the first card's title; finding the localised title there after the
    // pump shows that the cards were renewed. Two calls must still leave four cards, not eight.
    view.getCards().front()->setTitle("marker");
    view.localeChanged();
    view.localeChanged();
    pumpFor(10);
    ASSERT_EQ(view.getCards().size(), 4u);
    EXPECT_EQ(view.getCards().front()->title.text, english("how_it_works_card1_title").toUpperCase());
}
} // namespace
