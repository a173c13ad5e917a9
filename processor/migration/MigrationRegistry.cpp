#include "processor/migration/MigrationRegistry.h"

#include "common/DetachedThread.h"
#include "common/FolderWalk.h"
#include "common/WorkerStop.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace Migration
{
namespace detail
{
/** What a detection asks of one definition: copies of its detect and checks, so that the
    detection needs nothing of the registry while it runs. */
struct Job
{
    size_t definition = 0;
    std::function<int()> detect;
    std::vector<std::function<bool()>> checks;
    std::function<std::vector<Item>()> listItems;
};

/** What it found: the pending definitions, each with its count and the preconditions that block. */
struct Found
{
    size_t definition = 0;
    int count = 0;
    std::vector<size_t> blockedBy;
    std::vector<Item> items;
};

std::vector<Found> detect(const std::vector<Job>& jobs)
{
    std::vector<Found> found;
    for (const auto& job : jobs)
    {
        if (WorkerStop::requested())
            break;
        const int count = job.detect();
        if (count < 1)
            continue;
        Found item{job.definition, count, {}, {}};
        for (size_t n = 0; n < job.checks.size(); ++n)
            if (job.checks[n] && !job.checks[n]())
                item.blockedBy.push_back(n);
        if (job.listItems)
            item.items = job.listItems();
        found.push_back(std::move(item));
    }
    return found;
}

/** What the registry shares with the threads it starts, which keep it while they run: the
    detections beside (one at a time, one more after it when asked meanwhile) and the run beside
    that the registry's end waits for. */
struct Beside : std::enable_shared_from_this<Beside>
{
    /** Held while an answer is applied and while the registry goes, so that neither sees the
        other half done. Recursive: what pending's listeners do may ask again. */
    std::recursive_mutex alive;
    Registry* registry = nullptr;

    std::mutex lock; // guards what follows
    std::vector<Job> jobs;
    unsigned long long asked = 0;     // refreshes asked for
    unsigned long long jobsAsked = 0; // the ask the jobs are of (one made here takes none)
    bool walking = false, again = false;

    unsigned long long arrived = 0;      // the last ask a detection that arrived began after (its thread)
    unsigned long long afterLastRun = 0; // the ask the last run's end made (its thread)
    std::vector<std::pair<unsigned long long, std::function<void()>>> waiting; // its thread

    std::condition_variable runEnded;
    bool running = false;
    std::atomic<bool> ending{false};

    /** The jobs of the registry's definitions now. Its thread. */
    static std::vector<Job> jobsOf(const Registry& registry)
    {
        std::vector<Job> jobs;
        for (size_t n = 0; n < registry.definitions.size(); ++n)
        {
            const auto& definition = registry.definitions[n];
            if (!definition.detect)
                continue;
            Job job{n, definition.detect, {}, definition.listItems};
            for (const auto& precondition : definition.preconditions)
                job.checks.push_back(precondition.check);
            jobs.push_back(std::move(job));
        }
        return jobs;
    }

    /** Asks for a detection beside; false when no thread could be started for one. */
    bool ask(std::vector<Job> now)
    {
        const std::lock_guard<std::mutex> guard(lock);
        jobs = std::move(now);
        jobsAsked = ++asked;
        if (walking)
        {
            again = true;
            return true;
        }
        walking = DetachedThread::launch([weak = weak_from_this()] {
            if (const auto self = weak.lock())
                self->walk();
        });
        if (!walking)
            --asked;
        return walking;
    }

    /** Waits until the message thread has handled what was posted to it before (at a start: the
        rest of the processor's making and its editor's), so that the reading and parsing come
        after that rather than beside it, where they would contend for what both use (JUCE's
        pool of identifiers, which every parsed attribute takes). Bounded: a message thread that
        is held up, or gone, delays a detection by a second at most. */
    static void afterTheMessageThreadsTurn()
    {
        struct Turn
        {
            std::mutex lock;
            std::condition_variable came;
            bool done = false;
        };
        auto turn = std::make_shared<Turn>();
        juce::MessageManager::callAsync([turn] {
            const std::lock_guard<std::mutex> guard(turn->lock);
            turn->done = true;
            turn->came.notify_all();
        });
        std::unique_lock<std::mutex> guard(turn->lock);
        for (int waited = 0; !turn->done && waited < 1000 && !WorkerStop::requested(); waited += 50)
            turn->came.wait_for(guard, std::chrono::milliseconds(50));
    }

    /** The detections of one turn: one, and one more each time another was asked for meanwhile. */
    void walk()
    {
        afterTheMessageThreadsTurn();
        for (;;)
        {
            std::vector<Job> turn;
            unsigned long long serves = 0;
            {
                const std::lock_guard<std::mutex> guard(lock);
                turn = jobs;
                serves = jobsAsked;
                again = false;
            }
            // A detect that throws leaves pending as it was; whoever waits for this detection still hears.
            std::optional<std::vector<Found>> found;
            try
            {
                found = detect(turn);
            }
            catch (...)
            {
            }
            // A detection the quit or the plug-in's end stopped is partial, and nothing follows it.
            const bool stopped = WorkerStop::requested();
            if (!stopped)
                juce::MessageManager::callAsync([weak = weak_from_this(), serves, found = std::move(found)]() mutable {
                    if (const auto self = weak.lock())
                        self->arrive(serves, std::move(found));
                });
            const std::lock_guard<std::mutex> guard(lock);
            if (stopped || !again)
            {
                walking = false;
                again = false;
                return;
            }
        }
    }

    /** On the message thread; nothing found: the detection failed. */
    void arrive(unsigned long long serves, std::optional<std::vector<Found>> found)
    {
        const std::lock_guard<std::recursive_mutex> guard(alive);
        // A detection made here since (no thread could be started) answered a later ask already.
        if (registry == nullptr || serves < arrived)
            return;
        if (found.has_value())
            apply(*registry, serves, *found);
        else
        {
            arrived = serves;
            tellWaiting();
        }
    }

    /** Pending becomes what was found; then whoever waits for a detection begun after its call
        hears of it. The registry's thread, alive held. */
    void apply(Registry& owner, unsigned long long serves, const std::vector<Found>& found)
    {
        std::vector<PendingItem> fresh;
        for (const auto& item : found)
        {
            if (item.definition >= owner.definitions.size())
                continue;
            const auto& definition = owner.definitions[item.definition];
            PendingItem entry{&definition, item.count, {}, item.items};
            for (const auto n : item.blockedBy)
                if (n < definition.preconditions.size())
                    entry.blockedBy.push_back(&definition.preconditions[n]);
            fresh.push_back(std::move(entry));
        }
        arrived = std::max(arrived, serves);
        owner.replacePending(std::move(fresh));
        tellWaiting();
    }

    void tellWaiting()
    {
        std::vector<std::function<void()>> due;
        for (auto it = waiting.begin(); it != waiting.end();)
        {
            if (it->first <= arrived)
            {
                due.push_back(std::move(it->second));
                it = waiting.erase(it);
            }
            else
            {
                ++it;
            }
        }
        for (auto& then : due)
            if (then)
                then();
    }

    unsigned long long askedSoFar()
    {
        const std::lock_guard<std::mutex> guard(lock);
        return asked;
    }
};
} // namespace detail

Registry::Registry() : beside(std::make_shared<detail::Beside>())
{
    beside->registry = this;
}

Registry::~Registry()
{
    beside->ending.store(true);
    {
        std::unique_lock<std::mutex> guard(beside->lock);
        beside->runEnded.wait(guard, [this] { return !beside->running; });
    }
    const std::lock_guard<std::recursive_mutex> guard(beside->alive);
    beside->registry = nullptr;
    beside->waiting.clear();
}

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
    if (!everythingHere && FolderWalk::mustWalkBeside() && beside->ask(detail::Beside::jobsOf(*this)))
        return;
    refreshDetectionHere();
}

void Registry::refreshDetectionHere()
{
    unsigned long long serves = 0;
    {
        const std::lock_guard<std::mutex> guard(beside->lock);
        serves = ++beside->asked;
    }
    const auto found = detail::detect(detail::Beside::jobsOf(*this));
    const std::lock_guard<std::recursive_mutex> guard(beside->alive);
    beside->apply(*this, serves, found);
}

bool Registry::detecting() const
{
    return beside->arrived < beside->askedSoFar();
}

bool Registry::detectedSinceLastRun() const
{
    return beside->arrived >= beside->afterLastRun;
}

void Registry::afterDetection(std::function<void()> then)
{
    const auto asked = beside->askedSoFar();
    if (beside->arrived >= asked)
    {
        if (then)
            then();
        return;
    }
    beside->waiting.emplace_back(asked, std::move(then));
}

void Registry::replacePending(std::vector<PendingItem> fresh)
{
    // Which preconditions block is not compared, only how many; the rows offered are.
    bool changed = fresh.size() != pending.size();
    for (size_t i = 0; !changed && i < fresh.size(); ++i)
        changed = fresh[i].definition != pending[i].definition || fresh[i].count != pending[i].count
                  || fresh[i].blockedBy.size() != pending[i].blockedBy.size() || fresh[i].items != pending[i].items;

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

int Registry::pendingCountOf(const Definition& definition) const
{
    for (const auto& item : pending)
        if (item.definition == &definition)
            return item.count;
    return 0;
}

void Registry::recordRun(const std::shared_ptr<Store>& store, bool lockHeld, const std::string& id, Result& result)
{
    if (lockHeld && !store->holdsSharedLock())
    {
        // Taken over while this run was held up: the new holder owns the files now.
        result.log.push_back(id + ": shared migration lock taken over by another instance; stopped");
        store->releaseSharedLock(); // forgets it; the file is the new holder's
    }
    else if (store != nullptr)
    {
        for (const auto& line : result.log)
            store->appendLog(id + ": " + line);
        store->recordCompletion(id, result);
        if (lockHeld)
            store->releaseSharedLock();
    }
}

void Registry::finishRun(const std::string& id, const Result& result)
{
    sessions.push_back({id, result});
    busy = false;
    refreshDetection();
    // What was pending before is no guide to what is left now, until this refresh arrives.
    beside->afterLastRun = beside->askedSoFar();
    notify();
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
    // Where the folders may not be read, what the last detection counted.
    if (definition.detect)
        progress.total =
            !everythingHere && FolderWalk::mustWalkBeside() ? pendingCountOf(definition) : definition.detect();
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

    recordRun(store, lockHeld, definition.id, result);
    finishRun(definition.id, result);
    return result;
}

void Registry::runBeside(const Definition& definition, std::function<void(const Result&)> done)
{
    if (everythingHere || !FolderWalk::mustWalkBeside())
    {
        const auto result = runDefinition(definition, {}, nullptr);
        if (done)
            done(result);
        return;
    }

    Result refused;
    if (busy)
    {
        refused.log.push_back(definition.id + ": another migration is running");
        if (done)
            done(refused);
        return;
    }
    const bool lockHeld = definition.lockScope == 1 && store != nullptr;
    if (lockHeld && !store->tryAcquireSharedLock())
    {
        refused.log.push_back(definition.id + ": shared migration lock held by another instance; try again");
        if (done)
            done(refused);
        return;
    }

    busy = true;
    {
        const std::lock_guard<std::mutex> guard(beside->lock);
        beside->running = true;
    }
    const auto total = pendingCountOf(definition);
    // needs no guard: the registry's end waits for this run (running), so its definition outlives it.
    const bool started = DetachedThread::launch([shared = beside, run = &definition.run, heldStore = store, lockHeld,
                                                 total, id = definition.id, done]() mutable {
        Progress progress;
        progress.total = total;
        progress.onProgress = [heldStore, lockHeld](int, int) {
            if (lockHeld)
                heldStore->touchSharedLock();
        };
        // The registry's end, the program's quit and a lock taken over stop it before its next item.
        progress.mayContinue = [heldStore, lockHeld, state = shared] {
            return !state->ending.load() && !WorkerStop::requested() && (!lockHeld || heldStore->holdsSharedLock());
        };
        Result result;
        try
        {
            result = (*run)(progress);
        }
        catch (...)
        {
            // Its lock is still released, and the log says where it stopped.
            ++result.failed;
            result.log.push_back("stopped: the run failed unexpectedly");
        }
        recordRun(heldStore, lockHeld, id, result);
        juce::MessageManager::callAsync([weak = std::weak_ptr<detail::Beside>(shared), id, result, done] {
            const auto self = weak.lock();
            if (self == nullptr)
                return;
            const std::lock_guard<std::recursive_mutex> guard(self->alive);
            if (self->registry == nullptr)
                return;
            self->registry->finishRun(id, result);
            if (done)
                done(result);
        });
        const std::lock_guard<std::mutex> guard(shared->lock);
        shared->running = false;
        shared->runEnded.notify_all();
    });
    if (started)
        return;

    // No thread could be started: the run is made here after all.
    {
        const std::lock_guard<std::mutex> guard(beside->lock);
        beside->running = false;
    }
    if (lockHeld)
        store->releaseSharedLock();
    busy = false;
    const auto result = runDefinition(definition, {}, nullptr);
    if (done)
        done(result);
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
