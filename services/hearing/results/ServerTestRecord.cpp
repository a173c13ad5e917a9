/*
 * Derives a name and a CSV file name from a test record, moving to the next property while the
 * text is empty. The file name is cut to its last path component whichever source it came from.
 */
#include "services/hearing/results/ServerTestRecord.h"

#include "services/hearing/results/HearingProfileCsv.h"

namespace ServerTestRecord
{
namespace
{
juce::String textOf(const juce::var& record, const char* key)
{
    const auto& value = record.getProperty(key, {});
    return value.isVoid() || value.isUndefined() ? juce::String() : value.toString();
}
} // namespace

juce::String nameOf(const juce::var& record)
{
    const auto name = textOf(record, "name");
    return name.isNotEmpty() ? name : textOf(record, "display_name");
}

juce::String csvFileNameOf(const juce::var& record)
{
    auto csv = textOf(record, "profile_csv_filename");
    if (csv.isEmpty())
        csv = textOf(record, "profile_csv_relative_path");
    const auto name = nameOf(record);
    const auto testId = textOf(record, "test_id");
    // If fileNameForm leaves the name "Test" unchanged, a test_id of 42 gives "Test
    // [id=srv-42].csv". Without both parts the result stays empty.
    if (csv.isEmpty() && name.isNotEmpty() && testId.isNotEmpty())
        csv = HearingProfileCsv::fileNameForm(name) + " [id=srv-" + testId + "].csv";
    return lastPathComponent(csv);
}

juce::String lastPathComponent(const juce::String& path)
{
    // The slash takes precedence: "a/b\c" gives "b\c", which isUsableFileName refuses because of
    // the backslash.
    if (path.containsChar('/'))
        return path.fromLastOccurrenceOf("/", false, false);
    if (path.containsChar('\\'))
        return path.fromLastOccurrenceOf("\\", false, false);
    return path;
}

bool isUsableFileName(const juce::String& name)
{
    return name.isNotEmpty() && name != "." && name != ".." && !name.containsAnyOf("/\\");
}
}
