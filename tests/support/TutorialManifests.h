#pragma once
// The tutorial manifests of the three view families without a registry (their catalogues alone),
// as the references the demo suite holds them against: one JSON file each in the references'
// folder, in the text JSON writes. The suite compares and names the first lines that differ; only
// tessaly-record-references writes the files again, printing every difference first.

#include <string>
#include <vector>

namespace juce
{
class File;
class var;
} // namespace juce

namespace tessaly::test
{
struct TutorialManifestCase
{
    const char* file; // the reference's name in the folder, "mobile_simple_editor.json" ...
    int expectedRows; // the catalogue's targets
    juce::var (*build)();
};

/** Every catalogue the references are kept for. */
const std::vector<TutorialManifestCase>& tutorialManifestCases();

/** A manifest as its reference holds it, one line an entry of the list (the JSON text with
    "\n" line ends, the last line ended too). */
std::vector<std::string> tutorialManifestLines(const juce::var& manifest);

/** The reference of a case in folder, as lines (none when missing). */
std::vector<std::string> readTutorialManifest(const juce::File& folder, const TutorialManifestCase& manifestCase);
/** Writes a case's reference into folder (atomically); false when it could not. */
bool writeTutorialManifest(const juce::File& folder, const TutorialManifestCase& manifestCase,
                           const std::vector<std::string>& lines);

/** Where the lines now part from the stored ones, at most `most` of them: "line 12: stored <a>,
    now <b>" (one side "none" past its end). */
std::vector<std::string> lineDifferences(const std::vector<std::string>& stored, const std::vector<std::string>& now,
                                         size_t most);
} // namespace tessaly::test
