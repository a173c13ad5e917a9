#pragma once
// The controller's rule for a track it accepts: its file becomes the location the bookmark store
// resolves for its path, and its id follows the new path.

#include "processor/player/PlayerController.h"

class MacSecurityScopedBookmarks;

PlayerController::Track resolveMacBookmarkedTrack(PlayerController::Track track, MacSecurityScopedBookmarks& bookmarks);
