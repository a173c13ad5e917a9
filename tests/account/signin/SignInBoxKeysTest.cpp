// The boxes of the sign-in that ask for an answer keep the keyboard until they are answered: keys
// sent as the system sends them reach nothing behind them, Tab stays among their own controls, and
// Return, Space and Escape answer them as their buttons do.

#include "account/landing/TermsClickwrapDialog.h"
#include "account/signin/CustomErrorDialog.h"
#include "account/signin/PhoneSignInDialog.h"
#include "account/signin/SocialClaimDialog.h"
#include "account/signin/SocialDialogParts.h"
#include "account/signin/SocialEmailNoticeDialog.h"
#include "account/signin/TwoFactorAuthDialog.h"
#include "tests/account/signin/SignInTestSupport.h"
#include "tests/ui/dialogs/BoxKeyboardCheck.h"

using namespace tessaly::test;

namespace
{
/** A box the owner adds to the view itself. */
template <typename Box>
std::shared_ptr<juce::Component> placed(juce::Component& view, std::shared_ptr<Box> box)
{
    view.addAndMakeVisible(*box);
    box->setCentrePosition(view.getLocalBounds().getCentre());
    box->toFront(true);
    return box;
}

std::function<void()> record(juce::StringArray& answers, const char* answer)
{
    return [&answers, answer] { answers.add(answer); };
}

/** The phone sign-in over the view as the sign-in shows it, its first code arrived (or, with
    `failed`, refused on the phone, which offers NEW CODE beside CANCEL). */
std::shared_ptr<juce::Component> phoneSignIn(juce::Component& view, juce::StringArray& answers, bool failed)
{
    PhoneSignInDialog::Callbacks callbacks;
    callbacks.onResult = [&answers](const social::SignInResult&) { answers.add("signed in"); };
    callbacks.onCancel = record(answers, "cancelled");
    auto box = std::make_shared<PhoneSignInDialog>("Tessaly on Linux", std::move(callbacks), false);
    AuthTaskDispatcher::DeviceCodeSession session;
    session.userCode = "WXYZ-1234";
    session.verificationUriComplete = "https://corvane.example/device/authorize";
    box->sessionArrived(session);
    if (failed)
    {
        social::SignInResult refused;
        refused.outcome = social::Outcome::Denied;
        box->resultArrived(refused);
    }
    SocialDialogParts::presentOnTop(view, *box, 440, std::min(view.getHeight() - 24, box->getHeight()));
    return box;
}
} // namespace

TEST_F(SignInFixture, TheSignInBoxesKeepTheKeyboardUntilTheyAreAnswered)
{
    const AnswerBox boxes[] = {
        {"error",
         [](juce::Component& view, juce::StringArray& answers) {
             return std::shared_ptr<juce::Component>(
                 CustomErrorDialog::show(&view, "Sign-in failed", "Message", record(answers, "closed")));
         },
         "closed", "closed", "closed"},
        {"hidden address notice (Tab reaches COPY ADDRESS and comes back)",
         [](juce::Component& view, juce::StringArray& answers) {
             return placed(view, std::make_shared<SocialEmailNoticeDialog>("a1b2@privaterelay.appleid.com",
                                                                           record(answers, "understood")));
         },
         "understood", "understood", "understood", 2},
        {"identity claim (the password field has the keyboard)",
         [](juce::Component& view, juce::StringArray& answers) {
             return placed(view, std::make_shared<SocialClaimDialog>(
                                     social::Provider::Google, "ann@example.org",
                                     [&answers](const juce::String& password) { answers.add("connect " + password); },
                                     record(answers, "cancelled")));
         },
         nullptr, "cancelled", "cancelled"},
        // VERIFY is off until six digits are typed: Tab goes from the code box to RESEND CODE, then CANCEL.
        {"second factor (Return in the code box submits nothing, Escape there empties it)",
         [](juce::Component& view, juce::StringArray& answers) {
             return std::shared_ptr<juce::Component>(TwoFactorAuthDialog::show(
                 &view, "ann@example.org", [&answers](const juce::String& code) { answers.add("verify " + code); },
                 record(answers, "cancelled"), true, "email"));
         },
         "", "cancelled", "", 2},
        // CANCEL holds the keyboard first: a stray Return never asks for a new code.
        {"phone sign-in, waiting for the phone (CANCEL its one button)",
         [](juce::Component& view, juce::StringArray& answers) { return phoneSignIn(view, answers, false); },
         "cancelled", "cancelled", "cancelled"},
        {"phone sign-in, refused (Tab reaches NEW CODE, which asks a fresh code and stays)",
         [](juce::Component& view, juce::StringArray& answers) { return phoneSignIn(view, answers, true); },
         "cancelled", "", "cancelled"},
        // "I agree" has the keyboard first: Space ticks it, and Return answers nothing until it is.
        {"terms, in front of the sign-in card",
         [](juce::Component& view, juce::StringArray& answers) {
             auto box = std::make_shared<TermsClickwrapDialog>(
                 TermsClickwrapDialog::Options{"1", {}, {}, false},
                 [&answers](const juce::String& version) { answers.add("accepted " + version); });
             // The page that holds it leaves, with it.
             box->onDismiss = [&answers, raw = box.get()] {
                 answers.add("dismissed");
                 if (auto* parent = raw->getParentComponent())
                     parent->removeChildComponent(raw);
             };
             box->setSize(480, 640);
             return placed(view, box);
         },
         "", "", "dismissed", 0},
    };
    for (const auto& box : boxes)
        checkTheBoxKeepsTheKeyboard(box);
}
