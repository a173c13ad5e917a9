// The account panel: its account lines and buttons before and after refreshInfo, the
// delete-account accordion, the demonstration targets, the mobile and desktop layouts and the
// accordion's light-theme outline.

#include "account/panel/AccountPanelComponent.h"
#include "common/AppConstants.h"
#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/KitTestSupport.h"
#include "ui/demo/TargetRegistry.h"
#include "ui/theme/ThemeContrast.h"
#include "ui/widgets/TextFit.h"

#include <limits>

#include <gtest/gtest.h>

namespace
{
namespace TC = TemplateConstantsV2;
using R = juce::Rectangle<int>;

// Fixture for the panel tests: make() builds a panel inside an 800 by 900 window, sign() puts an
// account state into it, and the tests then read the panel's children directly.
class AccountPanel : public ::testing::Test
{
protected:
    // The members are built before this body runs, so JUCE is already initialised when the pump
    // turns. The locale is one shared instance and several tests switch it, so each test sets
    // English again before it builds a panel.
    AccountPanel()
    {
        LocaleManager::getInstance().initialize("en");
        tessaly::test::pumpFor(20);
    }

    // Replaces the panel of an earlier call: the new one is built first, then the old one is
    // destroyed, so a reference from an earlier make() must not be used afterwards. Setting the
    // size lays the panel out once, still without an account state; tests that change a layout
    // flag later have to call resized() or sign() themselves.
    AccountPanelComponent& make(bool mobile, int width = 480, int height = 735)
    {
        panel = std::make_unique<AccountPanelComponent>(mobile);
        window.root.addAndMakeVisible(*panel);
        if (mobile)
            panel->setSize(width, height);
        else
            panel->setBounds(0, 0, width, height);
        return *panel;
    }

    // Writes the three fields first and calls refreshInfo() last, because that call is what
    // carries them into the labels, the buttons and the layout. Setting a field alone would leave
    // the old picture standing.
    static void sign(AccountPanelComponent& p, bool in, const juce::String& name, const juce::String& email)
    {
        p.isLoggedIn = in;
        p.userName = name;
        p.accountEmail = email;
        p.refreshInfo();
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // panel goes before the window that holds it, and JUCE shuts down after both.
    juce::ScopedJuceInitialiser_GUI juceInit;
    tessaly::test::DesktopWindow window{800, 900};
    std::unique_ptr<AccountPanelComponent> panel;
};

TEST_F(AccountPanel, TheAccountLinesAndButtonsFollowRefreshInfo)
{
    auto& p = make(false);
    EXPECT_EQ(p.getBounds(), R(0, 0, 480, 735));
    // Until refreshInfo() has run the panel takes no side: the status is empty and LOGOUT and
    // sign-in are both enabled, a combination that none of the rows below produces.
    EXPECT_EQ(p.loginStatusLabel.getText(), "") << "fresh, before refreshInfo";
    EXPECT_FALSE(p.accountEmailLabel.isVisible());
    EXPECT_TRUE(p.logoutButton->isEnabled());
    EXPECT_TRUE(p.signInButton->isEnabled());

    // Upper case and outer spaces are deliberate: the address must still be recognised as a relay
    // address, while the line has to show it exactly as it was given.
    const auto relay = juce::String("  ANN.X@PRIVATERELAY.APPLEID.COM ");
    struct Case
    {
        const char* name;
        bool in;
        juce::String user, email;
        // The e-mail line needs a signed-in account with an address, and besides that either a
        // name or a relay address. An ordinary address without a name gets no line.
        bool lineShown;
        juce::String statusWord;
        juce::Colour lineColour;
        // Without an e-mail line the status stays at 52; a plain line moves it down by 22 to 74,
        // and the relay line with its note by 46 to 98.
        int statusY; // desktop plain: 52 + the e-mail line's height (the relay note's three lines at 14)
    };
    // One panel goes through the rows in this order, so each row also has to undo the one before.
    // The fourth, for example, must hide the relay line and bring the status back from 98 to 52.
    const Case cases[] = {
        {"signed in without a name", true, "", "ann@example.org", false, "LOGGED IN",
         TC::Text::PRIMARY.withAlpha(0.95f), 52},
        {"signed in with a name", true, "Ann", "ann@example.org", true, "LOGGED IN", TC::Text::PRIMARY.withAlpha(0.95f),
         74},
        {"relay address without a name", true, "", relay, true, "LOGGED IN", TC::CorePalette::PURPLE_MAGENTA, 98},
        {"signed in without an address", true, "Ann", "", false, "LOGGED IN", TC::Text::PRIMARY.withAlpha(0.95f), 52},
        {"signed out", false, "Ann", "ann@example.org", false, "LOGGED OUT", TC::Text::PRIMARY.withAlpha(0.95f), 52},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        sign(p, c.in, c.user, c.email);
        EXPECT_EQ(p.accountEmailLabel.isVisible(), c.lineShown);
        if (c.lineShown)
        {
            EXPECT_TRUE(p.accountEmailLabel.getText().startsWith("ACCOUNT EMAIL: " + c.email));
            EXPECT_EQ(p.accountEmailLabel.getText().contains("\nApple Hide My Email address."), c.email == relay);
            // The expected colour goes through the same readability correction as the label's, so
            // the check holds even where the theme has to adjust the raw colour.
            EXPECT_EQ(p.accountEmailLabel.findColour(juce::Label::textColourId), Theme::readableText(c.lineColour));
            // The line and its note read at the status line's size, on the lines they need.
            const auto& line = p.accountEmailLabel;
            // The text is fitted into the label's inside, without its border. The number of lines
            // is left unlimited, so a result below the status line's font size means that the box
            // is too small for the text.
            const auto box = line.getBorderSize().subtractedFrom(line.getLocalBounds());
            EXPECT_FLOAT_EQ(TextFit::layout(line.getText(), line.getFont(), (float) box.getWidth(),
                                            (float) box.getHeight(), std::numeric_limits<int>::max())
                                .font.getHeight(),
                            p.loginStatusLabel.getFont().getHeight());
        }
        EXPECT_EQ(p.loginStatusLabel.getText(), "LOG IN STATUS: " + c.statusWord);
        // The panel's size does not change between rows, so no resize would correct this position:
        // refreshInfo() has to lay the panel out itself.
        EXPECT_EQ(p.loginStatusLabel.getY(), c.statusY) << "relaid out";
        EXPECT_EQ(p.logoutButton->isEnabled(), c.in);
        EXPECT_FLOAT_EQ(p.logoutButton->getAlpha(), c.in ? 1.0f : 0.4f);
        EXPECT_EQ(p.signInButton->isEnabled(), !c.in);
        EXPECT_FLOAT_EQ(p.signInButton->getAlpha(), c.in ? 0.4f : 1.0f);
    }
}

TEST_F(AccountPanel, DeleteAccountIsEnabledOnlyOpenAndConfirmedAndClosingUnticks)
{
    auto& p = make(false);
    sign(p, true, "Ann", "ann@example.org");
    int deletions = 0;
    // Alphas are kept in 8 bits.
    const auto deleteState = [&] {
        // Compares the alpha in whole per cent, since the stored value is not exact: 0.45 becomes
        // 115 of 255, which reads back as 0.451 and rounds to 45.
        return std::pair{p.deleteAccountButton->isEnabled(),
                         juce::roundToInt(p.deleteAccountButton->getAlpha() * 100.0f)};
    };

    // The header text itself does not open it; the chevron end does.
    tessaly::test::click(p.deleteAccountHeaderButton);
    EXPECT_TRUE(p.isDeleteAccountExpanded());
    EXPECT_TRUE(p.deleteAccountInfoLabel.isVisible());
    EXPECT_TRUE(p.deleteAccountConfirmToggle.isVisible());
    // With whole pixels this means that the label may touch the button but not reach under it, so
    // the two never compete for a click.
    EXPECT_LT(p.deleteAccountHeaderLabel.getRight(), p.deleteAccountHeaderButton.getX() + 1);
    // Opening is not enough: the button stays disabled and dimmed until the confirmation is
    // ticked.
    EXPECT_EQ(deleteState(), std::pair(false, 45));

    tessaly::test::click(*p.deleteAccountButton);
    EXPECT_EQ(deletions, 0);
    tessaly::test::click(p.deleteAccountConfirmToggle);
    EXPECT_EQ(deleteState(), std::pair(true, 100));
    p.deleteAccountButton->triggerClick(); // no callback set: nothing happens
    // triggerClick() only posts its click as a message. It has to be delivered here, while no
    // callback is set; otherwise it would arrive after the next line and be counted as a second
    // deletion.
    tessaly::test::pumpFor(5);
    p.onDeleteAccount = [&] { ++deletions; };
    tessaly::test::click(*p.deleteAccountButton);
    EXPECT_EQ(deletions, 1);
    EXPECT_TRUE(p.isDeleteAccountExpanded()) << "the accordion stays open";

    tessaly::test::click(p.deleteAccountHeaderButton);
    EXPECT_FALSE(p.isDeleteAccountExpanded());
    // Closing clears the tick, so a confirmation given once cannot enable the button when the
    // accordion is opened again later.
    EXPECT_FALSE(p.deleteAccountConfirmToggle.getToggleState());
    EXPECT_FALSE(p.deleteAccountInfoLabel.isVisible());
    tessaly::test::click(p.deleteAccountHeaderButton);
    EXPECT_EQ(deleteState(), std::pair(false, 45)) << "reopened: unticked again";
}

TEST_F(AccountPanel, TheNoticeOfDeleteAccountSaysNothingWasDeletedAndWhereToAsk)
{
    auto& p = make(false);
    p.showDeleteAccountNotice();
    auto* notice = p.getDeleteAccountNotice();
    ASSERT_NE(notice, nullptr);
    // The notice is a child of the window's root, beside the panel and not inside it, so the
    // panel's own bounds do not clip it.
    EXPECT_EQ(notice->getParentComponent(), &window.root);
    EXPECT_TRUE(notice->getMessageText().contains("has not been deleted"));
    EXPECT_TRUE(notice->getMessageText().contains(AppConstants::contactEmailAddress));
    tessaly::test::click(notice->getOkButton());
    tessaly::test::pumpFor(10);
    // The panel is asked again instead of using the earlier pointer, which may no longer be valid
    // once OK has been handled.
    EXPECT_EQ(p.getDeleteAccountNotice(), nullptr);
}

TEST_F(AccountPanel, DemonstrationTargetsCallTheOwnerEvenWhileTheirButtonIsDisabled)
{
    auto& p = make(false);
    sign(p, false, {}, {});
    int logouts = 0, signIns = 0, updates = 0, closes = 0, deletions = 0;
    p.onLogout = [&] { ++logouts; };
    p.onSignIn = [&] { ++signIns; };
    p.onCheckForUpdates = [&] { ++updates; };
    p.onClose = [&] { ++closes; };
    p.onDeleteAccount = [&] { ++deletions; };
    TargetRegistry registry(nullptr);
    // Registers the panel and its buttons under fixed ids. Triggering an id calls the owner's
    // callback without depending on the button's enabled state.
    p.registerDemoTargets(registry);
    for (const char* id : {"panel.account", "button.account.close", "button.account.signOut", "button.account.login",
                           "button.account.checkForUpdates", "button.account.deleteAccount"})
        EXPECT_TRUE(registry.hasTarget(id)) << id;

    // The precondition that gives the next trigger its meaning: signed out, LOGOUT cannot be
    // clicked, and yet its target must reach onLogout.
    ASSERT_FALSE(p.logoutButton->isEnabled());
    registry.trigger("button.account.signOut");
    registry.trigger("button.account.login");
    registry.trigger("button.account.checkForUpdates");
    registry.trigger("button.account.close");
    registry.trigger("button.account.deleteAccount"); // the toggle still decides
    // The counts are read only after the pump, so that calls arriving as messages are included.
    tessaly::test::pumpFor(10);
    EXPECT_EQ(logouts, 1);
    EXPECT_EQ(signIns, 1);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(deletions, 0);

    // CHECK FOR UPDATES keeps the toggling of its widget: two clicks leave it off.
    tessaly::test::click(*p.checkForUpdatesButton);
    tessaly::test::click(*p.checkForUpdatesButton);
    // One call came from the registry and two from the clicks: 1 + 2 = 3.
    EXPECT_EQ(updates, 3);
    EXPECT_FALSE(p.checkForUpdatesButton->getToggleState());

    // The registry outlives the panel here, so its targets must notice that the panel is gone
    // instead of calling into it. The logout count staying at 1 shows that the late trigger did
    // nothing.
    panel.reset();
    registry.trigger("button.account.signOut"); // the panel is gone: nothing
    EXPECT_EQ(logouts, 1);
}

TEST_F(AccountPanel, TheMobileLayoutAt390)
{
    auto& p = make(true, 390, 900);
    sign(p, true, "", "");
    int reports = 0;
    // Set only after the first layout, so the heights reported while the panel was being built are
    // not counted.
    p.onContentHeightChanged = [&] { ++reports; };
    EXPECT_FALSE(p.closeButton->isVisible());
    p.resized();
    // The column keeps 7 free at each side: 390 - 7 = 383.
    EXPECT_EQ(p.logoutButton->getRight(), 383) << "without the close button LOGOUT ends at the column's edge";

    p.showCloseInMobileLayout = true;
    p.closeButton->setVisible(true);
    p.resized();
    // The row is filled from the right: the close button ends at 353 + 30 = 383, LOGOUT 8 before
    // it at 221 + 124 = 345, and sign-in 8 before that at 89 + 124 = 213. The title takes what is
    // left, from 7 to 89, with no gap.
    EXPECT_EQ(p.closeButton->getBounds(), R(353, 8, 30, 30));
    EXPECT_EQ(p.logoutButton->getBounds(), R(221, 8, 124, 30));
    EXPECT_EQ(p.signInButton->getBounds(), R(89, 8, 124, 30));
    EXPECT_EQ(p.titleLabel.getBounds(), R(7, 8, 82, 30));
    EXPECT_EQ(p.emailOptInPicker->getWidth(), 204);
    EXPECT_EQ(p.checkForUpdatesButton->getWidth(), 204);

    // The height and the software row with the accordion closed and no e-mail line are the base
    // for the offsets below.
    const int height = p.contentHeight;
    const int softwareY = p.softwareLabel.getY();
    // Bringing in the close button may already have caused a report, so the count starts again
    // before the repeated layout.
    reports = 0;
    p.resized();
    EXPECT_EQ(reports, 0) << "unchanged: not reported";
    p.toggleDeleteAccountAccordion();
    // The open accordion adds 118 to the height and pushes the rows under it down by the same
    // amount, and the owner hears of it once.
    EXPECT_EQ(p.contentHeight, height + 118);
    EXPECT_EQ(p.softwareLabel.getY(), softwareY + 118);
    EXPECT_EQ(reports, 1);

    sign(p, true, "", "a@privaterelay.appleid.com");
    // The offsets add up from the base: 118 for the open accordion and 72 for the relay line with
    // its note. The plain line checked next replaces those 72 with 36 and does not add to them.
    EXPECT_EQ(p.softwareLabel.getY(), softwareY + 118 + 72);
    sign(p, true, "Ann", "a@example.org");
    EXPECT_EQ(p.softwareLabel.getY(), softwareY + 118 + 36);

    // Signed out, the e-mail updates and the accordion (open before) give up their rows.
    sign(p, false, "Ann", "a@example.org");
    EXPECT_FALSE(p.emailOptInPicker->isVisible());
    EXPECT_FALSE(p.deleteAccountAccordion.isVisible());
    EXPECT_FALSE(p.isDeleteAccountExpanded());
    EXPECT_EQ(p.contactLabel.getY(), p.getDividers()[0] + 6);
    // Measured from the base with the accordion closed: the 118 of the open part are gone, and the
    // hidden rows give back another 121.
    EXPECT_EQ(p.softwareLabel.getY(), softwareY - 121);
}

TEST_F(AccountPanel, TheMobileContactAndTrademarkLinesAreWholeInEveryLanguage)
{
    // The drawer's column (320) and the full phone (390): the caption and the address each have the
    // width their text needs, and each trademark notice the lines it wraps onto.
    const auto widthOf = [](const juce::Font& font, const juce::String& text) {
        return font.getStringWidthFloat(text);
    };
    for (const auto* language : {"en", "ru", "jp", "pt", "de", "es", "fr"})
        for (const int width : {320, 390})
        {
            SCOPED_TRACE(juce::String(language) + " " + juce::String(width));
            // The language is set before the panel is built, so its texts are in that language
            // from the start.
            LocaleManager::getInstance().initialize(language);
            auto& p = make(true, width, 900);
            sign(p, false, "", "");
            p.resized();
            EXPECT_GE((float) p.contactEmailLink.getWidth(),
                      widthOf(juce::Font(14.0f, juce::Font::underlined), AppConstants::contactEmailAddress) + 2.0f);
            EXPECT_GE((float) p.contactLabel.getWidth(), widthOf(p.contactLabel.getFont(), p.contactLabel.getText()));
            EXPECT_LE(p.contactLabel.getRight(), p.contactEmailLink.getX());
            int previousBottom = p.copyrightLabel.getBottom();
            for (auto* label : {&p.vstTrademarkLabel, &p.asioTrademarkLabel})
            {
                juce::AttributedString notice(label->getText());
                notice.setFont(label->getFont());
                juce::TextLayout lines;
                // Wraps the notice at the width inside the label's border, which gives the number
                // of lines the text really needs there.
                lines.createLayout(notice, (float) (label->getWidth() - label->getBorderSize().getLeftAndRight()));
                // The cast drops the fraction, so a line that fits only in part does not count: 29
                // of inner height at a font height of 10 is room for 2 lines.
                const int room = (int) ((float) (label->getHeight() - label->getBorderSize().getTopAndBottom())
                                        / label->getFont().getHeight());
                EXPECT_GE(room, lines.getNumLines());
                EXPECT_GE(label->getY(), previousBottom);
                previousBottom = label->getBottom();
            }
            // The last notice must end within the reported content height, or an owner that sizes
            // the panel by it would cut the text off.
            EXPECT_LE(previousBottom, p.contentHeight);
        }
    LocaleManager::getInstance().initialize("en");
}

TEST_F(AccountPanel, TheDesktopLinksRowHoldsEveryLinkWhole)
{
    // The support address is wider than a third of the row: the row is shared out by what the three
    // texts need, so that each fits its link at a size the link may shrink to, in order, 10 apart.
    for (const auto* language : {"en", "jp", "de"})
    {
        SCOPED_TRACE(language);
        LocaleManager::getInstance().initialize(language);
        auto& p = make(false);
        sign(p, false, "", "");
        p.resized();
        const juce::HyperlinkButton* links[] = {&p.contactEmailLink, &p.communityLink, &p.websiteLink};
        int x = 12;
        for (const auto* link : links)
        {
            // The smallest size the text is tried at, 0.8 of 0.7 of the link's height: a link 20
            // high is measured at 11.2.
            const juce::Font floor(0.7f * (float) link->getHeight() * 0.8f, juce::Font::underlined);
            EXPECT_GE((float) link->getWidth() - 4.0f, floor.getStringWidthFloat(link->getButtonText()))
                << link->getButtonText();
            EXPECT_EQ(link->getX(), x);
            x = link->getRight() + 10;
        }
        // The row runs from 12 to 480 - 12 = 468. Of these 456 the two gaps take 20, so the three
        // links share 436 and a wider text in one leaves less for the others.
        EXPECT_EQ(p.websiteLink.getRight(), 468);
    }
    LocaleManager::getInstance().initialize("en");
}

TEST_F(AccountPanel, InEveryLanguageThePillsHoldTheirTextsClearOfTheirEnds)
{
    // The desktop card (plain and with section cards) and the phone's column (390): the pills take
    // the width their texts need (SE CONNECTER, DÉCONNEXION, RECHERCHER DES MISES À JOUR) from
    // the titles beside them, which stay whole.
    enum class Layout
    {
        plain,
        cards,
        phone
    };
    // The codes come from the locale manager, so a language added there is checked here without a
    // change to this test.
    for (const auto& language : LocaleManager::languageCodes())
        for (const auto layout : {Layout::plain, Layout::cards, Layout::phone})
        {
            SCOPED_TRACE(language + " " + juce::String((int) layout));
            LocaleManager::getInstance().initialize(language);
            auto& p = layout == Layout::phone ? make(true, 390, 900) : make(false);
            // The flag is a plain field that does not lay anything out by itself, so it is set
            // before sign() and resized() place the rows.
            p.cardStyle = layout == Layout::cards;
            sign(p, true, "", "ann@example.org");
            p.resized();
            for (auto* button : {p.signInButton.get(), p.logoutButton.get(), p.checkForUpdatesButton.get()})
            {
                // The text at the button's own size, with half the height free at each end.
                const juce::Font font(button->getFontSize(), juce::Font::bold);
                // Half the height at each end makes one full height in all: a pill 30 high must be
                // at least 30 wider than its text.
                EXPECT_GE((float) button->getWidth(),
                          font.getStringWidthFloat(button->getButtonText()) + (float) button->getHeight())
                    << button->getButtonText();
                // A text can also be made to fit by shrinking it, which would hide a pill that is
                // too narrow. Equal sizes rule that out.
                EXPECT_EQ(button->getShownFontSize(), button->getFontSize()) << button->getButtonText();
                EXPECT_TRUE(p.getLocalBounds().contains(button->getBounds()));
            }
            // The top row holds the title beside them, 8 apart.
            if (layout != Layout::phone)
                EXPECT_EQ(p.logoutButton->getRight(), 480 - 48);
            EXPECT_EQ(p.signInButton->getRight(), p.logoutButton->getX() - 8);
            // Pairs each title with the furthest point it may reach. Beside the sign-in pill the
            // desktop keeps 8 free, while on the phone the title may run right up to it.
            for (const auto& [title, right] :
                 {std::pair{&p.titleLabel, p.signInButton->getX() - (layout == Layout::phone ? 0 : 8)},
                  std::pair{&p.softwareLabel, p.checkForUpdatesButton->getX()}})
            {
                if (title == &p.softwareLabel && layout != Layout::phone)
                    continue; // on the desktop the update button has a row of its own
                EXPECT_LE(title->getRight(), right);
                // Rounded up, since a label has whole pixels: a text 81.2 wide needs 82.
                EXPECT_GE(title->getWidth(), (int) std::ceil(title->getFont().getStringWidthFloat(title->getText())))
                    << title->getText();
            }
        }
    LocaleManager::getInstance().initialize("en");
}

TEST_F(AccountPanel, TheDesktopLayoutsAt480By735)
{
    auto& p = make(false);
    sign(p, true, "", "ann@example.org");
    // An ordinary address without a name shows no e-mail line, so the positions below are those of
    // the signed-in panel at its most compact.
    EXPECT_EQ(p.loginStatusLabel.getY(), 52);
    EXPECT_EQ(p.emailOptInPicker->getY(), 130);
    EXPECT_EQ(p.deleteAccountAccordion.getY(), 196);
    EXPECT_EQ(p.contactLabel.getY(), 279);
    EXPECT_EQ(p.checkForUpdatesButton->getY(), 401);
    EXPECT_EQ(p.asioTrademarkLabel.getY(), 708);
    EXPECT_EQ(p.asioTrademarkLabel.getBottom(), 723);
    EXPECT_EQ(p.closeButton->getBounds(), R(440, 10, 30, 30));
    const auto& d = p.getDividers();
    // A divider at -1 is one that this layout does not use; the others hold their y position.
    EXPECT_EQ(d[3], -1);
    for (const int i : {0, 1, 2, 4})
        EXPECT_GT(d[(size_t) i], 0);
    for (auto& card : p.sectionCards)
        EXPECT_FALSE(card.isVisible());

    // A short panel: rows shrink, the footer keeps its place at the bottom.
    p.setSize(480, 300);
    // The footer is placed from the bottom edge with 12 free: 300 - 12 = 288, just as 735 - 12 =
    // 723 at full height. What is missing is taken from the rows above, down to a height of 0 for
    // the update button.
    EXPECT_EQ(p.asioTrademarkLabel.getBottom(), 288);
    EXPECT_EQ(p.checkForUpdatesButton->getHeight(), 0);

    p.setSize(480, 735);
    p.cardStyle = true;
    p.resized();
    for (auto& card : p.sectionCards)
        EXPECT_TRUE(card.isVisible());
    // Children are drawn in index order, so the lowest indices lie at the back. A card further up
    // would cover the texts and buttons it is meant to frame.
    for (auto& card : p.sectionCards)
        EXPECT_LT(p.getIndexOfChildComponent(&card), 5) << "cards behind every other child";
    EXPECT_EQ(p.sectionCards[0].getBounds(), R(15, 52, 450, 38));
}

TEST_F(AccountPanel, SignedOutThePanelShowsOnlyWhatCanBeUsedWithoutAnAccount)
{
    // No e-mail updates to choose and no account to delete: their rows, dividers and card go,
    // and the contact rows move up to follow the log-in state.
    auto& p = make(false);
    sign(p, false, {}, {});
    // The members have different types, so the list is spelled out as pointers to their common
    // base.
    for (auto* c : std::initializer_list<juce::Component*>{&p.emailOptInTitleLabel, p.emailOptInPicker.get(),
                                                           &p.deleteAccountAccordion})
        EXPECT_FALSE(c->isVisible());
    for (auto* c : std::initializer_list<juce::Component*>{p.signInButton.get(), &p.contactLabel,
                                                           p.checkForUpdatesButton.get(), &p.versionLabel})
        EXPECT_TRUE(c->isVisible());
    const auto& d = p.getDividers();
    EXPECT_EQ(d[1], -1);
    EXPECT_EQ(d[2], -1);
    // With both middle dividers gone, the contact row is placed from the first one, 18 below it.
    EXPECT_EQ(p.contactLabel.getY(), d[0] + 18);
    EXPECT_LT(p.checkForUpdatesButton->getY(), 401);

    p.cardStyle = true;
    p.resized();
    EXPECT_FALSE(p.sectionCards[1].isVisible());
    EXPECT_GT(p.sectionCards[2].getY(), p.sectionCards[0].getBottom());
    // The third card follows the first with a gap of less than 10, so the hidden second card
    // leaves no hole between them.
    EXPECT_LT(p.sectionCards[2].getY(), p.sectionCards[0].getBottom() + 10);

    // Signing in brings them back.
    sign(p, true, "Ann", "ann@example.org");
    // Signing in alone must restore the rows and the card; resized() is not called here.
    EXPECT_TRUE(p.deleteAccountAccordion.isVisible());
    EXPECT_TRUE(p.emailOptInPicker->isVisible());
    EXPECT_TRUE(p.sectionCards[1].isVisible());
}

TEST_F(AccountPanel, TheAccordionIsDrawnOnlyWhileItShows)
{
    // What the accordion adds to a picture, its card and chevron: the same panel drawn again with
    // the accordion and its header button at no size.
    const auto accordionDrawn = [](AccountPanelComponent& p) {
        const auto kept = p.deleteAccountAccordion.getBounds();
        const auto keptHeader = p.deleteAccountHeaderButton.getBounds();
        const auto with = tessaly::test::render(p);
        p.deleteAccountHeaderButton.setBounds({});
        p.deleteAccountAccordion.setBounds({});
        const auto without = tessaly::test::render(p);
        p.deleteAccountAccordion.setBounds(kept);
        p.deleteAccountHeaderButton.setBounds(keptHeader);
        return tessaly::test::differenceBounds(with, without);
    };
    struct Layout
    {
        const char* what;
        bool mobile, cards;
    };
    for (const auto& layout : {Layout{"dialog card", false, false}, Layout{"section cards", false, true},
                               Layout{"mobile column", true, false}})
    {
        SCOPED_TRACE(layout.what);
        auto& p = make(layout.mobile, layout.mobile ? 390 : 480);
        p.cardStyle = layout.cards;
        sign(p, true, "Ann", "ann@example.org");
        const auto drawn = accordionDrawn(p);
        // Also shows that the measurement works: if it found nothing here, the empty result
        // expected after signing out would prove nothing.
        EXPECT_FALSE(drawn.isEmpty());
        EXPECT_TRUE(p.deleteAccountAccordion.getBounds().contains(drawn))
            << drawn.toString() << " outside " << p.deleteAccountAccordion.getBounds().toString();
        // Signed out (after a LOGOUT) the accordion is hidden where it stood: nothing of it is drawn.
        sign(p, false, {}, {});
        // The accordion keeps its bounds while hidden, so anything the panel painted from those
        // bounds without asking for visibility would show up here.
        EXPECT_TRUE(accordionDrawn(p).isEmpty()) << accordionDrawn(p).toString();
    }
}

TEST_F(AccountPanel, OnALightThemeTheAccordionGainsAnOutline)
{
    auto& p = make(false);
    sign(p, true, "Ann", "ann@example.org");
    // A point just inside the left edge, 1 in and 19 down, where the outline has to change the
    // pixel.
    const auto inner = p.deleteAccountAccordion.getBounds().getTopLeft() + juce::Point<int>(1, 19);
    const auto dark = tessaly::test::render(p);
    // Near-black primary text is what makes the theme count as light here.
    tessaly::test::ColourOverride light{{&TC::Text::PRIMARY, juce::Colour(0xFF101010)}};
    // Has to come after the override and before the second picture, so that the panel takes up the
    // changed colour. Its size and state stay the same, so the same point can be compared in both
    // pictures.
    p.refreshThemeColours();
    const auto lit = tessaly::test::render(p);
    EXPECT_NE(tessaly::test::argbAt(dark, inner.x, inner.y), tessaly::test::argbAt(lit, inner.x, inner.y));
}
} // namespace
