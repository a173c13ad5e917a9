#pragma once
// Binding the stored-data migrations to their host: the registration of the four migrations with
// the host's hooks, the automatic run, and the sign-in test the host hands in.

#include "processor/migration/MigrationContext.h"
#include "processor/migration/MigrationRegistry.h"

namespace Migration
{
/** Installs a FileStore for the context's product and adds, in this order, the stale soft-column
    copies (AutoSilent), the soft-column move, the pure-theory consolidation and the profile-blob
    re-clean (Manual), each run wrapped in the completion step that tells the host what changed.
    Every hook used is copied, so the context may go afterwards. Call once per registry. */
void registerAllMigrations(Registry& registry, const Context& context);

/** Recomputes what is pending and runs every unblocked AutoSilent migration, then every
    unblocked AutoVisible one. Where the folders may not be read (FolderWalk::mustWalkBeside: the
    message thread, a host's thread) the detection and the runs are made beside it and this returns
    at once; elsewhere all runs on the calling thread. Refused runs are dropped; they stay pending
    for the next call. */
void refreshAndRunAutomatic(Registry& registry);

/** True when a non-empty access token is stored and the session file's "expirationTime" is at
    least the current millisecond. Reads the session file and the keychain on every call; makes
    no network call and writes nothing. */
bool isSignedInFromToken();
} // namespace Migration
