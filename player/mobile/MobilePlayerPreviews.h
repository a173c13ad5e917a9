#pragma once
// The phone-style music views as tessaly-snapshot draws them. fillDemo gives them songs, a queue,
// a history and saved playlists made in the product folder, which the tool points at a temporary
// home.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ProcessorModels;

namespace MobilePlayerPreviews
{
enum class BarLook
{
    expanded,
    compact,
    minimal
};

std::unique_ptr<juce::Component> createNowPlaying(ProcessorModels& models, BarLook look);
std::unique_ptr<juce::Component> createQueue(ProcessorModels& models);
std::unique_ptr<juce::Component> createTrackList(ProcessorModels& models);
std::unique_ptr<juce::Component> createPlaylists(ProcessorModels& models);
std::unique_ptr<juce::Component> createPlaylistDetail(ProcessorModels& models);
/** The library screen host on its landing page. */
std::unique_ptr<juce::Component> createPlayerContent(ProcessorModels& models);
/** The library landing page: its card grid, or its strip of top buttons (the queue highlighted). */
std::unique_ptr<juce::Component> createLanding(bool cards);

/** Fills a view made here with its demonstration songs, queue, history and playlists. */
void fillDemo(juce::Component& view);
/** False while a view made here still waits for a background scan of its demo data. */
bool isSettled(juce::Component& view);
} // namespace MobilePlayerPreviews
