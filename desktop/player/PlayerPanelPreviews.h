#pragma once
// The desktop player panel's parts as tessaly-snapshot draws them, filled with demonstration rows
// that have no file behind them (the library's own views are LibraryPreviews').

#include "common/ViewModels.h"
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ONYRLimiterAudioProcessor;

namespace PlayerPanelPreviews
{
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
std::unique_ptr<juce::Component> createVolumePopup(ViewModels models);

/** What the whole panel shows in a picture. */
enum class PanelPicture
{
    songs,    // the library's songs
    queue,    // the queue tab
    playlist, // the loaded playlist
    volume,   // the songs under the open volume popup
    fileInfo, // the songs under the open file-information sheet
    devices,  // the audio-devices sheet fully in
    home      // the home page
};

/** The desktop player panel on the processor's player and trees, fully slid in, in a picture's
    state; fillDemo gives it songs, three saved playlists with the first loaded, a queue and a
    history (short tones made in the product folder, which the tool points at a temporary home). */
std::unique_ptr<juce::Component> createPlayerPanel(ONYRLimiterAudioProcessor& processor, PanelPicture picture);

/** False while a panel made here still waits for its library's folder walk. */
bool isSettled(juce::Component& view);

/** Fills a view made here (or one of LibraryPreviews') with its demonstration rows. */
void fillDemo(juce::Component& view);
} // namespace PlayerPanelPreviews
