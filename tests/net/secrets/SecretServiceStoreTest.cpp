// The sign-in tokens in the desktop's keyring: gnome-keyring's Secret Service, started unlocked on
// a session bus of this process's own (its home the test HOME), checked with secret-tool. Writing,
// reading and clearing; the process's own store after a sign-in and a full sync, with the token
// texts in no file under HOME; the move of an older token file into the keyring; a locked
// collection that fails the write and leaves nothing in a file; and, in child processes of this
// executable, no Secret Service (a bus without one, no bus at all) giving the 0600 file store.

#include "common/PathConstants.h"
#include "common/linux/SessionBus.h"
#include "net/AppState.h"
#include "net/AuthTaskDispatcher.h"
#include "net/ClientDeviceId.h"
#include "net/FullSyncResult.h"
#include "net/LoginUtilities.h"
#include "net/NetworkTaskDispatcher.h"
#include "net/SessionKeychain.h"
#include "net/TaskManager.h"
#include "net/TempSession.h"
#include "net/linux/SecretServiceStore.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PrivateServices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

using namespace tessaly::test;

namespace
{
constexpr const char* childVariable = "TESSALY_KEYCHAIN_CHILD";

constexpr const char* marksVariable = "TESSALY_KEYCHAIN_MARKS";
const char* readNames[] = {"found", "none", "locked", "damaged"};

/** In a child run: one process's store across its keyring's crash. It stores a sign-in, then at
    each mark the parent leaves in the folder (the daemon crashed, the keyring unlocked) reads
    what it holds, and at the last clears it; a line for each. */
[[noreturn]] void runAcrossACrash()
{
    const juce::File marks(juce::String(std::getenv(marksVariable)));
    const auto say = [](const std::string& line) {
        std::printf("\n%s\n", line.c_str());
        std::fflush(stdout);
    };
    const auto readNow = [] {
        juce::String access, refresh;
        const auto read = SessionKeychain::readStoredTokens(access, refresh);
        return std::string(readNames[static_cast<int>(read)]) + " " + refresh.toStdString();
    };
    const auto waitFor = [&marks](const char* mark) {
        for (int i = 0; i < 2000 && !marks.getChildFile(mark).exists(); ++i)
            juce::Thread::sleep(10);
    };
    say(SessionKeychain::storeTokens("across-access", "across-refresh") ? "stored" : "refused");
    waitFor("crashed");
    say("gone " + readNow());
    waitFor("unlocked");
    say("unlocked " + readNow());
    say(std::string("cleared ") + (SessionKeychain::removeTokens() ? "yes" : "no"));
    say("then " + readNow());
    std::_Exit(0);
}

/** In a child run: the process's store, asked for the first time in this process, as a line:
    the tokens stored ("1"), or what a read of them finds ("read"). */
[[noreturn]] void runAsChild()
{
    if (std::string(std::getenv(childVariable)) == "across")
        runAcrossACrash();
    if (std::string(std::getenv(childVariable)) == "read")
    {
        juce::String access, refresh;
        const auto read = SessionKeychain::readStoredTokens(access, refresh);
        std::printf("\nread %s %s\n", readNames[static_cast<int>(read)], refresh.toRawUTF8());
        std::fflush(stdout);
        std::_Exit(0);
    }
    const auto started = std::chrono::steady_clock::now();
    const bool stored = SessionKeychain::storeTokens("child-access-token", "child-refresh-token");
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    const auto file = SessionKeychain::FileStore::defaultFile();
    std::printf("%s %s %lld\n", stored ? "stored" : "refused",
                file.loadFileAsString().contains("child-access-token") ? "in-file" : "no-file", (long long) ms);
    std::fflush(stdout);
    std::_Exit(0);
}

/** HOME, the session bus and the keyring of this process, for all its tests. */
class KeyringEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (std::getenv(childVariable) != nullptr)
            runAsChild();
        root = std::make_unique<TemporaryFolder>();
        home = root->folder.getChildFile("home");
        home.createDirectory();
        ::setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            ::unsetenv(name);
        bus = std::make_unique<PrivateSessionBus>();
        ASSERT_TRUE(bus->isRunning());
        ::setenv("DBUS_SESSION_BUS_ADDRESS", bus->address.c_str(), 1);
        keyring = std::make_unique<PrivateKeyring>(*bus, home);
        ASSERT_TRUE(keyring->isRunning());
    }

    void TearDown() override
    {
        keyring.reset();
        bus.reset();
        root.reset();
    }

    static inline std::unique_ptr<TemporaryFolder> root;
    static inline juce::File home;
    static inline std::unique_ptr<PrivateSessionBus> bus;
    static inline std::unique_ptr<PrivateKeyring> keyring;
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new KeyringEnvironment);

/** secret-tool's answer for one of the items; empty when there is none. */
std::string lookUp(const char* kind)
{
    return runProgramWith({"secret-tool", "lookup", "application", "tessaly", "token", kind},
                          KeyringEnvironment::keyring->environment())
        .output;
}

/** The files under folder, hidden ones too, whose bytes hold text. */
std::vector<std::string> filesHolding(const juce::File& folder, const juce::String& text)
{
    std::vector<std::string> found;
    for (const auto& entry : juce::RangedDirectoryIterator(folder, true, "*", juce::File::findFiles))
    {
        juce::MemoryBlock bytes;
        if (!entry.getFile().loadFileAsData(bytes))
            continue;
        if (bytes.toString().contains(text)
            || juce::String::createStringFromData(bytes.getData(), (int) bytes.getSize()).contains(text))
            found.push_back(entry.getFile().getFullPathName().toStdString());
    }
    return found;
}

class SecretStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(KeyringEnvironment::keyring, nullptr);
        ASSERT_TRUE(KeyringEnvironment::keyring->unlock());
        store = std::make_shared<SecretServiceStore>(SessionBus::shared());
        ASSERT_TRUE(store->clear());
    }

    void TearDown() override
    {
        KeyringEnvironment::keyring->unlock();
        if (store != nullptr)
            store->clear();
    }

    std::shared_ptr<SecretServiceStore> store;
};

TEST_F(SecretStore, ItemsAreWrittenReadAndClearedWhereSecretToolFindsThem)
{
    ASSERT_NE(SessionBus::shared(), nullptr);
    EXPECT_TRUE(SecretServiceStore::isServiceAvailable(SessionBus::shared()));

    ASSERT_TRUE(store->write("access-one", "refresh-one"));
    EXPECT_EQ(lookUp("access"), "access-one");
    EXPECT_EQ(lookUp("refresh"), "refresh-one");
    juce::String access, refresh;
    ASSERT_TRUE(store->read(access, refresh));
    EXPECT_EQ(access, "access-one");
    EXPECT_EQ(refresh, "refresh-one");

    // A new value replaces the item; an empty one removes it.
    ASSERT_TRUE(store->write("access-two", ""));
    EXPECT_EQ(lookUp("access"), "access-two");
    EXPECT_EQ(lookUp("refresh"), "");
    ASSERT_TRUE(store->read(access, refresh));
    EXPECT_EQ(access, "access-two");
    EXPECT_TRUE(refresh.isEmpty());
    const auto items = runProgramWith({"secret-tool", "search", "--all", "application", "tessaly"},
                                      KeyringEnvironment::keyring->environment());
    EXPECT_NE(items.output.find("label = Tessaly access token"), std::string::npos) << items.output << items.errors;

    // Text beyond plain ASCII comes back as it went.
    const juce::String wide = juce::String::fromUTF8("t\xc3\xb6ken-\xe2\x82\xac");
    ASSERT_TRUE(store->write(wide, wide));
    ASSERT_TRUE(store->read(access, refresh));
    EXPECT_EQ(access, wide);

    ASSERT_TRUE(store->clear());
    EXPECT_FALSE(store->read(access, refresh));
    EXPECT_TRUE(access.isEmpty() && refresh.isEmpty());
    EXPECT_EQ(lookUp("access"), "");
}

TEST_F(SecretStore, ASignInAndASyncLeaveTheTokensInNoFile)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    LocalHttpServer server;
    ::setenv("TESSALY_API_BASE_URL", server.baseUrl().c_str(), 1);
    SessionKeychain::useStore(nullptr); // the process's own store: the keyring here
    TempSession::setToken({});

    const juce::String access = "access-7f3c9e21-signed-in", refresh = "refresh-5b8a0d64-signed-in";
    server.on("POST", "/api/v1/authentication/auth/login/",
              HttpReply::json(200, "{\"token\": \"" + access.toStdString() + "\", \"refresh_token\": \""
                                       + refresh.toStdString() + "\"}"));
    ClientDeviceId::forgetCachedIdForTesting();
    const auto device = ClientDeviceId::getOrCreate();
    server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(200, "[]"));
    server.on("GET", "/api/v1/presets/sync/download", HttpReply::json(200, "{}"));
    server.on("GET", "/api/v1/devices/by-uuid/" + device.toStdString() + "/mood-presets",
              HttpReply::json(200, R"({"presets": []})"));

    {
        // The sign-in as the landing overlay completes it.
        LoginUtilities session;
        bool answered = false, signedIn = false;
        session.login("ann@example.org", "pw", [&](bool ok, juce::String) {
            answered = true;
            signedIn = ok;
        });
        ASSERT_TRUE(pumpUntil([&] { return answered; }, 10000));
        ASSERT_TRUE(signedIn);
        session.refreshToken.set(refresh);
        TempSession::setToken(session.token.get());
        session.userFullName = "Ann";
        session.userEmailAddress = "ann@example.org";
        session.saveTokenData(session.userFullName, session.userEmailAddress);
        session.stopAutoRefreshTimer();
    }
    EXPECT_EQ(lookUp("access"), access.toStdString());
    EXPECT_EQ(lookUp("refresh"), refresh.toStdString());

    {
        NetworkTaskDispatcher network;
        std::vector<FullSyncResult> results;
        network.performFullSync([&](const FullSyncResult& r) { results.push_back(r); }, {});
        ASSERT_TRUE(pumpUntil([&] { return !results.empty(); }, 15000));
        EXPECT_TRUE(results.front().success);
        pumpFor(100);
    }
    bool bearerSent = false;
    for (const auto& request : server.requests())
        bearerSent = bearerSent || request.header("Authorization").find(access.toStdString()) != std::string::npos;
    EXPECT_TRUE(bearerSent);

    // A later start reads the session back from the keyring.
    LoginUtilities later;
    EXPECT_TRUE(later.loadTokenData());
    EXPECT_EQ(later.token.get(), access);
    EXPECT_EQ(later.refreshToken.get(), refresh);
    later.stopAutoRefreshTimer();
    // The token check that the load started ends before the message loop does.
    auto& auth = *TaskManager::getInstance().auth();
    EXPECT_TRUE(pumpUntil([&] { return auth.getNumJobs() == 0; }, 15000));
    pumpFor(50);
    AppState::getInstance().setLoggedIn(false);
    TempSession::setToken({});

    // The keyring's own file and the session file are there, and neither holds a token.
    EXPECT_TRUE(KeyringEnvironment::home.getChildFile(".local/share/keyrings/login.keyring").existsAsFile());
    EXPECT_TRUE(juce::File(PathConstants::getFreeTokenDataFile()).existsAsFile());
    EXPECT_TRUE(filesHolding(KeyringEnvironment::home, access).empty())
        << filesHolding(KeyringEnvironment::home, access).front();
    EXPECT_TRUE(filesHolding(KeyringEnvironment::home, refresh).empty())
        << filesHolding(KeyringEnvironment::home, refresh).front();
    EXPECT_FALSE(SessionKeychain::FileStore::defaultFile().exists());
    EXPECT_TRUE(SessionKeychain::removeTokens());
    EXPECT_EQ(lookUp("access"), "");
    ::unsetenv("TESSALY_API_BASE_URL");
}

TEST_F(SecretStore, TokensOfAnOlderFileMoveIntoTheKeyringOnce)
{
    TemporaryFolder folder;
    const auto older = folder.folder.getChildFile("tessaly/session_tokens.json");
    SessionKeychain::FileStore file(older);
    ASSERT_TRUE(file.write("moved-access", "moved-refresh"));

    // What the process does when it first finds the service.
    auto opened = SecretServiceStore::openIfAvailable(older);
    ASSERT_NE(opened, nullptr);
    EXPECT_FALSE(older.exists());
    EXPECT_EQ(lookUp("access"), "moved-access");
    EXPECT_EQ(lookUp("refresh"), "moved-refresh");

    // Nothing left to move: the keyring keeps what it has.
    EXPECT_TRUE(opened->takeOver(file));
    EXPECT_EQ(lookUp("access"), "moved-access");

    // A refusing keyring keeps the file, for the next start.
    ASSERT_TRUE(file.write("kept-access", "kept-refresh"));
    ASSERT_TRUE(KeyringEnvironment::keyring->lock());
    EXPECT_FALSE(opened->takeOver(file));
    juce::String access, refresh;
    ASSERT_TRUE(file.read(access, refresh));
    EXPECT_EQ(access, "kept-access");
}

TEST_F(SecretStore, ALockedCollectionFailsTheWriteAndNothingGoesToAFile)
{
    ASSERT_TRUE(store->write("before-lock", "before-lock-refresh"));
    ASSERT_TRUE(KeyringEnvironment::keyring->lock());

    const juce::String secret = "locked-out-4e1d77";
    EXPECT_FALSE(store->write(secret, secret + "-refresh"));
    SessionKeychain::useStore(nullptr);
    EXPECT_FALSE(SessionKeychain::storeTokens(secret, secret + "-refresh"));
    juce::String access, refresh;
    EXPECT_FALSE(store->read(access, refresh)) << "locked items are not read";
    EXPECT_EQ(store->readItems(access, refresh), SessionKeychain::Read::locked) << "nor taken for none";
    EXPECT_TRUE(access.isEmpty() && refresh.isEmpty());
    EXPECT_FALSE(store->clear()) << "locked items cannot be removed";
    EXPECT_FALSE(SessionKeychain::FileStore::defaultFile().exists());
    EXPECT_TRUE(filesHolding(KeyringEnvironment::home, secret).empty());

    // Unlocked again, the keyring holds what it held before; emptied, it holds none.
    ASSERT_TRUE(KeyringEnvironment::keyring->unlock());
    ASSERT_TRUE(store->read(access, refresh));
    EXPECT_EQ(access, "before-lock");
    ASSERT_TRUE(store->clear());
    EXPECT_EQ(store->readItems(access, refresh), SessionKeychain::Read::none);
}

// The keyring's daemon gone (a crash) and brought back by the bus when the next program asks for the
// Secret Service, as a desktop's session bus does: it starts with the login collection locked and
// not loaded yet. A start's read finds the stored sign-in locked, never gone, and reads it once the
// collection is unlocked.
/** A home with a bus of its own that starts the keyring on demand, and the keyring on it, for child
    runs of this executable. */
struct DesktopOfAChild
{
    bool isRunning() const { return bus.isRunning() && keyring.isRunning(); }

    /** The environment of a child run doing what. */
    Environment childRun(const char* what) const
    {
        return {{childVariable, what},
                {"DBUS_SESSION_BUS_ADDRESS", bus.address},
                {"XDG_RUNTIME_DIR", home.getChildFile(".runtime").getFullPathName().toStdString()},
                {"HOME", home.getFullPathName().toStdString()},
                {"XDG_DATA_HOME", ""}};
    }

    TemporaryFolder root;
    const juce::File home = [this] {
        const auto made = root.folder.getChildFile("home");
        made.createDirectory();
        return made;
    }();
    PrivateSessionBus bus{home};
    PrivateKeyring keyring{bus, home};
    const std::string self =
        juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName().toStdString();
};

TEST(KeychainChoice, AKeyringTheBusBringsBackLockedReadsAsLockedUntilItIsUnlocked)
{
    DesktopOfAChild desktop;
    ASSERT_TRUE(desktop.isRunning());
    auto& bus = desktop.bus;
    auto& keyring = desktop.keyring;
    const auto child = [&](const char* what) { return runProgramWith({desktop.self}, desktop.childRun(what)); };
    const auto stored = child("1");
    ASSERT_NE(stored.output.find("stored no-file"), std::string::npos) << stored.output << stored.errors;

    keyring.crash();
    ASSERT_FALSE(bus.hasOwner("org.freedesktop.secrets"));
    const auto locked = child("read");
    EXPECT_NE(locked.output.find("\nread locked"), std::string::npos) << locked.output << locked.errors;
    ASSERT_TRUE(bus.hasOwner("org.freedesktop.secrets")) << "brought back by the bus";

    ASSERT_TRUE(keyring.unlock());
    const auto found = child("read");
    EXPECT_NE(found.output.find("\nread found child-refresh-token"), std::string::npos) << found.output << found.errors;
}

// The same crash while a program runs: the process that stored its sign-in with the daemon that is
// gone follows the one the bus brings back, reading its items as locked until the unlock, then
// reading and clearing them, as a sign-out's clear left for the unlock must.
TEST(KeychainChoice, AProgramRunningAcrossTheKeyringsCrashFollowsTheDaemonTheBusBringsBack)
{
    DesktopOfAChild desktop;
    ASSERT_TRUE(desktop.isRunning());
    auto& bus = desktop.bus;
    auto& keyring = desktop.keyring;
    const auto marks = desktop.root.folder.getChildFile("marks");
    ASSERT_TRUE(marks.createDirectory());
    auto environment = desktop.childRun("across");
    environment[marksVariable] = marks.getFullPathName().toStdString();
    BackgroundProgram child({desktop.self}, environment, desktop.root.folder.getChildFile("child.log"));
    const auto said = [&child](const std::string& line) {
        return waitUntil([&] { return child.log().find("\n" + line) != std::string::npos; }, 15000);
    };
    ASSERT_TRUE(said("stored")) << child.log();

    keyring.crash();
    ASSERT_FALSE(bus.hasOwner("org.freedesktop.secrets"));
    ASSERT_TRUE(marks.getChildFile("crashed").create());
    ASSERT_TRUE(said("gone ")) << child.log();
    EXPECT_TRUE(said("gone locked")) << "held, not gone: " << child.log();
    EXPECT_TRUE(bus.hasOwner("org.freedesktop.secrets")) << "brought back by the program's call";

    ASSERT_TRUE(keyring.unlock());
    ASSERT_TRUE(marks.getChildFile("unlocked").create());
    ASSERT_TRUE(said("then ")) << child.log();
    EXPECT_TRUE(said("unlocked found across-refresh")) << child.log();
    EXPECT_TRUE(said("cleared yes")) << child.log();
    EXPECT_TRUE(said("then none")) << child.log();
    EXPECT_TRUE(runProgramWith({"secret-tool", "lookup", "application", "tessaly", "token", "refresh"},
                               {{"DBUS_SESSION_BUS_ADDRESS", bus.address}})
                    .output.empty());
}

TEST(KeychainChoice, WithoutASecretServiceTheFileStoreServes)
{
    // A bus on which no Secret Service answers, within the deadline.
    PrivateSessionBus bare;
    ASSERT_TRUE(bare.isRunning());
    auto bareBus = SessionBus::connect(bare.address);
    ASSERT_NE(bareBus, nullptr);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(SecretServiceStore::isServiceAvailable(bareBus));
    EXPECT_LT(std::chrono::steady_clock::now() - started,
              std::chrono::milliseconds(SecretServiceStore::defaultCheckTimeoutMs + 500));
    EXPECT_FALSE(SecretServiceStore::isServiceAvailable(nullptr));

    // A process that starts on such a bus, and one without any bus, keep the tokens in the file.
    const auto self = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName().toStdString();
    TemporaryFolder runtime;
    const std::vector<std::pair<const char*, std::string>> buses{{"a bus without the service", bare.address},
                                                                 {"no bus", ""}};
    for (const auto& [what, address] : buses)
    {
        TemporaryFolder childHome;
        const auto run = runProgramWith({self}, {{childVariable, "1"},
                                                 {"DBUS_SESSION_BUS_ADDRESS", address},
                                                 {"XDG_RUNTIME_DIR", runtime.folder.getFullPathName().toStdString()},
                                                 {"HOME", childHome.folder.getFullPathName().toStdString()},
                                                 {"XDG_DATA_HOME", ""}});
        ASSERT_TRUE(run.finished) << what;
        EXPECT_NE(run.output.find("\nstored in-file "), std::string::npos) << what << ": " << run.output << run.errors;
        const auto file = childHome.folder.getChildFile(".local/share/tessaly/session_tokens.json");
        EXPECT_TRUE(file.loadFileAsString().contains("child-refresh-token")) << what;
    }
}
} // namespace
