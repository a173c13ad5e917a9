#pragma once
// The inbox tests' world: HOME in a temporary folder, the web service on a loopback server with a
// session token, a migration registry of test migrations, and an inbox registry whose sign-in
// state, clock and tip catalogue the test sets.

#include "services/inbox/InboxRegistry.h"
#include "common/LocaleManager.h"
#include "common/PathConstants.h"
#include "net/TempSession.h"
#include "tests/common/TempHome.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tessaly::test
{
/** A server message as the service would send it (origin 0). */
inline Inbox::Message serverMessage(const juce::String& slug, juce::int64 publishMs = 0, int priority = 0)
{
    Inbox::Message message;
    message.slug = slug;
    message.title = "Title " + slug;
    message.publishMs = publishMs;
    message.priority = priority;
    return message;
}

/** One element of the service's "messages" array. */
inline std::string messageJson(const std::string& slug, const std::string& extra = {})
{
    return R"({"slug": ")" + slug + R"(", "title": "Title )" + slug + R"(")" + (extra.empty() ? "" : ", " + extra)
           + "}";
}

inline std::string inboxAnswer(const std::vector<std::string>& messages)
{
    std::string list;
    for (const auto& message : messages)
        list += (list.empty() ? "" : ", ") + message;
    return R"({"unread_count": 0, "messages": [)" + list + "]}";
}

class InboxTest : public ::testing::Test
{
protected:
    InboxTest()
    {
        home.set("TESSALY_API_BASE_URL", server.baseUrl());
        TempSession::setToken("test-token");
        LocaleManager::getInstance().loadLocale("en");
        server.onPrefix("GET", "/api/v1/inbox/", HttpReply::json(200, inboxAnswer({})));
        server.onPrefix("POST", "/api/v1/inbox/", HttpReply::json(200, "{}"));
    }

    ~InboxTest() override
    {
        inbox.reset();
        // Whatever is still on its way is answered before the next test's server starts.
        pumpFor(50);
        TempSession::setToken({});
    }

    /** A migration shown to the listener with count items pending, unless blocked / silent. */
    Migration::Definition& addMigration(const std::string& id, int count, bool blocked = false,
                                        int mode = Migration::Manual, const char* titleKey = "migration_reclean_title",
                                        const char* descriptionKey = "migration_reclean_description")
    {
        Migration::Definition definition;
        definition.id = id;
        definition.titleKey = titleKey;
        definition.descriptionKey = descriptionKey;
        definition.mode = mode;
        definition.detect = [this, id, count] { return pendingCounts.count(id) != 0 ? pendingCounts[id] : count; };
        definition.run = [](Migration::Progress&) { return Migration::Result{}; };
        if (blocked)
        {
            Migration::Precondition precondition;
            precondition.check = [] { return false; };
            precondition.messageKey = "migration_reclean_sync_profiles_first";
            definition.preconditions.push_back(std::move(precondition));
        }
        migrations.add(std::move(definition));
        return migrations.definitions.back();
    }

    Inbox::Registry::Config config()
    {
        Inbox::Registry::Config c;
        c.product = "Tessaly";
        c.appVersion = "0.9.26";
        c.deviceClass = "desktop";
        c.isSignedIn = [this] { return signedIn; };
        c.locale = [this] { return locale; };
        c.nowMs = [this] { return nowMs; };
        c.tipCatalog = [this] { return ProTips::parseIndex(tipIndex); };
        return c;
    }

    /** Builds the registry on the migrations registered so far (detection refreshed first). */
    Inbox::Registry& makeInbox()
    {
        migrations.refreshDetectionHere();
        inbox = std::make_unique<Inbox::Registry>(migrations, config());
        listenerCalls = 0;
        inbox->addListener([this] { ++listenerCalls; });
        return *inbox;
    }

    /** Writes the session file with that address (the account key's source). */
    void signInAs(const juce::String& address)
    {
        auto* session = new juce::DynamicObject();
        session->setProperty("userEmailAddress", address);
        const auto file = PathConstants::getFreeTokenDataFile();
        file.getParentDirectory().createDirectory();
        file.replaceWithText(juce::JSON::toString(juce::var(session)));
        signedIn = true;
    }

    /** Refreshes and waits for the fetch it started to come back. */
    void refreshAndWait(bool force = false)
    {
        inbox->refresh(force);
        ASSERT_TRUE(pumpUntil([this] { return !inbox->fetchInFlight; }));
    }

    std::vector<RecordedRequest> fetches() const { return server.requestsTo("GET", "/api/v1/inbox/"); }

    std::vector<juce::String> displaySlugs() const
    {
        std::vector<juce::String> slugs;
        for (const auto& message : inbox->displayMessages)
            slugs.push_back(message.slug);
        return slugs;
    }

    TempHome home;
    LocalHttpServer server;
    Migration::Registry migrations;
    std::map<std::string, int> pendingCounts;
    std::unique_ptr<Inbox::Registry> inbox;
    int listenerCalls = 0;
    bool signedIn = true;
    juce::String locale = "en";
    juce::int64 nowMs = 1'750'000'000'000;
    /** An index that offers one tip with an action and one without to Tessaly on the desktop. */
    juce::String tipIndex = R"({"tips": [
        {"id": "tessaly_first", "products": ["Tessaly"], "devices": ["desktop"]},
        {"id": "tessaly_learn", "action_panel": " panel.learn ", "devices": ["desktop", "plugin"]},
        {"id": "onyr_only", "products": ["OnyrOne"]},
        {"id": "mobile_only", "devices": ["mobile"]}]})";
};
} // namespace tessaly::test
