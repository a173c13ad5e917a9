// The marketing tab: the column and card measures, the download buttons and the picture at their
// limits, the download heading's own fallback, what each button opens, and a measuring pass.

#include "onboarding/TessalyMarketingTabPanel.h"

#include "common/AppConstants.h"
#include "common/OnboardingDemoTargetIds.h"
#include "tests/onboarding/panels/PanelTestSupport.h"
#include "tests/support/FakeExternalOpener.h"
#include "ui/demo/TargetRegistry.h"

namespace
{
using namespace tessaly::test;

// Runs the page on its own, with no tab or viewport around it, so the size a test sets is the
// width the layout works from.
class MarketingTabTest : public ::testing::Test
{
protected:
    // Members are built in the order they are declared: the English tables are loaded before the
    // page exists, and its texts are filled last. The text heights measured below depend on that
    // order.
    MarketingTabTest() { content.updateLocalizedText(); }
    EnglishTexts english;
    TessalyMarketingContent content;
};

TEST_F(MarketingTabTest, TheColumnIsAtMost760WideAndCentred)
{
    struct Case
    {
        int width;
        int columnX, columnWidth;
    };
    // The column is the width less 15 px on each side, kept between 1 and 760, then centred. Width
    // 1000 leaves 970, is cut to 760 and starts at (1000 - 760) / 2 = 120. Width 30 leaves 0, is
    // raised to 1 and starts at 29 / 2 = 14. Width 790 is the first to reach the cap.
    for (const auto c : {Case{1000, 120, 760}, Case{30, 14, 1}, Case{420, 15, 390}, Case{790, 15, 760}})
    {
        content.setSize(c.width, 3000);
        EXPECT_EQ(content.title.getX(), c.columnX) << c.width;
        EXPECT_EQ(content.title.getWidth(), c.columnWidth) << c.width;
        EXPECT_EQ(content.picture.getWidth(), c.columnWidth) << c.width;
        EXPECT_EQ(content.cardBounds.getX(), c.columnX) << c.width;
    }
    // Without a usable width the height is zero, whether the call places the parts or only
    // measures.
    EXPECT_EQ(content.layoutContent(0, true), 0);
    EXPECT_EQ(content.layoutContent(-5, false), 0);
}

TEST_F(MarketingTabTest, ButtonsPictureAndHomeFollowTheColumnWithinTheirLimits)
{
    struct Case
    {
        int column;
        int button, home, picture;
    };
    // The picture heights fit nine sixteenths of the column, rounded down and held between 178 and
    // 300: 319 gives 179.4 and so 179, 533 gives 299.8 and so 299, 534 gives 300.4 and so 300. The
    // pairs 318/319 and 533/534 sit on either side of those limits.
    const Case cases[] = {
        {200, 96, 200, 178},  {318, 128, 318, 178}, {319, 128, 319, 179},
        {533, 128, 360, 299}, {534, 128, 360, 300}, {760, 128, 360, 300},
    };
    for (const auto& c : cases)
    {
        // Adds back the two 15 px margins, so that the column is exactly the case's figure.
        content.setSize(c.column + 30, 3000);
        EXPECT_EQ(content.iosButton->getWidth(), c.button) << c.column;
        EXPECT_EQ(content.windowsButton->getWidth(), c.button) << c.column;
        EXPECT_EQ(content.learnMoreButton->getWidth(), 2 * c.button + 12) << c.column;
        EXPECT_EQ(content.homeButton->getWidth(), c.home) << c.column;
        EXPECT_EQ(content.picture.getHeight(), c.picture) << c.column;
        // The grid: two rows of two under the heading, the learn-more row, then the card's end.
        const int o = content.downloadHeading.getBottom();
        // Offsets are taken from the heading's bottom because the texts above it wrap differently
        // at each width. The second row starts 50 px below the first.
        EXPECT_EQ(content.iosButton->getY(), o + 10);
        EXPECT_EQ(content.macButton->getY(), o + 60);
        EXPECT_EQ(content.androidButton->getX(), content.iosButton->getRight() + 12);
        EXPECT_EQ(content.cardBounds.getBottom(), content.learnMoreButton->getBottom() + 18);
        EXPECT_EQ(content.homeButton->getY(), o + 192);
    }
}

TEST_F(MarketingTabTest, ANarrowColumnLeavesTheCardTextsEmptyButPlacesEverything)
{
    content.setSize(60, 3000); // column 30
    for (auto* block : {&content.setupTitle, &content.setupSummary, &content.aboutTitle, &content.aboutBody,
                        &content.downloadHeading})
        EXPECT_EQ(block->getHeight(), 0);
    // Button widths have a floor of 96 px and keep it even in a 30 px column.
    EXPECT_EQ(content.iosButton->getWidth(), 96);
    EXPECT_GT(content.cardBounds.getHeight(), 0);
    EXPECT_GT(content.homeButton->getY(), content.cardBounds.getY());
}

TEST_F(MarketingTabTest, MeasuringMovesNothingButUpdatesTheCard)
{
    content.setSize(1000, 3000);
    const auto titleBounds = content.title.getBounds();
    const auto card = content.cardBounds;
    // With false the call returns the height for width 400 and rewrites cardBounds, but leaves the
    // child components where width 1000 put them.
    const int height = content.layoutContent(400, false);
    EXPECT_EQ(content.title.getBounds(), titleBounds);
    EXPECT_NE(content.cardBounds, card);
    EXPECT_EQ(content.cardBounds.getWidth(), 370);
    EXPECT_EQ(content.layoutContent(400, true), height);
    // Holds only after the placing pass above, since measuring leaves the heading at its old
    // position.
    EXPECT_EQ(height, content.downloadHeading.getBottom() + 334);
}

TEST_F(MarketingTabTest, AMissingDownloadHeadingGetsItsOwnTextAndOtherKeysShowBrackets)
{
    // Answers with the key in brackets, as for a missing text. Only the download heading replaces
    // such an answer with its own words; the title shows that capitals are applied after the
    // lookup.
    content.lookup = [](const juce::String& key) { return "[" + key + "]"; };
    content.updateLocalizedText();
    EXPECT_EQ(content.downloadHeading.text, "DOWNLOAD ONYR ONE");
    EXPECT_EQ(content.setupTitle.text, "[ty_marketing_setup_title]");
    EXPECT_EQ(content.title.text, "[TY_MARKETING_TITLE]");
    EXPECT_EQ(content.learnMoreButton->getButtonText(), "[tessaly_nav_learn_more]");

    content.lookup = nullptr;
    content.updateLocalizedText();
    EXPECT_EQ(content.title.text, "USE YOUR HEARING PROFILE");
    EXPECT_EQ(
        content.steps.text,
        "1. Choose your platform below\n\n2. Sign in with your Corvane account\n\n3. Start listening with your hearing profile");
}

TEST_F(MarketingTabTest, EachButtonOpensItsAddressAndHomeHandsBack)
{
    TempHome home;
    home.set(AppConstants::appStorePageUrlVariable, "https://apps.example/app/id1");
    home.set(AppConstants::googlePlayPageUrlVariable, "https://play.example/store/apps/details?id=one");
    home.set(AppConstants::productPageUrlVariable, "file:///etc/passwd"); // not a web page: the default stays
    FakeExternalOpener opener;
    ExternalOpener::ScopedDefault installed(opener);

    TessalyMarketingTabPanel tab;
    int homes = 0;
    tab.onReturnHome = [&] { ++homes; };
    auto& page = *tab.content;
    // The buttons are cast to their common base so that one list can hold them, in the same order
    // as the expected addresses.
    for (juce::Button* button :
         {static_cast<juce::Button*>(page.iosButton.get()), static_cast<juce::Button*>(page.androidButton.get()),
          static_cast<juce::Button*>(page.macButton.get()), static_cast<juce::Button*>(page.windowsButton.get()),
          static_cast<juce::Button*>(page.learnMoreButton.get())})
        click(*button);
    const std::vector<juce::String> expected{
        "https://apps.example/app/id1", "https://play.example/store/apps/details?id=one",
        AppConstants::defaultProductPageUrl, AppConstants::defaultProductPageUrl, AppConstants::defaultProductPageUrl};
    EXPECT_EQ(opener.urls, expected);

    TargetRegistry registry(nullptr);
    tab.registerDemoTargets(registry);
    EXPECT_TRUE(registry.trigger(OnboardingDemoTargetIds::Onboarding::Overlay::tessalyMarketingReturnHomeBtn));
    // Lets a call that goes through the message loop arrive before the count is read.
    pumpFor(10);
    EXPECT_EQ(homes, 1);
    EXPECT_TRUE(registry.getTargetIds().contains(OnboardingDemoTargetIds::Onboarding::Overlay::tessalyMarketing));
}

TEST_F(MarketingTabTest, TheTabStretchesAShortContentToItsViewport)
{
    TessalyMarketingTabPanel tab;
    tab.setSize(404, 780);
    // One pixel on each side belongs to the tab's border: 404 - 2 = 402 and 780 - 2 = 778.
    EXPECT_EQ(tab.viewport.getBounds(), juce::Rectangle<int>(1, 1, 402, 778));
    // The content takes the viewport's visible width (less the look's scroll-bar width).
    EXPECT_EQ(tab.content->getWidth(), tab.viewport.getMaximumVisibleWidth());
    EXPECT_GT(tab.content->getWidth(), 380);
    EXPECT_GE(tab.content->getHeight(), 778);
    // Taller than the texts need, so the content is stretched to the viewport's 7998 px.
    tab.setSize(404, 8000);
    EXPECT_EQ(tab.content->getHeight(), 7998);
}
} // namespace
