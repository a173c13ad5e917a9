/*
 * Builds the home pages' records from a snapshot of the player and of the sound switches.
 * Listening cards are offered to a collector in order of importance, and it drops what is empty,
 * repeated or over the limit; fixed fallback cards stand in when it ends up empty. Pills and
 * feature cards come from fixed lists whose order is the display order. Texts are translated while
 * building, so a record keeps the language it was made in.
 */
#include "player/home/PlayerHomeModelBuilder.h"
#include "common/Plurals.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"

namespace
{
juce::String tr(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

// The icon also selects the action: the Playlist icon opens the loaded playlist and the others,
// Queue included, open the tracks. The file is left unset.
PlayerHomeListeningCard fallbackCard(const char* eyebrow, const char* title, const char* subtitle, PlayerHomeIcon icon)
{
    PlayerHomeListeningCard card;
    card.eyebrow = tr(eyebrow);
    card.title = tr(title);
    card.subtitle = tr(subtitle);
    card.placeholder = true;
    card.icon = icon;
    card.action = icon == PlayerHomeIcon::Playlist ? PlayerHomeListeningAction::OpenLoadedPlaylist
                                                   : PlayerHomeListeningAction::OpenTracks;
    return card;
}

// Keeps the first cards offered, so the order of the offer calls is the order of priority.
class ListeningCardCollector
{
public:
    explicit ListeningCardCollector(int limit) : maxCards(limit) {}

    void offer(PlayerHomeListeningCard card)
    {
        // Tracks with neither a title nor a file have an empty title and are dropped here. A limit
        // of 0 or less drops every card.
        if (card.title.isEmpty() || (int) cards.size() >= maxCards)
            return;
        // The subtitle is not compared: two history tracks of the same title by different artists
        // leave one card. The eyebrow is, so a song in both the history and the queue can appear
        // under each.
        for (const auto& kept : cards)
            if (kept.title == card.title && kept.eyebrow == card.eyebrow)
                return;
        cards.push_back(std::move(card));
    }

    std::vector<PlayerHomeListeningCard> cards;

private:
    int maxCards;
};
} // namespace

namespace PlayerHomeModelBuilder
{
// Falls back from the artist to the folder's name, then to the file's name, then to a fixed text
// for a track without a path.
juce::String trackSubtitle(const PlayerController::Track& track)
{
    if (track.artist.isNotEmpty())
        return track.artist;
    const auto path = track.file.getFullPathName();
    if (path.isNotEmpty())
    {
        const juce::String separator = juce::String::charToString(juce::File::getSeparatorChar());
        // Cuts off the file's name, then keeps what follows the last separator: /music/Blue/a.mp3
        // becomes /music/Blue and then Blue. For /a.mp3 nothing is left, so the file's name is
        // used.
        const auto folder =
            path.upToLastOccurrenceOf(separator, false, false).fromLastOccurrenceOf(separator, false, false);
        return folder.isNotEmpty() ? folder : track.file.getFileName();
    }
    return tr("dsppage_search_source_local_library");
}

// An empty result is meaningful: the collector refuses a card without a title.
juce::String trackTitle(const PlayerController::Track& track)
{
    if (track.title.isNotEmpty())
        return track.title;
    if (track.file.getFullPathName().isNotEmpty())
        return track.file.getFileNameWithoutExtension();
    return {};
}

juce::String trackCountText(int count)
{
    return Plurals::format("count_tracks", count);
}

// Fills in the texts and the icon; the callers add the action, and the file where one is to be
// played.
PlayerHomeListeningCard makeTrackListeningCard(const PlayerController::Track& track, const juce::String& eyebrow)
{
    PlayerHomeListeningCard card;
    // Recognises a queue card by its translated text, so the eyebrow must come from the same key
    // in the current language. Any other text gets the Recent icon.
    card.icon = eyebrow == tr("dsppage_home_queue") ? PlayerHomeIcon::Queue : PlayerHomeIcon::Recent;
    card.eyebrow = eyebrow;
    card.title = trackTitle(track);
    card.subtitle = trackSubtitle(track);
    return card;
}

// Offers the playlist, the queue summary, the history and then the queued tracks. With maxCards at
// 4 and both summaries present, two places are left, and the history fills them before the queue
// gets a turn.
std::vector<PlayerHomeListeningCard> buildContinueListeningCards(PlayerController& controller, int maxCards)
{
    const auto playlistName = controller.getLoadedPlaylistName();
    const auto queueSize = controller.getQueueSize();
    // Read once, so all history cards of one build agree on whether they can be played.
    const auto playerEnabled = controller.isPlayerEnabled();
    ListeningCardCollector collector(maxCards);

    if (playlistName.isNotEmpty())
    {
        PlayerHomeListeningCard card;
        card.eyebrow = tr("dsppage_home_current_playlist");
        card.title = playlistName;
        card.subtitle = trackCountText((int) controller.getLoadedPlaylistTracks().size());
        card.icon = PlayerHomeIcon::Playlist;
        card.action = PlayerHomeListeningAction::OpenLoadedPlaylist;
        collector.offer(std::move(card));
    }
    if (queueSize > 0)
    {
        PlayerHomeListeningCard card;
        card.eyebrow = tr("dsppage_home_queue");
        card.title = tr("dsppage_home_up_next");
        card.subtitle = Plurals::format("count_tracks_ready", queueSize);
        card.icon = PlayerHomeIcon::Queue;
        card.action = PlayerHomeListeningAction::OpenQueue;
        collector.offer(std::move(card));
    }
    const auto recent = tr("dsppage_home_recent");
    for (const auto& track : controller.getHistory())
    {
        auto card = makeTrackListeningCard(track, recent);
        card.action = PlayerHomeListeningAction::PlayFile;
        // The layout pass stores this path in the card's click region, and dispatchClick hands it
        // back as the file to play.
        card.file = track.file;
        // A disabled player keeps the history visible, but the layout gives these cards no click
        // region.
        card.unavailable = !playerEnabled;
        collector.offer(std::move(card));
    }
    const auto queue = tr("dsppage_home_queue");
    for (const auto& track : controller.getQueue())
    {
        auto card = makeTrackListeningCard(track, queue);
        // A click on a queued track opens the queue and does not play the track, so no file is
        // set.
        card.action = PlayerHomeListeningAction::OpenQueue;
        collector.offer(std::move(card));
    }

    // The vector is a member of a local object, which a plain return would copy; the move avoids
    // that.
    if (!collector.cards.empty())
        return std::move(collector.cards);
    // These four are returned whatever maxCards is, so a caller with fewer places must cope with
    // the extra cards.
    return {
        fallbackCard("dsppage_home_local_library", "dsppage_home_imported_files", "dsppage_home_add_songs_history",
                     PlayerHomeIcon::Home),
        fallbackCard("dsppage_home_current_playlist", "dsppage_home_ready_to_play", "dsppage_home_saved_playlists_here",
                     PlayerHomeIcon::Playlist),
        fallbackCard("dsppage_home_folders", "dsppage_home_browse_music", "dsppage_home_folder_listening_here",
                     PlayerHomeIcon::Folder),
        fallbackCard("dsppage_home_queue", "dsppage_home_up_next", "dsppage_home_queued_tracks_here",
                     PlayerHomeIcon::Queue),
    };
}

// A stage that is not available gets no pill even if its switch is on; an available one that is
// off gets a pill with the off text.
std::vector<PlayerHomeSignalPill> buildSignalPills(const SignalPathState& state, bool simpleMode)
{
    struct Stage
    {
        bool available, on;
        const char* key;
        const char* simpleKey;
        juce::Colour colour;
    };
    // The rows follow the field order of Stage, and the pills appear in this order. The profile EQ
    // has the same text in both modes, so its key is given twice.
    const Stage stages[] = {
        {state.adaptiveGainAvailable, state.adaptiveGainOn, "dsppage_home_signal_adaptive_gain",
         "essentials_signal_adaptive_gain", TemplateConstantsV2::CorePalette::ACCENT_PINK},
        {state.profileEqAvailable, state.profileEqOn, "dsppage_home_signal_profile_eq",
         "dsppage_home_signal_profile_eq", TemplateConstantsV2::CorePalette::ACCENT_PURPLE},
        {state.limiterAvailable, state.limiterOn, "dsppage_home_signal_limiter", "essentials_signal_limiter",
         TemplateConstantsV2::CorePalette::PURPLE_MAGENTA},
        {state.crossfeedAvailable, state.crossfeedOn, "dsppage_home_signal_crossfeed", "essentials_signal_crossfeed",
         TemplateConstantsV2::CorePalette::ACCENT_PINK},
        {state.correctiveEqAvailable, state.correctiveEqOn, "dsppage_home_signal_corrective_eq",
         "essentials_signal_corrective_eq", TemplateConstantsV2::CorePalette::PURPLE_VARIANT},
    };
    std::vector<PlayerHomeSignalPill> pills;
    for (const auto& stage : stages)
        if (stage.available)
            pills.push_back({tr(simpleMode ? stage.simpleKey : stage.key),
                             tr(stage.on ? "dsppage_common_on" : "dsppage_common_off"), stage.on, stage.colour});
    return pills;
}

// The order is a contract: the layout and height passes address these cards by index. The first
// three are sound lab cards, 3 and 4 the compact pair, 5 and 6 the wide sections. Inserting or
// moving one would put cards, heights and click actions out of step.
std::vector<PlayerHomeBasicCardModel> buildFeatureCards(const FeatureCardState& state)
{
    // Chooses the key for the current mode before translating; texts that are the same in both
    // modes call tr directly.
    const auto pick = [&state](const char* normal, const char* simple) {
        return tr(state.simpleMode ? simple : normal);
    };
    using Action = PlayerHomeFeatureAction;
    using Icon = PlayerHomeIcon;

    // Without crossfeed in the chain the status just invites to open the page; otherwise it tells
    // whether it is on or ready.
    juce::String crossfeedStatus = tr("dsppage_home_open");
    if (state.crossfeedAvailable)
        crossfeedStatus = state.crossfeedEnabled
                              ? pick("dsppage_home_crossfeed_on", "essentials_home_crossfeed_on")
                              : pick("dsppage_home_crossfeed_ready", "essentials_home_crossfeed_ready");

    std::vector<PlayerHomeBasicCardModel> cards;
    cards.reserve(7);
    cards.push_back({tr("dsppage_home_card_eyebrow_hearing"),
                     pick("dsppage_home_card_hearing_title", "essentials_home_card_hearing_title"),
                     pick("dsppage_home_card_hearing_subtitle", "essentials_home_card_hearing_subtitle"),
                     tr(state.hearingActive ? "dsppage_home_profile_on" : "dsppage_home_open"), state.hearingActive,
                     Action::HearingPersonalization, Icon::Equalizer});
    cards.push_back({tr("dsppage_home_card_eyebrow_spatial"),
                     pick("dsppage_home_card_crossfeed_title", "essentials_home_card_crossfeed_title"),
                     pick("dsppage_home_card_crossfeed_subtitle", "essentials_home_card_crossfeed_subtitle"),
                     crossfeedStatus, state.crossfeedEnabled, Action::Crossfeed, Icon::Spatial});
    cards.push_back({tr("dsppage_home_card_eyebrow_output"),
                     pick("dsppage_home_card_headphone_title", "essentials_home_card_headphone_title"),
                     pick("dsppage_home_card_headphone_subtitle", "essentials_home_card_headphone_subtitle"),
                     tr("dsppage_home_open_eq"), false, Action::HeadphoneCorrection, Icon::Headphones});
    cards.push_back({tr("dsppage_home_card_eyebrow_ask"), tr("dsppage_home_card_ask_title"),
                     tr("dsppage_home_card_ask_subtitle"), tr("dsppage_home_open"), false, Action::Assistant,
                     Icon::Assistant});
    // The title, subtitle and status arrive as finished text, as they do for the audio card below,
    // so the caller has to renew them itself after a language change.
    cards.push_back({tr("dsppage_home_card_eyebrow_balance"), state.balanceTitle, state.balanceSubtitle,
                     state.balanceStatus, false, Action::Account, Icon::Assistant});
    cards.push_back({tr("dsppage_home_card_eyebrow_learn"), tr("dsppage_home_card_guided_title"),
                     pick("dsppage_home_card_guided_subtitle", "essentials_home_card_guided_subtitle"),
                     tr("dsppage_home_open_learn"), false, Action::Learn, Icon::Help});
    cards.push_back({tr("dsppage_home_card_eyebrow_audio"), state.audioTitle, state.audioSubtitle, state.audioStatus,
                     false, Action::AudioSettings, Icon::Headphones});
    return cards;
}
} // namespace PlayerHomeModelBuilder
