#pragma once
// The in-app inbox: messages and pro tips cached per account, refreshed every six hours and
// whenever the migration list changes.

#include "migration/MigrationRegistry.h"

#include <juce_events/juce_events.h>

#include <functional>

namespace Inbox
{
class Registry : public juce::Timer
{
public:
    struct Config
    {
        juce::String product;
        juce::String version;
        juce::String platform;
        std::function<bool()> isSignedIn;
        std::function<juce::String()> locale;
    };

    static constexpr int refreshPeriodMs = 21600000;

    Registry(Migration::Registry& migrations, Config config);
    ~Registry() override;

    /** The cache key of the signed-in account ("anon" when signed out). */
    juce::String accountCacheKey() const;
    void loadCache();
    void rebuildLocalItems();
    /** Re-reads the account key, rebuilds the local items and, when signed in, fetches. */
    void refresh(bool force);

    void timerCallback() override { refresh(false); }

    const Config& getConfig() const noexcept { return config; }
    const juce::String& getAccountKey() const noexcept { return accountKey; }

private:
    Migration::Registry& migrations;
    Config config;
    juce::String accountKey{"anon"};
    int migrationListenerKey = 0;
};
} // namespace Inbox
