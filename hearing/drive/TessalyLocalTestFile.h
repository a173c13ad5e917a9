#pragma once
// The local test file: the whole record of a hearing test taken without the web service, one
// JSON object per file, in <product folder>/data/tests. Every plain "*.json" file directly in that
// folder is a local test file (sub-folders are not searched).
//
// Every update of such a file follows one rule: under LocalHearingTestDriveSettings::driveJsonLock()
// load the whole text, refuse a file that is missing or not a JSON object, change only the writer's
// own members on the parsed object (members keep their place; new ones go to the end), and replace
// the file whole through a temporary sibling. Readers that only read take no lock: files are
// replaced whole, so they see either the old or the new text.

#include <juce_core/juce_core.h>

#include <functional>

class TessalyLocalTestFile
{
public:
    enum class UpdateStatus
    {
        updated,
        missing,      // no file there, or a folder in its place; nothing is created
        notAnObject,  // the text does not parse to a JSON object; the file is left as it is
        writeFailed   // the replacement failed; the previous file is still in place
    };

    /** <product folder>/data/tests (PathConstants::TessalyData::testsDirFile). */
    static juce::File folder();

    /** The "*.json" files directly in the folder, in the order the file system lists them; empty
     *  when the folder is missing. */
    static juce::Array<juce::File> listFiles();

    /** The file's root when it parses to a JSON object; void otherwise (missing, a folder, bad text). */
    static juce::var readRoot(const juce::File& file);

    /** The file's text form: multi-line JSON, two-space indentation, CR LF line ends. */
    static juce::String toText(const juce::var& root);

    /** Replaces the file with the object's text through a temporary sibling; the folder must exist. */
    static bool writeRoot(const juce::File& file, const juce::var& root);

    /** The update rule: under driveJsonLock, parse, apply `change` to the root object, write. */
    static UpdateStatus update(const juce::File& file, const std::function<void(juce::DynamicObject& root)>& change);

    TessalyLocalTestFile() = delete;
};
