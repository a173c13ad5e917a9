#include "migration/MigrationRegistry.h"

namespace Migration
{

int Registry::addListener(std::function<void()> callback)
{
    const int key = nextListenerKey++;
    listeners.emplace(key, std::move(callback));
    return key;
}

void Registry::removeListener(int key)
{
    listeners.erase(key);
}

void Registry::add(Entry entry)
{
    registered.push_back(std::move(entry));
}

void Registry::refreshPending()
{
    for (auto& entry : registered)
        entry.pending = entry.isPending != nullptr && entry.isPending();
    notifyListeners();
}

int Registry::runPendingAutomatic()
{
    int succeeded = 0;
    for (auto& entry : registered)
    {
        if (!entry.pending || !entry.automatic || entry.run == nullptr)
            continue;
        if (entry.run())
        {
            entry.pending = false;
            ++succeeded;
        }
    }
    if (succeeded > 0)
        notifyListeners();
    return succeeded;
}

int Registry::pendingCount() const
{
    int count = 0;
    for (const auto& entry : registered)
        count += entry.pending ? 1 : 0;
    return count;
}

void Registry::notifyListeners()
{
    for (auto& [key, callback] : listeners)
        if (callback != nullptr)
            callback();
}

} // namespace Migration
