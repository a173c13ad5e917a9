/*
 * Turns tutorial manifests into lines of JSON text, and stores, reads and compares such lines. A
 * case pairs a reference's file name with the function that builds its manifest. Built and stored
 * text go through the same splitting, so lineDifferences can compare the two lists by position.
 */
#include "tests/support/TutorialManifests.h"

#include "ui/demo/TutorialManifestBuilder_Legacy.h"
#include "ui/demo/TutorialManifestBuilder_Mobile.h"
#include "ui/demo/TutorialManifestBuilder_OnboardingTessaly.h"

#include <juce_core/juce_core.h>

namespace tessaly::test
{
const std::vector<TutorialManifestCase>& tutorialManifestCases()
{
    // The table is made on the first call and shared afterwards. The lambdas capture nothing,
    // which lets them convert to the plain function pointer in the case, and no manifest is built
    // until a caller invokes one.
    static const std::vector<TutorialManifestCase> cases{
        {"mobile_simple_editor.json", 2,
         [] { return TutorialManifestBuilder_Mobile::build(nullptr, "simple_editor"); }},
        {"onboarding_tessaly_editor.json", 26,
         [] { return TutorialManifestBuilder_OnboardingTessaly::build(nullptr, "tessaly_editor"); }},
        {"onboarding_onboarding_editor.json", 48,
         [] { return TutorialManifestBuilder_OnboardingTessaly::build(nullptr, "onboarding_editor"); }},
        {"legacy_advanced_editor.json", 124,
         [] { return TutorialManifestBuilder_Legacy::build(nullptr, "advanced_editor"); }},
    };
    return cases;
}

namespace
{
// Only one closing empty line is dropped. Empty lines further up stay, so that entry i remains
// line i + 1 of the text.
std::vector<std::string> linesOf(const juce::String& text)
{
    juce::StringArray lines;
    lines.addLines(text.replace("\r\n", "\n"));
    // addLines gives a last empty line for the final line end; the reference ends with one.
    if (!lines.isEmpty() && lines[lines.size() - 1].isEmpty())
        lines.remove(lines.size() - 1);
    std::vector<std::string> out;
    for (const auto& line : lines)
        out.push_back(line.toStdString());
    return out;
}
} // namespace

std::vector<std::string> tutorialManifestLines(const juce::var& manifest)
{
    return linesOf(juce::JSON::toString(manifest));
}

std::vector<std::string> readTutorialManifest(const juce::File& folder, const TutorialManifestCase& manifestCase)
{
    const auto file = folder.getChildFile(manifestCase.file);
    // A missing file reads like an empty one: against it, lineDifferences reports each built line
    // with "none" as the stored side.
    return file.existsAsFile() ? linesOf(file.loadFileAsString()) : std::vector<std::string>{};
}

bool writeTutorialManifest(const juce::File& folder, const TutorialManifestCase& manifestCase,
                           const std::vector<std::string>& lines)
{
    juce::String text;
    for (const auto& line : lines)
        text << juce::String(juce::CharPointer_UTF8(line.c_str())) << "\n";
    // The two false flags write UTF-8 without a byte order mark, and the last argument fixes the
    // line ends to "\n" on every platform.
    return folder.getChildFile(manifestCase.file).replaceWithText(text, false, false, "\n");
}

std::vector<std::string> lineDifferences(const std::vector<std::string>& stored, const std::vector<std::string>& now,
                                         size_t most)
{
    std::vector<std::string> out;
    const size_t longer = std::max(stored.size(), now.size());
    for (size_t i = 0; i < longer && out.size() < most; ++i)
    {
        const std::string a = i < stored.size() ? stored[i] : "none";
        const std::string b = i < now.size() ? now[i] : "none";
        // Both range checks are needed: a real line reading "none" would otherwise equal the
        // placeholder of a side that has ended.
        if (i < stored.size() && i < now.size() && a == b)
            continue;
        out.push_back("line " + std::to_string(i + 1) + ": stored " + a + ", now " + b);
    }
    return out;
}
} // namespace tessaly::test
