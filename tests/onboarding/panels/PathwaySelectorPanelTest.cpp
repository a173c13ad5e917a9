// The pathway chooser: what it shows in every state, its outer border, its layout at 100 x 100,
// the stored-token rule, the session check against the loopback server (accepted, refused, no
// answer, one at a time, a check the dispatcher drops), the gate of the restricted pathways (by
// status, through the one transport, one dialog at a time), the stimulus offer and the anonymous
// toggle.

#include "onboarding/PathwaySelectorPanel.h"

#include "common/PathConstants.h"
#include "processor/hearingtest/SampleDownloadService.h"
#include "net/AppState.h"
#include "net/SessionKeychain.h"
#include "net/TaskManager.h"
#include "net/TempSession.h"
#include "tests/onboarding/panels/PanelTestSupport.h"
#include "tests/support/LabelFit.h"
#include "tests/support/LocalHttpServer.h"
#include "ui/theme/ThemeManager.h"

#include <thread>

namespace
{
using namespace tessaly::test;

// The address the session check asks; the tests use it to set the reply and to count the requests.
constexpr const char* profilePath = "/api/v1/profile/";

// Gives each test a chooser that talks to the loopback server and keeps its tokens in memory.
// Login state, session token and dialog flags belong to the whole process, so they are reset
// before and after each test.
class PathwaySelectorPanelTest : public ::testing::Test
{
protected:
    PathwaySelectorPanelTest()
    {
        // Both settings are made before any panel exists, so that requests go to the test server
        // and the session file lands in the temporary folder.
        home.set("TESSALY_API_BASE_URL", server.baseUrl());
        home.set("XDG_DATA_HOME", home.home.getChildFile("xdg-data").getFullPathName().toStdString());
        // useStore() hands back the store it replaces, which the destructor needs in order to put
        // it back.
        previousStore = SessionKeychain::useStore(keychain);
        resetSession();
        SampleDownloadDialog::hasBeenDismissed = false;
        SampleDownloadDialog::hasBeenHandled = false;
    }

    ~PathwaySelectorPanelTest() override
    {
        auto& auth = *TaskManager::getInstance().auth();
        // Jobs still running on the auth pool may use the server and the store, so they must end
        // before those go. The short pump then delivers answers already posted, before the state
        // is reset.
        pumpUntil([&] { return auth.getNumJobs() == 0; }, 30000);
        pumpFor(20);
        SessionKeychain::useStore(previousStore);
        resetSession();
        SampleDownloadDialog::hasBeenDismissed = false;
        SampleDownloadDialog::hasBeenHandled = false;
    }

    static void resetSession()
    {
        // The empty token and the two cleared flags mean signed out but not anonymous, the state
        // from which each test starts.
        TempSession::setToken({});
        AppState::getInstance().setLoggedIn(false);
        AppState::getInstance().setOffline(false);
    }

    /** A panel in the host, laid out, not yet shown. */
    std::unique_ptr<PathwaySelectorPanel> makePanel()
    {
        auto panel = std::make_unique<PathwaySelectorPanel>();
        // Hidden before it joins the host: becoming visible is what starts the session check, and
        // the test decides when that happens.
        panel->setVisible(false);
        host.addChildComponent(*panel);
        panel->setBounds(0, 0, 600, 400);
        return panel;
    }

    static void writeSessionFile(const juce::String& json)
    {
        auto file = PathConstants::getFreeTokenDataFile();
        // The temporary folder starts without this directory, and the file cannot be written until
        // it exists.
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE(file.replaceWithText(json));
    }

    /** Shows the panel and waits for the session answer. */
    static void showAndAwaitAnswer(PathwaySelectorPanel& panel)
    {
        panel.setVisible(true);
        // The flag clears only when the answer has been handled on the message thread, so the loop
        // has to be pumped. If showing the panel started no check, this returns at once.
        EXPECT_TRUE(pumpUntil([&] { return !panel.isTokenCheckInFlight(); }, 20000));
    }

    EnglishTexts english;
    TempHome home;
    LocalHttpServer server;
    // Shared with the chooser's code through useStore(), so a test can fill the store and later
    // read what was put there.
    std::shared_ptr<SessionKeychain::MemoryStore> keychain = std::make_shared<SessionKeychain::MemoryStore>();
    std::shared_ptr<SessionKeychain::Store> previousStore;
    CompactHost host;
};

TEST_F(PathwaySelectorPanelTest, EveryStateShowsOnlyTheHeaderTheSubtitleAndContinue)
{
    struct Case
    {
        bool loggedIn, offline;
    };
    // All four combinations are tried because the chooser must look the same in each of them.
    for (const auto c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}})
    {
        AppState::getInstance().setLoggedIn(c.loggedIn);
        AppState::getInstance().setOffline(c.offline);
        auto panel = makePanel();
        panel->updateLoginStatus();
        panel->resized();
        EXPECT_EQ(panel->headerLabel.getText(), "Tessaly Hearing Tests");
        EXPECT_EQ(panel->continueHomeButton->getButtonText(), "CONTINUE");
        // isVisible() gives a component's own flag, so this works although the panel itself is
        // still hidden.
        EXPECT_TRUE(panel->headerLabel.isVisible() && panel->subtitleLabel.isVisible());
        EXPECT_TRUE(panel->continueHomeButton->isVisible());
        for (juce::Component* hidden : {static_cast<juce::Component*>(&panel->anonymousToggle),
                                        static_cast<juce::Component*>(&panel->anonymousCaptionLabel),
                                        static_cast<juce::Component*>(&panel->signInPromptLabel),
                                        static_cast<juce::Component*>(panel->signInButton.get())})
        {
            EXPECT_FALSE(hidden->isVisible());
            // Hidden controls must also give up their area.
            EXPECT_TRUE(hidden->getBounds().isEmpty());
        }
    }
}

TEST_F(PathwaySelectorPanelTest, TheOuterBorderIsDrawnOnlyInAWideLightLayout)
{
    auto& themes = Theme::ThemeManager::getInstance();
    auto panel = makePanel();
    panel->resized();
    EXPECT_FLOAT_EQ(panel->getBorderThickness(), 0.0f); // dark default
    EXPECT_FALSE(panel->isTransparent());

    Theme::ThemeSeeds light;
    light.backgroundBase = juce::Colour(0xFFF4F0F8);
    // The theme belongs to the whole process. The panel is then refreshed by hand, so the check
    // does not depend on when a change notice arrives.
    themes.setSeeds(light);
    panel->refreshThemeColours();
    EXPECT_FLOAT_EQ(panel->getBorderThickness(), 1.4f);

    // The theme is still light here, so it is the compact mode alone that takes the border away.
    host.compact = true;
    panel->resized();
    EXPECT_FLOAT_EQ(panel->getBorderThickness(), 0.0f);
    EXPECT_TRUE(panel->isTransparent());
    EXPECT_EQ(panel->headerLabel.getFont().getHeight(), 24.0f);

    // Puts the default theme back and lets pending notices run while the panel still exists.
    themes.setSeeds({});
    pumpFor(20);
}

TEST_F(PathwaySelectorPanelTest, AHundredPixelPanelMovesTheButtonUpOverTheSubtitle)
{
    auto panel = makePanel();
    panel->setBounds(0, 0, 100, 100);
    // A 24 px margin leaves the span from 24 to 76. The header takes 36 px up to 60, a 4 px gap
    // follows, and the subtitle gets the remaining 12 px, from 64 to 76.
    EXPECT_EQ(panel->headerLabel.getBounds(), juce::Rectangle<int>(24, 24, 52, 36));
    EXPECT_EQ(panel->subtitleLabel.getBounds(), juce::Rectangle<int>(24, 64, 52, 12));
    EXPECT_EQ(panel->continueHomeButton->getBounds(), juce::Rectangle<int>(24, 50, 52, 52));
    // The button starts at 50 and the subtitle ends at 76, so the two overlap by 26 px.
    EXPECT_EQ(panel->subtitleLabel.getBottom() - panel->continueHomeButton->getY(), 26);
}

TEST_F(PathwaySelectorPanelTest, ASubtitleTooWideForTheCompactChooserWrapsAboveTheButton)
{
    // Set before the panel is made, so that its first layout is already the compact one.
    host.compact = true;
    auto panel = makePanel();
    for (const char* language : {"en", "de", "es", "fr", "pt", "ru"})
    {
        SCOPED_TRACE(language);
        LocaleManager::getInstance().loadLocale(language);
        // Called on the message thread, where the new texts are applied at once.
        panel->localeChanged();
        panel->setBounds(0, 0, 390, 500);
        // From the second language on the bounds are unchanged and setBounds() starts no layout,
        // so it is run by hand for the new text.
        panel->resized();
        EXPECT_TRUE(textFitsLabel(panel->subtitleLabel)) << panel->subtitleLabel.getText();
        EXPECT_LE(panel->headerLabel.getBottom(), panel->subtitleLabel.getY());
        EXPECT_LE(panel->subtitleLabel.getBottom(), panel->continueHomeButton->getY());
    }
    // The language is shared by the process. The pump lets the remaining notices reach the panel
    // before it goes.
    LocaleManager::getInstance().loadLocale("en");
    pumpFor(20);
}

TEST_F(PathwaySelectorPanelTest, AStoredTokenCountsUntilItsExpiryHasPassed)
{
    // The time is passed in, so the limit can be tested to the millisecond without depending on
    // the clock.
    const juce::int64 now = 1'800'000'000'000;
    const juce::String token = "stored-access-token";
    struct Case
    {
        const char* name;
        juce::String file; // empty: no session file
        bool inKeychain;
        bool valid;
    };
    // The expiry is given as text and goes into the file as a bare number.
    const auto session = [](juce::String expiry) { return "{\"expirationTime\": " + expiry + "}"; };
    // A session needs both parts: a file with an expiry not yet passed and a token in the
    // keychain. An expiry equal to now still counts, one millisecond less does not. Zero, a
    // negative number, a missing expiry and unreadable content all count as no session.
    const Case cases[] = {
        {"no file", {}, true, false},
        {"expiry equal to now", session(juce::String(now)), true, true},
        {"one millisecond earlier", session(juce::String(now - 1)), true, false},
        {"zero", session("0"), true, false},
        {"negative", session("-5"), true, false},
        {"no expiry", "{}", true, false},
        {"no token", session(juce::String(now + 1000)), false, false},
        {"malformed", "{\"expirationTime\": ", true, false},
        {"not an object", "[1, 2]", true, false},
    };
    for (const auto& c : cases)
    {
        // A valid case leaves its token in the process, where it would win over whatever the next
        // case stores. All three places are therefore emptied before each case.
        TempSession::setToken({});
        keychain->clear();
        PathConstants::getFreeTokenDataFile().deleteFile();
        if (c.inKeychain)
            keychain->write(token, {});
        if (c.file.isNotEmpty())
            writeSessionFile(c.file);
        EXPECT_EQ(PathwaySelectorPanel::getCurrentAuthToken(now), c.valid ? token : juce::String()) << c.name;
        // A stored token that is accepted also becomes the process token, and a rejected one must
        // leave that empty.
        EXPECT_EQ(TempSession::getToken(), c.valid ? token : juce::String()) << c.name;
    }

    // A folder in the file's place is no session.
    TempSession::setToken({});
    // The last case left both a file and a stored token. The file makes way for the folder, while
    // the token stays, so only the folder can explain the empty result.
    PathConstants::getFreeTokenDataFile().deleteFile();
    PathConstants::getFreeTokenDataFile().createDirectory();
    EXPECT_EQ(PathwaySelectorPanel::getCurrentAuthToken(now), juce::String());
    PathConstants::getFreeTokenDataFile().deleteRecursively();

    // The process token wins over the stored one.
    TempSession::setToken("process-token");
    // There is no session file any more at this point, so the process token is taken without one.
    EXPECT_EQ(PathwaySelectorPanel::getCurrentAuthToken(now), "process-token");
}

TEST_F(PathwaySelectorPanelTest, AnOlderSessionFilesClearTextTokenMovesIntoTheKeychain)
{
    const juce::int64 now = 1'800'000'000'000;
    // This form of the file holds the token itself, and the expiry lies a minute ahead. The
    // keychain is still empty.
    writeSessionFile("{\"token\": \"old-clear-token\", \"expirationTime\": " + juce::String(now + 60000) + "}");
    EXPECT_EQ(PathwaySelectorPanel::getCurrentAuthToken(now), "old-clear-token");
    juce::String access, refresh;
    ASSERT_TRUE(keychain->read(access, refresh));
    EXPECT_EQ(access, "old-clear-token");
    // The move must also take the token out of the file, not just copy it.
    EXPECT_FALSE(PathConstants::getFreeTokenDataFile().loadFileAsString().contains("old-clear-token"));
}

TEST_F(PathwaySelectorPanelTest, OnlyARefusalFromTheServiceEndsTheSession)
{
    struct Case
    {
        const char* name;
        int status; // 0: no server at the address
        bool loggedInAfter;
        bool tokenKept;
    };
    // Only 401 and 403 sign the user out and drop the token. A server error or no answer says
    // nothing about the session, so both leave it as it was.
    const Case cases[] = {
        {"accepted", 200, true, true},     {"refused", 401, false, false}, {"forbidden", 403, false, false},
        {"server error", 500, true, true}, {"unreachable", 0, true, true},
    };
    for (const auto& c : cases)
    {
        // The reply is set again in each round, as the status differs from case to case.
        server.on(
            "GET", profilePath,
            c.status == 401 || c.status == 403
                ? HttpReply::json(c.status, R"({"detail": "Invalid token."})")
                : HttpReply::json(c.status, c.status == 200 ? R"({"email": "a@b.example"})" : R"({"error": "x"})"));
        // Status 0 points the chooser at an address where nobody listens; the other rounds need
        // the real server's address back.
        home.set("TESSALY_API_BASE_URL", c.status == 0 ? LocalHttpServer::closedBaseUrl() : server.baseUrl());
        TempSession::setToken("session-token");
        // A session that was signed in when the application started: only a refusal ends it.
        AppState::getInstance().setLoggedIn(true);

        auto panel = makePanel();
        showAndAwaitAnswer(*panel);
        EXPECT_EQ(AppState::getInstance().isLoggedIn(), c.loggedInAfter) << c.name;
        EXPECT_EQ(TempSession::getToken(), c.tokenKept ? juce::String("session-token") : juce::String()) << c.name;
        // In the unreachable round nothing arrives at the server, so there is no request to look
        // at.
        if (c.status != 0)
        {
            const auto requests = server.requestsTo("GET", profilePath);
            ASSERT_FALSE(requests.empty()) << c.name;
            EXPECT_EQ(requests.back().header("Authorization"), "Bearer session-token");
        }
        // Keeps this round's requests from being taken for those of the next.
        server.clearRequests();
    }
}

TEST_F(PathwaySelectorPanelTest, ShowingAgainWhileACheckWaitsStartsNoSecondOne)
{
    // The 400 ms delay keeps the first check waiting while the panel is hidden and shown again.
    server.on("GET", profilePath, HttpReply::json(200, R"({"email": "a@b.example"})").withDelay(400));
    // The chooser compares with the real clock when it is shown, so the expiry is set an hour
    // ahead of it.
    const juce::int64 now = juce::Time::currentTimeMillis();
    keychain->write("stored-token", {});
    writeSessionFile("{\"expirationTime\": " + juce::String(now + 3600000) + "}");

    auto panel = makePanel();
    panel->setVisible(true);
    // The stored token is loaded within the call that shows the panel, before any answer.
    EXPECT_EQ(TempSession::getToken(), "stored-token");
    EXPECT_TRUE(panel->isTokenCheckInFlight());
    panel->setVisible(false);
    panel->setVisible(true);
    EXPECT_TRUE(pumpUntil([&] { return !panel->isTokenCheckInFlight(); }, 20000));
    // The second showing found the flag set and sent nothing.
    EXPECT_EQ(server.requestsTo("GET", profilePath).size(), 1u);
    EXPECT_TRUE(AppState::getInstance().isLoggedIn());

    // Once the answer is in, showing the panel asks again. The flag limits checks to one at a
    // time, not to one in all.
    panel->setVisible(false);
    showAndAwaitAnswer(*panel);
    EXPECT_EQ(server.requestsTo("GET", profilePath).size(), 2u);
}

TEST_F(PathwaySelectorPanelTest, ACheckTheDispatcherDropsStillAnswersAndFreesTheFlag)
{
    // Both pool threads are busy, so the check waits in the queue and is dropped there.
    auto& auth = *TaskManager::getInstance().auth();
    std::atomic<bool> release{false};
    for (int i = 0; i < 2; ++i)
        auth.addFunctionJob([&release] {
            while (!release.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        });
    // A refusal is set on purpose: if the check did reach the server, the token would be lost and
    // the test would fail.
    server.on("GET", profilePath, HttpReply::json(401, R"({"detail": "no"})"));
    TempSession::setToken("session-token");
    AppState::getInstance().setLoggedIn(true);

    auto panel = makePanel();
    panel->setVisible(true);
    ASSERT_TRUE(panel->isTokenCheckInFlight());
    // The release comes from another thread, started first, so the busy jobs can end even while
    // this thread is held inside cancelAllTasks().
    std::thread releaser([&release] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        release = true;
    });
    auth.cancelAllTasks();
    releaser.join();
    // A dropped check must still report back, or the flag would stay set and block later checks.
    EXPECT_TRUE(pumpUntil([&] { return !panel->isTokenCheckInFlight(); }, 5000));
    EXPECT_EQ(server.requestsTo("GET", profilePath).size(), 0u);
    // Being dropped counts like no answer and not like a refusal, so the session goes on.
    EXPECT_EQ(TempSession::getToken(), "session-token");
    EXPECT_TRUE(AppState::getInstance().isLoggedIn());
}

TEST_F(PathwaySelectorPanelTest, AnAnswerArrivingWhileTheChooserIsDestroyedIsDropped)
{
    // The answer comes on the auth pool at about the moment the chooser goes; whichever is first,
    // nothing reaches the gone chooser, and the refusal still leaves the session alone.
    server.on("GET", profilePath, HttpReply::json(401, R"({"detail": "no"})").withDelay(5));
    auto& auth = *TaskManager::getInstance().auth();
    // The waits run from 0 to 9 ms, twice over, around a reply delayed by 5 ms. In this way the
    // chooser goes before the answer in some rounds and near or after it in others.
    for (int round = 0; round < 20; ++round)
    {
        TempSession::setToken("session-token");
        auto panel = makePanel();
        panel->setVisible(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(round % 10));
        // The loop is not pumped between showing and destroying, so an answer that has already
        // come is still in the queue here.
        panel.reset();
        ASSERT_TRUE(pumpUntil([&] { return auth.getNumJobs() == 0; }, 20000));
        pumpFor(5);
        // Ending the session is the living chooser's work, which is why a refusal that finds it
        // gone changes nothing.
        EXPECT_EQ(TempSession::getToken(), "session-token") << round;
    }
}

TEST_F(PathwaySelectorPanelTest, AnAnonymousStartMakesNoCheckAndLoadsNoStoredToken)
{
    AppState::getInstance().setOffline(true);
    keychain->write("stored-token", {});
    // The stored session would be accepted, so an empty process token shows that it was not even
    // loaded.
    writeSessionFile("{\"expirationTime\": " + juce::String(juce::Time::currentTimeMillis() + 3600000) + "}");
    auto panel = makePanel();
    panel->setVisible(true);
    EXPECT_FALSE(panel->isTokenCheckInFlight());
    EXPECT_EQ(TempSession::getToken(), juce::String());
}

/** The error dialogs the chooser has put into its host. */
std::vector<TYCustomErrorDialog*> errorDialogsIn(juce::Component& host)
{
    std::vector<TYCustomErrorDialog*> found;
    // The host holds the chooser as well, so the children are sorted by type. The pointers are
    // only borrowed, as the chooser keeps the dialogs.
    for (auto* child : host.getChildren())
        if (auto* dialog = dynamic_cast<TYCustomErrorDialog*>(child))
            found.push_back(dialog);
    return found;
}

TEST_F(PathwaySelectorPanelTest, TheRestrictedPathwaysStartOnlyOfflineOrWithAnAcceptedSession)
{
    constexpr const char* signInTitle = "Sign In Required";
    constexpr const char* expiredTitle = "Session Expired";
    constexpr const char* movedPath = "/api/v1/moved-profile/";
    enum class Server
    {
        none,   // nothing may be asked
        reply,  // the profile answers with reply
        closed, // nobody listens at the address
        moved   // the profile moves to another host, which answers 200
    };
    struct Case
    {
        const char* name;
        bool offline;
        const char* token;
        Server server;
        HttpReply reply;
        bool started;
        const char* title;   // the dialog on show; null for none
        const char* message; // its message; null: not looked at
        bool sessionEnded;
    };
    // The status alone decides. 200 and 204 start the pathway, even without a body. 401 and 403
    // end the session and show the server's detail, or a standard sentence if it is absent or
    // empty. Anything else, such as 300, 500 or no connection, asks for a sign-in but keeps the
    // token.
    const Case cases[] = {
        {"offline without a token", true, "", Server::none, {}, true, nullptr, nullptr, false},
        {"offline with a token", true, "session-token", Server::none, {}, true, nullptr, nullptr, false},
        {"no token", false, "", Server::none, {}, false, signInTitle, nullptr, false},
        {"200", false, "session-token", Server::reply, HttpReply::json(200, R"({"email": "a@b.example"})"), true,
         nullptr, nullptr, false},
        {"204", false, "session-token", Server::reply, HttpReply::text(204, ""), true, nullptr, nullptr, false},
        {"300", false, "session-token", Server::reply, HttpReply::json(300, "{}"), false, signInTitle, nullptr, false},
        {"500", false, "session-token", Server::reply, HttpReply::json(500, R"({"detail": "down"})"), false,
         signInTitle, nullptr, false},
        {"refused connection", false, "session-token", Server::closed, {}, false, signInTitle, nullptr, false},
        {"401 with detail", false, "session-token", Server::reply,
         HttpReply::json(401, R"({"detail": "Token is blacklisted"})"), false, expiredTitle, "Token is blacklisted",
         true},
        {"403 without a body", false, "session-token", Server::reply, HttpReply::text(403, ""), false, expiredTitle,
         "Your session has expired. Please sign in again.", true},
        {"401 with an empty detail", false, "session-token", Server::reply, HttpReply::json(401, R"({"detail": ""})"),
         false, expiredTitle, "Your session has expired. Please sign in again.", true},
        {"redirect to another host", false, "session-token", Server::moved, {}, true, nullptr, nullptr, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        home.set("TESSALY_API_BASE_URL",
                 c.server == Server::closed ? LocalHttpServer::closedBaseUrl() : server.baseUrl());
        if (c.server == Server::reply)
            server.on("GET", profilePath, c.reply);
        if (c.server == Server::moved)
        {
            // The loopback server is named "localhost" here instead of the host in its base
            // address, which is enough to count as another host.
            server.on("GET", profilePath,
                      HttpReply::redirect(302, server.baseUrlWithHost("localhost") + "api/v1/moved-profile/"));
            server.on("GET", movedPath, HttpReply::json(200, R"({"email": "a@b.example"})"));
        }
        AppState::getInstance().setOffline(c.offline);
        // Login follows the token, so a signed-out start and a signed-in one are both covered by
        // the one field.
        AppState::getInstance().setLoggedIn(juce::String(c.token).isNotEmpty());
        TempSession::setToken(c.token);

        auto panel = makePanel();
        std::vector<OnboardingStateMachine::Pathway> started;
        panel->onPathwaySelected = [&](OnboardingStateMachine::Pathway p) { started.push_back(p); };
        // Called on a panel that was never shown, so no session check runs beside it and the
        // request counted below can only be the click's own.
        panel->handlePathwayClick(OnboardingStateMachine::QuickValue);
        if (c.server != Server::none)
        {
            // Either outcome ends the wait: the pathway starts or a dialog appears.
            EXPECT_TRUE(pumpUntil([&] { return !started.empty() || panel->errorDialog != nullptr; }, 20000));
        }
        // Gives a second start or a second dialog time to turn up. It is also the only wait in the
        // cases where nothing may be asked.
        pumpFor(20);

        // Comparing whole lists also catches a pathway started twice.
        EXPECT_EQ(started, c.started ? std::vector<OnboardingStateMachine::Pathway>{OnboardingStateMachine::QuickValue}
                                     : std::vector<OnboardingStateMachine::Pathway>{});
        // The dialog is placed in the host and not in the chooser.
        const auto dialogs = errorDialogsIn(host);
        ASSERT_EQ(dialogs.size(), c.title != nullptr ? 1u : 0u);
        if (c.title != nullptr)
        {
            // The dialog on show must be the one the chooser keeps, or it could not take it away
            // again.
            EXPECT_EQ(panel->errorDialog.get(), dialogs[0]);
            EXPECT_EQ(dialogs[0]->getTitle(), c.title);
            EXPECT_TRUE(dialogs[0]->isAlwaysOnTop());
            if (c.message != nullptr)
            {
                EXPECT_EQ(dialogs[0]->getMessage(), c.message);
            }
        }
        EXPECT_EQ(TempSession::getToken(), c.sessionEnded ? juce::String() : juce::String(c.token));
        // A case that began signed in stays so unless its session was ended.
        EXPECT_EQ(AppState::getInstance().isLoggedIn(), !c.sessionEnded && juce::String(c.token).isNotEmpty());

        const auto asked = server.requestsTo("GET", profilePath);
        if (c.server == Server::none || c.server == Server::closed)
        {
            // Counts requests to any address, not just to the profile.
            EXPECT_EQ(server.requestCount(), 0u);
        }
        else
        {
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0].header("Authorization"), "Bearer session-token");
            EXPECT_EQ(asked[0].header("Accept"), "application/json");
        }
        if (c.server == Server::moved)
        {
            // The same server under another host name: the token stays behind.
            const auto moved = server.requestsTo("GET", movedPath);
            ASSERT_EQ(moved.size(), 1u);
            EXPECT_FALSE(moved[0].hasHeader("Authorization"));
        }
        // Done by hand because the callback refers to the list of started pathways, which would
        // otherwise be destroyed before the panel. It also clears this round's dialog out of the
        // host for the next count.
        panel.reset();
    }
}

TEST_F(PathwaySelectorPanelTest, TwoQuickClicksAskTwiceAndLeaveOneDialog)
{
    // The delay makes sure the second click comes before the first answer.
    server.on("GET", profilePath, HttpReply::json(300, "{}").withDelay(100));
    TempSession::setToken("session-token");
    AppState::getInstance().setLoggedIn(true);
    auto panel = makePanel();
    panel->handlePathwayClick(OnboardingStateMachine::MoreAccurate);
    // Clicks are not held back by a check already under way, unlike showing the panel, so this one
    // sends its own request.
    panel->handlePathwayClick(OnboardingStateMachine::MoreAccurate);
    ASSERT_TRUE(server.waitForRequests(2, 20000));
    auto& auth = *TaskManager::getInstance().auth();
    // An empty pool means both replies were received; the pump after it lets their results reach
    // the panel.
    ASSERT_TRUE(pumpUntil([&] { return auth.getNumJobs() == 0; }, 20000));
    pumpFor(30);
    EXPECT_EQ(server.requestsTo("GET", profilePath).size(), 2u);
    const auto dialogs = errorDialogsIn(host);
    // Two answers both call for a dialog, yet only one may be left in the host.
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0], panel->errorDialog.get());
    EXPECT_EQ(dialogs[0]->getTitle(), "Sign In Required");

    // A chooser taken out of its host drops a late answer.
    server.clearRequests();
    // Without this the old dialog would still be held, and the last check could not tell whether a
    // new one was made.
    panel->errorDialog.reset();
    panel->handlePathwayClick(OnboardingStateMachine::MoreAccurate);
    // Happens while the reply is still delayed. The chooser stays alive, so it is the missing
    // parent that makes it drop the answer.
    host.removeChildComponent(panel.get());
    ASSERT_TRUE(server.waitForRequests(1, 20000));
    ASSERT_TRUE(pumpUntil([&] { return auth.getNumJobs() == 0; }, 20000));
    pumpFor(30);
    EXPECT_EQ(panel->errorDialog, nullptr);
}

/** Creates the files by which a stimulus set counts as installed. */
void installStimulusSet(int rate)
{
    const auto folder = SampleDownloadService::setFolder(rate);
    folder.createDirectory();
    // These two rates need 200 numbered files each, 0 to 199, with a prefix of their own. For the
    // other rates one file is enough. The files are created empty.
    if (rate == 44100 || rate == 48000)
        for (int i = 0; i < 200; ++i)
            folder.getChildFile((rate == 44100 ? "mono44_" : "mono_") + juce::String(i) + ".wav").create();
    else
        folder.getChildFile("lfdsample1_1000.wav").create();
}

TEST_F(PathwaySelectorPanelTest, TheStimulusOfferIsMadeOncePerRunAndOnlyForMissingHigherRates)
{
    struct Case
    {
        const char* name;
        std::vector<int> installed;
        bool dismissedBefore;
        bool offered;
    };
    // An offer needs both 44.1 and 48 kHz in place and at least one of 96 and 192 kHz missing.
    // Choosing "Later" before rules it out even then.
    const Case cases[] = {
        {"base sets missing", {96000}, false, false},
        {"48 kHz missing", {44100}, false, false},
        {"every set present", {44100, 48000, 96000, 192000}, false, false},
        {"after Later", {44100, 48000}, true, false},
        {"higher rates missing", {44100, 48000}, false, true},
        {"only 192 kHz missing", {44100, 48000, 96000}, false, true},
    };
    for (const auto& c : cases)
    {
        // Removes the folder above the sets, so that each case has only what it installs itself.
        SampleDownloadService::setFolder(44100).getParentDirectory().deleteRecursively();
        for (int rate : c.installed)
            installStimulusSet(rate);
        // These flags outlive a panel, and an offer made in one case would silence the next.
        SampleDownloadDialog::hasBeenHandled = false;
        SampleDownloadDialog::hasBeenDismissed = c.dismissedBefore;
        // Anonymous mode keeps the session check out of this test.
        AppState::getInstance().setOffline(true);

        auto panel = makePanel();
        panel->setVisible(true);
        pumpFor(20);
        // The look at the folders is finished in each case, also when it leads to no offer.
        EXPECT_TRUE(panel->isSampleCheckDone()) << c.name;
        EXPECT_EQ(panel->sampleDownloadDialog != nullptr, c.offered) << c.name;
        if (!c.offered)
            continue;
        EXPECT_EQ(panel->sampleDownloadDialog->getParentComponent(), panel.get());

        // Once per run: a second chooser makes no offer.
        auto second = makePanel();
        second->setVisible(true);
        pumpFor(20);
        EXPECT_EQ(second->sampleDownloadDialog, nullptr) << c.name;

        // "Later" closes the card and records the choice.
        click(panel->sampleDownloadDialog->getLaterButton());
        // The card does not go within the click that closes it, so the loop is pumped until the
        // chooser has let go of it.
        EXPECT_TRUE(pumpUntil([&] { return panel->sampleDownloadDialog == nullptr; }, 2000)) << c.name;
        EXPECT_TRUE(SampleDownloadDialog::hasBeenDismissed);
    }
}

TEST_F(PathwaySelectorPanelTest, TheAnonymousToggleAsksBeforeGoingOfflineAndClearsAtOnce)
{
    auto panel = makePanel();
    panel->setVisible(true);

    // The state is set silently and the handler called by hand, so it runs exactly once, as after
    // a user's click.
    panel->anonymousToggle.setToggleState(true, juce::dontSendNotification);
    panel->anonymousToggle.onClick();
    ASSERT_NE(panel->anonymousConfirmDialog, nullptr);
    EXPECT_EQ(panel->anonymousConfirmDialog->getTitle(), "Prefer to stay offline? ");
    // Switching on only asks the question; the application stays online until it is answered.
    EXPECT_FALSE(AppState::getInstance().isOffline());

    int toggleClicks = 0;
    // Counts state notices, to show that a "no" turns the toggle back silently and does not set
    // off another round.
    panel->anonymousToggle.onStateChange = [&] { ++toggleClicks; };
    panel->handleAnonymousAnswer(false);
    EXPECT_FALSE(panel->anonymousToggle.getToggleState());
    EXPECT_EQ(toggleClicks, 0);
    // The next question needs the old dialog gone, and that takes a turn of the message loop.
    EXPECT_TRUE(pumpUntil([&] { return panel->anonymousConfirmDialog == nullptr; }, 2000));

    panel->anonymousToggle.setToggleState(true, juce::dontSendNotification);
    panel->anonymousToggle.onClick();
    panel->handleAnonymousAnswer(true);
    EXPECT_TRUE(AppState::getInstance().isOffline());

    // Switching off needs no confirmation and takes effect within the handler.
    panel->anonymousToggle.setToggleState(false, juce::dontSendNotification);
    panel->anonymousToggle.onClick();
    EXPECT_FALSE(AppState::getInstance().isOffline());
    pumpFor(10);
}

TEST_F(PathwaySelectorPanelTest, ContinueCallsTheEditorAndALanguageChangeOffThreadIsPosted)
{
    auto panel = makePanel();
    int continues = 0;
    panel->onContinueHome = [&] { ++continues; };
    click(*panel->continueHomeButton);
    EXPECT_EQ(continues, 1);

    // A marker text that only a relabelling can replace.
    panel->headerLabel.setText("stale", juce::dontSendNotification);
    std::thread([&] { panel->localeChanged(); }).join();
    // The thread has finished, so the text is unchanged because the work was posted and the loop
    // has not run.
    EXPECT_EQ(panel->headerLabel.getText(), "stale");
    pumpFor(20);
    EXPECT_EQ(panel->headerLabel.getText(), "Tessaly Hearing Tests");
}
} // namespace
