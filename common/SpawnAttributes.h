#pragma once

#include <spawn.h>

// posix_spawn attributes under which a child starts with the default disposition of every signal
// and none blocked, whatever its parent (an audio host, JUCE's message thread) has set up.
class SpawnAttributes
{
public:
    SpawnAttributes();
    ~SpawnAttributes();

    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;

    const posix_spawnattr_t* get() const noexcept { return &attributes; }

private:
    posix_spawnattr_t attributes;
};
