#pragma once
// The records of the in-app inbox: one message (of the web service or a local item), the
// outcome of a fetch, a reply to send and the outcome of sending it.

#include <juce_core/juce_core.h>

#include <vector>

namespace Inbox
{
/** One entry of the server list, the local list or the display list. */
struct Message
{
    int origin = 0;    // 0 = message of the web service, 1 = local item
    juce::String slug; // the service's slug, or "local:" + migration id
    juce::String title;
    juce::String body;
    juce::String signature;
    int priority = 0;            // 1 = important, 0 = normal
    int actionKind = 0;          // 0 none, 1 migration, 2 panel, 3 url
    juce::String actionTarget;   // migration id, panel name or web address
    juce::String locale;         // language of the texts as the service sent them
    bool localeFallback = false; // the service sent a fallback language
    juce::int64 publishMs = 0;   // milliseconds since 1970; 0 = unknown
    bool read = false;
    bool dismissed = false;
    bool acted = false;
    int migrationRuns = 0; // the service's count of finished runs of the message's migration
    int pendingCount = 0;  // pending count of that migration on this computer
    bool blocked = false;  // that migration has an unmet precondition
};

/** The outcome of a fetch of the account's messages. */
struct FetchResult
{
    bool ok = false;
    bool authRequired = false; // no session token, or the service answered 401 or 403
    juce::String error;
    std::vector<Message> messages;
    int unreadCount = 0;
    juce::String serverTime;
};

/** A reply to a message, or a new message to the maker when messageSlug is empty. */
struct Reply
{
    juce::String messageSlug;
    juce::String body;
    bool includeDiagnostics = false;
};

/** The outcome of sending a reply. */
struct ReplyResult
{
    bool ok = false;
    juce::String error;
    juce::String contactId;
    bool rateLimited = false; // the service answered 429
};

/** "migration" 1, "panel" 2, "url" or "link" 3, anything else 0 (trimmed, any letter case). */
int actionKindFromString(const juce::String& text);

/** The reverse mapping: "migration", "panel", "url", and "none" for any other value. */
juce::String actionKindToString(int kind);

/** The operating system as a reply's diagnostics name it (the "os" field, and the composer's
    preview of it). */
juce::String diagnosticsOperatingSystem();
} // namespace Inbox
