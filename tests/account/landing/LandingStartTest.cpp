// The landing page at start: the terms page of a first start and what accepting records, the
// stored session (published, renewed or left), the profile copy of a stored name, and the
// anonymous start with its offline session that never reaches the web service.

#include "processor/hearingtest/TessalyProcessor.h"
#include "net/NetworkTaskDispatcher.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "tests/account/landing/LandingTestSupport.h"
#include "tests/support/FakeExternalOpener.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using tessaly::test::HttpReply;
using tessaly::test::jwtExpiringAt;
using View = AnonymousLandingOverlay::View;

// Used both to script the refresh reply and to count the requests, so the two cannot drift apart
// and leave the count at zero.
const std::string refreshPath = "/api/v1/authentication/auth/refresh/";

/** A plain editor, so that the overlay finds the processor above it. */
struct EditorHost : juce::AudioProcessorEditor
{
    explicit EditorHost(juce::AudioProcessor& processor) : juce::AudioProcessorEditor(processor) {}
};

// The fixture builds no overlay by itself: a test first writes the session file it needs and then
// calls makeOverlay, since the start is judged by what is stored at that moment.
class LandingStart : public tessaly::test::LandingFixture
{
protected:
    std::size_t refreshRequests() const { return server.requestsTo("POST", refreshPath).size(); }
};

// No session is stored before makeOverlay, and that absence is what brings up the terms card.
TEST_F(LandingStart, AFirstStartAsksForTheTermsAndAcceptingRecordsThemAndOpensTheChoices)
{
    auto& o = makeOverlay();
    EXPECT_EQ(o.getView(), View::TermsPending);
    auto* terms = o.getTermsDialog();
    ASSERT_NE(terms, nullptr);
    EXPECT_TRUE(terms->isVisible());
    EXPECT_FALSE(o.getSignupDialog()->isVisible());

    EXPECT_FALSE(terms->continueButton.isEnabled());
    // Clicking while the button is still disabled must leave the view as it is; the same click
    // after ticking the box moves on.
    tessaly::test::click(terms->continueButton);
    EXPECT_EQ(o.getView(), View::TermsPending);
    tessaly::test::click(terms->agreeBox);
    EXPECT_TRUE(terms->continueButton.isEnabled());
    tessaly::test::click(terms->continueButton);

    EXPECT_EQ(o.getView(), View::Choice);
    EXPECT_FALSE(terms->isVisible());
    EXPECT_TRUE(o.getCreateAccountButton().isVisible());
    const auto file = sessionFile();
    ASSERT_NE(file.getDynamicObject(), nullptr);
    // Exactly one key: accepting must not write empty tokens or a name beside the flag.
    EXPECT_EQ(file.getDynamicObject()->getProperties().size(), 1);
    EXPECT_TRUE((bool) file["termsAccepted"]);
    // The raw text is read here because parsing the JSON would hide which line endings were
    // written.
    EXPECT_TRUE(PathConstants::getFreeTokenDataFile().loadFileAsString().contains("\r\n"));
}

TEST_F(LandingStart, TheTermsCardOverTheSignInHoldsTheKeyboardAndLeavesTheLanguageFree)
{
    // SIGN IN before the terms were accepted: the terms card stands in front of the sign-in card.
    tessaly::test::FakeExternalOpener opener;
    ExternalOpener::ScopedDefault scoped(opener);
    auto& o = makeOverlay();
    int dismissed = 0;
    o.onDismissed = [&] { ++dismissed; };
    // The view is LogIn although nothing was accepted, so the view alone does not tell whether the
    // terms card is up; the checks below look at the card itself.
    o.setView(View::LogIn);
    tessaly::test::pumpFor(20);
    auto* terms = o.getTermsDialog();
    ASSERT_NE(terms, nullptr);
    ASSERT_TRUE(terms->isShowing());
    auto& signIn = *o.getSignupDialog();
    auto* peer = window.root.getPeer();
    // Each press waits for what it does (a focus moves, a box ticks), however late the loop gets to it.
    const auto press = [peer](const juce::KeyPress& key, const std::function<bool()>& done = {}) {
        // Keys enter through the window's peer rather than a component's own keyPressed, so
        // keyboard focus decides who receives them, which is what this test is about.
        peer->handleKeyUpOrDown(true);
        peer->handleKeyPress(key);
        peer->handleKeyUpOrDown(false);
        if (done)
            EXPECT_TRUE(tessaly::test::pumpUntil(done, 5000)) << key.getTextDescription();
        else
            tessaly::test::pumpFor(10); // a press that must change nothing
    };
    const auto focused = [] { return juce::Component::getCurrentlyFocusedComponent(); };
    const juce::KeyPress tab(juce::KeyPress::tabKey),
        backTab(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0), space(juce::KeyPress::spaceKey),
        enter(juce::KeyPress::returnKey);

    // Typed with the sign-in card's field focused behind it: nothing reaches the field.
    signIn.loginEmailField.grabKeyboardFocus();
    // Passed without a condition: the press pumps for 10 ms and the field must still be empty
    // afterwards.
    press(juce::KeyPress('a', {}, 'a'));
    EXPECT_TRUE(signIn.loginEmailField.isEmpty());
    // Return while the box is not ticked answers nothing; Tab reaches the links, and Return opens
    // the one the keyboard is at.
    press(enter);
    EXPECT_EQ(o.getView(), View::LogIn);
    // Remembers where the focus is before Tab. The wait below also rules out null, because focus
    // lost to nothing would differ from this pointer too.
    const auto* atBox = focused();
    press(tab, [&] { return focused() != atBox && focused() != nullptr; });
    press(enter, [&] { return opener.urls.size() == 1u; });
    EXPECT_EQ(opener.urls.size(), 1u);
    // Return on a link must open it without ticking the box, otherwise following a link would
    // count towards agreeing.
    EXPECT_FALSE(terms->agreeBox.getToggleState());
    // Back at "I agree": Space ticks it and Return answers with Continue.
    press(backTab, [&] { return focused() == &terms->agreeBox; });
    press(space, [&] { return terms->agreeBox.getToggleState(); });
    EXPECT_TRUE(terms->agreeBox.getToggleState());
    EXPECT_TRUE(signIn.loginEmailField.isEmpty());

    // The language picker beside it still takes the mouse.
    auto* picker = &o.getLanguagePicker();
    // The picker's centre is converted to root coordinates and hit-tested from the root, so a
    // terms card lying over the picker would be found instead of it. A child of the picker counts
    // as a hit as well.
    const auto at = window.root.getLocalPoint(picker, picker->getLocalBounds().getCentre());
    auto* hit = window.root.getComponentAt(at);
    EXPECT_TRUE(hit == picker || picker->isParentOf(hit)) << (hit != nullptr ? hit->getName() : "nothing");

    // Escape leaves the page, as from the sign-in card.
    press(juce::KeyPress(juce::KeyPress::escapeKey), [&] { return dismissed == 1; });
    EXPECT_EQ(dismissed, 1);
    press(enter, [&] { return o.getView() == View::Choice; });
    // Accepting leads to the choices even though the view was set to LogIn before.
    EXPECT_EQ(o.getView(), View::Choice) << "Return answers with Continue";
    EXPECT_TRUE((bool) sessionFile()["termsAccepted"]);
}

// Runs three starting files through the same acceptance. The first has three keys, so adding
// termsAccepted gives 4; the other two cannot be extended, so the new file holds that key alone
// and the old text moves to token_data.unreadable.
TEST_F(LandingStart, AcceptingKeepsTheOtherKeysAndSetsAnUnreadableFileAside)
{
    const auto file = PathConstants::getFreeTokenDataFile();
    struct Case
    {
        const char* name;
        const char* stored;
        int keysAfter;
        bool setAside;
    };
    // The array is valid JSON but not an object, so it has no place for a key and is treated like
    // the garbage.
    for (const auto& c : {Case{"other keys", R"({"cloudSyncMode":false,"userFullName":"Ann","extra":[1,2]})", 4, false},
                          Case{"garbage", "{not json", 1, true}, Case{"an array", "[1,2,3]", 1, true}})
    {
        SCOPED_TRACE(c.name);
        // Clears both the session file and the set-aside copy of the previous case. A leftover
        // copy would falsify the existsAsFile check. This comes before the new text is written,
        // since the pattern matches that file too.
        for (const auto& entry : juce::RangedDirectoryIterator(file.getParentDirectory(), false, "token_data*"))
            entry.getFile().deleteFile();
        ASSERT_TRUE(file.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE(file.replaceWithText(c.stored));

        auto& o = makeOverlay();
        ASSERT_NE(o.getTermsDialog(), nullptr);
        tessaly::test::click(o.getTermsDialog()->agreeBox);
        tessaly::test::click(o.getTermsDialog()->continueButton);
        EXPECT_EQ(o.getView(), View::Choice);

        const auto after = sessionFile();
        ASSERT_NE(after.getDynamicObject(), nullptr);
        EXPECT_EQ(after.getDynamicObject()->getProperties().size(), c.keysAfter);
        EXPECT_TRUE((bool) after["termsAccepted"]);
        const auto aside = file.getSiblingFile("token_data.unreadable");
        EXPECT_EQ(aside.existsAsFile(), c.setAside);
        // The set-aside copy must hold the old text unchanged, so nothing the user had is lost;
        // where no copy is made, an old key must survive in the new file instead.
        if (c.setAside)
            EXPECT_EQ(aside.loadFileAsString(), c.stored);
        else
            EXPECT_EQ(after["userFullName"].toString(), "Ann");
    }
}

TEST_F(LandingStart, AStoredAcceptanceStartsOnTheChoicesWithoutAnyTermsCard)
{
    // Stores the acceptance with empty tokens and zero expiries, so there is no session to publish
    // or renew.
    storeSession({}, 0, {}, 0, {}, true);
    auto& o = makeOverlay();
    EXPECT_EQ(o.getView(), View::Choice);
    EXPECT_EQ(o.getTermsDialog(), nullptr);
    for (auto view : {View::TermsPending, View::SignUp, View::LogIn})
    {
        o.setView(view);
        // Searches the overlay's direct children as well as asking the getter, so a card created
        // but not reported by getTermsDialog would be noticed.
        for (int i = 0; i < o.getNumChildComponents(); ++i)
            EXPECT_EQ(dynamic_cast<TermsClickwrapDialog*>(o.getChildComponent(i)), nullptr);
    }
}

// The two remaining lifetimes select the outcome: a valid access token is published as it is, an
// expired one with a live refresh token is renewed by one request, and two expired tokens publish
// nothing and send nothing.
TEST_F(LandingStart, AStoredSessionIsPublishedRenewedOrLeftAlone)
{
    const auto shortLived = jwtExpiringAt(now() + 3600000);
    // Not a JWT, so no expiry can be read from it; the overlay then falls back to
    // renewedTokenLifetimeMs.
    const auto noExpiry = juce::String("renewed-token");
    struct Case
    {
        const char* name;
        // Milliseconds relative to the time of storing: -1000 expired a second ago, 86400000 has a
        // day left.
        juce::int64 accessLeft, refreshLeft;
        juce::String renewed;     // the refresh answer's token; empty: no refresh expected
        juce::String published;   // the process token afterwards
        juce::int64 expiryWithin; // the renewed expiry is this far ahead (±5 s)
    };
    for (const auto& c :
         {Case{"valid", 3600000, 86400000, {}, "stored-token", 0},
          Case{"renewed, short-lived", -1000, 86400000, shortLived, shortLived, 3600000},
          Case{"renewed, no exp", -1000, 86400000, noExpiry, noExpiry, AnonymousLandingOverlay::renewedTokenLifetimeMs},
          Case{"both expired", -1000, -1000, {}, {}, 0}})
    {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        // The process token outlives a case. Left in place, the token of the previous case would
        // end the wait below at once.
        TempSession::setToken({});
        if (c.renewed.isNotEmpty())
            server.on("POST", refreshPath, HttpReply::json(200, "{\"token\":\"" + c.renewed.toStdString() + "\"}"));
        storeSession("stored-token", now() + c.accessLeft, "refresh-token", now() + c.refreshLeft, {}, true);

        auto& o = makeOverlay();
        // A renewal can be waited for by its result; that no request is sent can only be observed
        // by giving it 150 ms to happen.
        if (c.renewed.isNotEmpty())
            ASSERT_TRUE(tessaly::test::pumpUntil([] { return TempSession::getToken().isNotEmpty(); }, 10000));
        else
            tessaly::test::pumpFor(150);

        EXPECT_EQ(TempSession::getToken(), c.published);
        EXPECT_EQ(refreshRequests(), c.renewed.isNotEmpty() ? 1u : 0u);
        if (c.expiryWithin > 0)
        {
            // The five seconds of tolerance cover the time between computing the expiry and this
            // check: shortLived, for instance, is made once before the loop, while now() is read
            // afresh here.
            EXPECT_NEAR((double) o.getSignInState().expirationTime, (double) (now() + c.expiryWithin), 5000.0);
            EXPECT_EQ(o.getSignInState().token.get(), c.renewed);
            // The new expiry must reach the file too, or the next start would find the old,
            // expired one.
            EXPECT_NEAR((double) (juce::int64) sessionFile()["expirationTime"], (double) (now() + c.expiryWithin),
                        5000.0);
        }
        // Removes the overlay before the next case stores its session. Relying on makeOverlay
        // would not do, as it builds the new overlay before releasing the old one.
        overlay.reset();
        tessaly::test::pumpFor(20);
    }
}

TEST_F(LandingStart, AStoredNameIsCopiedIntoTheHearingTestStateOnce)
{
    storeSession({}, 0, {}, 0, "Ann Lee", true);
    // The fixture's processor has just a language parameter, so a full one is needed to receive
    // the profile. It is declared before the host, which refers to it, and so is destroyed after
    // it.
    ONYRLimiterAudioProcessor real;
    EditorHost host(real);
    host.setSize(1200, 800);
    // Built by hand because makeOverlay would use the fixture's models and put the overlay in the
    // window instead of under an editor.
    overlay = std::make_unique<AnonymousLandingOverlay>(real.models().view());
    host.addAndMakeVisible(*overlay);
    ASSERT_TRUE(tessaly::test::pumpUntil([this] { return overlay->getProfilePersistCount() > 0; }, 2000));
    // The wait ends at the first copy; the extra 50 ms give a wrong second one time to show up in
    // the count.
    tessaly::test::pumpFor(50);
    EXPECT_EQ(overlay->getProfilePersistCount(), 1);

    ASSERT_NE(real.getTessalyProcessor(), nullptr);
    const auto stored =
        real.getTessalyProcessor()->getTree().state.getChildWithName("Transient")["profile_json"].toString();
    const auto profile = juce::JSON::parse(stored);
    EXPECT_EQ(profile["full_name"].toString(), "Ann Lee");
    EXPECT_EQ(profile["email"].toString(), "someone@example.org");
    // Age and gender are not part of the stored session, which supplies the name and address
    // alone.
    EXPECT_EQ((int) profile["age"], 30);
    EXPECT_EQ(profile["gender"].toString(), "do not want to specify");
    overlay.reset();

    // Without a stored name or address nothing is copied.
    storeSession({}, 0, {}, 0, {}, true);
    auto& plain = makeOverlay();
    tessaly::test::pumpFor(50);
    EXPECT_EQ(plain.getProfilePersistCount(), 0);
}

class AnonymousStart : public tessaly::test::LandingFixture
{
protected:
    // The acceptance is stored before the overlay is made, so both tests begin on the choices,
    // with no terms card in the way.
    AnonymousStart()
    {
        storeSession({}, 0, {}, 0, {}, true);
        makeOverlay();
        overlay->onContinueWithoutAccount = [this] { ++continued; };
    }

    // The returned reference belongs to a notice that goes away after its buttons are used, so do
    // not touch it once closing has begun.
    CustomConfirmDialog& openNotice()
    {
        tessaly::test::click(overlay->getAnonymousButton());
        auto* notice = overlay->getAnonymousNotice();
        EXPECT_NE(notice, nullptr);
        return *notice;
    }

    int continued = 0;
};

TEST_F(AnonymousStart, CancellingTheNoticeChangesNothing)
{
    const auto before = PathConstants::getFreeTokenDataFile().loadFileAsString();
    auto& notice = openNotice();
    EXPECT_EQ(notice.getConfirmButton().getButtonText(), "PROCEED OFFLINE");
    EXPECT_EQ(notice.getCancelButton().getButtonText(), "CANCEL");
    tessaly::test::click(overlay->getAnonymousButton()); // a second click while open
    // Comparing addresses shows that the second click kept the open notice rather than replacing
    // it.
    EXPECT_EQ(overlay->getAnonymousNotice(), &notice);

    tessaly::test::click(notice.getCancelButton());
    ASSERT_TRUE(tessaly::test::pumpUntil([this] { return overlay->getAnonymousNotice() == nullptr; }, 2000));
    EXPECT_EQ(continued, 0);
    EXPECT_TRUE(TempSession::getToken().isEmpty());
    // Checked besides getToken, which returns empty even while an offline token is held and so
    // proves nothing alone.
    EXPECT_FALSE(TempSession::holdsOfflineToken());
    EXPECT_EQ(PathConstants::getFreeTokenDataFile().loadFileAsString(), before);
    EXPECT_FALSE(processor.tree.state.hasProperty("cloud_sync_mode"));
}

TEST_F(AnonymousStart, ConfirmingMakesAnOfflineSessionThatIsNeverSent)
{
    tessaly::test::click(openNotice().getConfirmButton());
    ASSERT_TRUE(tessaly::test::pumpUntil([this] { return continued > 0; }, 2000));
    // Gives a second callback time to arrive before the count is checked for exactly one.
    tessaly::test::pumpFor(30);
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(overlay->getView(), View::Choice);

    auto& state = overlay->getSignInState();
    const auto token = state.token.get();
    EXPECT_TRUE(token.startsWith("offline-"));
    // 8 characters of "offline-" and 32 lowercase hex digits, 40 in total.
    EXPECT_EQ(token.length(), 8 + 32);
    EXPECT_TRUE(token.substring(8).containsOnly("0123456789abcdef"));
    // Both expiries are one fixed value rather than an offset from now, and with no refresh token
    // there is nothing to renew.
    EXPECT_EQ(state.expirationTime, 4102444800000LL);
    EXPECT_EQ(state.refreshTokenExpirationTime, 4102444800000LL);
    EXPECT_TRUE(state.refreshToken.get().isEmpty());
    EXPECT_EQ(state.userFullName, "Anonymous");
    EXPECT_FALSE(state.cloudSyncMode);
    // Presence is tested first, because a missing property would also read as false on the next
    // line.
    EXPECT_TRUE(processor.tree.state.hasProperty("cloud_sync_mode"));
    EXPECT_FALSE((bool) processor.tree.state["cloud_sync_mode"]);
    EXPECT_TRUE(AppState::getInstance().isOffline());
    EXPECT_TRUE(AppState::getInstance().isLoggedIn());

    // The token is in the secret store, never in the session file.
    juce::String access, refresh;
    ASSERT_TRUE(SessionKeychain::readTokens(access, refresh));
    EXPECT_EQ(access, token);
    const auto fileText = PathConstants::getFreeTokenDataFile().loadFileAsString();
    EXPECT_FALSE(fileText.contains(token));
    EXPECT_EQ(sessionFile()["userFullName"].toString(), "Anonymous");

    // Held as the session, handed to no request: a call that needs an account is refused unsent.
    EXPECT_TRUE(TempSession::holdsOfflineToken());
    EXPECT_TRUE(TempSession::getToken().isEmpty());
    // From here on the server's list holds just what the calls below send.
    server.clearRequests();
    tessaly::test::Captured<juce::String> result;
    TaskManager::getInstance().network()->registerDevice([&result](const DeviceResult& r) { result.set(r.message); });
    ASSERT_TRUE(result.waitFor());
    EXPECT_EQ(result[0], "Not authenticated");
    // Handed over explicitly, the placeholder still leaves without a bearer header.
    tessaly::test::Captured<bool> profile;
    TaskManager::getInstance().auth()->getProfile(token, [&profile](bool ok, juce::var) { profile.set(ok); });
    // The result itself is not judged; waiting for it ensures the request has been recorded before
    // it is inspected.
    ASSERT_TRUE(profile.waitFor());
    const auto asked = server.requestsTo("GET", "/api/v1/profile/");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_FALSE(asked[0].hasHeader("Authorization"));
    // Looks through the values of all headers, not just Authorization, so the placeholder cannot
    // slip out under another name.
    for (const auto& request : server.requests())
        for (const auto& [name, value] : request.headers)
            EXPECT_EQ(juce::String(value).indexOf("offline-"), -1) << name;
}
} // namespace
