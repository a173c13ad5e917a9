#include "account/InboxRegistry.h"

namespace Inbox
{

Registry::Registry(Migration::Registry& migrationRegistry, Config configIn)
    : migrations(migrationRegistry), config(std::move(configIn))
{
    accountKey = accountCacheKey();
    loadCache();
    rebuildLocalItems();
    migrationListenerKey = migrations.addListener([this] { rebuildLocalItems(); });
    startTimer(refreshPeriodMs);
}

Registry::~Registry()
{
    stopTimer();
    migrations.removeListener(migrationListenerKey);
}

juce::String Registry::accountCacheKey() const
{
    // Accounts carry no identifier here yet; every start uses the anonymous cache.
    return "anon";
}

void Registry::loadCache()
{
    // The cached inbox items are read here once the inbox store exists.
}

void Registry::rebuildLocalItems()
{
    // Pro tips and migration notices are merged here once they exist.
}

void Registry::refresh(bool)
{
    accountKey = accountCacheKey();
    rebuildLocalItems();
}

} // namespace Inbox
