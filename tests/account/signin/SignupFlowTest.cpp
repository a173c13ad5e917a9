// A sign-up sent by the dialog to the loopback server: what it sends, the busy button, success
// (the host gets the token JSON, the form empties) and each kind of failure.

#include "tests/account/signin/SignInTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using tessaly::test::HttpReply;

// Used both to register the server's answer and to look up what it received, so the two cannot
// drift apart.
const std::string registerPath = "/api/v1/authentication/auth/register/";

class SignupFlow : public tessaly::test::SignInFixture
{
protected:
    // Fills every field with values that belong together (both passwords equal) and presses the
    // button. The space before the name is deliberate: the success test checks that it survives to
    // the request and to the host.
    void fillAndSend()
    {
        dialog->fullNameField.setText(" Ann Lee");
        dialog->emailField.setText("ann@example.org");
        dialog->passwordField.setText("Secret9pw");
        dialog->confirmField.setText("Secret9pw");
        tessaly::test::click(dialog->signupButton);
    }

    struct Authenticated
    {
        juce::String fullName, email, password, json;
    };
    std::vector<Authenticated> authenticated;

    // Call this before sending, in the failure tests too: an empty list proves that nothing was
    // delivered only while something is listening.
    void listenForSuccess()
    {
        dialog->onAuthenticated = [this](const juce::String& n, const juce::String& e, const juce::String& p,
                                         const juce::String& j) {
            authenticated.push_back({n, e, p, j});
        };
    }
};

TEST_F(SignupFlow, ASuccessfulSignupHandsTheTokensToTheHostAndEmptiesTheForm)
{
    // The 150 ms delay keeps the request in flight while the disabled button and its busy text are
    // checked.
    server.on("POST", registerPath,
              HttpReply::json(201, R"({"token":"tok-1","refresh_token":"ref-1"})").withDelay(150));
    listenForSuccess();
    fillAndSend();

    EXPECT_FALSE(dialog->signupButton.isEnabled());
    EXPECT_EQ(dialog->signupButton.getButtonText(), "Creating account...");
    ASSERT_TRUE(tessaly::test::pumpUntil([this] { return !authenticated.empty(); }, 10000));

    ASSERT_EQ(authenticated.size(), 1u);
    EXPECT_EQ(authenticated[0].fullName, " Ann Lee"); // as typed, not trimmed
    EXPECT_EQ(authenticated[0].email, "ann@example.org");
    EXPECT_EQ(authenticated[0].password, "Secret9pw");
    const auto json = juce::JSON::parse(authenticated[0].json);
    EXPECT_EQ(json["token"].toString(), "tok-1");
    EXPECT_EQ(json["refresh_token"].toString(), "ref-1");

    EXPECT_TRUE(dialog->signupButton.isEnabled());
    EXPECT_EQ(dialog->signupButton.getButtonText(), "SIGN UP");
    EXPECT_TRUE(dialog->fullNameField.isEmpty());
    EXPECT_TRUE(dialog->passwordField.isEmpty());

    // Exactly one request went out, and its body carries the name with its leading space.
    const auto sent = server.requestsTo("POST", registerPath);
    ASSERT_EQ(sent.size(), 1u);
    const auto body = juce::JSON::parse(juce::String(sent[0].body));
    EXPECT_EQ(body["full_name"].toString(), " Ann Lee");
    EXPECT_EQ(body["confirm_password"].toString(), "Secret9pw");
}

TEST_F(SignupFlow, AFailureShowsTheServicesTextOrTheNetworkErrorAndKeepsTheForm)
{
    // With connect false the status and body are unused, because no answer is registered for that
    // round.
    struct Case
    {
        const char* name;
        bool connect;
        int status;
        const char* body;
        const char* shown;
    };
    // The service's detail is appended to the general sentence. An answer that gives no detail,
    // {}, gets "Signup failed" in its place.
    for (const auto& c : {Case{"refused", true, 400, R"({"detail":"Email already registered"})",
                               "Sign up failed. Please try again. Email already registered"},
                          Case{"no reason", true, 500, R"({})", "Sign up failed. Please try again. Signup failed"},
                          Case{"offline", false, 0, "",
                               "The Corvane account service cannot be reached. Check the internet connection and try "
                               "again later. Without an account, TEST ANONYMOUSLY keeps your tests on this computer."}})
    {
        SCOPED_TRACE(c.name);
        // The offline round comes last because nothing in the loop points the base URL back at the
        // running server.
        if (c.connect)
            server.on("POST", registerPath, HttpReply::json(c.status, c.body));
        else
            home.set("TESSALY_API_BASE_URL", tessaly::test::LocalHttpServer::closedBaseUrl());
        listenForSuccess();
        fillAndSend();
        ASSERT_TRUE(tessaly::test::pumpUntil([this] { return shownError().isNotEmpty(); }, 15000));
        EXPECT_EQ(shownError(), c.shown);
        EXPECT_TRUE(authenticated.empty());
        EXPECT_TRUE(dialog->signupButton.isEnabled());
        EXPECT_EQ(dialog->signupButton.getButtonText(), "SIGN UP");
        EXPECT_EQ(dialog->emailField.getText(), "ann@example.org");
        // Closing takes the card off its parent, and shownError() reads only a card that has one.
        // A card left in place would end the next round's wait at once, with the old text.
        dialog->getErrorDialog()->onClose();
    }
}

TEST_F(SignupFlow, AnAnswerArrivingAfterTheDialogLeftItsHostChangesNothing)
{
    // The delay leaves time to take the dialog out of its host before the answer comes.
    server.on("POST", registerPath, HttpReply::json(200, R"({"token":"tok-1"})").withDelay(150));
    listenForSuccess();
    fillAndSend();
    window.root.removeChildComponent(dialog.get());
    // Wait until the request has really reached the server; the 400 ms that follow outlast the 150
    // ms delay, so the answer has time to arrive and be ignored.
    ASSERT_TRUE(server.waitForRequests(1, 5000));
    tessaly::test::pumpFor(400);
    EXPECT_TRUE(authenticated.empty());
    EXPECT_EQ(dialog->emailField.getText(), "ann@example.org");

    // Deleted before the answer: dropped as well.
    window.root.addAndMakeVisible(*dialog);
    fillAndSend();
    // From here on shownError() must not be called, as it dereferences the dialog. The success
    // callback writes to the test's own list, so a late delivery would still be noticed.
    dialog.reset();
    tessaly::test::pumpFor(400);
    EXPECT_TRUE(authenticated.empty());
}
} // namespace
