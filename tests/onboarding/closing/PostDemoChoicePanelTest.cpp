// The closing panel: its column, cards and buttons in both layouts (centred, cards grown for their
// bodies, and pinned to the top margin when the block does not fit), every body above its buttons in
// every language, the export notice (raised while open, new after closing,
// relabelled by a language change), the store buttons and their pages, Return Home and the
// panel's demonstration targets.

#include "onboarding/PostDemoChoicePanel.h"
#include "onboarding/PlatformDownloadButtons.h"

#include "common/AppConstants.h"
#include "common/DetachedThread.h"
#include "common/OnboardingDemoTargetIds.h"
#include "tests/hearing/setupviews/SetupViewTestSupport.h"
#include "tests/onboarding/panels/PanelTestSupport.h"
#include "tests/support/FakeExternalOpener.h"
#include "ui/demo/TargetRegistry.h"
#include "ui/theme/LanguageFonts.h"
#include "ui/widgets/TextFit.h"

namespace
{
using namespace tessaly::test;

using R = juce::Rectangle<int>;

class PostDemoChoicePanelTest : public ::testing::Test
{
protected:
    PostDemoChoicePanelTest()
    {
        LocaleManager::getInstance().loadLocale("en");
        host.addAndMakeVisible(panel);
    }

    void layOut(bool compact, int width, int height)
    {
        host.compact = compact;
        panel.setBounds(0, 0, width, height);
        panel.resized();
    }

    CompactHost host;
    PostDemoChoicePanel panel;
};

TEST_F(PostDemoChoicePanelTest, TheBlockIsCentredInBothLayoutsAndPinnedToTheTopWhenItDoesNotFit)
{
    struct Case
    {
        bool compact;
        int width, height;
        R title, subtitle, phone, desktop, exportCard, home, ios, android, exportButton;
    };
    const Case cases[] = {
        // 588-wide column at 40: the desktop and export cards grow to 140 for their two body lines,
        // and the 610 block in 720 starts 51 below the top margin.
        {false,
         668,
         800,
         {40, 91, 588, 44},
         {40, 143, 588, 44},
         {40, 205, 588, 126},
         {40, 349, 588, 140},
         {40, 507, 588, 140},
         {154, 663, 360, 46},
         {201, 275, 128, 40},
         {339, 275, 128, 40},
         {197, 591, 273, 40}},
        // Compact: 358 wide at 6; the cards grow to 140, 154 and 140, and the 628 block in 660
        // starts 16 below the top margin.
        {true,
         370,
         700,
         {6, 36, 358, 34},
         {6, 78, 358, 54},
         {6, 146, 358, 140},
         {6, 300, 358, 154},
         {6, 468, 358, 140},
         {25, 620, 320, 44},
         {52, 234, 128, 36},
         {190, 234, 128, 36},
         {106, 556, 158, 36}},
        // Too short: pinned to the margins (40 and 20), nothing shrinks or grows.
        {false,
         668,
         500,
         {40, 40, 588, 44},
         {40, 92, 588, 44},
         {40, 154, 588, 126},
         {40, 298, 588, 136},
         {40, 452, 588, 128},
         {154, 596, 360, 46},
         {201, 224, 128, 40},
         {339, 224, 128, 40},
         {197, 524, 273, 40}},
        {true,
         370,
         400,
         {6, 20, 358, 34},
         {6, 62, 358, 54},
         {6, 130, 358, 128},
         {6, 272, 358, 146},
         {6, 432, 358, 132},
         {25, 576, 320, 44},
         {52, 206, 128, 36},
         {190, 206, 128, 36},
         {106, 512, 158, 36}},
        // Wider than the 760 column: centred in the width less 80; only the desktop body wraps.
        {false,
         1000,
         900,
         {120, 147, 760, 44},
         {120, 199, 760, 44},
         {120, 261, 760, 126},
         {120, 405, 760, 140},
         {120, 563, 760, 128},
         {320, 707, 360, 46},
         {367, 331, 128, 40},
         {505, 331, 128, 40},
         {320, 635, 359, 40}},
        // A compact panel narrower than 112 still gets a 100-wide column at 6; the buttons keep 96,
        // and the first card takes all the spare height for its long body.
        {true,
         80,
         700,
         {6, 20, 100, 34},
         {6, 62, 100, 54},
         {6, 130, 100, 188},
         {6, 332, 100, 146},
         {6, 492, 100, 132},
         {6, 636, 100, 44},
         {-45, 266, 96, 36},
         {61, 266, 96, 36},
         {41, 572, 29, 36}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.width) + "x" + juce::String(c.height) + (c.compact ? " compact" : " full"));
        layOut(c.compact, c.width, c.height);
        EXPECT_EQ(panel.isCompactLayout(), c.compact);
        EXPECT_EQ(panel.titleLabel.getBounds(), c.title);
        EXPECT_EQ(panel.subtitleLabel.getBounds(), c.subtitle);
        EXPECT_EQ(panel.phoneCard.bounds, c.phone);
        EXPECT_EQ(panel.desktopCard.bounds, c.desktop);
        EXPECT_EQ(panel.exportCard.bounds, c.exportCard);
        EXPECT_EQ(panel.returnHomeButton->getBounds(), c.home);
        EXPECT_EQ(panel.iosButton->getBounds(), c.ios);
        EXPECT_EQ(panel.androidButton->getBounds(), c.android);
        EXPECT_EQ(panel.exportButton->getBounds(), c.exportButton);
        // The desktop row follows the same rule in its own card.
        EXPECT_EQ(panel.macButton->getX(), c.ios.getX());
        EXPECT_EQ(panel.windowsButton->getRight(), c.android.getRight());
        EXPECT_EQ(panel.macButton->getBottom(), panel.desktopCard.bounds.getBottom() - 16);
        EXPECT_FLOAT_EQ(panel.titleLabel.getFont().getHeight(), c.compact ? 24.0f : 32.0f);
    }
}

TEST_F(PostDemoChoicePanelTest, InEveryLanguageEachBodyReadsWholeAboveItsButtons)
{
    for (const auto& language : LocaleManager::languageCodes())
        for (const bool compact : {false, true})
        {
            SCOPED_TRACE(language + (compact ? " compact" : " full"));
            LocaleManager::getInstance().loadLocale(language);
            panel.localeChanged();
            pumpFor(5);
            layOut(compact, compact ? 370 : 668, compact ? 700 : 800);
            int cuts = 0;
            const TextFit::CutWatcher watcher([&cuts](const TextFit::Cut& cut) {
                ++cuts;
                ADD_FAILURE() << "cut: " << cut.text;
            });
            juce::Image picture(juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
            juce::Graphics g(picture);
            panel.paintEntireComponent(g, false);
            EXPECT_EQ(cuts, 0);
            const std::pair<const PostDemoChoicePanel::ConclusionCard*, juce::Component*> rows[] = {
                {&panel.phoneCard, panel.iosButton.get()},
                {&panel.desktopCard, panel.macButton.get()},
                {&panel.exportCard, panel.exportButton.get()}};
            for (const auto& [card, button] : rows)
            {
                // The body's box ends 12 above the row of buttons, and the body fits in it.
                const int boxBottom = card->bounds.getBottom() - 68;
                EXPECT_LE(boxBottom, button->getY() - 12);
                juce::AttributedString body;
                body.append(LocaleManager::getInstance().getString(card->bodyKey), juce::Font(14.0f));
                body.setWordWrap(juce::AttributedString::byWord);
                juce::TextLayout layout;
                layout.createLayout(body, (float) (card->bounds.getWidth() - 24));
                EXPECT_LE(layout.getHeight(), (float) (boxBottom - (card->bounds.getY() + 44)) + 1.0f) << card->bodyKey;
            }
            EXPECT_TRUE(panel.getLocalBounds().contains(panel.returnHomeButton->getBounds()));
        }
    LocaleManager::getInstance().loadLocale("en");
}

TEST_F(PostDemoChoicePanelTest, WithoutACompactHostThePanelUsesTheFullLayoutAndItsBorder)
{
    juce::Component plain;
    plain.addAndMakeVisible(panel);
    panel.setBounds(0, 0, 370, 700);
    EXPECT_FALSE(panel.isCompactLayout());
    EXPECT_EQ(panel.titleLabel.getX(), 40);
    EXPECT_EQ(panel.titleLabel.getWidth(), 290);

    // The painted cards: a full panel shows its own surface under the cards' fill.
    juce::Image picture(juce::Image::ARGB, 370, 700, true);
    juce::Graphics g(picture);
    panel.paintEntireComponent(g, false);
    EXPECT_GT(picture.getPixelAt(panel.phoneCard.bounds.getCentreX(), panel.phoneCard.bounds.getY() + 3).getAlpha(), 0);
}

TEST_F(PostDemoChoicePanelTest, InstructionsRaisesTheOpenNoticeAndOpensANewOneAfterClosing)
{
    layOut(false, 668, 800);
    click(*panel.exportButton);
    ASSERT_NE(panel.exportDialog, nullptr);
    auto* first = panel.exportDialog.get();
    EXPECT_EQ(first->getParentComponent(), &panel);
    EXPECT_EQ(first->getBounds(), R(54, 220, 560, 360)); // min(668, 592) - 32 by min(800, 392) - 32, centred
    EXPECT_EQ(first->getTitle(), "Export for ONYR Studio");
    EXPECT_TRUE(first->getMessage().startsWith("1) Install ONYR Studio.\n2) In Tessaly, go to Home.\n"));

    // Something laid over the notice: a second click raises the same notice above it.
    juce::Component cover;
    panel.addAndMakeVisible(cover);
    click(*panel.exportButton);
    EXPECT_EQ(panel.exportDialog.get(), first);
    EXPECT_EQ(panel.getIndexOfChildComponent(first), panel.getNumChildComponents() - 1);

    // The layout keeps the open notice centred at its own limits.
    layOut(false, 400, 300);
    EXPECT_EQ(first->getBounds(), R(16, 16, 368, 268));

    click(first->getOkButton());
    EXPECT_EQ(panel.exportDialog, nullptr);
    layOut(false, 300, 200);
    click(*panel.exportButton);
    ASSERT_NE(panel.exportDialog, nullptr);
    EXPECT_EQ(panel.exportDialog->getParentComponent(), &panel);
    // On a small panel the notice keeps at least 320 by 220, centred.
    EXPECT_EQ(panel.exportDialog->getBounds(), R(-10, -10, 320, 220));
}

TEST_F(PostDemoChoicePanelTest, ALanguageChangeRelabelsTheOpenNoticeButNeverTheStoreButtons)
{
    layOut(true, 370, 700);
    click(*panel.exportButton);
    ASSERT_NE(panel.exportDialog, nullptr);
    {
        setupviewtest::ScopedLanguage german("de");
        EXPECT_EQ(panel.exportDialog->getTitle(), "Export für ONYR Studio");
        EXPECT_TRUE(panel.exportDialog->getMessage().startsWith("1) Installieren Sie ONYR Studio."));
        EXPECT_EQ(panel.titleLabel.getText(), "Ihre Ergebnisse nutzen");
        EXPECT_EQ(panel.exportButton->getButtonText(), "Anleitung");
        EXPECT_EQ(panel.returnHomeButton->getButtonText(), "Zur Startseite");
        const juce::StringArray names{"iOS", "Android", "Mac", "Windows"};
        int i = 0;
        for (auto* button :
             {panel.iosButton.get(), panel.androidButton.get(), panel.macButton.get(), panel.windowsButton.get()})
            EXPECT_EQ(button->getButtonText(), names[i++]);
    }
    EXPECT_EQ(panel.exportDialog->getTitle(), "Export for ONYR Studio");

    // From another thread the change is posted and lands on the message thread.
    LocaleManager::getInstance().loadLocale("fr");
    panel.titleLabel.setText({}, juce::dontSendNotification);
    DetachedThread::launch([this] { panel.localeChanged(); });
    for (int i = 0; i < 50 && panel.titleLabel.getText().isEmpty(); ++i)
        pumpFor(10);
    EXPECT_EQ(panel.titleLabel.getText(), "Utilisez vos résultats");
    LocaleManager::getInstance().loadLocale("en");
    pumpFor(20);
}

TEST_F(PostDemoChoicePanelTest, StoreButtonsOpenTheirPagesAndReturnHomeHandsBack)
{
    TempHome home;
    home.set(AppConstants::appStorePageUrlVariable, "https://apps.example/app/id7");
    home.set(AppConstants::googlePlayPageUrlVariable, "https://play.example/store/apps/details?id=com.corvane.onyrone");
    home.set(AppConstants::productPageUrlVariable, "https://maker.example/one");
    FakeExternalOpener opener;
    ExternalOpener::ScopedDefault installed(opener);

    struct Case
    {
        VerticalTabButton* button;
        const char* tooltip;
        const char* page;
    };
    const Case cases[] = {
        {panel.iosButton.get(), "Download ONYR ONE for iOS", "https://apps.example/app/id7"},
        {panel.androidButton.get(), "Download ONYR ONE for Android",
         "https://play.example/store/apps/details?id=com.corvane.onyrone"},
        {panel.macButton.get(), "Download ONYR ONE for Mac", "https://maker.example/one"},
        {panel.windowsButton.get(), "Download ONYR ONE for Windows", "https://maker.example/one"},
    };
    for (const auto& c : cases)
    {
        opener.urls.clear();
        click(*c.button);
        EXPECT_EQ(opener.urls, std::vector<juce::String>{c.page}) << c.tooltip;
        EXPECT_EQ(c.button->getTooltip(), c.tooltip);
        EXPECT_NE(c.button->getIcon(), nullptr) << c.tooltip;
        EXPECT_FALSE(c.button->getToggleState()) << c.tooltip;
    }

    int homes = 0;
    click(*panel.returnHomeButton);
    EXPECT_EQ(homes, 0); // no callback: nothing happens
    panel.onReturnHome = [&] { ++homes; };
    click(*panel.returnHomeButton);
    EXPECT_EQ(homes, 1);
    EXPECT_FALSE(panel.returnHomeButton->getToggleState());
}

// The store button names Apple's system "iOS" as it is written: drawn in the program's bold face
// at the buttons' size, the dot of its "i" stands apart from the stem (at 14 the face sets it
// onto the stem, and the button reads "IOS").
TEST_F(PostDemoChoicePanelTest, TheIosButtonsIHasItsDotApart)
{
    LanguageFonts::apply("en");
    auto button = PlatformDownloadButtons::make(PlatformDownloadButtons::Platform::iOS);
    button->setSize(128, 40);
    const auto image = button->createComponentSnapshot(button->getLocalBounds(), true, 1.0f);
    // The text is light on the button's dark fill.
    const auto inked = [&](int x, int y) { return image.getPixelAt(x, y).getBrightness() > 0.6f; };
    // The "i": the first columns of ink right of the logo, inside the pill's outline.
    const int top = 4, bottom = image.getHeight() - 4;
    int left = juce::roundToInt(button->getIconArea().getRight()) + 2;
    while (left < image.getWidth() && [&] {
        for (int y = top; y < bottom; ++y)
            if (inked(left, y))
                return false;
        return true;
    }())
        ++left;
    ASSERT_LT(left, image.getWidth()) << "no text right of the logo";
    // Down its columns: ink (the dot), no ink, ink again (the stem).
    int runs = 0;
    bool previous = false;
    for (int y = top; y < bottom; ++y)
    {
        const bool any = inked(left, y) || inked(left + 1, y);
        runs += any && !previous ? 1 : 0;
        previous = any;
    }
    EXPECT_EQ(runs, 2) << "the i's dot and stem run into one at " << PlatformDownloadButtons::storeButtonTextHeight;
    LanguageFonts::apply(LocaleManager::getInstance().getCurrentLanguage());
}

TEST_F(PostDemoChoicePanelTest, TargetsClickThePanelsButtonsAndGoQuietWithThePanel)
{
    namespace Ids = OnboardingDemoTargetIds::Onboarding::PostDemo;
    TargetRegistry registry(nullptr);
    int homes = 0;
    {
        PostDemoChoicePanel own;
        host.addAndMakeVisible(own);
        own.setBounds(0, 0, 668, 800);
        own.onReturnHome = [&] { ++homes; };
        own.registerDemoTargets(registry);
        EXPECT_EQ(registry.getTargetIds(), juce::StringArray(Ids::exportBtn, Ids::panel, Ids::returnHomeBtn));
        EXPECT_EQ(registry.getComponent(Ids::exportBtn), own.exportButton.get());
        EXPECT_EQ(registry.getTargetInfo(Ids::panel)["description"].toString(),
                  "Onboarding post-demo choice surface for continuing into simple mode, advanced mode, or product "
                  "follow-up actions.");
        EXPECT_EQ(registry.getTargetInfo(Ids::returnHomeBtn)["description"].toString(),
                  "Return to the hearing-test home surface from the post-demo completion panel.");
        EXPECT_EQ(registry.getTargetInfo(Ids::exportBtn)["description"].toString(),
                  "Export hearing-test results from the post-demo completion panel.");
        EXPECT_EQ(registry.getTargetInfo(Ids::exportBtn)["type"].toString(), "button");

        EXPECT_TRUE(registry.trigger(Ids::returnHomeBtn));
        EXPECT_TRUE(registry.trigger(Ids::exportBtn));
        pumpFor(10);
        EXPECT_EQ(homes, 1);
        EXPECT_NE(own.exportDialog, nullptr);

        // Registering again binds the ids to the second call's panel.
        panel.registerDemoTargets(registry);
        EXPECT_EQ(registry.getComponent(Ids::panel), &panel);
        own.registerDemoTargets(registry);
    }
    // The panel is gone: the targets are unusable and nothing runs.
    EXPECT_FALSE(registry.trigger(Ids::returnHomeBtn));
    pumpFor(10);
    EXPECT_EQ(homes, 1);
    EXPECT_TRUE(registry.getValue(Ids::panel).isVoid());
}
} // namespace
