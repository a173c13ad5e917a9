#pragma once
// The plain records of the home pages' cards and their action codes.

#include "player/home/PlayerHomeCard.h"

enum class PlayerHomeListeningAction : int
{
    None = 0,
    PlayFile = 1,
    OpenLoadedPlaylist = 2,
    OpenQueue = 3,
    OpenTracks = 4
};

enum class PlayerHomeFeatureAction : int
{
    HearingPersonalization = 1,
    AdaptiveDrive = 2,
    Crossfeed = 3,
    HeadphoneCorrection = 4,
    Assistant = 5,
    Account = 6,
    Learn = 7,
    AudioSettings = 8
};

/** One continue-listening card. */
struct PlayerHomeListeningCard
{
    juce::String eyebrow;
    juce::String title; // a card with an empty title is never added
    juce::String subtitle;
    bool placeholder = false; // one of the four fallback cards
    PlayerHomeIcon icon = PlayerHomeIcon::Recent;
    PlayerHomeListeningAction action = PlayerHomeListeningAction::None;
    juce::File file;          // what a PlayFile card plays
    bool unavailable = false; // shown dimmed and without chevron
};

/** One feature card. */
struct PlayerHomeBasicCardModel
{
    juce::String eyebrow;
    juce::String title;
    juce::String subtitle;
    juce::String statusLabel;
    bool active = false; // the feature is on: the status is drawn accented
    PlayerHomeFeatureAction action = PlayerHomeFeatureAction::HearingPersonalization;
    PlayerHomeIcon icon = PlayerHomeIcon::Home;
};

/** One stage of the signal path. */
struct PlayerHomeSignalPill
{
    juce::String label;
    juce::String stateText;
    bool on = false;
    juce::Colour colour;
};
