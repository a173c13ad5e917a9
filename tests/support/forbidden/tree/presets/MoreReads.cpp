// The rest of JUCE's readers by path.
#include <juce_audio_utils/juce_audio_utils.h>

// Each function passes a path or an input source to one JUCE class, which does the opening and
// reading. No state is shared between them.
juce::String documentOf(const juce::File& file)
{
    // parseXML gives null for a file that is missing or not well-formed, which becomes an empty
    // string below.
    std::unique_ptr<juce::XmlElement> xml(juce::parseXML(file));
    return xml != nullptr ? xml->getTagName() : juce::String();
}

void thumbnailOf(juce::AudioThumbnail& thumbnail, const juce::File& file)
{
    // The thumbnail takes ownership of the source, so nothing here deletes it.
    thumbnail.setSource(new juce::FileInputSource(file));
}

std::unique_ptr<juce::InputStream> relatedOf(juce::InputSource& source)
{
    return std::unique_ptr<juce::InputStream>(source.createInputStreamFor("cover.png"));
}

void played(juce::SoundPlayer& player, const juce::File& file)
{
    player.play(file);
}

void tagged(juce::WavAudioFormat& wav, const juce::File& file, const juce::StringPairArray& tags)
{
    wav.replaceMetadataInFile(file, tags);
}

class Document : public juce::FileBasedDocument
{};

std::unique_ptr<juce::Component> previewOf()
{
    return std::make_unique<juce::ImagePreviewComponent>();
}

using MappedReader = juce::MemoryMappedAudioFormatReader;
