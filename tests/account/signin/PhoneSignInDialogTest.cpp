// The phone sign-in: the approval address, the QR code drawn from it, the states of a run against
// the loopback service (waiting, expired, denied, failed, approved), cancel during the code
// request, and the layout of the code and the buttons.

#include "tests/account/signin/SocialTestSupport.h"
#include "tests/support/LabelFit.h"
#include "ui/theme/ThemeContrast.h"

#include <qrcodegen/qrcodegen.hpp>

using namespace tessaly::test;

namespace
{
// Builds a session with a fixed user code, so the cases differ in their addresses alone. The plain
// address matters when the complete one is empty.
AuthTaskDispatcher::DeviceCodeSession sessionAt(const juce::String& complete, const juce::String& plain = {})
{
    AuthTaskDispatcher::DeviceCodeSession session;
    session.deviceCode = "d";
    session.userCode = "WXYZ-1234";
    session.verificationUri = plain;
    session.verificationUriComplete = complete;
    return session;
}
} // namespace

TEST(PhoneApproval, TheApprovalPageReplacesAuthorizeOrAppendsApproveAndCarriesOnlyTheCode)
{
    struct Case
    {
        const char* complete;
        const char* plain;
        const char* expected;
    };
    // The query is dropped first, then a trailing slash. A last segment "authorize", in any letter
    // case, gives way to "approve"; otherwise "approve" is appended. So
    // /device/authorize/?user_code=OLD&x=1 becomes /device/approve, and the session's own code is
    // added as the sole parameter.
    const Case cases[] = {
        {"https://corvane.example", "", "https://corvane.example/approve?user_code=WXYZ-1234"},
        {"https://corvane.example/device/authorize/?user_code=OLD&x=1", "",
         "https://corvane.example/device/approve?user_code=WXYZ-1234"},
        {"https://corvane.example/verify", "", "https://corvane.example/verify/approve?user_code=WXYZ-1234"},
        {"https://corvane.example/Device/AUTHORIZE", "", "https://corvane.example/Device/approve?user_code=WXYZ-1234"},
        {"", "https://corvane.example/device?a=b", "https://corvane.example/device/approve?user_code=WXYZ-1234"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PhoneSignInDialog::approvalAddressFor(sessionAt(c.complete, c.plain)), c.expected) << c.complete;
}

TEST(QrCode, PaintedModulesMatchTheEncodingAndATooLongTextStaysBlank)
{
    // This test has no fixture, so it sets up JUCE's message system itself before creating a
    // component.
    juce::ScopedJuceInitialiser_GUI init;
    QrCodeComponent qr;
    qr.setBounds(0, 0, 200, 200);
    const juce::String address = "https://corvane.example/device/approve?user_code=WXYZ-1234";
    qr.setText(address);
    // The error correction level must match the component's, since another level yields different
    // modules and possibly another size.
    const auto expected = qrcodegen::QrCode::encodeText(address.toRawUTF8(), qrcodegen::QrCode::Ecc::MEDIUM);
    ASSERT_EQ(qr.getModuleCount(), expected.getSize());

    // The image starts as transparent black, which has brightness 0 and would read as dark. Light
    // modules therefore pass only if they are really painted.
    juce::Image image(juce::Image::ARGB, 200, 200, true);
    {
        juce::Graphics g(image);
        qr.paint(g);
    }
    const int n = expected.getSize();
    int checked = 0;
    // Samples every third row and every fourth column. The starting column shifts with the row
    // (row 0 starts at 0, row 3 at 1, row 6 at 2), so the samples do not line up in the same
    // columns.
    for (int row = 0; row < n; row += 3)
        for (int column = (row * 7) % 5; column < n; column += 4)
        {
            const auto centre = qr.moduleBounds(row, column).getCentre();
            const bool dark = image.getPixelAt(centre.x, centre.y).getBrightness() < 0.5f;
            // The two interfaces order their arguments differently: getModule takes x then y, so
            // column comes first, while moduleBounds takes the row first.
            ASSERT_EQ(dark, expected.getModule(column, row)) << row << "," << column;
            ++checked;
        }
    // Guards against a tiny or empty grid, for which the loops would check little or nothing and
    // still pass.
    EXPECT_GT(checked, 50);
    // The quiet zone of two modules is light.
    EXPECT_GT(image.getPixelAt(qr.moduleBounds(0, 0).getX() - 3, qr.moduleBounds(0, 0).getY() - 3).getBrightness(),
              0.5f);

    // 3000 bytes are more than the largest QR code can hold. The component must drop the earlier
    // code and report 0 modules, not keep a stale picture.
    qr.setText(juce::String::repeatedString("x", 3000));
    EXPECT_EQ(qr.getModuleCount(), 0);
    qr.setText({});
    EXPECT_EQ(qr.getModuleCount(), 0);
}

class PhoneSignIn : public SocialFixture
{
protected:
    // The caller owns the dialog; adding it to the window does not transfer ownership. Its run
    // begins without a further call, so the service's answers must be set up before open.
    std::unique_ptr<PhoneSignInDialog> open()
    {
        PhoneSignInDialog::Callbacks callbacks;
        callbacks.onResult = [this](const social::SignInResult& r) { results.push_back(r); };
        callbacks.onCancel = [this] { ++cancels; };
        auto phone = std::make_unique<PhoneSignInDialog>("Tessaly", std::move(callbacks));
        window.root.addAndMakeVisible(*phone);
        return phone;
    }

    std::vector<social::SignInResult> results;
    int cancels = 0;
};

TEST_F(PhoneSignIn, AFailedRunOffersANewCodeAndShowsItsStatusInTheWarningColour)
{
    struct Case
    {
        HttpReply answer;
        PhoneSignInStatus status;
        const char* text;
    };
    // The last row uses an error code with no status of its own, which falls back to the
    // connection message.
    const Case cases[] = {
        {HttpReply::json(400, R"({"error":"expired_token"})"), PhoneSignInStatus::Expired,
         "This code expired. Get a new one to try again."},
        {HttpReply::json(400, R"({"error":"access_denied"})"), PhoneSignInStatus::DeniedOnPhone,
         "The sign-in was denied on your phone."},
        {HttpReply::json(400, R"({"error":"boom"})"), PhoneSignInStatus::FailedToReach,
         "Could not reach Corvane. Check your connection and get a new code."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        answerPollsWith({c.answer});
        auto phone = open();
        EXPECT_EQ(phone->getStatus(), PhoneSignInStatus::Starting);
        EXPECT_EQ(phone->statusLabel.getText(), "Getting a code…");
        ASSERT_TRUE(pumpUntil([&] { return phone->getStatus() == PhoneSignInStatus::Waiting; }, 8000));
        EXPECT_EQ(phone->sessionQr.getText(), "https://corvane.example/device/approve?user_code=WXYZ-1234");
        EXPECT_EQ(phone->codeLabel.getText(), "Code: WXYZ-1234");
        EXPECT_TRUE(browser.urls.empty()) << "the phone shows its code, no browser opens";
        // Requests pile up over the cases, so the last one belongs to this dialog.
        EXPECT_EQ(
            juce::JSON::parse(juce::String(server.requestsTo("POST", deviceCodePath).back().body))["provider_hint"],
            "any");
        // Taken while waiting, to prove later that the warning colour is a real change.
        const auto normal = phone->statusLabel.findColour(juce::Label::textColourId);

        ASSERT_TRUE(pollOnce(phone->getFlow()));
        EXPECT_EQ(phone->getStatus(), c.status);
        EXPECT_EQ(phone->statusLabel.getText(), juce::String::fromUTF8(c.text));
        const auto warning = Theme::readableText(TemplateConstantsV2::CorePalette::WARNING_RED);
        EXPECT_EQ(phone->statusLabel.findColour(juce::Label::textColourId), warning);
        EXPECT_NE(normal, warning);
        // The QR code goes away with the run, so a code that no longer works cannot be scanned.
        EXPECT_EQ(phone->sessionQr.getModuleCount(), 0);
        ASSERT_TRUE(phone->newCodeButton.isVisible());
        // NEW CODE to the right of CANCEL, both within 340 px.
        EXPECT_LT(phone->cancelButton.getRight(), phone->newCodeButton.getX());
        EXPECT_LE(phone->newCodeButton.getRight() - phone->cancelButton.getX(), 340);

        // Must be in place before the click, because the new run would otherwise be given the
        // failing answer again.
        answerPollsWith({pending()});
        tessaly::test::click(phone->newCodeButton);
        EXPECT_NE(phone->getStatus(), c.status);
        EXPECT_FALSE(phone->newCodeButton.isVisible());
        // With the second button hidden, CANCEL moves back to the middle.
        EXPECT_EQ(phone->cancelButton.getBounds().getCentreX(), phone->getWidth() / 2);
        EXPECT_NE(phone->statusLabel.findColour(juce::Label::textColourId),
                  TemplateConstantsV2::CorePalette::WARNING_RED);
        // The dialog keeps failed runs to itself and offers a new code. Neither callback fires, so
        // its owner sees nothing yet.
        EXPECT_TRUE(results.empty());
        EXPECT_EQ(cancels, 0);
        // Destroys the dialog and its flow before the next case changes the poll answers.
        phone.reset();
    }
}

TEST_F(PhoneSignIn, AnExpiredCodesStatusTakesASecondLineWhereItsLanguageNeedsOne)
{
    for (const char* language : {"en", "de", "es", "jp", "ru"})
    {
        SCOPED_TRACE(language);
        // The language is loaded before the dialog is built, so its texts are created in that
        // language.
        LocaleManager::getInstance().loadLocale(language);
        answerPollsWith({HttpReply::json(400, R"({"error":"expired_token"})")});
        auto phone = open();
        phone->setSize(440, 626);
        ASSERT_TRUE(pumpUntil([&] { return phone->getStatus() == PhoneSignInStatus::Waiting; }, 8000));
        ASSERT_TRUE(pollOnce(phone->getFlow()));
        ASSERT_EQ(phone->getStatus(), PhoneSignInStatus::Expired);
        EXPECT_TRUE(textFitsLabel(phone->statusLabel)) << phone->statusLabel.getText();
        // Code, status and steps must stay stacked without overlap, even where the status needs
        // two lines.
        EXPECT_LE(phone->codeLabel.getBottom(), phone->statusLabel.getY());
        EXPECT_LE(phone->statusLabel.getBottom(), phone->stepsLabel.getY());
        phone.reset();
    }
    // The locale manager is shared by the whole process, so later tests would otherwise run in
    // Russian.
    LocaleManager::getInstance().loadLocale("en");
}

TEST_F(PhoneSignIn, AnApprovalLeavesTheDialogAndPostsTheResult)
{
    answerPollsWith({tokens("phone")});
    auto phone = open();
    ASSERT_TRUE(pumpUntil([&] { return phone->getStatus() == PhoneSignInStatus::Waiting; }, 8000));
    ASSERT_TRUE(pollOnce(phone->getFlow()));
    EXPECT_EQ(phone->getStatus(), PhoneSignInStatus::Approved);
    // The dialog has left its window as soon as the poll is handled, yet the object lives on
    // because the test owns it.
    EXPECT_EQ(phone->getParentComponent(), nullptr);
    // The result is posted, so it takes another turn of the message loop to arrive.
    ASSERT_TRUE(pumpUntil([&] { return !results.empty(); }));
    EXPECT_EQ(results[0].approvedVia, "phone");
    EXPECT_EQ(results[0].accessToken, "access-1");
    EXPECT_EQ(cancels, 0);
}

TEST_F(PhoneSignIn, CancelDuringTheCodeRequestCallsOnlyOnCancel)
{
    // The delay keeps the code request open while CANCEL is clicked. The pump of 1200 then gives
    // the late answer time to arrive.
    answerCodeWith(codeAnswer().withDelay(600));
    auto phone = open();
    tessaly::test::click(phone->cancelButton);
    EXPECT_EQ(phone->getParentComponent(), nullptr);
    pumpFor(1200);
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(results.empty());
    // The late code was not applied: the status never moved on to Waiting, and no poll followed.
    EXPECT_EQ(phone->getStatus(), PhoneSignInStatus::Starting);
    EXPECT_EQ(polls(), 0u);
}

TEST_F(PhoneSignIn, TheSessionCodeIsAtLeast132AndAtMost200Square)
{
    // The layout does not depend on a code, so a failing answer is enough here.
    answerCodeWith(HttpReply::json(500, "{}"));
    auto phone = open();
    EXPECT_EQ(phone->getWidth(), 440);
    EXPECT_EQ(phone->sessionQr.getWidth(), 200) << "content width 392 with room to spare";
    EXPECT_EQ(phone->sessionQr.getHeight(), 200);
    // Taking 150 off the height would leave 50 of the 200 if the QR code absorbed it all. It stops
    // at its minimum of 132 and stays centred at 440 / 2 = 220.
    phone->setSize(440, phone->getHeight() - 150);
    EXPECT_EQ(phone->sessionQr.getWidth(), 132);
    EXPECT_EQ(phone->sessionQr.getBounds().getCentreX(), 220);
}
