// The session store: the session file (keys, order, line ends, what is kept and dropped), the
// keychain and the tokens of older files, local hearing data, expiry rules, JWT expiry, and the
// keychain's own file.

#include "common/PathConstants.h"
#include "common/DetachedThread.h"
#include "net/LocalHearingData.h"
#include "net/LoginUtilities.h"
#include "net/SessionKeychain.h"
#include "net/TaskManager.h"
#include "tests/net/accounts/AccountFixture.h"

#include <sys/stat.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
using tessaly::test::HttpReply;
using tessaly::test::jwtExpiringAt;
using tessaly::test::jwtWithPayload;

// Milliseconds since the epoch, and a whole number of seconds, so turning it into a JWT "exp" in
// seconds and back loses nothing. The expiry tests rely on that when they compare at the exact
// instant.
constexpr juce::int64 start = 1800000000000LL; // the tests' "now"

// A keychain that refuses every write.
struct RefusingStore : SessionKeychain::Store
{
    bool write(const juce::String&, const juce::String&) override { return false; }
    bool read(juce::String& a, juce::String& r) override
    {
        // Both outputs are emptied before the failure is returned, so a caller that ignores the
        // result sees no tokens, not leftovers from its own variables.
        a = r = {};
        return false;
    }
    bool clear() override { return false; }
};

class SessionStoreTest : public tessaly::test::AccountFixture
{
protected:
    // The profile reply is set up before a test can create a session, as a session that signs in
    // may ask for the profile. Listening to the auth task here lets the expiry test check which
    // events a load produced.
    SessionStoreTest()
    {
        server.on("GET", "/api/v1/profile/", HttpReply::json(200, R"({"email":"a@b.c"})"));
        listen(*TaskManager::getInstance().auth());
    }

    // Each call builds a new session, so two sessions in one test share only what went through the
    // session file, the keychain or process-wide state. The clock lambda reads the fixture's "now"
    // at each call, so a session must not outlive the fixture.
    std::unique_ptr<LoginUtilities> session()
    {
        return std::make_unique<LoginUtilities>([this] { return now; });
    }

    static juce::File sessionFile() { return PathConstants::getFreeTokenDataFile(); }

    // An ASSERT leaves only the function it stands in, and needs that function to return void. A
    // failed write is therefore reported, but the calling test carries on.
    static void writeSessionFile(const juce::String& text)
    {
        PathConstants::ensureAppDataDirectoryExists();
        ASSERT_TRUE(sessionFile().replaceWithText(text));
    }

    // A missing or malformed file parses to a void value, for which keysOf returns an empty list.
    static juce::var readSessionFile() { return juce::JSON::parse(sessionFile().loadFileAsString()); }

    // Returns the keys in the order the object holds them, so comparing with a literal list checks
    // the order as well as the set of keys. A value that is not an object gives an empty list.
    static std::vector<juce::String> keysOf(const juce::var& object)
    {
        std::vector<juce::String> keys;
        if (auto* o = object.getDynamicObject())
            for (const auto& p : o->getProperties())
                keys.push_back(p.name.toString());
        return keys;
    }

    // Reads the fixture's own keychain object directly, whichever store SessionKeychain currently
    // uses. The result of read is ignored, as a failed read shows up as an empty string in the
    // comparison.
    juce::String storedAccess() const
    {
        juce::String a, r;
        keychain->read(a, r);
        return a;
    }
    juce::String storedRefresh() const
    {
        juce::String a, r;
        keychain->read(a, r);
        return r;
    }

    juce::int64 now = start;
};

TEST_F(SessionStoreTest, UnreadableSessionFilesChangeNothing)
{
    // Each row puts the session file into a state that yields no JSON object. The array row is
    // valid JSON, so it shows that parsing alone is not enough.
    const struct
    {
        const char* name;
        std::function<void()> prepare;
    } cases[] = {
        {"no file", [] {}},
        {"a folder in its place", [] { ASSERT_TRUE(sessionFile().createDirectory()); }},
        {"empty", [] { writeSessionFile(""); }},
        {"not JSON", [] { writeSessionFile("{\"cloudSyncMode\": fal"); }},
        {"an array", [] { writeSessionFile("[{\"cloudSyncMode\": false}]"); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Recursive, because one of the cases leaves a folder where the file belongs.
        sessionFile().deleteRecursively();
        c.prepare();
        // Tokens are present in the keychain, so the empty token expected below shows that a load
        // without a readable session file does not take them, and the last check shows that it
        // does not delete them either.
        keychain->write("kept-access", "kept-refresh");
        auto s = session();
        // Marker values that differ from what a new session would plausibly hold, so a load that
        // resets fields before failing is noticed.
        s->userFullName = "before";
        s->expirationTime = 7;
        EXPECT_FALSE(s->loadTokenData());
        EXPECT_EQ(s->userFullName, "before");
        EXPECT_EQ(s->expirationTime, 7);
        EXPECT_TRUE(s->token.isEmpty());
        EXPECT_TRUE(s->cloudSyncMode);
        EXPECT_TRUE(s->autoSyncEnabled);
        // Cloud sync is on here by default, not because a file said so; this flag tells the two
        // apart.
        EXPECT_FALSE(s->cloudSyncModeStored);
        EXPECT_EQ(storedAccess(), "kept-access");
    }
    sessionFile().deleteRecursively();

    // An empty object with an empty keychain: nothing usable.
    keychain->clear();
    // This file does parse, unlike those above, so the false result comes from there being no
    // tokens. The absent key also leaves the stored flag false.
    writeSessionFile("{}");
    auto s = session();
    EXPECT_FALSE(s->loadTokenData());
    EXPECT_TRUE(s->cloudSyncMode);
    EXPECT_FALSE(s->cloudSyncModeStored);
}

TEST_F(SessionStoreTest, SavedFileHoldsItsKeysInOrderWithCrLfAndNoToken)
{
    // Seeds three kinds of key: two that a save must carry over, one it does not know, and a token
    // from the older layout. The last two must be gone afterwards.
    writeSessionFile(R"({"fittingFailed": true, "fittingFailedTestId": 42, "unknownKey": "x", "token": "legacy-a"})");
    auto s = session();
    // One token carries its own expiry and the other does not, so a single save covers both ways
    // of working out an expiry time.
    s->token.set(jwtExpiringAt(start + 3600000));
    s->refreshToken.set("opaque-refresh");
    s->userFullName = "field name";
    s->cloudSyncMode = false;
    s->onboardingCompleted = true;
    s->walkthroughCompleted = true;
    s->fittingFailed = false; // the file's values are copied, not the fields'
    s->fittingFailedTestId = 5;
    EXPECT_TRUE(s->saveTokenData("Ann Lee", "ann@example.test"));

    const auto text = sessionFile().loadFileAsString();
    EXPECT_TRUE(text.contains("\r\n"));
    // With each CR LF pair removed, a line feed still present would be one written without its
    // carriage return.
    EXPECT_FALSE(text.replace("\r\n", "").containsChar('\n'));
    EXPECT_FALSE(text.contains(s->token.get()));
    EXPECT_FALSE(text.contains("opaque-refresh"));
    EXPECT_FALSE(text.contains("legacy-a"));

    const auto file = juce::JSON::parse(text);
    // The exact list also proves that "unknownKey" and "token" were dropped: saveTokenData builds
    // the file from a fixed set of keys, unlike the preference writers, which keep what they find.
    EXPECT_EQ(keysOf(file),
              (std::vector<juce::String>{"expirationTime", "refreshTokenExpirationTime", "userFullName",
                                         "userEmailAddress", "cloudSyncMode", "onboardingCompleted", "termsAccepted",
                                         "walkthroughCompleted", "fittingFailed", "fittingFailedTestId"}));
    // The JWT holds whole seconds, so the expected value is cut to seconds and scaled back:
    // 1800003600000 / 1000 * 1000 is 1800003600000 again. The default lifetime plays no part for
    // this token.
    EXPECT_EQ(static_cast<juce::int64>(file["expirationTime"]), (start + 3600000) / 1000 * 1000);
    EXPECT_EQ(static_cast<juce::int64>(file["refreshTokenExpirationTime"]),
              start + LoginUtilities::defaultRefreshTokenLifetimeMs);
    EXPECT_EQ(file["userFullName"].toString(), "Ann Lee");
    // The name passed to saveTokenData goes to the file and leaves the session's field as it was.
    EXPECT_EQ(s->userFullName, "field name");
    EXPECT_EQ(file["cloudSyncMode"], juce::var(false));
    EXPECT_EQ(file["fittingFailed"], juce::var(true));
    // 42 is the file's value and 5 the field's, so a save from a session with outdated fields
    // cannot undo what writeFittingFailed stored.
    EXPECT_EQ(static_cast<int>(file["fittingFailedTestId"]), 42);
    EXPECT_EQ(storedAccess(), s->token.get());
    EXPECT_EQ(storedRefresh(), "opaque-refresh");

    // "autoSyncEnabled" is written by saveTokenData only once the file has it.
    s->autoSyncEnabled = false;
    // This writer adds the key to the file, which is what makes the following save include it.
    EXPECT_TRUE(s->saveAutoSyncEnabledPreference());
    EXPECT_TRUE(s->saveTokenData("Ann Lee", "ann@example.test"));
    EXPECT_EQ(readSessionFile()["autoSyncEnabled"], juce::var(false));
    // Index 5 is directly after "cloudSyncMode" at index 4: the save puts the key in its fixed
    // place, not at the end where a newly added key would land.
    EXPECT_EQ(keysOf(readSessionFile())[5], "autoSyncEnabled");

    // Expiry times filled in from lifetimes when the tokens carry none.
    auto t = session();
    t->token.set("opaque-access");
    // No refresh token was set on this session, so its expiry stays 0 and gets no default
    // lifetime. The access token does get one, counted from the test clock.
    EXPECT_TRUE(t->saveTokenData({}, {}));
    EXPECT_EQ(t->expirationTime, start + LoginUtilities::defaultAccessTokenLifetimeMs);
    EXPECT_EQ(t->refreshTokenExpirationTime, 0);
}

TEST_F(SessionStoreTest, PreferenceWritersKeepEveryOtherKey)
{
    // The array under "extra" means nothing to the writers; it is there to show that nested values
    // survive their read, change and write of the file.
    writeSessionFile(R"({"userFullName": "Ann", "extra": [1, 2]})");
    auto s = session();
    s->cloudSyncMode = false;
    EXPECT_TRUE(s->saveCloudSyncModePreference());
    EXPECT_TRUE(s->cloudSyncModeStored);
    EXPECT_TRUE(s->markOnboardingCompleted());
    EXPECT_TRUE(s->onboardingCompleted);
    // A free function that works on the file alone, without a session. Its keys are expected after
    // those already there, as new keys are appended.
    EXPECT_TRUE(writeFittingFailed(true, 42));
    auto file = readSessionFile();
    EXPECT_EQ(keysOf(file), (std::vector<juce::String>{"userFullName", "extra", "cloudSyncMode", "onboardingCompleted",
                                                       "fittingFailed", "fittingFailedTestId"}));
    EXPECT_EQ(juce::JSON::toString(file["extra"], true), "[1, 2]");
    EXPECT_EQ(static_cast<int>(file["fittingFailedTestId"]), 42);

    // The id passed is still 42, but clearing the failure stores 0, so no test id stays behind
    // without a failure.
    EXPECT_TRUE(writeFittingFailed(false, 42));
    file = readSessionFile();
    EXPECT_EQ(file["fittingFailed"], juce::var(false));
    EXPECT_EQ(static_cast<int>(file["fittingFailedTestId"]), 0);

    // A loaded file that says fittingFailed false reads its test id as 0.
    writeSessionFile(R"({"fittingFailed": false, "fittingFailedTestId": 9})");
    // The test has put no tokens in the keychain and the file has none, so the load finds no
    // usable session.
    EXPECT_FALSE(s->loadTokenData());
    EXPECT_FALSE(s->fittingFailed);
    EXPECT_EQ(s->fittingFailedTestId, 0);

    // Without a file: clearing the failure writes nothing; the writers do not make the folder.
    sessionFile().deleteFile();
    // True although nothing was written: with no file there is no failure to clear, which counts
    // as success.
    EXPECT_TRUE(writeFittingFailed(false, 3));
    EXPECT_FALSE(sessionFile().exists());
    sessionFile().getParentDirectory().deleteRecursively();
    EXPECT_FALSE(s->saveCloudSyncModePreference());
    // An earlier successful save set this flag. It is reset so that the next failing save shows
    // that the flag is set only when the write worked.
    s->cloudSyncModeStored = false;
    EXPECT_FALSE(s->saveCloudSyncModePreference());
    EXPECT_FALSE(s->cloudSyncModeStored);
    EXPECT_FALSE(sessionFile().exists());
}

TEST_F(SessionStoreTest, TokensOfAnOlderFileMoveToTheKeychainOnlyWhenItTakesThem)
{
    const juce::String legacy =
        R"({"token": "old-access", "refreshToken": "old-refresh", "userFullName": "Ann", "expirationTime": 1900000000000, "mystery": {"a": 1}})";

    // A refusing keychain: the file keeps its tokens, the session still uses them, and a save
    // reports the failure without putting the new tokens anywhere.
    SessionKeychain::useStore(std::make_shared<RefusingStore>());
    writeSessionFile(legacy);
    auto s = session();
    // The stored access expiry, 1900000000000, is later than the test clock's 1800000000000, so
    // the session is usable on the access token alone.
    EXPECT_TRUE(s->loadTokenData());
    EXPECT_EQ(s->token.get(), "old-access");
    EXPECT_EQ(readSessionFile()["token"].toString(), "old-access");
    EXPECT_EQ(readSessionFile()["refreshToken"].toString(), "old-refresh");
    s->token.set("new-access");
    EXPECT_FALSE(s->saveTokenData("Ann", {}));
    EXPECT_FALSE(sessionFile().loadFileAsString().contains("new-access"));
    // The failed save leaves the older file in place. Rewriting it without its tokens would lose
    // the only stored copy, as the keychain holds none.
    EXPECT_EQ(readSessionFile()["token"].toString(), "old-access");

    // A keychain that takes them: moved, removed from the file, every other key unchanged.
    SessionKeychain::useStore(keychain);
    writeSessionFile(legacy);
    s = session();
    EXPECT_TRUE(s->loadTokenData());
    EXPECT_EQ(s->token.get(), "old-access");
    EXPECT_EQ(s->refreshToken.get(), "old-refresh");
    EXPECT_EQ(storedAccess(), "old-access");
    EXPECT_EQ(storedRefresh(), "old-refresh");
    const auto file = readSessionFile();
    // The two token keys are taken out and the others keep their order. This is an edit of the
    // file, not a saveTokenData, which would have dropped "mystery".
    EXPECT_EQ(keysOf(file), (std::vector<juce::String>{"userFullName", "expirationTime", "mystery"}));
    EXPECT_EQ(juce::JSON::toString(file["mystery"], true), R"({"a": 1})");
    // Both tokens begin with "old-", so one search covers them, whatever key they might be under.
    EXPECT_FALSE(sessionFile().loadFileAsString().contains("old-"));

    // The next load reads the keychain.
    auto next = session();
    // The file holds no tokens any more, so a token found here can only have come from the
    // keychain.
    EXPECT_TRUE(next->loadTokenData());
    EXPECT_EQ(next->token.get(), "old-access");
}

TEST_F(SessionStoreTest, LocalHearingDataTurnsCloudSyncOffAndMarksOffline)
{
    const auto product = PathConstants::getProductDirectory();
    const auto profiles = PathConstants::getSharedDirectory().getChildFile("lib/profile");
    // Tests count only as .json files directly in data/tests, while profiles are found at depth
    // below the profile folder and count only with an anonymous id. Each negative row differs from
    // a positive one in a single respect.
    const struct
    {
        const char* name;
        juce::File file;
        bool local;
    } cases[] = {
        {"a saved test", product.getChildFile("data/tests/test-1.json"), true},
        {"a test one folder down", product.getChildFile("data/tests/old/test-1.json"), false},
        {"a test of another kind", product.getChildFile("data/tests/test-1.csv"), false},
        {"an anonymous profile two folders deep", profiles.getChildFile("User/a/x[id=anon-1].csv"), true},
        {"a signed-in user's profile", profiles.getChildFile("User/a/x[id=user-1].csv"), false},
        {"nothing", {}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both places are emptied, since a file left from the row before would make this one local
        // too.
        product.getChildFile("data/tests").deleteRecursively();
        profiles.deleteRecursively();
        // The "nothing" row holds a default File, which names no path and cannot be created.
        if (c.file != juce::File())
        {
            ASSERT_TRUE(c.file.create());
        }
        // The offline flag and the remembered answer belong to the process, not to a session, so
        // both are reset before the session is made. Without forget, the answer of the previous
        // row would be used.
        AppState::getInstance().setOffline(false);
        LocalHearingData::forget();
        // The access token has a minute left on the test clock and there is no refresh token, so
        // the load succeeds whether or not the data is local.
        writeSessionFile(R"({"cloudSyncMode": true, "expirationTime": )" + juce::String(start + 60000) + "}");
        keychain->write("access", "");

        auto s = session();
        EXPECT_TRUE(s->loadTokenData());
        // The profile library is walked beside the message thread; its answer arrives there.
        ASSERT_TRUE(DetachedThread::waitUntilIdle(10000));
        // The order matters: first the walk must end, then the message loop must run to deliver
        // its answer. Checking after the wait alone could come too early.
        tessaly::test::pumpFor(30);
        EXPECT_EQ(s->cloudSyncMode, !c.local);
        EXPECT_TRUE(s->cloudSyncModeStored);
        // The file was written with true, so for a local row this shows that the switch was saved
        // as well as applied in memory.
        EXPECT_EQ(readSessionFile()["cloudSyncMode"], juce::var(!c.local));
        EXPECT_EQ(AppState::getInstance().isOffline(), c.local);

        // Signed in either way; a local-mode session is not refreshed automatically.
        tessaly::test::pumpFor(30);
        EXPECT_TRUE(AppState::getInstance().isLoggedIn());
        EXPECT_EQ(s->isTimerRunning(), !c.local);
        // The session goes before the next row changes the files, and the message loop then runs
        // so that what it left queued is not delivered into that row.
        s.reset();
        tessaly::test::pumpFor(30);
    }
}

TEST_F(SessionStoreTest, AChangeOfTheLocalHearingDataHearsOnlyAWalkBegunAfterIt)
{
    const auto profile = PathConstants::getSharedDirectory().getChildFile("lib/profile/User/a/x[id=anon-1].csv");
    ASSERT_TRUE(profile.create());
    // Forgetting first makes walkAhead look at the disk, so the answer known afterwards is based
    // on the profile just created.
    LocalHearingData::forget();
    LocalHearingData::walkAhead();
    ASSERT_TRUE(tessaly::test::pumpUntil([] { return LocalHearingData::known(); }, 10000));
    tessaly::test::pumpFor(30);

    // The test and its profile deleted: what was found before answers nothing to the change.
    ASSERT_TRUE(profile.deleteFile());
    // Optional, so that "not answered yet" differs from "answered: absent". The callback refers to
    // this local, which is why the test waits for the answer before it goes on.
    std::optional<bool> present;
    LocalHearingData::changed([&present](bool p) { present = p; });
    ASSERT_TRUE(tessaly::test::pumpUntil([&present] { return present.has_value(); }, 10000));
    EXPECT_FALSE(*present);
    // And what asks later has the new answer.
    bool foundLater = false;
    // presentOrLater returns what is known now and calls back if data turns up later. Here the
    // immediate answer is false, and after the walks end and messages are delivered the callback
    // must not have run.
    EXPECT_FALSE(LocalHearingData::presentOrLater([&foundLater] { foundLater = true; }));
    ASSERT_TRUE(DetachedThread::waitUntilIdle(10000));
    tessaly::test::pumpFor(30);
    EXPECT_FALSE(foundLater);
}

TEST_F(SessionStoreTest, ExpiryEdgesDecideWhetherTheSessionIsUsable)
{
    const juce::String refreshJwtAtStart = jwtExpiringAt(start);
    // The two limits differ: an access token expiring exactly now still counts, while a refresh
    // token must expire later than now. "Usable" is the result of the load; "signsIn" is narrower,
    // as an expired access token with a valid refresh token is usable but does not sign in by
    // itself.
    const struct
    {
        const char* name;
        juce::int64 accessExpiry;
        // When this token is a JWT its own "exp" decides: expiring at start, it is refused even
        // though the file says start + 999999. With no token at all, a later stored expiry does
        // not help.
        juce::String refresh;
        juce::int64 refreshExpiry;
        bool usable;
        bool signsIn;
    } cases[] = {
        {"access expiring now signs in", start, "", 0, true, true},
        {"expired access, refresh valid", start - 1, "r", start + 1, true, false},
        {"expired access, refresh expiring now", start - 1, "r", start, false, false},
        {"refresh token's own expiry wins over the stored one", start - 1, refreshJwtAtStart, start + 999999, false,
         false},
        {"nothing valid", start - 1, "", start + 5000, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        events.clear();
        // The login flag outlives the session, so a row that signed in would otherwise make the
        // next one look signed in.
        AppState::getInstance().setLoggedIn(false);
        keychain->write("access", c.refresh);
        writeSessionFile(R"({"expirationTime": )" + juce::String(c.accessExpiry) + R"(, "refreshTokenExpirationTime": )"
                         + juce::String(c.refreshExpiry) + "}");
        auto s = session();
        EXPECT_EQ(s->loadTokenData(), c.usable);
        // Signing in is not finished when loadTokenData returns; it arrives through the message
        // loop. For the other rows this leaves time for an unwanted sign-in to show.
        tessaly::test::pumpFor(50);
        EXPECT_EQ(AppState::getInstance().isLoggedIn(), c.signsIn);
        // Comparing the whole list also catches a repeated event, and any event from a load that
        // should stay quiet.
        EXPECT_EQ(eventKinds(),
                  c.signsIn ? std::vector<AuthEvent>{AuthEvent::LoggedInStateChanged} : std::vector<AuthEvent>{});
    }
}

TEST_F(SessionStoreTest, JwtExpiryIsReadFromThePayloadAlone)
{
    const auto header = juce::String("eyJhbGciOiJIUzI1NiJ9");
    // A token needs exactly three parts, though the signature may be empty and is not checked.
    // "exp" is cut to whole seconds before scaling, so 2.9 gives 2000 and not 2900; a number given
    // as text is accepted; zero, negative and far too large values count as no expiry.
    const struct
    {
        const char* name;
        juce::String jwt;
        bool found;
        juce::int64 expiryMs;
    } cases[] = {
        {"whole seconds", jwtWithPayload(R"({"exp":1900000000})"), true, 1900000000000LL},
        {"fraction truncated first", jwtWithPayload(R"({"exp":2.9})"), true, 2000},
        {"exp 0", jwtWithPayload(R"({"exp":0})"), false, 0},
        {"negative exp", jwtWithPayload(R"({"exp":-5})"), false, 0},
        {"no exp", jwtWithPayload(R"({"sub":"u"})"), false, 0},
        {"exp as text", jwtWithPayload(R"({"exp":"1900000000"})"), true, 1900000000000LL},
        {"absurd exp", jwtWithPayload(R"({"exp":1e300})"), false, 0},
        {"two parts", header + ".eyJleHAiOjl9", false, 0},
        {"three parts", header + ".eyJleHAiOjl9.", true, 9000},
        {"four parts", jwtWithPayload(R"({"exp":9})") + ".x", false, 0},
        {"empty payload piece", header + "..sig", false, 0},
        {"not base64", header + ".@@@@.sig", false, 0},
        {"payload not JSON", header + ".bm90IGpzb24.sig", false, 0},
        {"22-character payload, padded with \"==\"", header + ".eyJleHAiOjEyMzQ1Njc4fQ.sig", true, 12345678000LL},
        {"base64url alphabet", header + ".eyJleHAiOjE5MDAwMDAwMDAsIm4iOiI_Pz4-In0.sig", true, 1900000000000LL},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A marker value: a failed read must leave the caller's time untouched, so 777 is expected
        // back whenever nothing was found.
        juce::Time expiry(777);
        EXPECT_EQ(LoginUtilities::readJwtExpiry(c.jwt, expiry), c.found);
        EXPECT_EQ(expiry.toMilliseconds(), c.found ? c.expiryMs : 777);
    }

    // This static call has no test clock and counts from the system time, hence the tolerance of
    // 5000 ms around now + 7776000 s.
    const auto fallback = LoginUtilities::expiryFromJwt("opaque", juce::RelativeTime::seconds(7776000));
    EXPECT_NEAR(static_cast<double>(fallback.toMilliseconds()),
                static_cast<double>(juce::Time::currentTimeMillis() + 7776000000LL), 5000.0);
    // The token's own expiry wins over the lifetime passed in: exp 5 gives 5000 ms, although that
    // is long past.
    EXPECT_EQ(
        LoginUtilities::expiryFromJwt(jwtWithPayload(R"({"exp":5})"), juce::RelativeTime::seconds(1)).toMilliseconds(),
        5000);
}

TEST_F(SessionStoreTest, KeychainFileIsTheUsersAloneUnderTheDataHome)
{
    const auto xdg = home.home.getChildFile("xdg-data");
    EXPECT_EQ(SessionKeychain::FileStore::defaultFile(), xdg.getChildFile("tessaly/session_tokens.json"));
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory specification requires, and
    // the path falls back to .local/share in the home folder.
    home.set("XDG_DATA_HOME", "relative/path");
    EXPECT_EQ(SessionKeychain::FileStore::defaultFile(),
              home.home.getChildFile(".local/share/tessaly/session_tokens.json"));
    // Restored before anything is stored, because the default file is looked up from the
    // environment and the steps below expect it under this folder.
    home.set("XDG_DATA_HOME", xdg.getFullPathName().toStdString());

    // The application's store: the default file, read afresh by the static operations.
    SessionKeychain::useStore(nullptr);
    EXPECT_TRUE(SessionKeychain::storeTokens("acc-1", "ref-1"));
    const auto file = SessionKeychain::FileStore::defaultFile();
    ASSERT_TRUE(file.existsAsFile());
    struct stat info
    {};
    ASSERT_EQ(::stat(file.getFullPathName().toRawUTF8(), &info), 0);
    // The mask keeps the permission bits and drops the file type that st_mode also carries. 0600
    // lets only the owner read and write; the folder needs 0700, as the owner must also be able to
    // enter it.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(file.getParentDirectory().getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_FALSE(file.isAChildOf(home.musicCorvane()));

    juce::String a, r;
    EXPECT_TRUE(SessionKeychain::readTokens(a, r));
    EXPECT_EQ(a, "acc-1");
    EXPECT_EQ(r, "ref-1");

    // An empty value removes its item; both empty remove the file.
    EXPECT_TRUE(SessionKeychain::storeTokens("acc-2", ""));
    EXPECT_TRUE(SessionKeychain::readTokens(a, r));
    EXPECT_EQ(a, "acc-2");
    EXPECT_TRUE(r.isEmpty());
    EXPECT_FALSE(file.loadFileAsString().contains("refresh_token"));
    EXPECT_TRUE(SessionKeychain::removeTokens());
    EXPECT_FALSE(file.exists());
    EXPECT_FALSE(SessionKeychain::readTokens(a, r));
    // The variable still held "acc-2" from the read above, so this shows that a read finding
    // nothing clears its outputs.
    EXPECT_TRUE(a.isEmpty());

    // A damaged file reads as nothing and is left for the next write; it says it is damaged, as
    // nothing stored is not.
    const struct
    {
        const char* text; // nullptr: no file
        SessionKeychain::Read read;
    } states[] = {
        {nullptr, SessionKeychain::Read::none},      {"", SessionKeychain::Read::none},
        {"{broken", SessionKeychain::Read::damaged}, {"[1, 2]", SessionKeychain::Read::damaged},
        {"{}", SessionKeychain::Read::none},         {R"({"access_token": "acc-9"})", SessionKeychain::Read::found}};
    for (const auto& state : states)
    {
        SCOPED_TRACE(state.text == nullptr ? "no file" : state.text);
        // Deleted first so that the row without text really has no file, whatever the row before
        // wrote.
        file.deleteFile();
        if (state.text != nullptr)
            ASSERT_TRUE(file.replaceWithText(state.text));
        EXPECT_EQ(SessionKeychain::readStoredTokens(a, r), state.read);
        EXPECT_EQ(a, state.read == SessionKeychain::Read::found ? "acc-9" : "");
    }
    // readTokens returns only true or false, so a damaged file looks like an empty one to its
    // callers; the file itself must stay in place.
    ASSERT_TRUE(file.replaceWithText("{broken"));
    EXPECT_FALSE(SessionKeychain::readTokens(a, r));
    EXPECT_TRUE(file.existsAsFile());

    // Saving a session puts its tokens there, never into the session file.
    auto s = session();
    s->token.set("acc-3");
    s->refreshToken.set("ref-3");
    // The damaged file from the step above is still there, so this save also shows that the next
    // write replaces it.
    EXPECT_TRUE(s->saveTokenData({}, {}));
    EXPECT_TRUE(SessionKeychain::readTokens(a, r));
    EXPECT_EQ(a, "acc-3");
    EXPECT_FALSE(sessionFile().loadFileAsString().contains("acc-3"));
    // Puts the fixture's keychain back in place of the file store chosen with nullptr above, as
    // the store in use is shared by the whole process.
    SessionKeychain::useStore(keychain);
}
}
