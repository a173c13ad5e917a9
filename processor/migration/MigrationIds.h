#pragma once
// The ids of the registered migrations: the keys in the log, in "migrations.json", in the inbox
// and in the completion report sent to the web service.

namespace Migration::Ids
{
inline constexpr const char* softColumnStaleCopies = "2026-09-soft-column-stale-copies-v1";
inline constexpr const char* softColumnPresets = "2026-09-soft-column-presets-v1";
inline constexpr const char* pureTheoryConsolidation = "2026-10-pure-theory-consolidate-v1";
inline constexpr const char* profileBlobReclean = "2026-10-profile-blob-reclean-v1";
} // namespace Migration::Ids
