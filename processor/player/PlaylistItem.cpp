/*
 * Makes track rows for playlists, either by copying the stored title and artist without touching
 * the audio file, or by opening that file for its length and embedded picture, which costs disk
 * reads for each row.
 */
#include "processor/player/PlaylistItem.h"

#include "common/LocaleManager.h"
#include "common/RegularFile.h"
#include "common/SafeImageDecoder.h"
#include "common/media/AudioFormats.h"
#include "processor/player/LocalAudioArtwork.h"

#include <juce_audio_formats/juce_audio_formats.h>

PlaylistItem PlaylistItem::stored(const juce::File& file, const juce::String& title, const juce::String& artist)
{
    PlaylistItem item;
    item.file = file;
    item.title = title.isNotEmpty() ? title : file.getFileNameWithoutExtension();
    item.artist = artist;
    return item;
}

PlaylistItem::PlaylistItem(const juce::File& f, const juce::String& t, const juce::String& a)
    : title(t.isNotEmpty() ? t : f.getFileNameWithoutExtension()),
      artist(a.isNotEmpty() ? a : LocaleManager::getInstance().getString("audioplaylist_unknown_artist")), file(f)
{
    // Only a regular file is opened (without waiting): a FIFO named like a track is no track.
    juce::AudioFormatManager formats;
    AudioFormats::registerAll(formats);
    if (std::unique_ptr<juce::AudioFormatReader> reader{formats.createReaderFor(RegularFile::openStream(file))})
        if (reader->sampleRate > 0.0)
            durationSeconds = (double) reader->lengthInSamples / reader->sampleRate;

    const auto picture = LocalAudioArtwork::loadEncodedArtworkData(file);
    if (picture.getSize() > 0)
        artwork = SafeImageDecoder::decode(picture.getData(), picture.getSize());
    // Comes after the reader has run; when none opened the file the duration is still 0 and the
    // text stays empty.
    durationText = formatDuration(durationSeconds);
}

juce::String PlaylistItem::formatDuration(double seconds)
{
    // Written as a negation so that NaN, which fails the comparison, also gives the empty text.
    if (!(seconds > 0.0))
        return {};
    const auto whole = (juce::int64) seconds;
    // Minutes are not split into hours: 3725.9 seconds is cut to 3725 and shows as 62:05.
    return juce::String::formatted("%d:%02d", (int) (whole / 60), (int) (whole % 60));
}
