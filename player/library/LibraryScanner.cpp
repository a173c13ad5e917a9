/*
 * Runs folder work on one background thread and hands each result to the message thread if it is
 * still wanted. request() files a job under its key with a fresh generation number; the loop in
 * Shared::run takes jobs from the front of the queue, runs them without holding the lock and posts
 * what they return. A result is checked against the newest generation of its key before it is
 * posted and again just before it is applied. The queue, the generations and the flags live in
 * Shared under one mutex, and a posted call holds Shared only weakly.
 */
#include "player/library/LibraryScanner.h"

#include "player/library/AudioLibraryComponent.h"
#include "common/FolderWalk.h"
#include "common/ThreadPriority.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

struct LibraryScanner::Shared
{
    struct Job
    {
        juce::String key;
        Work work;
        juce::uint64 generation = 0;
    };

    std::mutex lock;
    std::condition_variable wake;
    std::deque<Job> pending;
    std::map<juce::String, juce::uint64> newest; // the generation that may apply, per key
    juce::uint64 nextGeneration = 1;
    juce::String runningKey;
    bool running = false;
    bool stopping = false;
    std::thread worker;

    bool isCurrent(const juce::String& key, juce::uint64 generation)
    {
        const std::lock_guard<std::mutex> guard(lock);
        const auto it = newest.find(key);
        // If a key's first request got generation 4 and its second got 5, the first job compares 5
        // with 4 and learns that it is outdated. After cancelAll() the key is missing, which has
        // the same effect.
        return !stopping && it != newest.end() && it->second == generation;
    }

    static void run(std::shared_ptr<Shared> self)
    {
        ThreadPriority::lowerCurrentThread(ThreadPriority::Kind::scanning, "Library scan");
        for (;;)
        {
            Job job;
            {
                std::unique_lock<std::mutex> guard(self->lock);
                self->wake.wait(guard, [&] { return self->stopping || !self->pending.empty(); });
                if (self->stopping)
                    return;
                job = std::move(self->pending.front());
                self->pending.pop_front();
                self->running = true;
                self->runningKey = job.key;
            }
            const auto key = job.key;
            const auto generation = job.generation;
            const Cancelled cancelled = [self, key, generation] { return !self->isCurrent(key, generation); };
            // The lock must not be held here, since the work may call cancelled(), which takes the
            // same non-recursive mutex.
            auto apply = job.work(cancelled);
            {
                const std::lock_guard<std::mutex> guard(self->lock);
                self->running = false;
            }
            if (apply && !cancelled())
            {
                std::weak_ptr<Shared> weak = self;
                juce::MessageManager::callAsync([weak, key, generation, apply = std::move(apply)] {
                    if (auto alive = weak.lock())
                        if (alive->isCurrent(key, generation))
                            apply();
                });
            }
        }
    }
};

LibraryScanner::LibraryScanner() : shared(std::make_shared<Shared>())
{
    shared->worker = std::thread(&Shared::run, shared);
}

LibraryScanner::~LibraryScanner()
{
    {
        const std::lock_guard<std::mutex> guard(shared->lock);
        shared->stopping = true;
        shared->pending.clear();
        shared->newest.clear();
    }
    shared->wake.notify_all();
    // The lock is released before the join, because the worker needs it to finish. The join lasts
    // until the running work returns, so work that seldom asks cancelled() delays the destructor.
    shared->worker.join();
}

void LibraryScanner::request(const juce::String& key, Work work)
{
    {
        const std::lock_guard<std::mutex> guard(shared->lock);
        const auto generation = shared->nextGeneration++;
        shared->newest[key] = generation;
        // At most one job per key waits. The replacement joins at the back, behind jobs already
        // queued for other keys.
        for (auto it = shared->pending.begin(); it != shared->pending.end();)
            it = it->key == key ? shared->pending.erase(it) : it + 1;
        shared->pending.push_back({key, std::move(work), generation});
    }
    shared->wake.notify_all();
}

void LibraryScanner::cancelAll()
{
    const std::lock_guard<std::mutex> guard(shared->lock);
    shared->pending.clear();
    shared->newest.clear();
}

bool LibraryScanner::isIdle() const
{
    const std::lock_guard<std::mutex> guard(shared->lock);
    return shared->pending.empty() && !shared->running;
}

juce::Array<juce::File> LibraryScanner::findAudioFiles(const juce::File& folder, const Cancelled& cancelled)
{
    juce::Array<juce::File> files;
    if (!folder.isDirectory())
        return files;
    // A music folder linked into the library is walked as the listener expects, once however many
    // links lead to it.
    FolderWalk::Budget budget(walkEntries, walkTimeMs, FolderWalk::standardDepth,
                              [&cancelled] { return cancelled && cancelled(); });
    for (const auto& file : FolderWalk::files(folder, "*", budget, FolderWalk::Links::followOnce))
        if (AudioLibraryComponent::isAudioFile(file))
            files.add(file);
    return files;
}
