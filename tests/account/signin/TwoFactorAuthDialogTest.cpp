// The two-factor dialog: what the code box accepts, when VERIFY is enabled and what it hands
// over, CANCEL, its layout at full and reduced size, the channel texts, a language change, and
// RESEND CODE against the loopback server (answered at once, resent, or a new code request).

#include "account/signin/TwoFactorAuthDialog.h"
#include "tests/account/signin/SignInTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using tessaly::test::HttpReply;

const std::string twoFactorPath = "/api/v1/authentication/two-factor-authentication/";
const std::string loginPath = "/api/v1/authentication/auth/login/";

class TwoFactorDialog : public tessaly::test::SignInFixture
{
protected:
    TwoFactorDialog()
    {
        dialog.reset(); // the sign-in card of the frame is not needed here
        parent.setSize(600, 600);
        window.root.addAndMakeVisible(parent);
    }

    ~TwoFactorDialog() override { twoFactor.reset(); }

    TwoFactorAuthDialog& show(const juce::String& method = "email", int width = 600, int height = 600)
    {
        parent.setSize(width, height);
        twoFactor = TwoFactorAuthDialog::show(
            &parent, "ann@example.org",
            [this](const juce::String& code) {
                submitted.push_back({code, twoFactor->getParentComponent() == nullptr});
            },
            [this] { ++cancelled; }, true, method);
        return *twoFactor;
    }

    void type(const juce::String& characters)
    {
        for (auto c : characters)
            twoFactor->getCodeField().keyPressed(juce::KeyPress((int) c, 0, c));
        tessaly::test::pumpFor(20);
    }

    void press(int keyCode)
    {
        twoFactor->getCodeField().keyPressed(juce::KeyPress(keyCode));
        tessaly::test::pumpFor(20);
    }

    juce::String message() const
    {
        return twoFactor->messageLabel.isVisible() ? twoFactor->messageLabel.getText() : juce::String();
    }

    /** Signs in through the shared account dispatcher against answer, leaving its challenge state
        as that answer sets it. */
    void sharedLogin(HttpReply answer)
    {
        server.on("POST", loginPath, std::move(answer));
        tessaly::test::Captured<bool> done;
        TaskManager::getInstance().auth()->login("ann@example.org", "pw",
                                                 [&done](bool ok, juce::String) { done.set(ok); });
        ASSERT_TRUE(done.waitFor());
        server.clearRequests();
    }

    juce::Component parent;
    std::unique_ptr<TwoFactorAuthDialog> twoFactor;
    struct Submission
    {
        juce::String code;
        bool detachedFirst;
    };
    std::vector<Submission> submitted;
    int cancelled = 0;
};

TEST_F(TwoFactorDialog, TheCodeBoxKeepsUpToSixDigitsAndOnlyVerifyHandsThemOver)
{
    auto& d = show();
    EXPECT_TRUE(d.getCodeField().hasKeyboardFocus(true));
    EXPECT_FALSE(d.verifyButton.isEnabled());

    type("12a3");
    EXPECT_EQ(d.getCodeField().getText(), "123");
    type("45");
    EXPECT_FALSE(d.verifyButton.isEnabled()) << "five digits";
    type("67");
    EXPECT_EQ(d.getCodeField().getText(), "123456") << "a seventh digit is refused";
    EXPECT_TRUE(d.verifyButton.isEnabled());

    press(juce::KeyPress::returnKey);
    EXPECT_TRUE(submitted.empty()) << "Return never submits";
    EXPECT_EQ(d.getParentComponent(), &parent);

    // Escape empties the box but leaves VERIFY as it was; VERIFY then asks for all six.
    press(juce::KeyPress::escapeKey);
    EXPECT_TRUE(d.getCodeField().isEmpty());
    EXPECT_TRUE(d.verifyButton.isEnabled());
    tessaly::test::click(d.verifyButton);
    tessaly::test::pumpFor(10);
    EXPECT_EQ(message(), "Please enter all 6 digits");
    EXPECT_TRUE(submitted.empty());

    // A pasted code with separators fills the box; VERIFY hands it over once, after detaching.
    d.getCodeField().insertTextAtCaret("12-34-56");
    tessaly::test::pumpFor(20);
    EXPECT_EQ(d.getCodeField().getText(), "123456");
    ASSERT_TRUE(d.verifyButton.isEnabled());
    tessaly::test::click(d.verifyButton);
    tessaly::test::pumpFor(10);
    ASSERT_EQ(submitted.size(), 1u);
    EXPECT_EQ(submitted[0].code, "123456");
    EXPECT_TRUE(submitted[0].detachedFirst);
    EXPECT_FALSE(d.messageLabel.isVisible());
    EXPECT_EQ(cancelled, 0);

    // Detached and without callbacks: nothing more leaves it.
    d.cancel();
    d.verifyOTP();
    tessaly::test::pumpFor(10);
    EXPECT_EQ(submitted.size(), 1u);
    EXPECT_EQ(cancelled, 0);
}

TEST_F(TwoFactorDialog, CancelDetachesAndCallsOnlyTheCancelFunction)
{
    auto& d = show();
    type("123456");
    tessaly::test::click(d.cancelButton);
    tessaly::test::pumpFor(10);
    EXPECT_EQ(d.getParentComponent(), nullptr);
    EXPECT_EQ(cancelled, 1);
    EXPECT_TRUE(submitted.empty());
    EXPECT_TRUE(server.requests().empty()) << "nothing is sent";
}

TEST_F(TwoFactorDialog, ItNamesThePhoneForSmsOrPhoneInAnyCaseAndTheEmailOtherwise)
{
    for (const auto& [method, expected] :
         std::initializer_list<std::pair<const char*, const char*>>{{"sms", "phone number"},
                                                                    {"SmS", "phone number"},
                                                                    {"Phone", "phone number"},
                                                                    {"email", "email"},
                                                                    {"", "email"},
                                                                    {"whatsapp", "email"}})
    {
        SCOPED_TRACE(method);
        auto& d = show(method);
        EXPECT_EQ(d.instructionLabel.getText(), juce::String("Enter the 6-digit code sent to your ") + expected);
        EXPECT_EQ(d.contactLabel.getText(), "ann@example.org");
        EXPECT_EQ(d.statusLabel.getText(), "2FA STATUS: ENABLED");
    }
}

TEST_F(TwoFactorDialog, TheLayoutAtFullSizeAndInASmallParent)
{
    using R = juce::Rectangle<int>;
    auto& full = show("email", 800, 700);
    EXPECT_EQ(full.getBounds(), R(200, 125, 400, 450));
    EXPECT_EQ(full.titleLabel.getBounds(), R(20, 20, 360, 40));
    EXPECT_EQ(full.instructionLabel.getBounds(), R(20, 70, 360, 30));
    EXPECT_EQ(full.contactLabel.getBounds(), R(20, 105, 360, 25));
    EXPECT_EQ(full.statusLabel.getBounds(), R(20, 140, 360, 25));
    EXPECT_EQ(full.getCodeField().getBounds(), R(60, 185, 280, 50));
    EXPECT_EQ(full.messageLabel.getBounds(), R(20, 255, 360, 30));
    EXPECT_EQ(full.verifyButton.getBounds(), R(125, 305, 150, 40));
    EXPECT_EQ(full.resendButton.getBounds(), R(20, 360, 170, 40));
    EXPECT_EQ(full.cancelButton.getBounds(), R(210, 360, 170, 40));

    // 400 by 400: 368 by 368, the last row advance shrinks to 43 and the buttons reach past the
    // bottom edge.
    auto& small = show("email", 400, 400);
    EXPECT_EQ(small.getBounds(), R(16, 16, 368, 368));
    EXPECT_EQ(small.messageLabel.getBounds(), R(20, 255, 328, 30));
    EXPECT_EQ(small.verifyButton.getBounds(), R(109, 305, 150, 40));
    EXPECT_EQ(small.resendButton.getBounds(), R(20, 348, 154, 40));
    EXPECT_EQ(small.cancelButton.getBounds(), R(194, 348, 154, 40));
}

TEST_F(TwoFactorDialog, ALanguageChangeRelabelsButKeepsTheMessageLine)
{
    auto& d = show();
    d.verifyOTP();
    ASSERT_EQ(message(), "Please enter all 6 digits");
    LocaleManager::getInstance().loadLocale("de");
    tessaly::test::pumpFor(50);
    EXPECT_EQ(d.verifyButton.getButtonText(), juce::String::fromUTF8("BEST\xc3\x84TIGEN"));
    EXPECT_EQ(d.cancelButton.getButtonText(), "ABBRECHEN");
    EXPECT_EQ(d.statusLabel.getText(), "2FA-STATUS: AKTIV");
    EXPECT_TRUE(d.instructionLabel.getText().endsWith("E-Mail"));
    EXPECT_EQ(message(), "Please enter all 6 digits");
    LocaleManager::getInstance().loadLocale("en");
    tessaly::test::pumpFor(50);
}

TEST_F(TwoFactorDialog, ResendAsksTheDispatcherAndShowsTheResentTextOnlyOnSuccess)
{
    const std::string sendCode = twoFactorPath + "login-send-code/";
    const std::string resend = twoFactorPath + "resend/";
    struct Case
    {
        const char* name;
        bool challenge; // a challenge login came first (its first code request was local)
        HttpReply answer;
        std::string expectedPath;  // empty: no request
        const char* expectedEmail; // the address the code request names
        bool ok;
    };
    const Case cases[] = {
        {"no challenge, accepted", false, HttpReply::json(200, R"({"message":"sent"})"), sendCode, "ann@example.org",
         true},
        {"no challenge, refused", false, HttpReply::json(401, R"({"detail":{"code":"challenge_required"}})"), sendCode,
         nullptr, false},
        {"first after a challenge", true, HttpReply::json(500, "{}"), "", nullptr, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.challenge)
            sharedLogin(HttpReply::json(202, R"({"challenge":"ch-7","contact_type":"sms"})"));
        else
            sharedLogin(HttpReply::json(200, R"({"token":"t-1"})")); // no challenge pending
        server.on("POST", sendCode, c.answer.withDelay(100));
        server.on("POST", resend, c.answer.withDelay(100));

        auto& d = show();
        tessaly::test::click(d.resendButton);
        if (!c.expectedPath.empty())
        {
            EXPECT_FALSE(d.resendButton.isEnabled()) << "until the answer arrives";
        }
        ASSERT_TRUE(tessaly::test::pumpUntil([&] { return d.resendButton.isEnabled(); }, 10000));
        EXPECT_EQ(message(), text(c.ok ? "error_verification_resent" : "twofactor_err_expired"));
        const auto requests = server.requests();
        if (c.expectedPath.empty())
            EXPECT_TRUE(requests.empty());
        else
        {
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0].path, c.expectedPath);
            if (c.expectedEmail != nullptr)
            {
                EXPECT_EQ(juce::JSON::parse(requests[0].body)["email"].toString(), c.expectedEmail);
            }
        }
        server.clearRequests();
    }

    // The challenge is still pending and its first code went out: the next one is a resend.
    server.on("POST", resend, HttpReply::json(200, "{}"));
    auto& d = show();
    tessaly::test::click(d.resendButton);
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return d.resendButton.isEnabled(); }, 10000));
    EXPECT_EQ(message(), text("error_verification_resent"));
    ASSERT_EQ(server.requestsTo("POST", resend).size(), 1u);
    EXPECT_EQ(server.requestsTo("POST", resend)[0].headers.find("Authorization")->second, "Bearer ch-7");
}

TEST_F(TwoFactorDialog, AResendAnswerForADeletedDialogIsDropped)
{
    sharedLogin(HttpReply::json(200, R"({"token":"t-1"})"));
    server.on("POST", twoFactorPath + "login-send-code/", HttpReply::json(200, "{}").withDelay(150));
    show();
    tessaly::test::click(twoFactor->resendButton);
    twoFactor.reset();
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return server.requests().size() == 1; }, 10000));
    tessaly::test::pumpFor(300); // the answer arrives and finds no dialog
    SUCCEED();
}
} // namespace
