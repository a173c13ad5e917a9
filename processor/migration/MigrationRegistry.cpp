#include "processor/migration/MigrationRegistry.h"

namespace Migration
{

void Registry::add(Definition definition)
{
    definitions.push_back(std::move(definition));
}

const Definition* Registry::find(const std::string& id) const
{
    for (const auto& definition : definitions)
        if (definition.id == id)
            return &definition;
    return nullptr;
}

void Registry::refreshDetection()
{
    std::vector<PendingItem> fresh;
    for (const auto& definition : definitions)
    {
        if (!definition.detect)
            continue;
        const int count = definition.detect();
        if (count < 1)
            continue;
        PendingItem item{&definition, count, {}};
        for (const auto& precondition : definition.preconditions)
            if (precondition.check && !precondition.check())
                item.blockedBy.push_back(&precondition);
        fresh.push_back(std::move(item));
    }

    // Which preconditions block is not compared, only how many.
    bool changed = fresh.size() != pending.size();
    for (size_t i = 0; !changed && i < fresh.size(); ++i)
        changed = fresh[i].definition != pending[i].definition || fresh[i].count != pending[i].count
                  || fresh[i].blockedBy.size() != pending[i].blockedBy.size();

    pending = std::move(fresh);
    if (changed)
        notify();
}

void Registry::notify()
{
    const auto copy = listeners;
    for (const auto& [id, callback] : copy)
        if (callback)
            callback();
}

int Registry::pendingCountVisible() const
{
    int count = 0;
    for (const auto& item : pending)
        if (item.definition->mode != AutoSilent)
            count += item.count;
    return count;
}

Result Registry::runDefinition(const Definition& definition, std::function<void(int, int)> onProgress,
                               const Selection* selection)
{
    Result result;
    if (busy)
    {
        result.log.push_back(definition.id + ": another migration is running");
        return result;
    }

    bool lockHeld = false;
    if (definition.lockScope == 1 && store != nullptr)
    {
        if (!store->tryAcquireSharedLock())
        {
            result.log.push_back(definition.id + ": shared migration lock held by another instance; try again");
            return result;
        }
        lockHeld = true;
    }

    busy = true;

    Progress progress;
    progress.total = definition.detect ? definition.detect() : 0;
    if (lockHeld)
    {
        // Each step also marks the lock as alive, so a long run is never taken for a dead one;
        // before each write the run makes sure the lock is still its own.
        progress.onProgress = [heldStore = store, onProgress = std::move(onProgress)](int done, int total) {
            heldStore->touchSharedLock();
            if (onProgress)
                onProgress(done, total);
        };
        progress.mayContinue = [heldStore = store] { return heldStore->holdsSharedLock(); };
    }
    else
    {
        progress.onProgress = std::move(onProgress);
    }

    if (selection != nullptr && !selection->allItems && definition.runSelected)
    {
        progress.total = static_cast<int>(selection->itemIds.size());
        result = definition.runSelected(progress, *selection);
    }
    else
    {
        result = definition.run(progress);
    }

    if (lockHeld && !store->holdsSharedLock())
    {
        // Taken over while this run was held up: the new holder owns the files now.
        result.log.push_back(definition.id + ": shared migration lock taken over by another instance; stopped");
        store->releaseSharedLock(); // forgets it; the file is the new holder's
    }
    else if (store != nullptr)
    {
        for (const auto& line : result.log)
            store->appendLog(definition.id + ": " + line);
        store->recordCompletion(definition.id, result);
        if (lockHeld)
            store->releaseSharedLock();
    }

    sessions.push_back({definition.id, result});
    busy = false;
    refreshDetection();
    notify();
    return result;
}

int Registry::addListener(std::function<void()> callback)
{
    const int id = nextListenerId++;
    listeners.emplace(id, std::move(callback));
    return id;
}

void Registry::removeListener(int id)
{
    listeners.erase(id);
}

} // namespace Migration
