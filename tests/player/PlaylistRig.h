#pragma once
// A playlist manager of its own for view tests: a temporary home, fake bookmarks and JUCE's GUI
// set up before it, all gone after it.

#include "tests/common/TempHome.h"
#include "tests/player/PlayerTestSupport.h"

#include "processor/player/PlaylistManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>
#include <thread>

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

/** Reloads a manager's list from its folder over and over on a thread of its own (the manager
    tells its listeners each time), from construction until destruction. */
class PlaylistReloader
{
public:
    explicit PlaylistReloader(PlaylistManager& manager)
        : thread([this, &manager] {
              while (!stop)
                  manager.loadPlaylistList();
          })
    {
    }
    ~PlaylistReloader()
    {
        stop = true;
        thread.join();
    }

private:
    std::atomic<bool> stop{false};
    std::thread thread;
};
} // namespace tessaly::test::player
