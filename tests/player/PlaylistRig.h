#pragma once
// A playlist manager of its own for view tests: a temporary home, fake bookmarks and JUCE's GUI
// set up before it, all gone after it.

#include "tests/common/TempHome.h"
#include "tests/player/PlayerTestSupport.h"

#include "player/PlaylistManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace tessaly::test::player
{
struct PlaylistRig
{
    TempHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    std::shared_ptr<FakeBookmarkPlatform> platform = std::make_shared<FakeBookmarkPlatform>();
    MacSecurityScopedBookmarks bookmarks{platform};
    PlaylistManager playlists{bookmarks};
};
} // namespace tessaly::test::player
