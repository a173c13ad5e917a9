// Reads by path written the ways that hide the reader's name from a plain search: an object made
// by value, a member's address handed on or called through a member pointer, an alias of the
// reader's class, a derived class's static reader, a system call by number, a download from a
// local file's URL.
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <sys/syscall.h>
#include <unistd.h>

void translationsFrom(const juce::File& file)
{
    juce::LocalisedStrings strings(file, false);
    juce::LocalisedStrings braced{file, true};
    (void) strings;
    (void) braced;
}

std::unique_ptr<juce::InputStream> streamOf(const juce::File& file)
{
    return std::invoke(&juce::File::createInputStream, file);
}

using Json = juce::JSON;
typedef juce::JSON Notation;

juce::var settingsOf(const juce::File& file)
{
    if (Json::parse(file).isVoid())
        return Notation::parse(file);
    return {};
}

juce::Image pictureOf(const juce::File& file)
{
    return juce::PNGImageFormat::loadFrom(file);
}

long bytesOf(const char* path, char* buffer)
{
    const long fd = ::syscall(__NR_openat, AT_FDCWD, path, 0);
    return ::read(static_cast<int>(fd), buffer, 64);
}

bool copyOf(const juce::File& file, const juce::File& copy)
{
    return juce::URL(file).downloadToFile(copy) != nullptr;
}

juce::AudioFormatReader* readerOf(juce::AudioFormatManager& formats, const juce::File& file)
{
    juce::AudioFormatReader* (juce::AudioFormatManager::*read)(const juce::File&) =
        &juce::AudioFormatManager::createReaderFor;
    return (formats.*read)(file);
}
