// The identity claim against the loopback account service: the password prompt, the login with
// its failures and its second factor, the link with its answers (rejected proof, taken identity,
// password codes), the Apple claim that signs in without a link, and that a claim ending without
// a sign-in leaves nobody signed in. Also the notice's copy button.

#include "tests/account/signin/SocialTestSupport.h"
#include "tests/support/LabelFit.h"

#include "net/AppState.h"

using namespace tessaly::test;

namespace
{
constexpr const char* loginPath = "/api/v1/authentication/auth/login/";
constexpr const char* linkPath = "/api/v1/authentication/oauth/link/";

// Builds the result that opens a claim. The address is put only into the identity token, not into
// result.email, so the dialog has to read it from there. It is pasted into the JSON unescaped and
// must not contain quotes.
social::SignInResult claimOf(social::Provider provider, const juce::String& email = "ann@example.org")
{
    social::SignInResult result;
    result.outcome = social::Outcome::AccountExists;
    result.provider = provider;
    result.identityToken = jwtWithPayload("{\"email\":\"" + email + "\"}");
    result.nonce = "n-1";
    result.userName = "Ann Lee";
    return result;
}
} // namespace

// Holds one dialog in social mode and a login that succeeds by default. Tests feed results
// straight into the dialog, so no browser sign-in runs first.
class IdentityClaim : public SocialFixture
{
protected:
    IdentityClaim()
    {
        dialog->applyMode(AuthSignupDialog::social);
        // The password argument is dropped; each entry holds the name, the address and the token
        // JSON, at indexes 0, 1 and 2.
        dialog->onAuthenticated = [this](const juce::String& n, const juce::String& e, const juce::String&,
                                         const juce::String& j) {
            delivered.push_back({n, e, j});
        };
        // A test that needs another login answer registers the same path again, which replaces
        // this one.
        server.on("POST", loginPath, HttpReply::json(200, R"({"token":"acc-1","refresh_token":"ref-1"})"));
    }

    // The sign-in dialog owns the claim box that is returned, so the reference is good only until
    // the claim ends. After that, ask getClaimDialog() again, which then gives null.
    SocialClaimDialog& begin(social::Provider provider)
    {
        dialog->handleSocialResult(claimOf(provider));
        EXPECT_EQ(dialog->socialStatusText.getText(), "A Corvane account already uses this email.");
        return *dialog->getClaimDialog();
    }

    // Pass an empty password to reach the check that runs before any request is sent.
    void connect(SocialClaimDialog& claim, const juce::String& password = "secret")
    {
        claim.getPasswordField().setText(password);
        tessaly::test::click(claim.connectButton);
    }

    // The session is kept in three places: the temporary session, the application state and the
    // login state. All three have to be empty, as one left set would count as signed in.
    bool signedOut() const
    {
        return TempSession::getToken().isEmpty() && !AppState::getInstance().isLoggedIn()
               && state.token.get().isEmpty();
    }

    std::vector<std::array<juce::String, 3>> delivered;
};

TEST_F(IdentityClaim, ConnectAsksForAPasswordAndAFailedLoginKeepsTheClaim)
{
    auto& claim = begin(social::Provider::Google);
    EXPECT_EQ(claim.getBounds().getCentre(), window.root.getLocalBounds().getCentre());
    EXPECT_EQ(claim.getHeight(), SocialClaimDialog::height);
    EXPECT_FALSE(claim.noteLabel.isVisible());

    // An empty password is refused on the spot: the error shows, the box never turns busy, and
    // after 100 ms the server still has no login request.
    connect(claim, {});
    EXPECT_EQ(claim.errorLabel.getText(), "Please enter a password.");
    EXPECT_TRUE(claim.errorLabel.isVisible());
    EXPECT_FALSE(claim.isBusy());
    pumpFor(100);
    EXPECT_TRUE(server.requestsTo("POST", loginPath).empty());

    // A refused login whose text is empty.
    claim.setBusy(true);
    EXPECT_EQ(claim.connectButton.getButtonText(), "CONNECTING…");
    EXPECT_FALSE(claim.cancelButton.isEnabled());
    // Called directly, so no server is involved. An empty error text is replaced by a general one,
    // and the claim stays pending so that the user can try again.
    dialog->claimLoginAnswered(false, {});
    EXPECT_EQ(claim.errorLabel.getText(), "Login failed.");
    EXPECT_FALSE(claim.isBusy());
    EXPECT_NE(dialog->getPendingClaim(), nullptr);

    // The service's own text otherwise; CONNECT logs in again.
    server.on("POST", loginPath, HttpReply::json(401, R"({"detail":{"message":"Wrong password."}})"));
    connect(claim);
    ASSERT_TRUE(pumpUntil([&] { return !claim.isBusy(); }, 8000));
    EXPECT_EQ(claim.errorLabel.getText(), "Wrong password.");
    // Only the last attempt reached the server: the empty password and the direct call above sent
    // nothing.
    EXPECT_EQ(server.requestsTo("POST", loginPath).size(), 1u);
    EXPECT_TRUE(signedOut());
}

TEST_F(IdentityClaim, AGoogleLinkRejectedWith400AsksOnceForAFreshCredential)
{
    // The empty object carries neither code nor message, so only the status can decide what
    // happens.
    server.on("POST", linkPath, HttpReply::json(400, "{}"));
    auto& claim = begin(social::Provider::Google);
    connect(claim);
    ASSERT_TRUE(pumpUntil([&] { return claim.errorLabel.isVisible(); }, 8000));
    // The first 400 is taken as a stale credential and leads to asking Google for a new one, which
    // this setup cannot provide.
    EXPECT_EQ(claim.errorLabel.getText(), "Google re-authentication is not available here.");
    const auto sent = server.requestsTo("POST", linkPath);
    ASSERT_EQ(sent.size(), 1u);
    // The link request is authorised with the token that the login just returned, and also carries
    // the nonce of the original sign-in and the typed password.
    EXPECT_EQ(sent[0].header("Authorization"), "Bearer acc-1");
    const auto body = juce::JSON::parse(juce::String(sent[0].body));
    EXPECT_EQ(body["provider"], "google");
    EXPECT_EQ(body["nonce"], "n-1");
    EXPECT_EQ(body["password"], "secret");

    connect(claim);
    // Both conditions are needed: the server counts a request before the dialog has handled its
    // answer. This second 400 is reported by its status instead of asking for a credential again.
    ASSERT_TRUE(pumpUntil([&] { return server.requestsTo("POST", linkPath).size() == 2 && !claim.isBusy(); }, 8000));
    EXPECT_EQ(claim.errorLabel.getText(), "HTTP 400");
    EXPECT_TRUE(delivered.empty());

    // Cancel ends the claim and closes the session its login opened.
    EXPECT_EQ(TempSession::getToken(), "acc-1");
    tessaly::test::click(claim.cancelButton);
    ASSERT_TRUE(pumpUntil([&] { return dialog->getClaimDialog() == nullptr; }));
    EXPECT_EQ(dialog->getPendingClaim(), nullptr);
    EXPECT_FALSE(dialog->isSocialBusy());
    EXPECT_TRUE(signedOut());
}

TEST_F(IdentityClaim, EachLinkAnswerEndsAsStated)
{
    // Set one of the last three members per case and leave the others null; the one that is set
    // selects the checks made below.
    struct Case
    {
        const char* name;
        HttpReply answer;
        const char* claimError;  // shown in the claim dialog, claim kept
        const char* dialogError; // shown in the error dialog, claim ended
        const char* email;       // delivered (signed in)
    };
    const Case cases[] = {
        {"password codes before the status", HttpReply::json(401, R"({"detail":{"code":"password_required"}})"),
         "That password is not correct. Please try again.", nullptr, nullptr},
        {"taken, with its message",
         HttpReply::json(409, R"({"detail":{"code":"identity_claimed_by_other_account","message":"Taken."}})"), nullptr,
         "Taken.", nullptr},
        {"linked elsewhere",
         HttpReply::json(409, R"({"detail":{"code":"already_linked_to_other_identity","message":"x"}})"), nullptr,
         "This Corvane account is already connected to a different Google ID. Log in with your email and password instead.",
         nullptr},
        {"linked, no e-mail in the answer", HttpReply::json(200, R"({"linked":true})"), nullptr, nullptr,
         "ann@example.org"},
        {"linked, with the account's e-mail", HttpReply::json(200, R"({"email":"real@example.org"})"), nullptr, nullptr,
         "real@example.org"},
        {"something else", HttpReply::json(500, R"({"detail":{"message":"Down."}})"), "Down.", nullptr, nullptr},
    };
    // All rounds share one dialog and one server, so each must clear what the last one left:
    // deliveries, requests, claim and error card.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        delivered.clear();
        server.on("POST", linkPath, c.answer);
        auto& claim = begin(social::Provider::Google);
        connect(claim);
        // A round is over when the claim box is gone, or when it is idle again after a link
        // request. Without the request count, a box that is idle before linking could end the wait
        // too early.
        ASSERT_TRUE(pumpUntil(
            [&] {
                return dialog->getClaimDialog() == nullptr
                       || (!dialog->getClaimDialog()->isBusy() && server.requestsTo("POST", linkPath).size() > 0);
            },
            8000));
        pumpFor(50);
        if (c.claimError != nullptr)
        {
            // Ask for the box again here, as the reference taken above may no longer be valid.
            ASSERT_NE(dialog->getClaimDialog(), nullptr);
            EXPECT_EQ(dialog->getClaimDialog()->errorLabel.getText(), c.claimError);
            // Cancel ends the kept claim, so that the next round opens a new one.
            tessaly::test::click(dialog->getClaimDialog()->cancelButton);
            ASSERT_TRUE(pumpUntil([&] { return dialog->getClaimDialog() == nullptr; }));
        }
        else if (c.dialogError != nullptr)
        {
            EXPECT_EQ(dialog->getClaimDialog(), nullptr);
            EXPECT_EQ(shownError(), c.dialogError);
            EXPECT_FALSE(dialog->isSocialBusy());
            // The login had already opened a session before the link was refused, so ending the
            // claim must close it too.
            EXPECT_TRUE(signedOut()) << "nobody stays signed in behind the overlay";
        }
        else
        {
            ASSERT_EQ(delivered.size(), 1u);
            EXPECT_EQ(delivered[0][0], "Ann Lee");
            // The address in the link's answer wins; if it has none, the one in the identity token
            // is used.
            EXPECT_EQ(delivered[0][1], c.email);
            EXPECT_EQ(juce::JSON::parse(delivered[0][2])["token"], "acc-1");
        }
        EXPECT_TRUE(delivered.empty() || c.email != nullptr);
        // Without this the wait above would count the last round's link request as this round's.
        server.clearRequests();
        // Detach the card so that shownError() cannot read it in a later round.
        if (auto* error = dialog->getErrorDialog())
            window.root.removeChildComponent(error);
    }
}

TEST_F(IdentityClaim, AnAppleClaimSignsInWithoutALink)
{
    // The Apple box has its own height and shows a note that the Google box hides.
    auto& claim = begin(social::Provider::Apple);
    EXPECT_EQ(claim.getHeight(), SocialClaimDialog::appleHeight);
    EXPECT_TRUE(claim.noteLabel.isVisible());
    connect(claim);
    ASSERT_TRUE(pumpUntil([&] { return !delivered.empty(); }, 8000));
    // The name is empty although the claim carries "Ann Lee": this path delivers the plain login,
    // with no link request made.
    EXPECT_EQ(delivered[0][0], "");
    EXPECT_EQ(delivered[0][1], "ann@example.org");
    EXPECT_TRUE(server.requestsTo("POST", linkPath).empty());
    EXPECT_EQ(dialog->getClaimDialog(), nullptr);
}

TEST_F(IdentityClaim, AClaimWithoutAnEmailSendsNothing)
{
    // An empty address in the token still opens the claim box; the refusal comes only on CONNECT.
    dialog->handleSocialResult(claimOf(social::Provider::Apple, ""));
    auto& claim = *dialog->getClaimDialog();
    // A password is given here, so the error shown can only be about the missing address.
    connect(claim);
    EXPECT_EQ(
        claim.errorLabel.getText(),
        "Apple did not share an email address. Revoke this app under Settings → Apple ID → Sign in with Apple, then try again.");
    pumpFor(100);
    EXPECT_TRUE(server.requestsTo("POST", loginPath).empty());
}

TEST_F(IdentityClaim, TheSecondFactorRunsInsideTheClaim)
{
    // A login answered with 202 and a challenge opens the second factor instead of signing in; the
    // exchange then supplies the tokens.
    server.on("POST", loginPath, HttpReply::json(202, R"({"challenge":"ch-1","contact_type":"email"})"));
    server.on("POST", "/api/v1/authentication/two-factor-authentication/exchange/",
              HttpReply::json(200, R"({"token":"acc-2","refresh_token":"ref-2"})"));
    server.on("POST", linkPath, HttpReply::json(200, "{}"));
    auto& claim = begin(social::Provider::Google);
    connect(claim);
    ASSERT_TRUE(pumpUntil([&] { return dialog->getTwoFactorDialog() != nullptr; }, 8000));
    // Do not use this pointer after the code is accepted: the box is gone by the end of the test.
    auto* twoFactor = dialog->getTwoFactorDialog();
    EXPECT_EQ(twoFactor->getParentComponent(), &window.root);
    // VERIFY can be pressed only once six digits are in the box.
    twoFactor->getCodeField().setText("123456");
    tessaly::test::click(twoFactor->verifyButton);
    ASSERT_TRUE(pumpUntil([&] { return !delivered.empty(); }, 8000));
    EXPECT_EQ(juce::JSON::parse(delivered[0][2])["token"], "acc-2");
    EXPECT_EQ(juce::JSON::parse(delivered[0][2])["refresh_token"], "ref-2");
    // The link, like the delivery, must use the token from the exchange, as the login itself gave
    // none.
    EXPECT_EQ(server.requestsTo("POST", linkPath).at(0).header("Authorization"), "Bearer acc-2");
    EXPECT_EQ(dialog->getTwoFactorDialog(), nullptr);
}

TEST_F(IdentityClaim, AVerifiedSecondFactorWithNoClaimSignsInWithItsTokens)
{
    // With no claim pending the code goes to a different address from the one used inside a claim.
    server.on("POST", "/api/v1/authentication/two-factor-authentication/verify-code/",
              HttpReply::json(200, R"({"token":"acc-3","refresh_token":"ref-3"})"));
    int loginRequests = 0;
    dialog->onLoginRequested = [&](const juce::String&, const juce::String&) { ++loginRequests; };
    dialog->verify2FACode("123456");
    ASSERT_TRUE(pumpUntil([&] { return !delivered.empty(); }, 8000));
    EXPECT_EQ(juce::JSON::parse(delivered[0][2])["token"], "acc-3");
    // The tokens of the verified code are used directly; the host is not asked to log in a second
    // time.
    EXPECT_EQ(loginRequests, 0);
}

TEST_F(IdentityClaim, ClaimDialogsFitASmallHost)
{
    window.root.setSize(300, 300);
    for (auto provider : {social::Provider::Google, social::Provider::Apple})
    {
        auto& claim = begin(provider);
        // On a host this small the box keeps 16 px clear on every side, whatever its usual height:
        // 300 - 2 * 16 = 268.
        EXPECT_EQ(claim.getBounds(), juce::Rectangle<int>(16, 16, 268, 268));
    }
}

TEST_F(IdentityClaim, TheHiddenAddressNoticeGivesItsTitleAndTextTheLinesTheyNeed)
{
    for (const char* language : {"en", "de", "fr", "ru"})
    {
        SCOPED_TRACE(language);
        LocaleManager::getInstance().loadLocale(language);
        // Built after the language is loaded, and anew for each one, so that its labels are laid
        // out for that language's texts.
        SocialEmailNoticeDialog notice("x7k2p9qd4m@privaterelay.appleid.com", nullptr);
        EXPECT_TRUE(tessaly::test::textFitsLabel(notice.titleLabel)) << notice.titleLabel.getText();
        EXPECT_TRUE(tessaly::test::textFitsLabel(notice.bodyLabel));
        // Fitting alone is not enough: a title that grows by a line must also push the body down,
        // not overlap it.
        EXPECT_LE(notice.titleLabel.getBottom(), notice.bodyLabel.getY());
    }
    // The locale manager is shared by the whole process, so put English back for the tests that
    // compare English texts.
    LocaleManager::getInstance().loadLocale("en");
}

TEST_F(IdentityClaim, CopyAddressReadsCopiedUntilOneAndAHalfSecondsAfterTheLastPress)
{
    SocialEmailNoticeDialog notice("x@privaterelay.appleid.com", nullptr);
    window.root.addAndMakeVisible(notice);
    EXPECT_EQ(notice.copyButton.getButtonText(), "COPY ADDRESS");
    tessaly::test::click(notice.copyButton);
    EXPECT_EQ(juce::SystemClipboard::getTextFromClipboard(), "x@privaterelay.appleid.com");
    EXPECT_EQ(notice.copyButton.getButtonText(), "COPIED");
    pumpFor(900);
    // By the check after the next wait, about 1800 ms have passed since the first press but only
    // 900 since this one. "COPIED" can still be there only if the second press restarted the 1500
    // ms.
    tessaly::test::click(notice.copyButton);
    pumpFor(900);
    EXPECT_EQ(notice.copyButton.getButtonText(), "COPIED") << "counted again from the second press";
    // About 600 ms should remain; the limit of 3000 leaves room for a slow machine.
    ASSERT_TRUE(pumpUntil([&] { return !notice.isCopied(); }, 3000));
    EXPECT_EQ(notice.copyButton.getButtonText(), "COPY ADDRESS");

    // I UNDERSTAND with no onDone only removes the notice.
    tessaly::test::click(notice.doneButton);
    EXPECT_EQ(notice.getParentComponent(), nullptr);
    // Let anything the button queued run while the notice still exists, to show that an empty
    // onDone is not called.
    pumpFor(20);
}
