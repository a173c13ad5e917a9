/*
 * Fills one posix_spawn attribute object on construction and destroys it with its owner.
 */
#include "common/SpawnAttributes.h"

#include <signal.h>

SpawnAttributes::SpawnAttributes()
{
    posix_spawnattr_init(&attributes);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    // Without these flags posix_spawn ignores both sets stored above.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
}

SpawnAttributes::~SpawnAttributes()
{
    posix_spawnattr_destroy(&attributes);
}
