// The sign-in dialog: its column and tab strip, the modes and what each shows, the tab mapping,
// cancelling a busy social sign-in, the focus release of a click, the validation messages, the
// login hand-over, the password masks and the error card.

#include "tests/account/signin/SignInTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using tessaly::test::mouseAt;

// Works a sign-in dialog placed in a window's root component, by setting its size, mode and fields
// and sending it clicks, and then reads its child components. The mode, set by applyMode(), the
// tab strip or the links, decides which group of controls is visible. Both submit buttons validate
// first and show a problem in an error card, while the recorded requests show that nothing went
// out. Expected messages are mostly looked up by key through text(), so they follow the current
// language.
class SignInDialog : public tessaly::test::SignInFixture
{};

// The card is min(W, 380) wide and centred, and the column keeps 30 px free at each side of it.
// For 480 the card starts at (480 - 380) / 2 = 50, so the column is at 80 and 320 wide. For 50 the
// card fills the width and 50 - 60 is held at 0, while x stays 30.
TEST_F(SignInDialog, TheColumnIsTheNarrowerOfTheWidthAnd380LessSixtyCentred)
{
    struct Case
    {
        int width, x, column;
    };
    for (const auto c : {Case{480, 80, 320}, Case{380, 30, 320}, Case{300, 30, 240}, Case{50, 30, 0}})
    {
        dialog->setSize(c.width, 640);
        EXPECT_EQ(dialog->fullNameField.getX(), c.x) << c.width;
        EXPECT_EQ(dialog->fullNameField.getWidth(), c.column) << c.width;
        EXPECT_EQ(AuthSignupDialog::contentWidthFor(c.width), c.column);
    }
    // The Part's tab strip: min(W, 420) - 40 wide, centred, 16 px down, 40 high.
    dialog->setSize(340, 640);
    // min(340, 420) - 40 = 300, and (340 - 300) / 2 = 20. At 480 the limit of 420 takes effect,
    // giving 380 at x 50.
    EXPECT_EQ(dialog->tabStrip.getBounds(), juce::Rectangle<int>(20, 16, 300, 40));
    dialog->setSize(480, 640);
    EXPECT_EQ(dialog->tabStrip.getBounds(), juce::Rectangle<int>(50, 16, 380, 40));
    // With the sync row hidden the sign-up form ends at 476, the login form at 316.
    EXPECT_EQ(dialog->requirementsList.getBottom(), 476);
    // The login form has to be applied before its last link is measured; the check above measured
    // the sign-up form the dialog starts with.
    dialog->applyMode(AuthSignupDialog::login);
    EXPECT_EQ(dialog->backLink.getBottom(), 316);
}

TEST_F(SignInDialog, EachModeShowsItsOwnGroupAndTheTabsSwitchModes)
{
    // This width gives the 300 px strip that the click positions below count on.
    dialog->setSize(340, 640);
    int modeChanges = 0;
    dialog->onModeChanged = [&modeChanges] { ++modeChanges; };

    struct Case
    {
        float x;
        AuthSignupDialog::Mode mode;
        int selected;
    };
    // The 300 px strip's tabs share it by what their labels need: a click inside each tab, from the
    // edges it is drawn with, hits sign-up, social and login.
    const auto edges = dialog->tabStrip.tabEdges();
    // Three tabs have four edges, the outer two included. The assertion also protects the indexing
    // that follows.
    ASSERT_EQ(edges.size(), 4u);
    for (const auto c : {Case{edges[1] + 1.0f, AuthSignupDialog::social, 1}, Case{299.0f, AuthSignupDialog::login, 2},
                         Case{edges[1] - 1.0f, AuthSignupDialog::signUp, 0}})
    {
        // A mouse-up alone selects a tab. The y of 20 is the middle of the 40 px strip.
        dialog->tabStrip.mouseUp(mouseAt(dialog->tabStrip, {c.x, 20.0f}, {}));
        EXPECT_EQ(dialog->getMode(), c.mode) << c.x;
        EXPECT_EQ(dialog->tabStrip.selectedIndex, c.selected);
    }
    // Each of the three clicks leaves the mode before it, so each counts once. The last one
    // returns to sign-up, which the visibility checks below rely on.
    EXPECT_EQ(modeChanges, 3);

    const auto shown = [](juce::Component& c) { return c.isVisible(); };
    EXPECT_TRUE(shown(dialog->fullNameField));
    EXPECT_FALSE(shown(dialog->loginEmailField));
    EXPECT_FALSE(shown(dialog->cloudChoice)); // the sync row stays hidden
    EXPECT_FALSE(shown(dialog->closeButton) && dialog->hostedInOverlay);

    // The links in the forms lead to the same modes as the tabs.
    tessaly::test::click(dialog->loginLink);
    EXPECT_EQ(dialog->getMode(), AuthSignupDialog::login);
    EXPECT_TRUE(shown(dialog->loginEmailField));
    EXPECT_FALSE(shown(dialog->fullNameField));
    tessaly::test::click(dialog->backLink);
    EXPECT_EQ(dialog->getMode(), AuthSignupDialog::signUp);

    // The anonymous mode has no tab: the whole strip is hidden, so it is entered through
    // applyMode() here.
    dialog->applyMode(AuthSignupDialog::anonymous);
    EXPECT_FALSE(shown(dialog->tabStrip));
    EXPECT_TRUE(shown(dialog->offlineInfoText));
    EXPECT_TRUE(shown(dialog->proceedButton));
    EXPECT_FALSE(shown(dialog->fullNameField));

    dialog->applyMode(AuthSignupDialog::social);
    EXPECT_TRUE(shown(dialog->appleButton));
    EXPECT_TRUE(shown(dialog->phoneButton));
    // The cancel button belongs to a running social sign-in, not to the mode as such.
    EXPECT_FALSE(shown(dialog->socialCancelButton));
    EXPECT_FALSE(shown(dialog->offlineInfoText));
}

TEST_F(SignInDialog, OnlyTheAnonymousModePaintsItsTitle)
{
    // With every child hidden the card alone is painted; the modes differ only by the title.
    dialog->setSize(480, 420);
    // The mode is applied first because it sets the children's visibility; hiding them before it
    // would let some appear again in the picture.
    const auto cardIn = [this](AuthSignupDialog::Mode mode) {
        dialog->applyMode(mode);
        for (int i = 0; i < dialog->getNumChildComponents(); ++i)
            dialog->getChildComponent(i)->setVisible(false);
        return tessaly::test::render(*dialog);
    };
    const auto social = cardIn(AuthSignupDialog::social);
    EXPECT_TRUE(tessaly::test::sameImage(cardIn(AuthSignupDialog::signUp), social));
    EXPECT_TRUE(tessaly::test::sameImage(cardIn(AuthSignupDialog::login), social));
    // Since the other modes match the social picture exactly, whatever differs here is the title.
    // Its box must lie between 18 and 60 px down and stay 40 px from both sides of the 480 px
    // dialog.
    const auto title = tessaly::test::differenceBounds(cardIn(AuthSignupDialog::anonymous), social);
    ASSERT_FALSE(title.isEmpty());
    EXPECT_GE(title.getY(), 18);
    EXPECT_LE(title.getBottom(), 60);
    EXPECT_GE(title.getX(), 40);
    EXPECT_LE(title.getRight(), 440);
}

TEST_F(SignInDialog, LeavingABusySocialModeCancelsTheSignInAndClearsTheStatus)
{
    dialog->applyMode(AuthSignupDialog::social);
    // The coordinator's generation goes up by one when a sign-in is cancelled, so comparing it
    // with this start value tells how many cancels there were.
    const auto start = dialog->getSocialCoordinator().getGeneration();

    dialog->setSocialBusy(true, "Opening your browser for Apple", true);
    EXPECT_FALSE(dialog->appleButton.isEnabled());
    EXPECT_FALSE(dialog->tabStrip.isEnabled());
    EXPECT_TRUE(dialog->socialCancelButton.isVisible());

    // The tab strip is disabled while busy, so the mode is changed from code.
    dialog->applyMode(AuthSignupDialog::login);
    EXPECT_EQ(dialog->getSocialCoordinator().getGeneration(), start + 1);
    EXPECT_FALSE(dialog->isSocialBusy());
    EXPECT_TRUE(dialog->socialStatusText.getText().isEmpty());
    EXPECT_TRUE(dialog->appleButton.isEnabled());

    // Leaving while not busy leaves the coordinator alone.
    dialog->applyMode(AuthSignupDialog::social);
    dialog->applyMode(AuthSignupDialog::signUp);
    // Still one above the start: a second increase would mean that leaving an idle social mode
    // also cancels.
    EXPECT_EQ(dialog->getSocialCoordinator().getGeneration(), start + 1);
}

// The status text shrinks to fit, starting from 16. A thousand characters fit at no size tried, so
// the font stops at the lower limit of 11 instead of getting smaller.
TEST_F(SignInDialog, AStatusTooLongForAnySizeIsShownAtEleven)
{
    dialog->applyMode(AuthSignupDialog::social);
    dialog->setSocialBusy(true, "Short", false);
    EXPECT_EQ(dialog->socialStatusText.getFont().getHeight(), 16.0f);
    dialog->setSocialBusy(true, juce::String::repeatedString("word ", 200), false);
    EXPECT_EQ(dialog->socialStatusText.getFont().getHeight(), 11.0f);
}

// The limit lies between 9 and 10 px of movement: up to 9 the gesture is still a click and drops
// the focus, from 10 on it is a drag and leaves it.
TEST_F(SignInDialog, AClickOfNineReleasesTheFieldsFocusAndADragKeepsIt)
{
    struct Case
    {
        float moved;
        bool focusKept;
    };
    for (const auto c : {Case{0.0f, false}, Case{9.0f, false}, Case{10.0f, true}, Case{40.0f, true}})
    {
        // Another window of the display may hold the system's keyboard: the field asks for it until
        // it has it.
        auto& field = dialog->emailField;
        // Focus is taken anew in each round because the rounds before may have released it;
        // without it the cases that expect no focus would prove nothing.
        ASSERT_TRUE(tessaly::test::awaitKeyboardFocus(field, [&] { field.grabKeyboardFocus(); })) << c.moved;
        dialog->mouseDown(mouseAt(*dialog, {100.0f, 600.0f}));
        dialog->mouseUp(mouseAt(*dialog, {100.0f + c.moved, 600.0f}, {}));
        EXPECT_EQ(dialog->emailField.hasKeyboardFocus(false), c.focusKept) << c.moved;
    }
}

// The fields are checked in the order name, e-mail, password, confirmation, and only the first
// problem is shown, as the last row with everything empty demonstrates.
TEST_F(SignInDialog, EachSignupProblemGetsItsOwnMessageAndNothingIsSent)
{
    struct Case
    {
        const char* name;
        const char* email;
        const char* password;
        const char* confirmation;
        const char* key;
    };
    // The two unequal passwords differ only in the case of their last letter and each keeps the
    // password rules, so the mismatch is the only thing left to report.
    for (const auto& c : {Case{"", "a@b.c", "pw", "pw", "validation_enter_full_name"},
                          Case{"Ann", "", "pw", "pw", "validation_enter_email_address"},
                          Case{"Ann", "a@b.c", "", "", "validation_enter_password"},
                          Case{"Ann", "a@b.c", "Secret9pw", "Secret9pW", "validation_passwords_differ"},
                          Case{"", "", "", "", "validation_enter_full_name"}})
    {
        SCOPED_TRACE(c.key);
        dialog->fullNameField.setText(c.name);
        dialog->emailField.setText(c.email);
        dialog->passwordField.setText(c.password);
        dialog->confirmField.setText(c.confirmation);
        tessaly::test::click(dialog->signupButton);
        tessaly::test::pumpFor(5);
        EXPECT_EQ(shownError(), text(c.key));
        // If a key without a text were shown as the key in brackets, both sides of the check above
        // would still agree. This line rules that out.
        EXPECT_NE(text(c.key), "[" + juce::String(c.key) + "]");
        EXPECT_EQ(dialog->getErrorDialog()->getTitle(), "Signup Error");
        EXPECT_EQ(dialog->emailField.getText(), c.email); // the typed texts stay
        EXPECT_TRUE(dialog->signupButton.isEnabled());
    }
    EXPECT_TRUE(server.requests().empty());
    // One card at a time: each error replaced the one before.
    int cards = 0;
    // The error cards are children of the same root as the dialog, so the cast picks them out from
    // the other children.
    for (int i = 0; i < window.root.getNumChildComponents(); ++i)
        cards += dynamic_cast<CustomErrorDialog*>(window.root.getChildComponent(i)) != nullptr ? 1 : 0;
    EXPECT_EQ(cards, 1);
}

// A password that breaks a rule the form shows beside it is refused before anything is sent, and
// the message names each rule broken in the form's own words; one that keeps them all is sent.
TEST_F(SignInDialog, APasswordThatBreaksTheShownRulesIsRefusedBeforeAnythingIsSent)
{
    struct Case
    {
        const char* password;
        juce::StringArray broken; // the keys of the rules' texts
    };
    // The expected keys stand in the order length, uppercase, lowercase, number, and the
    // comparison includes that order. Eight characters are enough, as "abcdefg1" fails only for
    // its missing capital. Upper and lower case are judged beyond ASCII too: the Cyrillic password
    // passes with a capital first letter and fails without it.
    const Case cases[] = {
        {"abc", {"signupform_req_length", "signupform_req_uppercase", "signupform_req_number"}},
        {"Abc1", {"signupform_req_length"}},
        {"abcdefg1", {"signupform_req_uppercase"}},
        {"ABCDEFG1", {"signupform_req_lowercase"}},
        {"Abcdefgh", {"signupform_req_number"}},
        {"Äbcdefg1", {}},
        {"Пароль12", {}},
        {"пароль12", {"signupform_req_uppercase"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.password);
        // The literals hold letters outside ASCII, and JUCE's plain constructor from a char
        // pointer does not read UTF-8.
        const auto password = juce::String::fromUTF8(c.password);
        EXPECT_EQ(AuthSignupDialog::unmetPasswordRules(password), c.broken);
        // Submitting a password that keeps the rules would send a request and spoil the final
        // check that the server got none, so these rows test the rule function alone.
        if (c.broken.isEmpty())
            continue;
        dialog->fullNameField.setText("Ann");
        dialog->emailField.setText("a@b.c");
        dialog->passwordField.setText(password);
        dialog->confirmField.setText(password);
        tessaly::test::click(dialog->signupButton);
        tessaly::test::pumpFor(5);
        juce::StringArray named;
        for (const auto& key : c.broken)
            named.add(text(key.toRawUTF8()));
        // The rules' own texts, one to a line, take the place of {rules} in the message. For "abc"
        // that makes three lines.
        EXPECT_EQ(shownError(), text("validation_password_rules").replace("{rules}", named.joinIntoString("\n")));
        EXPECT_TRUE(dialog->signupButton.isEnabled());
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(SignInDialog, TheLoginFormIsEmptiedBeforeTheHostGetsTheTypedTexts)
{
    dialog->applyMode(AuthSignupDialog::login);
    // fieldsAtCall starts as "unset" so that the empty text expected at the end can only come from
    // the callback.
    juce::String gotEmail, gotPassword, fieldsAtCall = "unset";
    dialog->onLoginRequested = [&](const juce::String& email, const juce::String& password) {
        gotEmail = email;
        gotPassword = password;
        // Joining both fields gives an empty text only if both were already cleared when the host
        // was called.
        fieldsAtCall = dialog->loginEmailField.getText() + dialog->loginPasswordField.getText();
    };

    struct Case
    {
        const char* email;
        const char* password;
        const char* key; // null: handed over
    };
    // The complete row comes last: until then gotEmail must stay empty, which shows that a refused
    // login never reaches the host. A refused one also keeps the typed e-mail.
    for (const auto& c : {Case{"", "secret", "validation_enter_email_address"},
                          Case{"a@b.c", "", "validation_enter_password"}, Case{"a@b.c", "secret", nullptr}})
    {
        SCOPED_TRACE(c.email + juce::String("/") + c.password);
        dialog->loginEmailField.setText(c.email);
        dialog->loginPasswordField.setText(c.password);
        tessaly::test::click(dialog->signInButton);
        if (c.key != nullptr)
        {
            EXPECT_EQ(shownError(), text(c.key));
            EXPECT_EQ(dialog->loginEmailField.getText(), c.email);
            EXPECT_TRUE(gotEmail.isEmpty());
        }
    }
    EXPECT_EQ(gotEmail, "a@b.c");
    EXPECT_EQ(gotPassword, "secret");
    EXPECT_EQ(fieldsAtCall, "");
}

TEST_F(SignInDialog, ShowHideUnmasksAndClearingMasksAgain)
{
    dialog->passwordField.setText("pw");
    tessaly::test::click(dialog->showHideButton);
    // In a JUCE text editor a password character of 0 means that the text is shown as typed. One
    // button unmasks both sign-up password fields; the login form has its own.
    EXPECT_EQ(dialog->passwordField.getPasswordCharacter(), 0u);
    EXPECT_EQ(dialog->confirmField.getPasswordCharacter(), 0u);
    EXPECT_EQ(dialog->showHideButton.getButtonText(), text("signupform_hide"));
    tessaly::test::click(dialog->loginShowHideButton);
    EXPECT_EQ(dialog->loginPasswordField.getPasswordCharacter(), 0u);

    // Clearing must also bring back the mask and the button texts, or the next password typed
    // would be readable.
    dialog->clearAllFields();
    for (auto* field : {&dialog->passwordField, &dialog->confirmField, &dialog->loginPasswordField})
        EXPECT_EQ(field->getPasswordCharacter(), (juce::juce_wchar) '*');
    for (auto* toggle : {&dialog->showHideButton, &dialog->loginShowHideButton})
        EXPECT_EQ(toggle->getButtonText(), text("signupform_show"));
    EXPECT_TRUE(dialog->passwordField.isEmpty());
}

TEST_F(SignInDialog, TheSyncChoiceGatesBothFormsAndSetsTheCloudFlag)
{
    // The dialog starts with the cloud choice selected, so choosing local is a real change.
    EXPECT_TRUE(dialog->isSyncModeSelected());
    EXPECT_TRUE(state.cloudSyncMode);
    tessaly::test::click(dialog->localChoice);
    EXPECT_FALSE(state.cloudSyncMode);
    EXPECT_FALSE(dialog->cloudChoice.getToggleState());
    tessaly::test::click(dialog->cloudChoice);
    EXPECT_TRUE(state.cloudSyncMode);

    // The local choice is already off, so this leaves neither selected. Without a notification the
    // handler does not run by itself and is called by hand on the next line.
    dialog->cloudChoice.setToggleState(false, juce::dontSendNotification);
    dialog->onSyncModeChanged();
    EXPECT_FALSE(dialog->isSyncModeSelected());
    EXPECT_FALSE(dialog->signupButton.isEnabled());
    EXPECT_FALSE(dialog->signInButton.isEnabled());
    EXPECT_TRUE(state.cloudSyncMode); // kept while nothing is chosen
}

TEST_F(SignInDialog, TheLinksOpenTheirPagesThroughTheDesktopOpener)
{
    tessaly::test::FakeExternalOpener opener;
    // Stands in as the default opener until the end of the test, so the clicks are recorded and no
    // browser opens.
    ExternalOpener::ScopedDefault scoped(opener);
    dialog->applyMode(AuthSignupDialog::login);
    tessaly::test::click(dialog->forgotPasswordLink);
    tessaly::test::click(dialog->privacyLink);
    ASSERT_EQ(opener.urls.size(), 2u);
    EXPECT_EQ(opener.urls[0], AppConstants::websiteUrl);
    EXPECT_EQ(opener.urls[1], juce::String(AppConstants::websiteUrl) + "/privacy");
}

TEST_F(SignInDialog, ALanguageChangeRelabelsOnlyWhileTheDialogHasAParent)
{
    // Removing the dialog from its parent does not destroy it; the fixture still owns it.
    window.root.removeChildComponent(dialog.get());
    LocaleManager::getInstance().loadLocale("de");
    tessaly::test::pumpFor(50);
    EXPECT_EQ(dialog->signupButton.getButtonText(), "SIGN UP");

    window.root.addAndMakeVisible(*dialog);
    // The language was loaded while the dialog had no parent, and adding it back is not relied on
    // to relabel it, so the change is announced by hand.
    dialog->localeChanged();
    tessaly::test::pumpFor(50);
    EXPECT_EQ(dialog->signupButton.getButtonText(), "REGISTRIEREN");
    LocaleManager::getInstance().loadLocale("en");
    tessaly::test::pumpFor(50);
    // This time loading the language is enough, because the dialog has a parent again. It also
    // puts English back in the shared LocaleManager.
    EXPECT_EQ(dialog->signupButton.getButtonText(), "SIGN UP");
}
} // namespace
