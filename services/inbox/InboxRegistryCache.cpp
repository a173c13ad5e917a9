// The registry's cache file: one JSON object on one line per account, in the shared folder so the
// application and the plug-in of one user read the same file.
//
//   {"last_fetch_ms": 0, "local_seen": [...sorted slugs], "messages": [{"slug": ..., ...}]}

#include "services/inbox/InboxRegistry.h"

#include "common/AtomicTextFile.h"
#include "common/BoundedParse.h"
#include "common/Md5Digest.h"
#include "common/PathConstants.h"
#include "common/StoredFile.h"
#include "net/SessionFile.h"

namespace Inbox
{
namespace
{
// The property names must match those cachedMessage reads. Origin is left out because only server
// messages are stored, and the pending count and blocked state because merge takes them from the
// local items.
juce::var messageObject(const Message& message)
{
    auto* object = new juce::DynamicObject();
    object->setProperty("slug", message.slug);
    object->setProperty("title", message.title);
    object->setProperty("body", message.body);
    object->setProperty("signature", message.signature);
    object->setProperty("priority", message.priority == 1 ? "important" : "normal");
    object->setProperty("action_kind", actionKindToString(message.actionKind));
    object->setProperty("action_target", message.actionTarget);
    object->setProperty("locale", message.locale);
    object->setProperty("locale_fallback", message.localeFallback);
    object->setProperty("publish_ms", message.publishMs);
    object->setProperty("read", message.read);
    object->setProperty("dismissed", message.dismissed);
    object->setProperty("acted", message.acted);
    object->setProperty("migration_runs", message.migrationRuns);
    return juce::var(object);
}

/** The member as text, or fallback when the object lacks it. */
juce::String text(const juce::var& object, const char* key, const char* fallback = "")
{
    // The fallback covers a missing member only; one that is present but null gives empty text.
    const auto* dynamic = object.getDynamicObject();
    return dynamic != nullptr && dynamic->hasProperty(key) ? object[key].toString() : juce::String(fallback);
}

Message cachedMessage(const juce::var& object)
{
    Message message;
    message.origin = 0;
    message.slug = text(object, "slug");
    message.title = text(object, "title");
    message.body = text(object, "body");
    message.signature = text(object, "signature");
    // Case and outer spaces are ignored, so " Important " gives 1, and any other text gives 0.
    message.priority = text(object, "priority", "normal").trim().equalsIgnoreCase("important") ? 1 : 0;
    message.actionKind = actionKindFromString(text(object, "action_kind", "none"));
    message.actionTarget = text(object, "action_target");
    message.locale = text(object, "locale");
    // A member the object lacks reads as a void value, which converts to false or 0, so an entry
    // without these fields still loads.
    message.localeFallback = static_cast<bool>(object["locale_fallback"]);
    message.publishMs = static_cast<juce::int64>(object["publish_ms"]);
    message.read = static_cast<bool>(object["read"]);
    message.dismissed = static_cast<bool>(object["dismissed"]);
    message.acted = static_cast<bool>(object["acted"]);
    message.migrationRuns = static_cast<int>(object["migration_runs"]);
    return message;
}
} // namespace

juce::String Registry::accountCacheKey()
{
    // The session file is read on each call, which is how refresh notices that the account
    // changed. Trimming and lower-casing give two spellings of one address the same key, and so
    // the same cache file.
    const auto root = SessionFile::read();
    if (!root.isObject())
        return "anon";
    const auto address = root["userEmailAddress"].toString().trim().toLowerCase();
    return address.isEmpty() ? juce::String("anon") : Md5Digest::hexOfUtf8(address);
}

juce::File Registry::cacheFile() const
{
    // The path follows the current accountKey, so whoever changes the key decides which file the
    // next load or save uses.
    return PathConstants::getSharedDirectory().getChildFile("inbox").getChildFile("cache-" + accountKey + ".json");
}

void Registry::loadCache()
{
    const auto file = cacheFile();
    if (file.getFullPathName().isEmpty())
        return;
    const auto root = StoredFile::readJson(file);
    if (!root.isObject())
        return;

    // A file without this member sets the time to 0, which means never fetched.
    lastFetchMs = static_cast<juce::int64>(root["last_fetch_ms"]);
    if (const auto* seen = root["local_seen"].getArray())
        for (const auto& slug : *seen)
            localSeen.insert(slug.toString());

    // The seen slugs above are loaded even when signed out, because local items exist without an
    // account.
    if (!(config.isSignedIn && config.isSignedIn()))
        return;
    if (const auto* messages = root["messages"].getArray())
        for (const auto& element : *messages)
            if (element.isObject())
                if (auto message = cachedMessage(element); message.slug.isNotEmpty())
                    serverMessages.push_back(std::move(message));
}

bool Registry::saveCache() const
{
    juce::Array<juce::var> seen;
    // The set iterates in sorted order, so the same slugs give the same text in the file.
    for (const auto& slug : localSeen)
        seen.add(slug);
    juce::Array<juce::var> messages;
    for (const auto& message : serverMessages)
        messages.add(messageObject(message));

    auto* root = new juce::DynamicObject();
    root->setProperty("last_fetch_ms", lastFetchMs);
    root->setProperty("local_seen", seen);
    root->setProperty("messages", messages);

    const auto file = cacheFile();
    // The write is tried only once the folder exists, and the last argument puts the JSON on one
    // line.
    return PathConstants::createFolder(file.getParentDirectory())
           && AtomicTextFile::write(file, juce::JSON::toString(juce::var(root), true));
}
} // namespace Inbox
