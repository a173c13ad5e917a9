#pragma once
// What the results screen and the export read of a test record of the web service
// ("api/v1/hearing-test/test/<id>/"): its name and the file name of its hearing-profile CSV.

#include <juce_core/juce_core.h>

namespace ServerTestRecord
{
/** name, else display_name (texts; empty when absent or not an object). */
juce::String nameOf(const juce::var& record);

/** profile_csv_filename, else profile_csv_relative_path, else (when the name and test_id are
        both there) fileNameForm(name) + " [id=srv-" + test_id + "].csv"; cut to its last path
        component. */
juce::String csvFileNameOf(const juce::var& record);

/** The text after the last "/", or after the last "\\" when it has no "/". */
juce::String lastPathComponent(const juce::String& path);

/** A last path component that can name a file: not empty, "." or "..". */
bool isUsableFileName(const juce::String& name);
}
