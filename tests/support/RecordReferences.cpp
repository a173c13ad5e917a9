// tessaly-record-references: writes again the references that tests hold the program against and
// never write themselves, after a change that is meant to alter them. It runs each one as its test
// does (in a temporary home), prints every difference from the stored copy, then writes the new
// copy where anything differs.
//
//   tessaly-record-references [lanes] [host-parameters] [tutorial-manifests]
//     lanes               the adaptive lanes' decision traces (tests/processor/spine/references/*.trace)
//     host-parameters     the parameter list a host is shown (tests/processor/references/)
//     tutorial-manifests  the view families' tutorial manifests (tests/ui/demo/golden/*.json)
//   With no argument it records all three. It exits with 0 when every reference was unchanged or
//   written, 1 when one could not be recorded or written, 2 for an unknown argument.

#include "processor/ONYRLimiterAudioProcessor.h"
#include "tests/common/TempHome.h"
#include "tests/support/HostParameterList.h"
#include "tests/support/LaneTrace.h"
#include "tests/support/TutorialManifests.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace
{
// The most differences printed for one lane case or manifest. The comparisons are asked for one
// more than this: a result of 41 prints 40 lines and "... and more", without the rest having to be
// found.
constexpr size_t kShownDifferences = 40;

// Goes through all the cases even when one fails; ok remembers the failure, which main() turns
// into exit code 1.
bool recordLanes()
{
    const juce::File folder(TESSALY_LISTENING_REFERENCES);
    bool ok = true;
    for (const auto& laneCase : tessaly::test::laneTraceCases())
    {
        // Read before anything is written, so the comparison is against the copy from before this
        // run.
        const auto stored = tessaly::test::readLaneTrace(folder, laneCase);
        std::vector<std::string> trace;
        try
        {
            trace = tessaly::test::recordLaneTrace(laneCase);
        }
        catch (const std::exception& e)
        {
            std::printf("%s: not recorded: %s\n", laneCase.name().c_str(), e.what());
            ok = false;
            // The stored trace of a case that could not be recorded stays as it was, and the next
            // case still gets its turn.
            continue;
        }
        const auto differences = tessaly::test::traceDifferences(stored, trace, laneCase.path, kShownDifferences + 1);
        if (differences.empty())
        {
            std::printf("%s: unchanged (%zu decisions)\n", laneCase.name().c_str(), trace.size());
            // An unchanged case is not written at all, so its file is left untouched.
            continue;
        }
        std::printf("%s: %zu stored decisions, %zu now; differences:\n", laneCase.name().c_str(), stored.size(),
                    trace.size());
        for (size_t i = 0; i < differences.size() && i < kShownDifferences; ++i)
            std::printf("  %s\n", differences[i].describe().c_str());
        if (differences.size() > kShownDifferences)
            std::printf("  ... and more\n");
        // Comes after the differences are printed, so the output shows what is being replaced even
        // when writing fails.
        if (tessaly::test::writeLaneTrace(folder, laneCase, trace))
            std::printf("  written: %s.trace\n", laneCase.name().c_str());
        else
        {
            std::printf("  could not write %s.trace in %s\n", laneCase.name().c_str(),
                        folder.getFullPathName().toRawUTF8());
            ok = false;
        }
    }
    return ok;
}

// Treats the list as a single reference: one file, either unchanged or written whole. Its changes
// are printed in full, without the limit that holds for the lanes and manifests.
bool recordHostParameters()
{
    const juce::File file(TESSALY_HOST_PARAMETER_LIST);
    std::vector<std::string> list;
    {
        // The inner block ends the processor's life before the comparison and the writing; only
        // the strings in list are needed from here on.
        ONYRLimiterAudioProcessor processor;
        list = tessaly::test::hostParameterList(processor);
    }
    const auto changes = tessaly::test::hostParameterChanges(tessaly::test::readHostParameterList(file), list);
    if (changes.empty())
    {
        std::printf("host parameters: unchanged (%zu parameters)\n", list.size());
        return true;
    }
    std::printf("host parameters: %zu changes:\n", changes.size());
    for (const auto& change : changes)
        std::printf("  %s\n", change.c_str());
    if (!tessaly::test::writeHostParameterList(file, list))
    {
        std::printf("  could not write %s\n", file.getFullPathName().toRawUTF8());
        return false;
    }
    std::printf("  written: %s\n", file.getFileName().toRawUTF8());
    return true;
}
// Follows the same course as recordLanes(): compare, print, write only what differs, and carry on
// after a failed write.
bool recordTutorialManifests()
{
    const juce::File folder(TESSALY_TUTORIAL_MANIFESTS);
    bool ok = true;
    for (const auto& manifestCase : tessaly::test::tutorialManifestCases())
    {
        const auto stored = tessaly::test::readTutorialManifest(folder, manifestCase);
        // build() makes the manifest from the present program, and both sides are compared as
        // lines of text.
        const auto now = tessaly::test::tutorialManifestLines(manifestCase.build());
        const auto differences = tessaly::test::lineDifferences(stored, now, kShownDifferences + 1);
        if (differences.empty())
        {
            std::printf("%s: unchanged (%zu lines)\n", manifestCase.file, now.size());
            continue;
        }
        std::printf("%s: %zu stored lines, %zu now; differences:\n", manifestCase.file, stored.size(), now.size());
        for (size_t i = 0; i < differences.size() && i < kShownDifferences; ++i)
            std::printf("  %s\n", differences[i].c_str());
        // Exactly 40 differences print without this line; the 41st only shows that there are more.
        if (differences.size() > kShownDifferences)
            std::printf("  ... and more\n");
        if (tessaly::test::writeTutorialManifest(folder, manifestCase, now))
            std::printf("  written: %s\n", manifestCase.file);
        else
        {
            std::printf("  could not write %s in %s\n", manifestCase.file, folder.getFullPathName().toRawUTF8());
            ok = false;
        }
    }
    return ok;
}
} // namespace

int main(int argc, char** argv)
{
    // Without arguments all three start out true. With any argument they start false and each name
    // switches its own on, so "lanes" alone records just the lanes and a repeated name changes
    // nothing.
    bool lanes = argc < 2, hostParameters = argc < 2, tutorialManifests = argc < 2;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument == "lanes")
            lanes = true;
        else if (argument == "host-parameters")
            hostParameters = true;
        else if (argument == "tutorial-manifests")
            tutorialManifests = true;
        else
        {
            std::fprintf(
                stderr,
                "unknown reference \"%s\": give lanes, host-parameters, tutorial-manifests or nothing (all three)\n",
                argument.c_str());
            // Arguments are all checked before any recording starts: "lanes foo" exits here with
            // nothing written.
            return 2;
        }
    }
    // Made before JUCE is initialised and so destroyed after it has shut down: the temporary home
    // is there for the whole life of whatever the recorders create.
    tessaly::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    bool ok = true;
    // The order is fixed here, whatever the order of the arguments. Each call stands to the left
    // of && so that it runs even when an earlier one failed; "ok && record...()" would skip it.
    if (hostParameters)
        ok = recordHostParameters() && ok;
    if (lanes)
        ok = recordLanes() && ok;
    if (tutorialManifests)
        ok = recordTutorialManifests() && ok;
    return ok ? 0 : 1;
}
