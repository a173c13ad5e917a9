#pragma once
// Registration and the automatic run of the stored-data migrations.

#include "migration/MigrationContext.h"
#include "migration/MigrationRegistry.h"

namespace Migration
{
/** Registers the migrations with copies of the context's hooks. */
void registerAllMigrations(Registry& registry, const Context& context);
/** Recomputes which migrations are pending and runs the automatic ones on the calling thread. */
void refreshAndRunAutomatic(Registry& registry);
/** True when the stored session holds a token whose expiry is not yet past. */
bool isSignedInFromToken();
} // namespace Migration
