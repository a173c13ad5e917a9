#pragma once
// What writes and downloads cut short by a crash or a kill left behind, removed once per process
// before any view reads the stores: the temporary files of the atomic writers in the product and
// shared trees (those older than PresetService::staleTemporaryMinutes, so that a write of another
// process still under way keeps its file), the preset trees wherever they lie, the token store's
// folder (every temporary there: its writers hold a lock) and the installer's partial files; and
// the folders of killed sessions in the listener's private folder (SessionPresetFolder::clearStale,
// which leaves those of sessions that still run).

namespace LeftoverSweep
{
/** The sweep, the first time it is called in the process; later calls do nothing. */
void removeOnce();

/** The sweep itself (tests); returns how many files went. */
int removeNow();
} // namespace LeftoverSweep
