// A second process for the shared-lock tests; it finds the state folder through HOME as the
// test process does.
//
//   tessaly_migration_lock_helper hold
//       takes the lock, prints "held" (or "refused" and exits with 2) and then waits without
//       ever releasing it, until it is killed (or after 60 s, still without releasing).
//   tessaly_migration_lock_helper race <rounds> <start ms> <marker folder>
//       waits until the given wall-clock time, then tries to take the lock <rounds> times; each
//       time it holds it, it creates "holder" in the marker folder exclusively (a failure means
//       another process holds the lock too), waits a moment, removes the marker and releases.
//       Prints "acquired=<n> overlaps=<n>".
//   tessaly_migration_lock_helper migrate <marker folder>
//       runs a locked migration of 100 items through a registry: each item waits 50 ms, then
//       (only while the lock is still its own) creates "item<n>" in the marker folder. Prints
//       "held" once the first item was written, and at the end every line of the run's log.

#include "processor/migration/MigrationFileStore.h"
#include "processor/migration/MigrationRegistry.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "hold")
    {
        Migration::FileStore store("Helper");
        if (!store.tryAcquireSharedLock())
        {
            std::printf("refused\n");
            std::fflush(stdout);
            return 2;
        }
        std::printf("held\n");
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::seconds(60));
        std::_Exit(0); // leaves the lock behind, as a crashed process would
    }

    if (mode == "race" && argc > 4)
    {
        const int rounds = std::atoi(argv[2]);
        const long long startMs = std::atoll(argv[3]);
        const std::string marker = std::string(argv[4]) + "/holder";
        while (juce::Time::currentTimeMillis() < startMs)
            std::this_thread::sleep_for(std::chrono::microseconds(200));

        Migration::FileStore store("Racer");
        int acquired = 0, overlaps = 0;
        for (int i = 0; i < rounds; ++i)
        {
            if (!store.tryAcquireSharedLock())
            {
                std::this_thread::yield();
                continue;
            }
            ++acquired;
            const int fd = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd < 0)
            {
                ++overlaps;
            }
            else
            {
                std::this_thread::sleep_for(std::chrono::microseconds(300));
                ::close(fd);
                ::unlink(marker.c_str());
            }
            store.releaseSharedLock();
        }
        std::printf("acquired=%d overlaps=%d\n", acquired, overlaps);
        return 0;
    }

    if (mode == "migrate" && argc > 2)
    {
        const juce::File markers(juce::String::fromUTF8(argv[2]));
        Migration::Registry registry;
        registry.store = std::make_shared<Migration::FileStore>("Migrator");
        Migration::Definition definition;
        definition.id = "2026-09-soft-column-presets-v1";
        definition.lockScope = 1;
        definition.run = [&markers](Migration::Progress& progress) {
            Migration::Result result;
            for (int i = 0; i < 100; ++i)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                if (!progress.mayGoOn())
                    break;
                markers.getChildFile("item" + juce::String(i)).create();
                ++result.migrated;
                if (i == 0)
                {
                    std::printf("held\n");
                    std::fflush(stdout);
                }
                progress.step();
            }
            return result;
        };
        registry.add(std::move(definition));
        const auto result = registry.runDefinition(registry.definitions.front(), {}, nullptr);
        for (const auto& line : result.log)
            std::printf("%s\n", line.c_str());
        return 0;
    }

    std::fprintf(stderr, "usage: %s hold | race <rounds> <start ms> <marker folder> | migrate <marker folder>\n",
                 argv[0]);
    return 1;
}
