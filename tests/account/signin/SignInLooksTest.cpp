// The sign-in dialog's tab strip and error card: which tab a point hits, when a click changes the
// selection, the error card's size and place in its parent, its OK path and its contrast.

#include "account/signin/AuthModeTabStrip.h"
#include "account/signin/CustomErrorDialog.h"
#include "account/signin/SignupLookAndFeels.h"
#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/KitTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using tessaly::test::mouseAt;

struct Strip
{
    Strip(int width = 300)
    {
        strip.setTabs({"A", "B", "C"});
        strip.setSize(width, 40);
        strip.onTabChanged = [this](int tab) { changes.push_back(tab); };
    }

    void clickAt(float x, float y = 20.0f) { strip.mouseUp(mouseAt(strip, {x, y}, {})); }

    AuthModeTabStrip strip;
    std::vector<int> changes;
};

TEST(AuthModeTabStrip, APointHitsTheTabOfItsThirdOfTheWidth)
{
    Strip s;
    struct Case
    {
        int x, tab;
    };
    for (const auto c :
         {Case{0, 0}, Case{99, 0}, Case{100, 1}, Case{199, 1}, Case{200, 2}, Case{299, 2}, Case{400, 2}, Case{-5, 0}})
        EXPECT_EQ(s.strip.tabAt(c.x), c.tab) << c.x;

    AuthModeTabStrip empty;
    empty.setSize(300, 40);
    EXPECT_EQ(empty.tabAt(150), -1);
    Strip narrow(0);
    EXPECT_EQ(narrow.strip.tabAt(0), -1);
}

// The sign-in dialog's three tabs in every language, at the landing page's 380 px: each tab is as
// wide as its label needs to keep a quarter of its pill's height clear at each end (the icon tab
// with its icon), and a point hits the tab drawn under it.
TEST(AuthModeTabStrip, EveryTabHoldsItsLabelClearOfItsPillsEndsInEveryLanguage)
{
    auto& locale = LocaleManager::getInstance();
    for (const auto& language : LocaleManager::languageCodes())
    {
        SCOPED_TRACE(language);
        locale.loadLocale(language);
        AuthModeTabStrip strip;
        strip.setTabs({locale.getString("authtabs_create_account"), locale.getString("authtabs_social"),
                       locale.getString("authtabs_login")});
        strip.setTabIcon(1, "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">"
                            "<rect width=\"24\" height=\"24\" fill=\"#FFFFFF\"/></svg>");
        strip.setSize(380, 40);
        const auto edges = strip.tabEdges();
        ASSERT_EQ(edges.size(), 4u);
        const juce::Font font(13.0f, juce::Font::bold);
        for (int i = 0; i < 3; ++i)
        {
            const auto label = strip.getTabs()[i] + (i == 1 ? juce::String::fromUTF8(" \xc2\xb7") : juce::String());
            const float need = font.getStringWidthFloat(label) + 6.0f + 17.0f + (i == 1 ? 18.0f : 0.0f);
            EXPECT_GE(edges[(size_t) i + 1] - edges[(size_t) i], need - 0.01f) << label;
            EXPECT_EQ(strip.tabAt(juce::roundToInt(0.5f * (edges[(size_t) i] + edges[(size_t) i + 1]))), i);
        }
        EXPECT_FLOAT_EQ(edges.back(), 380.0f);
    }
    locale.loadLocale("en");
}

TEST(AuthModeTabStrip, OnlyAReleaseInsideOnAnotherTabChangesTheSelection)
{
    Strip s;
    s.clickAt(50.0f); // the selected tab
    EXPECT_TRUE(s.changes.empty());

    s.clickAt(150.0f);
    EXPECT_EQ(s.changes, std::vector<int>{1});
    EXPECT_EQ(s.strip.selectedIndex, 1);

    // Released outside the strip: x or y negative, x at the width, y at the height.
    for (auto p : {juce::Point<float>{-1.0f, 20.0f}, {250.0f, -1.0f}, {300.0f, 20.0f}, {250.0f, 40.0f}})
        s.clickAt(p.x, p.y);
    EXPECT_EQ(s.changes, std::vector<int>{1});

    // The owner's selection never calls back.
    s.strip.selectedIndex = 2;
    s.clickAt(250.0f);
    EXPECT_EQ(s.changes, std::vector<int>{1});

    AuthModeTabStrip empty;
    empty.setSize(300, 40);
    bool called = false;
    empty.onTabChanged = [&called](int) { called = true; };
    empty.mouseUp(mouseAt(empty, {150.0f, 20.0f}, {}));
    empty.mouseMove(mouseAt(empty, {150.0f, 20.0f}));
    EXPECT_FALSE(called);
    EXPECT_EQ(empty.getHoveredIndex(), -1);
}

TEST(AuthModeTabStrip, HoverFollowsTheMouseAndClearsOnExit)
{
    Strip s;
    s.strip.mouseMove(mouseAt(s.strip, {210.0f, 20.0f}));
    EXPECT_EQ(s.strip.getHoveredIndex(), 2);
    s.strip.mouseExit(mouseAt(s.strip, {310.0f, 20.0f}));
    EXPECT_EQ(s.strip.getHoveredIndex(), -1);
}

TEST(AuthModeTabStrip, AnIconThatDoesNotParseLeavesThePlainTab)
{
    Strip s;
    s.strip.setTabIcon(
        1, "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 4 4'><rect width='4' height='4' fill='#fff'/></svg>");
    s.strip.setTabIcon(2, "not svg");
    EXPECT_FALSE(s.strip.hasIcon(0));
    EXPECT_TRUE(s.strip.hasIcon(1));
    EXPECT_FALSE(s.strip.hasIcon(2));
    // Painting a strip with a null entry and one past the icons' end draws without trouble.
    const auto image = tessaly::test::render(s.strip);
    EXPECT_GT(image.getPixelAt(150, 20).getAlpha(), 0);
}

TEST(SignupLooks, DarkenAndBrightenWorkOnEachChannelAndKeepAlpha)
{
    const auto c = juce::Colour(0x80FF6633u);
    EXPECT_EQ(SignupLooks::darkenedBy03(c),
              juce::Colour((juce::uint8) 196, (juce::uint8) 78, (juce::uint8) 39, (juce::uint8) 0x80));
    EXPECT_EQ(SignupLooks::brightenedBy01(c),
              juce::Colour((juce::uint8) 255, (juce::uint8) 115, (juce::uint8) 69, (juce::uint8) 0x80));
}

TEST(CustomErrorDialog, TakesItsSizeFromTheParentAndSitsOnItsCentre)
{
    struct Case
    {
        int parentW, parentH;
        juce::Rectangle<int> bounds;
        bool compact;
    };
    for (const auto& c : {Case{1000, 800, {300, 275, 400, 250}, false}, Case{300, 200, {10, 10, 280, 180}, true},
                          Case{250, 150, {-15, -15, 280, 180}, true}, Case{411, 800, {16, 275, 379, 250}, true},
                          Case{412, 800, {16, 275, 380, 250}, false}})
    {
        SCOPED_TRACE(juce::String(c.parentW) + "x" + juce::String(c.parentH));
        juce::Component parent;
        parent.setSize(c.parentW, c.parentH);
        auto dialog = CustomErrorDialog::show(&parent, "Title", "Message", {});
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getParentComponent(), &parent);
        EXPECT_EQ(dialog->getBounds(), c.bounds);
        EXPECT_EQ(dialog->isCompact(), c.compact);
    }
    EXPECT_EQ(CustomErrorDialog::show(nullptr, "T", "M", {}), nullptr);
}

TEST(CustomErrorDialog, TheButtonSitsAnEighthInAndSixtyUp)
{
    LocaleManager::getInstance().loadLocale("en"); // the button's word comes from the text data
    CustomErrorDialog dialog("T", "M");
    dialog.setSize(400, 250);
    EXPECT_EQ(dialog.getOkButton().getBounds(), juce::Rectangle<int>(50, 190, 300, 40));
    dialog.setSize(280, 180);
    EXPECT_EQ(dialog.getOkButton().getBounds(), juce::Rectangle<int>(35, 120, 210, 40));
    EXPECT_EQ(dialog.getOkButton().getButtonText(), "OK");
}

TEST(CustomErrorDialog, OkLeavesTheParentAndCallsTheCloseFunctionLater)
{
    juce::Component parent;
    parent.setSize(600, 400);
    int closed = 0;
    auto dialog = CustomErrorDialog::show(&parent, "T", "M", [&closed] { ++closed; });
    dialog->getOkButton().triggerClick();
    tessaly::test::pumpUntil([&closed] { return closed > 0; }, 1000);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(dialog->getParentComponent(), nullptr);

    // Without a close function OK only detaches; deleting an open dialog never calls its function.
    auto quiet = CustomErrorDialog::show(&parent, "T", "M", {});
    quiet->onClose();
    EXPECT_EQ(quiet->getParentComponent(), nullptr);
    auto dropped = CustomErrorDialog::show(&parent, "T", "M", [&closed] { ++closed; });
    dropped.reset();
    tessaly::test::pumpFor(30);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(parent.getNumChildComponents(), 0);
}

TEST(CustomErrorDialog, TextIsNearBlackOnALightBackgroundAndWhiteOnADarkOne)
{
    namespace DO = TemplateConstantsV2::DialogOverlay;
    struct Case
    {
        juce::Colour background;
        juce::Colour text;
    };
    for (const auto& c : {Case{juce::Colour(0xFFF4F4F8u), TemplateConstantsV2Default::CorePalette::NEAR_BLACK},
                          Case{juce::Colour(0xFF050008u), TemplateConstantsV2Default::Text::PRIMARY}})
    {
        tessaly::test::ColourOverride colours{{&DO::BACKGROUND, c.background},
                                              {&DO::RADIAL_CENTER, juce::Colours::transparentBlack},
                                              {&DO::RADIAL_EDGE, juce::Colours::transparentBlack}};
        CustomErrorDialog dialog("WWWWWW", "");
        dialog.setSize(400, 250);
        const auto image = tessaly::test::render(dialog);
        // Some pixel of the title's row has the full text colour.
        EXPECT_TRUE(tessaly::test::containsColour(image, {20, 20, 360, 30}, c.text)) << c.background.toString();
    }
}
} // namespace
