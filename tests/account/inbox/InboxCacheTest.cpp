// The inbox registry's cache file: the account key that names it, its one-line format and key
// order, lenient reading, and what signing out keeps.

#include "common/Md5Digest.h"
#include "tests/account/InboxTestSupport.h"

using namespace tessaly::test;

namespace
{
// Gives direct access to the session and cache files, so a test can plant content that the
// registry would not write itself.
class InboxCacheTest : public InboxTest
{
protected:
    juce::File sessionFile() const { return PathConstants::getFreeTokenDataFile(); }

    // Call this before building a registry, because the constructor is what loads the file. The
    // key "anon" gives inbox/cache-anon.json.
    void writeCache(const juce::String& key, const juce::String& content)
    {
        const auto file = PathConstants::getSharedDirectory().getChildFile("inbox/cache-" + key + ".json");
        file.getParentDirectory().createDirectory();
        file.replaceWithText(content);
    }
};
} // namespace

TEST_F(InboxCacheTest, TheAccountKeyIsTheDigestOfTheTrimmedLowerCasedAddress)
{
    const auto key = Md5Digest::hexOfUtf8("listener@example.com");
    struct Case
    {
        const char* session; // null: no session file
        juce::String key;
    };
    // An unreadable file, a root that is not an object, a missing address and a blank one all fall
    // back to "anon". In the last row the \n is a JSON escape, so the parsed address really ends
    // in a line break that has to be trimmed before hashing.
    const Case cases[] = {
        {nullptr, "anon"},
        {"not json", "anon"},
        {"[\"listener@example.com\"]", "anon"},
        {R"({"userFullName": "No Address"})", "anon"},
        {R"({"userEmailAddress": "   "})", "anon"},
        {R"({"userEmailAddress": "listener@example.com"})", key},
        {R"({"userEmailAddress": "  Listener@EXAMPLE.com \n"})", key},
    };
    for (const auto& c : cases)
    {
        // Without this the null case would depend on what an earlier case or the fixture left
        // behind.
        sessionFile().deleteFile();
        if (c.session != nullptr)
        {
            sessionFile().getParentDirectory().createDirectory();
            sessionFile().replaceWithText(c.session);
        }
        EXPECT_EQ(Inbox::Registry::accountCacheKey(), c.key) << (c.session != nullptr ? c.session : "no file");
    }

    // The last case's session file is still in place, so the registry built here takes the digest
    // as its key.
    auto& inbox = makeInbox();
    EXPECT_EQ(inbox.accountKey, key);
    EXPECT_EQ(inbox.cacheFile(), PathConstants::getSharedDirectory().getChildFile("inbox/cache-" + key + ".json"));
    EXPECT_EQ(key.length(), 32);
    EXPECT_TRUE(key.containsOnly("0123456789abcdef"));
}

TEST_F(InboxCacheTest, TheFileRoundTripsOnOneLineWithItsKeysInOrder)
{
    auto& inbox = makeInbox();
    auto message = serverMessage("welcome", 1'767'225'600'123, 1);
    message.body = "Body \"quoted\"\nsecond line";
    message.signature = "The team";
    message.actionKind = 3;
    message.actionTarget = "https://example.com/a";
    message.locale = "de";
    message.localeFallback = true;
    message.read = true;
    message.acted = true;
    message.migrationRuns = 2;
    message.pendingCount = 7; // not stored
    message.blocked = true;   // not stored
    // The second message keeps its default priority and action kind, which shows below how the
    // zero values are written.
    inbox.serverMessages = {message, serverMessage("second")};
    // The set sorts by character, and a space comes before "l", so the untrimmed " local:a" is
    // stored first although it is listed second.
    inbox.localSeen = {"local:b", " local:a", "local:c"};
    inbox.lastFetchMs = 1'767'225'600'999;
    ASSERT_TRUE(inbox.saveCache());

    const auto text = inbox.cacheFile().loadFileAsString();
    // The line break inside the body has to be written as an escape for this to hold.
    EXPECT_FALSE(text.containsChar('\n')) << text;
    const juce::StringArray order{"\"last_fetch_ms\"", "\"local_seen\"",    "\"messages\"",  "\"slug\"",
                                  "\"title\"",         "\"body\"",          "\"signature\"", "\"priority\"",
                                  "\"action_kind\"",   "\"action_target\"", "\"locale\"",    "\"locale_fallback\"",
                                  "\"publish_ms\"",    "\"read\"",          "\"dismissed\"", "\"acted\"",
                                  "\"migration_runs\""};
    // Starting at -1 makes the first search begin at index 0, and the others begin just past the
    // previous hit. A missing key gives -1 and fails the comparison. The quotes belong to the
    // search text, so "locale" cannot match inside "locale_fallback".
    int at = -1;
    for (const auto& key : order)
    {
        const auto found = text.indexOf(at + 1, key);
        EXPECT_GT(found, at) << key;
        at = found;
    }
    const auto root = juce::JSON::parse(text);
    EXPECT_EQ(root["local_seen"][0].toString(), " local:a") << "kept as stored, in ascending order";
    EXPECT_EQ(root["local_seen"][2].toString(), "local:c");
    // Priority and action kind are numbers in memory but words in the file: 1 becomes "important"
    // and 3 becomes "url".
    EXPECT_EQ(root["messages"][0]["priority"].toString(), "important");
    EXPECT_EQ(root["messages"][0]["action_kind"].toString(), "url");
    EXPECT_EQ(root["messages"][1]["priority"].toString(), "normal");
    EXPECT_EQ(root["messages"][1]["action_kind"].toString(), "none");
    EXPECT_FALSE(root["messages"][0].getDynamicObject()->hasProperty("pending_count"));

    const auto folder = inbox.cacheFile().getParentDirectory();
    // The first count skips hidden files and the second includes them, so a hidden leftover from
    // saving would show up as a second entry.
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"),
              1);
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories, "*"), 1) << "no temporary file is left";

    // Built on the same account, so its constructor reads the file just saved.
    Inbox::Registry loaded(migrations, config());
    EXPECT_EQ(loaded.lastFetchMs, 1'767'225'600'999);
    EXPECT_EQ(loaded.localSeen, inbox.localSeen);
    ASSERT_EQ(loaded.serverMessages.size(), 2u);
    const auto& back = loaded.serverMessages[0];
    EXPECT_EQ(back.origin, 0);
    EXPECT_EQ(back.slug, message.slug);
    EXPECT_EQ(back.title, message.title);
    EXPECT_EQ(back.body, message.body);
    EXPECT_EQ(back.signature, message.signature);
    EXPECT_EQ(back.priority, 1);
    EXPECT_EQ(back.actionKind, 3);
    EXPECT_EQ(back.actionTarget, message.actionTarget);
    EXPECT_EQ(back.locale, "de");
    EXPECT_TRUE(back.localeFallback);
    EXPECT_EQ(back.publishMs, message.publishMs);
    EXPECT_TRUE(back.read);
    EXPECT_FALSE(back.dismissed);
    EXPECT_TRUE(back.acted);
    EXPECT_EQ(back.migrationRuns, 2);
    // The 7 and the true set before saving must come back as defaults, since both values are taken
    // from the migrations and not from the file.
    EXPECT_EQ(back.pendingCount, 0);
    EXPECT_FALSE(back.blocked);
}

TEST_F(InboxCacheTest, MalformedFilesChangeNothingAndMalformedElementsAreSkipped)
{
    // The contents cover text that is not JSON, valid JSON whose root is an array or a string, and
    // an empty file. In each case the registry has to start as if there were no cache.
    for (const auto* content : {"not json", "[1, 2]", "\"text\"", ""})
    {
        writeCache("anon", content);
        Inbox::Registry registry(migrations, config());
        EXPECT_TRUE(registry.serverMessages.empty()) << content;
        EXPECT_EQ(registry.lastFetchMs, 0) << content;
        EXPECT_TRUE(registry.localSeen.empty()) << content;
    }

    // The time is accepted as a numeric string, and a local_seen of the wrong type is dropped
    // without losing the rest of the file.
    writeCache("anon", R"({"last_fetch_ms": "1234", "local_seen": "not a list", "messages": [
        42, "text", {"title": "no slug"}, {"slug": ""},
        {"slug": "loud", "priority": "  IMPORTANT ", "action_kind": "LINK"},
        {"slug": "urgent", "priority": "urgent", "action_kind": " Migration "},
        {"slug": "bare"}]})");
    Inbox::Registry registry(migrations, config());
    EXPECT_EQ(registry.lastFetchMs, 1234);
    EXPECT_TRUE(registry.localSeen.empty());
    // Seven elements go in and four are skipped: the number, the string, the object without a slug
    // and the one with an empty slug.
    ASSERT_EQ(registry.serverMessages.size(), 3u);
    // Words are matched after trimming and without regard to case, so "  IMPORTANT " gives 1, and
    // "LINK" is read as kind 3.
    EXPECT_EQ(registry.serverMessages[0].priority, 1);
    EXPECT_EQ(registry.serverMessages[0].actionKind, 3);
    // An unknown priority falls back to normal and does not cost the message its place.
    EXPECT_EQ(registry.serverMessages[1].priority, 0);
    EXPECT_EQ(registry.serverMessages[1].actionKind, 1);
    EXPECT_EQ(registry.serverMessages[2].actionKind, 0);
    EXPECT_FALSE(registry.serverMessages[2].read);

    // Only the number is kept in memory, so a kind read as "LINK" is written back under its
    // standard word.
    ASSERT_TRUE(registry.saveCache());
    EXPECT_EQ(juce::JSON::parse(registry.cacheFile().loadFileAsString())["messages"][0]["action_kind"].toString(),
              "url");
}

TEST_F(InboxCacheTest, SignedOutTheFileGivesItsTimesAndSeenItemsButNoMessagesAndSavesAnEmptyList)
{
    writeCache("anon", R"({"last_fetch_ms": 77, "local_seen": ["local:x"], "messages": [{"slug": "kept"}]})");
    // Has to be set before the registry is built, because loading already asks whether the
    // listener is signed in.
    signedIn = false;
    Inbox::Registry registry(migrations, config());
    EXPECT_EQ(registry.lastFetchMs, 77);
    EXPECT_EQ(registry.localSeen, std::set<juce::String>{"local:x"});
    EXPECT_TRUE(registry.serverMessages.empty());

    // Saving while signed out replaces the stored messages, so "kept" is gone from the file
    // afterwards while the seen items stay.
    ASSERT_TRUE(registry.saveCache());
    const auto root = juce::JSON::parse(registry.cacheFile().loadFileAsString());
    // A missing key would also report size 0, so the type is checked first.
    ASSERT_TRUE(root["messages"].isArray());
    EXPECT_EQ(root["messages"].size(), 0);
    EXPECT_EQ(root["local_seen"][0].toString(), "local:x");
}
