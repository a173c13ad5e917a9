#pragma once
// The music library's building blocks as tessaly-snapshot draws them, filled with demonstration
// rows that have no file behind them.

#include "player/PlaylistItem.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class AudioPlayerProcessor;

namespace LibraryPreviews
{
/** A songs list of twelve tracks with rows 2, 4 and 5 selected and its selection bar showing. */
std::unique_ptr<juce::Component> createDraggableTable();

/** The playlist card, empty until fillDemo. */
std::unique_ptr<juce::Component> createPlaylistCard();

/** The transport card on the player's processor and the main parameter tree (tooltips). */
std::unique_ptr<juce::Component> createTransportCard(AudioPlayerProcessor& processor,
                                                     juce::AudioProcessorValueTreeState& tree);

/** The library, expanded, in its Folders view; fillDemo adds two demonstration folders (made in
    the product folder, which the tool points at a temporary home). */
std::unique_ptr<juce::Component> createLibrary();

/** False while a view made here still waits for a background folder walk of its demo data. */
bool isSettled(juce::Component& view);

/** The player panel's top bar over the panel's backdrop, its search cluster centred. */
std::unique_ptr<juce::Component> createTopBar();

/** The file-information sheet with its 312 x 172 card centred; fillDemo fills its cells. */
std::unique_ptr<juce::Component> createFileInfoSheet();

/** The player panel's navigation column on the process's playlist manager; fillDemo saves three
    playlists (in the product folder, which the tool points at a temporary home) and highlights the
    first. */
std::unique_ptr<juce::Component> createNavigation();

/** The panel's album list, titled Albums; fillDemo groups demonstration songs into it. */
std::unique_ptr<juce::Component> createLibraryLists();

/** The output-volume popup over the panel's backdrop, its card placed over the middle of the
    area as the panel places it under a centred volume button. */
std::unique_ptr<juce::Component> createVolumePopup(juce::AudioProcessorValueTreeState& tree);

/** Fills a view made here with its demonstration rows: six tracks on the playlist card, the
    third playing and the first with artwork; on the transport card a track another application
    plays, 75 s into its 240 s, with a file summary. */
void fillDemo(juce::Component& view);

/** Six demonstration tracks (no file behind them); the first carries a picture. */
std::vector<PlaylistItem> demoTracks();
} // namespace LibraryPreviews
