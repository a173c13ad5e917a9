// The terms card: Continue follows the checkbox and hands the version on, the links open their
// pages (nothing for an empty address), the updated texts, and the layout: narrow at 367 and wide
// at 368, the tiny card, and layouts coalesced per size.

#include "account/landing/TermsClickwrapDialog.h"
#include "common/LocaleManager.h"
#include "tests/support/FakeExternalOpener.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/KitTestSupport.h"
#include "ui/widgets/TextFit.h"

#include <gtest/gtest.h>

namespace
{
using Rect = juce::Rectangle<int>;

struct Card
{
    explicit Card(TermsClickwrapDialog::Options options = {"1", "https://example.org/terms",
                                                           "https://example.org/privacy", false})
        : scoped(opener), dialog(options, [this](const juce::String& version) { accepted.push_back(version); })
    {
        LocaleManager::getInstance().initialize("en");
        dialog.updateCopy();
    }

    tessaly::test::FakeExternalOpener opener;
    ExternalOpener::ScopedDefault scoped;
    std::vector<juce::String> accepted;
    TermsClickwrapDialog dialog;
};

TEST(TermsClickwrap, ContinueFollowsTheBoxAndHandsTheVersionOn)
{
    Card card({"7b", {}, {}, false});
    auto& d = card.dialog;
    EXPECT_FALSE(d.agreeBox.getToggleState());
    EXPECT_FALSE(d.continueButton.isEnabled());
    tessaly::test::click(d.continueButton); // disabled: ignored
    EXPECT_TRUE(card.accepted.empty());

    tessaly::test::click(d.agreeBox);
    EXPECT_TRUE(d.continueButton.isEnabled());
    tessaly::test::click(d.agreeBox);
    EXPECT_FALSE(d.continueButton.isEnabled());
    tessaly::test::click(d.agreeBox);
    tessaly::test::click(d.continueButton);
    EXPECT_EQ(card.accepted, std::vector<juce::String>{"7b"});
    EXPECT_FALSE(d.continueButton.getToggleState()); // Continue does not toggle
}

TEST(TermsClickwrap, TheLinksOpenTheirAddressesAndAnEmptyOneNothing)
{
    Card card;
    tessaly::test::click(card.dialog.viewTermsButton);
    tessaly::test::click(card.dialog.viewPrivacyButton);
    EXPECT_EQ(card.opener.urls,
              (std::vector<juce::String>{"https://example.org/terms", "https://example.org/privacy"}));

    Card empty({"1", {}, {}, false});
    tessaly::test::click(empty.dialog.viewTermsButton);
    tessaly::test::click(empty.dialog.viewPrivacyButton);
    EXPECT_TRUE(empty.opener.nothingOpened());
}

TEST(TermsClickwrap, UpdatedTermsGetTheirOwnTitleAndIntroduction)
{
    Card fresh;
    EXPECT_EQ(fresh.dialog.title.getText(), "Welcome to Tessaly");
    Card updated({"2", {}, {}, true});
    EXPECT_EQ(updated.dialog.title.getText(), "We've updated our terms");
    EXPECT_EQ(updated.dialog.intro.getText(), "Please review the current Terms of Service and Privacy Policy.");
    EXPECT_EQ(updated.dialog.continueButton.getButtonText(), "Continue");
}

TEST(TermsClickwrap, TheLinksStackBelow368AndSitSideBySideFrom368)
{
    Card card;
    auto& d = card.dialog;
    d.setSize(367, 640);
    const auto terms = d.viewTermsButton.getBounds(), privacy = d.viewPrivacyButton.getBounds();
    // A = 319, C = 319, L = 24: both links span the column, 28 high, 2 apart.
    EXPECT_EQ(terms.withY(0), Rect(24, 0, 319, 28));
    EXPECT_EQ(privacy.withY(0), Rect(24, 0, 319, 28));
    EXPECT_EQ(privacy.getY(), terms.getBottom() + 2);

    d.setSize(368, 640);
    const auto wideTerms = d.viewTermsButton.getBounds(), widePrivacy = d.viewPrivacyButton.getBounds();
    // A = 320, C = 320, L = 24; the pair is 298 wide and centred: 24 + 11.
    EXPECT_EQ(wideTerms.withY(0), Rect(35, 0, 110, 24));
    EXPECT_EQ(widePrivacy.withY(0), Rect(163, 0, 170, 24));
    EXPECT_EQ(widePrivacy.getY(), wideTerms.getY());
    EXPECT_EQ(widePrivacy.getX() - wideTerms.getRight(), 18);
    EXPECT_EQ(d.continueButton.getBounds().withY(0), Rect(109, 0, 150, 44));
}

TEST(TermsClickwrap, ATallCardCentresItsBlockAndAShortOneSqueezesTheBottom)
{
    Card card;
    auto& d = card.dialog;
    d.setSize(480, 900);
    const int tallTop = d.heroTop.getY();
    d.setSize(480, 700);
    EXPECT_LT(d.heroTop.getY(), tallTop); // centred: moves up as the card gets lower
    EXPECT_EQ(d.continueButton.getHeight(), 44);

    d.setSize(480, 200); // far too low: the block starts 20 px down and the buttons move up
    EXPECT_EQ(d.heroTop.getY(), 20);
    EXPECT_EQ(d.continueButton.getHeight(), 44);
    EXPECT_LE(d.continueButton.getY(), 160);

    // 48 px or narrower: a column of 0 and the minimum text heights.
    d.setSize(40, 640);
    EXPECT_EQ(d.intro.getWidth(), 0);
    EXPECT_EQ(d.intro.getHeight(), 42);
    EXPECT_EQ(TermsClickwrapDialog::measureWrappedHeight("text", juce::Font(14.0f), 0), 0);
    EXPECT_EQ(TermsClickwrapDialog::measureWrappedHeight({}, juce::Font(14.0f), 100), 0);
}

TEST(TermsClickwrap, LayoutsAreCoalescedAndALanguageChangeLaysOutAgain)
{
    Card card;
    auto& d = card.dialog;
    d.setSize(480, 640);
    const int afterFirst = d.getLayoutCount();
    d.setSize(480, 640);
    d.resized();
    EXPECT_EQ(d.getLayoutCount(), afterFirst);

    d.scheduleDeferredLayout();
    d.scheduleDeferredLayout();
    EXPECT_TRUE(d.isLayoutPending());
    tessaly::test::pumpUntil([&d] { return !d.isLayoutPending(); }, 1000);
    EXPECT_EQ(d.getLayoutCount(), afterFirst + 1);

    d.localeChanged();
    tessaly::test::pumpUntil([&d] { return !d.isLayoutPending(); }, 1000);
    EXPECT_EQ(d.getLayoutCount(), afterFirst + 2);

    // Hiding the hero title lays out again with the block moved up by the hero's rows.
    const int titleY = d.title.getY();
    d.setHeroTitleVisible(false);
    tessaly::test::pumpUntil([&d] { return !d.isLayoutPending(); }, 1000);
    EXPECT_FALSE(d.heroTop.isVisible());
    EXPECT_LT(d.title.getY(), titleY);
}

// "I agree" reads at the kit's size in every language: on one line where it fits (English keeps
// its row of 28), on two where one would set it visibly smaller (Spanish at 12 of 15), with
// the links below it moved down by as much.
TEST(TermsClickwrap, TheAgreeBoxTakesASecondLineWhereOneWouldSetItVisiblySmaller)
{
    Card card;
    auto& d = card.dialog;
    constexpr float size = 15.0f; // the kit's toggle text beside its tick box
    for (const auto& language : LocaleManager::languageCodes())
    {
        SCOPED_TRACE(language);
        LocaleManager::getInstance().loadLocale(language);
        d.updateCopy();
        d.setSize(480, 640);
        d.applyLayout(true);
        const auto box = d.agreeBox.getBounds();
        const float textWidth = (float) box.getWidth() - (float) juce::roundToInt(size * 1.1f) - 12.0f;
        const int lines = std::max(1, (int) ((float) box.getHeight() / size));
        const auto drawn =
            TextFit::layout(d.agreeBox.getButtonText(), juce::Font(size), textWidth, (float) box.getHeight(), lines);
        EXPECT_FALSE(drawn.cut);
        EXPECT_GE(drawn.font.getHeight(), 0.9f * size) << drawn.lines.joinIntoString(" / ");
        EXPECT_GE(d.viewTermsButton.getY(), box.getBottom() + 16);
        if (language == "en")
            EXPECT_EQ(box.getHeight(), 28);
    }
    LocaleManager::getInstance().loadLocale("en");
}
} // namespace
