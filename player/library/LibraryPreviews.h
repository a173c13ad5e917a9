#pragma once
// The music library's building blocks as tessaly-snapshot draws them, filled with demonstration
// rows that have no file behind them.

#include "processor/player/PlaylistItem.h"
#include "player/library/AudioLibraryComponent.h"

#include "common/ParameterModel.h"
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

/** The transport card on the player's processor and the parameters (the tooltips' language). */
std::unique_ptr<juce::Component> createTransportCard(AudioPlayerProcessor& processor, const ParameterModel& parameters);

/** The library, expanded, in its Folders view; fillDemo adds two demonstration folders (made in
    the product folder, which the tool points at a temporary home). */
std::unique_ptr<juce::Component> createLibrary();

/** False while a view made here still waits for a background folder walk of its demo data. */
bool isSettled(juce::Component& view);

/** Fills a view made here with its demonstration rows: six tracks on the playlist card, the
    third playing and the first with artwork; on the transport card a track another application
    plays, 75 s into its 240 s, with a file summary. */
void fillDemo(juce::Component& view);

/** The view over the panel's backdrop (its cards are translucent), and the view a backdrop holds
    (the view itself when it has none). */
std::unique_ptr<juce::Component> withBackdrop(std::unique_ptr<juce::Component> view);
juce::Component& contentOf(juce::Component& host);

/** Songs of a few albums (no file behind them), one without an album. */
std::vector<AudioLibraryComponent::SongItem> demoSongs();

/** Six demonstration tracks (no file behind them); the first carries a picture. */
std::vector<PlaylistItem> demoTracks();
} // namespace LibraryPreviews
