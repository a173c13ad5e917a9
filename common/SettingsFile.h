#pragma once
// A small settings file in the form juce::PropertiesFile writes as XML (root "PROPERTIES", one
// "VALUE" element per key with "name" and "val", or the value's own element where the value is
// XML), read and written the program's way: juce::PropertiesFile opens its file with JUCE's own
// readers, which wait on a FIFO for good, stream a device without end and read a file of any
// size. Here the file is read through BoundedParse (a regular file of at most maxFileBytes,
// opened without waiting) and written whole through AtomicTextFile. A file that cannot be read
// gives no values and stays as it is (StoredFile holds it); one that reads but is no such document
// (damaged, or another document, as a link to the listener's own XML file leads to) is set aside
// as "<name>.unreadable" with one notice (AtomicTextFile::setAside, texts resetTexts) and starts
// again empty.

#include <juce_data_structures/juce_data_structures.h>

class SettingsFile : public juce::PropertySet
{
public:
    static constexpr juce::int64 maxFileBytes = 4 * 1024 * 1024;
    /** The texts of the notice of a settings file set aside ("<stem>_title", "<stem>_message"). */
    static constexpr const char* resetTexts = "view_settings_reset";

    /** Reads the file now (keys case-sensitive, as the product's property files use them). */
    explicit SettingsFile(const juce::File& file);

    /** Writes every value when one changed since the file was read or last written; true when
        nothing needed writing or the write succeeded. */
    bool saveIfNeeded();

    const juce::File& getFile() const noexcept { return file; }

private:
    void propertyChanged() override { changed = true; }

    juce::File file;
    bool changed = false;
};
