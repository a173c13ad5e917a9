// Nothing here reads a file by path: every line must be passed over.
#include "common/RegularFile.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_data_structures/juce_data_structures.h>

#include <fcntl.h>

/* loadFileAsString in a comment, fopen( too,
   and std::ifstream over two lines of it. */
const char* const help = "use loadFileAsString or fopen(\"x\") to read"; // a literal is no call
// In a raw literal the inner quotes end nothing; only a closing parenthesis directly followed by a
// quote does.
const char* const raw = R"(file.loadFileAsString(); fopen("y");)";
// The apostrophes are digit separators, so the value is 1000000 and no character literal starts
// here.
const int million = 1'000'000;
const char quote = '"';

class StreamSource : public juce::InputSource
{
public:
    juce::InputStream* createInputStream() override { return nullptr; }
    juce::InputStream* createInputStreamFor(const juce::String&) override { return nullptr; }
    juce::int64 hashCode() const override { return 0; }
};

class Launcher
{
public:
    bool open(const juce::File& file);
    bool open = false;
};

bool Launcher::open(const juce::File& file)
{
    return file.existsAsFile() && RegularFile::isRegular(file);
}

bool notes(Launcher& launcher, juce::FileInputStream* maybe, const juce::PropertiesFile::Options& options)
{
    const bool open = launcher.open;
    // A default File names nothing on disk, so launcher.open returns false and the tests after it
    // are not evaluated.
    return open && launcher.open(juce::File()) && dynamic_cast<juce::FileInputStream*>(maybe) == nullptr
           && options.storageFormat == juce::PropertiesFile::storeAsXML;
}

void texts(const juce::String& pairs)
{
    // setCurrentMappings takes ownership of the object, hence a new with no delete. Passing a
    // String picks the constructor that parses text, not the one that loads a File.
    juce::LocalisedStrings::setCurrentMappings(new juce::LocalisedStrings(juce::String(pairs), false));
}

int flushFolder(const char* folder)
{
    // O_DIRECTORY makes the call fail with -1 when the path is not a folder. On success the caller
    // owns the descriptor and has to close it.
    return ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

void textsByValue(const juce::String& pairs)
{
    juce::LocalisedStrings table(juce::String(pairs), false);
    juce::LocalisedStrings literal{"\"a\" = \"b\"", false};
    (void) table;
    (void) literal;
}

using Text = juce::JSON;

juce::String written(const juce::var& value, StreamSource& source)
{
    // The call goes through a member pointer to a virtual method; StreamSource itself answers
    // null, and deleting null does nothing.
    const auto made = std::invoke(&StreamSource::createInputStream, source);
    delete made;
    return Text::toString(value);
}

juce::Image pictureFrom(const void* data, size_t size)
{
    return juce::PNGImageFormat::loadFrom(data, size);
}

long processId()
{
    return ::syscall(SYS_getpid);
}
