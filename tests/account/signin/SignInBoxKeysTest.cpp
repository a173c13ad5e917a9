// The boxes of the sign-in that ask for an answer keep the keyboard until they are answered: keys
// sent as the system sends them reach nothing behind them, Tab stays among their own controls, and
// Return, Space and Escape answer them as their buttons do.

#include "account/signin/CustomErrorDialog.h"
#include "account/signin/SocialClaimDialog.h"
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
        {"second factor (Return in the code box submits nothing, Escape there empties it)",
         [](juce::Component& view, juce::StringArray& answers) {
             return std::shared_ptr<juce::Component>(TwoFactorAuthDialog::show(
                 &view, "ann@example.org", [&answers](const juce::String& code) { answers.add("verify " + code); },
                 record(answers, "cancelled"), true, "email"));
         },
         "", nullptr, ""},
    };
    for (const auto& box : boxes)
        checkTheBoxKeepsTheKeyboard(box);
}
