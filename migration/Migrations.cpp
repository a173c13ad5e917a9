#include "migration/Migrations.h"

namespace Migration
{

void registerAllMigrations(Registry&, const Context&)
{
    // The dated migrations register here as they are written; none is registered yet.
}

void refreshAndRunAutomatic(Registry& registry)
{
    registry.refreshPending();
    registry.runPendingAutomatic();
}

bool isSignedInFromToken()
{
    // No session store exists yet: nobody is signed in.
    return false;
}

} // namespace Migration
