// The social card of the sign-in dialog: the browser sign-in's status lines and cancel, each
// outcome's message, completing a sign-in (with the hidden-address notice first), and reading
// the e-mail out of an identity token.

#include "tests/account/signin/SocialTestSupport.h"

using namespace tessaly::test;

namespace
{
// The fields stand in the order of onAuthenticated's arguments, since each entry is
// brace-initialised from them.
struct Delivered
{
    juce::String fullName, email, password, authJson;
};

/** base64url without padding. */
juce::String base64Url(const juce::String& text)
{
    return juce::Base64::toBase64(text.toRawUTF8(), text.getNumBytesAsUTF8())
        .replaceCharacter('+', '-')
        .replaceCharacter('/', '_')
        .trimCharactersAtEnd("=");
}

// Leaves the provider at its default. The messages expected below name Google for such results, so
// a test about Apple has to set the provider itself.
social::SignInResult resultOf(social::Outcome outcome, const juce::String& message = {})
{
    social::SignInResult result;
    result.outcome = outcome;
    result.errorMessage = message;
    return result;
}
} // namespace

class SocialCard : public SocialFixture
{
protected:
    SocialCard()
    {
        dialog->applyMode(AuthSignupDialog::social);
        dialog->onAuthenticated = [this](const juce::String& n, const juce::String& e, const juce::String& p,
                                         const juce::String& j) {
            delivered.push_back({n, e, p, j});
        };
    }

    std::vector<Delivered> delivered;
};

TEST_F(SocialCard, ABrowserSignInShowsItsCodeAndCancelReturnsToIdle)
{
    // The first poll's tokens take 600 ms, which leaves room to cancel while they are on their
    // way.
    answerPollsWith({tokens().withDelay(600), pending()});
    dialog->appleButton.onClick();
    EXPECT_TRUE(dialog->isSocialBusy());
    EXPECT_EQ(dialog->socialStatusText.getText(), juce::String::fromUTF8("Opening your browser for Apple…"));
    EXPECT_TRUE(dialog->socialCancelButton.isVisible());
    EXPECT_FALSE(dialog->googleButton.isEnabled());

    // The status changes only once the device code has arrived, so wait for its first word and
    // then compare the whole text, code included.
    ASSERT_TRUE(pumpUntil([&] { return dialog->socialStatusText.getText().startsWith("Finish"); }, 8000));
    pumpFor(50);
    EXPECT_EQ(dialog->socialStatusText.getText(), "Finish signing in with Apple in your browser.\nCode: WXYZ-1234");
    EXPECT_EQ(browser.urls.size(), 1u);

    // A second start while busy does nothing, even when called directly.
    dialog->beginSocialSignIn(social::Provider::Google);
    dialog->beginPhoneSignIn();
    // Still the one code request of the Apple sign-in: neither call above started another.
    EXPECT_EQ(codeRequests(), 1u);
    EXPECT_EQ(dialog->getPhoneDialog(), nullptr);

    // Calling the timer's callback directly starts the poll now instead of after its interval.
    dialog->getSocialCoordinator().getFlow().timerCallback(); // a poll whose tokens arrive after the cancel
    tessaly::test::click(dialog->socialCancelButton);
    EXPECT_FALSE(dialog->isSocialBusy());
    EXPECT_TRUE(dialog->socialStatusText.getText().isEmpty());
    EXPECT_FALSE(dialog->socialCancelButton.isVisible());
    EXPECT_TRUE(dialog->appleButton.isEnabled());
    // One second outlasts the 600 ms answer, so tokens that were wrongly accepted after the cancel
    // would show up here.
    pumpFor(1000);
    EXPECT_TRUE(delivered.empty());
    EXPECT_TRUE(shownError().isEmpty());
}

TEST_F(SocialCard, EachOutcomeEndsIdleWithItsMessage)
{
    struct Case
    {
        social::SignInResult result;
        const char* message; // empty: nothing shown
    };
    // A result approved on the phone is named "your phone" in the message, in place of its
    // provider.
    auto phone = resultOf(social::Outcome::Failed);
    phone.approvedVia = "phone";
    auto apple = resultOf(social::Outcome::TimedOut);
    apple.provider = social::Provider::Apple;
    // A refusal by the user shows no message. Other outcomes have their own text, and a value
    // outside the enum, 42 here, gets the general failure text. An error message, if there is one,
    // follows on a second line.
    const Case cases[] = {
        {resultOf(social::Outcome::Denied), ""},
        {apple, "Apple sign-in timed out. Please try again."},
        {resultOf(social::Outcome::AlreadyLinked),
         "This Corvane account is already connected to a different Google ID. Log in with your email and password instead."},
        {resultOf(social::Outcome::NoEmail),
         "Google did not share an email address. Revoke this app under Settings → Apple ID → "
         "Sign in with Apple, then try again."},
        {resultOf(social::Outcome::Failed), "Google sign-in failed."},
        {resultOf(social::Outcome::Failed, "Browser sign-in failed."),
         "Google sign-in failed.\nBrowser sign-in failed."},
        {resultOf(static_cast<social::Outcome>(42), "odd"), "Google sign-in failed.\nodd"},
        {phone, "your phone sign-in failed."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message);
        // Take the last round's card away first; otherwise shownError() could report it in a round
        // that shows none.
        if (auto* error = dialog->getErrorDialog())
            error->setVisible(false), window.root.removeChildComponent(error);
        // Start each round busy and with a status text, so that the checks below prove the result
        // handler cleared both.
        dialog->setSocialBusy(true, "busy", true);
        dialog->handleSocialResult(c.result);
        EXPECT_FALSE(dialog->isSocialBusy());
        EXPECT_TRUE(dialog->socialStatusText.getText().isEmpty());
        EXPECT_EQ(shownError(), juce::String::fromUTF8(c.message));
        EXPECT_TRUE(delivered.empty());
    }
}

TEST_F(SocialCard, ASuccessHandsTheTokensToTheHostWithAnEmptyPassword)
{
    auto result = resultOf(social::Outcome::Success);
    result.accessToken = "acc";
    result.refreshToken = "ref";
    result.userName = "Ann Lee";
    result.email = "ann@example.org";
    dialog->setSocialBusy(true, "busy", false);
    dialog->handleSocialResult(result);

    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].fullName, "Ann Lee");
    EXPECT_EQ(delivered[0].email, "ann@example.org");
    // A social sign-in has no password to hand over, so the host must accept an empty one.
    EXPECT_TRUE(delivered[0].password.isEmpty());
    const auto json = juce::JSON::parse(delivered[0].authJson);
    EXPECT_EQ(json["token"], "acc");
    EXPECT_EQ(json["refresh_token"], "ref");
    // The host gets the tokens as JSON on a single line.
    EXPECT_FALSE(delivered[0].authJson.containsChar('\n'));
    EXPECT_FALSE(dialog->isSocialBusy());
    EXPECT_EQ(dialog->getEmailNoticeDialog(), nullptr);

    // Without an e-mail in the result the identity token names it.
    result.email.clear();
    result.identityToken = jwtWithPayload(R"({"email":" bo@example.org "})");
    // Deliveries add up in the list, so this one is entry 1. The spaces around the address in the
    // token are trimmed.
    dialog->handleSocialResult(result);
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[1].email, "bo@example.org");
}

TEST_F(SocialCard, ARelayAddressShowsTheNoticeBeforeTheTokensGoOn)
{
    // Capitals and outer spaces check that a relay address is recognised regardless of both, while
    // the label and the host still get the text exactly as it was given.
    const juce::String relay = "  X7K2@PRIVATERELAY.APPLEID.COM ";
    dialog->finishSocialSignIn("acc", "ref", relay, "Ann");
    // The card stays busy and the tokens are held back until the notice is answered.
    EXPECT_TRUE(dialog->isSocialBusy());
    EXPECT_TRUE(delivered.empty());
    auto* notice = dialog->getEmailNoticeDialog();
    ASSERT_NE(notice, nullptr);
    // The notice is a child of the host, not of the sign-in dialog, so its width follows the
    // host's.
    EXPECT_EQ(notice->getParentComponent(), &window.root);
    EXPECT_EQ(notice->addressLabel.getText(), relay);
    EXPECT_EQ(notice->getWidth(), 400) << "a host 800 wide";

    tessaly::test::click(notice->doneButton);
    ASSERT_TRUE(pumpUntil([&] { return !delivered.empty(); }));
    EXPECT_EQ(delivered[0].email, relay);
    EXPECT_EQ(dialog->getEmailNoticeDialog(), nullptr);
    EXPECT_FALSE(dialog->isSocialBusy());
}

TEST_F(SocialCard, PhoneDialogAndNoticeFitNarrowAndWideHosts)
{
    // Both boxes keep 24 px of the host's width free, up to a maximum of 440 for the phone box and
    // 400 for the notice. A host of 400 gives 376 for both, one of 1000 gives 440 and 400, and one
    // of 300 gives 276 for both.
    struct Case
    {
        int hostWidth, phoneWidth, noticeWidth;
    };
    for (const auto c : {Case{400, 376, 376}, Case{1000, 440, 400}, Case{300, 276, 276}})
    {
        SCOPED_TRACE(c.hostWidth);
        window.root.setSize(c.hostWidth, 900);
        dialog->beginPhoneSignIn();
        ASSERT_NE(dialog->getPhoneDialog(), nullptr);
        EXPECT_EQ(dialog->getPhoneDialog()->getWidth(), c.phoneWidth);
        EXPECT_EQ(dialog->getPhoneDialog()->getBounds().getCentreX(), c.hostWidth / 2);
        dialog->getPhoneDialog()->cancelButton.triggerClick();
        // triggerClick() acts later, through the message queue, so wait until the box is gone
        // before opening the next one.
        ASSERT_TRUE(pumpUntil([&] { return dialog->getPhoneDialog() == nullptr; }));
        EXPECT_FALSE(dialog->isSocialBusy());

        dialog->finishSocialSignIn("a", "r", "x@privaterelay.appleid.com", {});
        ASSERT_NE(dialog->getEmailNoticeDialog(), nullptr);
        EXPECT_EQ(dialog->getEmailNoticeDialog()->getWidth(), c.noticeWidth);
        dialog->getEmailNoticeDialog()->doneButton.triggerClick();
        ASSERT_TRUE(pumpUntil([&] { return dialog->getEmailNoticeDialog() == nullptr; }));
    }
}

TEST(IdentityToken, TheEmailClaimIsReadFromTheBase64UrlPayload)
{
    // The payload runs from the first dot to the second, or to the end if there is no second. No
    // dot, an empty or undecodable payload, JSON that is not an object, or a missing claim all
    // give an empty address.
    struct Case
    {
        juce::String token;
        const char* email;
    };
    // Payload texts whose base64url lengths are 4n + 2 and 4n + 3 (padding "==" and "=").
    const Case cases[] = {
        {"h." + base64Url(R"({"email":"ab@c.de"})") + ".s", "ab@c.de"},
        {"h." + base64Url(R"({"email":"abc@d.ef"})") + ".s", "abc@d.ef"},
        {"h." + base64Url(R"({"email":" ann@x.org ","sub":"1"})"), "ann@x.org"},
        {"h." + base64Url(juce::String::fromUTF8(R"({"email":"é@x.org"})")) + ".s", "é@x.org"},
        {"no-dot-" + base64Url(R"({"email":"a@b.c"})"), ""},
        {"h." + base64Url(R"([{"email":"a@b.c"}])") + ".s", ""},
        {"h." + base64Url(R"({"mail":"a@b.c"})") + ".s", ""},
        {"h.!!!.s", ""},
        {"h..s", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(social::emailFromIdentityToken(c.token), juce::String::fromUTF8(c.email)) << c.token;

    // The first two cases really are of lengths 4n + 2 and 4n + 3.
    EXPECT_EQ(base64Url(R"({"email":"ab@c.de"})").length() % 4, 2);
    // This payload has 20 bytes: 28 Base64 characters with one "=", so 27 without it, and 27 % 4
    // is 3.
    EXPECT_EQ(base64Url(R"({"email":"abc@d.ef"})").length() % 4, 3);
}
