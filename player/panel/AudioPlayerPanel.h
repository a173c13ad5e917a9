#pragma once
// The desktop music player's panel: a rounded panel that slides in over its host editor with a top
// bar, a navigation column, one main view at a time, the transport card and three overlays. This
// header names the panel's main views and its inner components; each inner component has a header
// of its own:
//   NavigationComponent       player/panel/PlayerNavigationComponent.h
//   LibrarySearchComponent    player/panel/PlayerLibraryLists.h
//   PlaylistBrowserComponent  player/panel/PlayerLibraryLists.h
//   VolumePopup               player/panel/PlayerVolumePopup.h
//   MetricsUpdateTimer        player/panel/PlayerPanelMetrics.h
// The inner components own no player state: the panel tells them what is current and carries out
// what they report through their callbacks.

class AudioPlayerPanel
{
public:
    /** The main view showing; stored as its number. */
    enum class MainView : int
    {
        Home = 0,
        Playlists = 1,
        Playlist = 2,
        Albums = 3,
        Artists = 4,
        Tracks = 5,
        Folders = 6,
        Queue = 7,
        History = 8,
        Search = 9
    };

    class NavigationComponent;
    class LibrarySearchComponent;
    class PlaylistBrowserComponent;
    class VolumePopup;
    class MetricsUpdateTimer;
};
