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

/** The fields every feature and sound card carries, copied from a PlayerHomeBasicCardModel. */
struct PlayerHomeCardFields
{
    juce::String eyebrow, title, subtitle, statusLabel;
    bool active = false;
    int action = 3;
    int icon = 7;
    int accent = 200; // the artwork's seed

    void setModel(const PlayerHomeBasicCardModel& model);
    /** The card drawing's model of these fields in a style: icon artwork of 24 px seeded by accent,
        a chevron when the card has an action, at most two title lines and bodyLines body lines. */
    PlayerHomeCard::Model cardModel(int style, int bodyLines = 3) const;
    /** The wide cards' title block: the 16-point bold title's lines (at most 2) at the card's text
        width (12 more without a chevron), at least 28. */
    float titleBlockHeight(float cardWidth) const;
};

/** One stage of the signal path. */
struct PlayerHomeSignalPill
{
    juce::String label;
    juce::String stateText;
    bool on = false;
    juce::Colour colour;
};
