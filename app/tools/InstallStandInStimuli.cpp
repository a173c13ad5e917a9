// tessaly-install-stimuli: installs stand-in stimulus sets, generated on this machine, into the
// product folder of the current user, so that the hearing test runs on a fresh machine, and the
// program's factory presets into the shared preset folders, so that a personal preset and the
// moods can be made offline.
//
//   tessaly-install-stimuli [--high-rates] [--replace] [--seconds S]
//
// By default the 44.1 kHz and 48 kHz sets (the two the application requires) are written when
// they are missing; --high-rates adds the 96 kHz and 192 kHz sets, --replace rewrites installed
// sets, --seconds sets the length of each tone (0.5 s unless given, 0.05 to 5). Factory presets
// are written only where missing: a preset file that is there is never replaced, --replace or not.

#include "common/PathText.h"
#include "common/StoredFile.h"
#include "processor/hearingtest/StandInStimulusSets.h"
#include "processor/hearingtest/SampleDownloadService.h"
#include "services/presets/FactoryPresets.h"

#include <iostream>

namespace
{
/** Why nothing could be written at the path: the folder in its way that takes no writes, whose it
    is, and the command that mends it; nothing when no folder is in the way. */
void sayWhyNotWritten(const juce::File& path)
{
    const auto folder = StoredFile::folderInTheWay(path);
    if (folder == juce::File())
        return;
    const bool foreign = StoredFile::belongsToAnotherUser(folder);
    std::cerr << "  " << folder.getFullPathName()
              << (foreign ? " belongs to another user (as a start with sudo leaves it)" : " takes no writes")
              << "; to mend it, run: " << PathText::mendCommand(folder, foreign) << "\n";
}
} // namespace

int main(int argc, char* argv[])
{
    StandInStimulusSets::Options options;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String argument(argv[i]);
        if (argument == "--high-rates")
            options.highRates = true;
        else if (argument == "--replace")
            options.replace = true;
        else if (argument == "--seconds" && i + 1 < argc)
            options.seconds = juce::jlimit(0.05, 5.0, juce::String(argv[++i]).getDoubleValue());
        else
        {
            std::cerr << "usage: tessaly-install-stimuli [--high-rates] [--replace] [--seconds S]\n";
            return 2;
        }
    }

    const auto outcome = StandInStimulusSets::install(options);
    const auto folder = SampleDownloadService::synthFolder().getFullPathName();
    for (const auto& rate : outcome.written)
        std::cout << "installed stand-in set " << rate << " in " << folder << "\n";
    for (const auto& rate : outcome.kept)
        std::cout << "set " << rate << " already installed in " << folder << "\n";
    if (!outcome.ok)
    {
        std::cerr << "could not write every stand-in set into " << folder << "\n";
        sayWhyNotWritten(SampleDownloadService::synthFolder());
    }

    const auto presets = FactoryPresets::installMissing();
    for (const auto& path : presets.written)
        std::cout << "installed factory preset " << path << "\n";
    if (!presets.kept.isEmpty())
        std::cout << presets.kept.size() << " factory presets already in place, left as they are\n";
    juce::StringArray told;
    for (const auto& path : presets.failed)
    {
        std::cerr << "could not write the factory preset " << path << "\n";
        // Each folder in the way once, with the first preset it stopped.
        const auto folder = StoredFile::folderInTheWay(juce::File(path));
        if (folder != juce::File() && !told.contains(folder.getFullPathName()))
        {
            told.add(folder.getFullPathName());
            sayWhyNotWritten(juce::File(path));
        }
    }
    return outcome.ok && presets.ok() ? 0 : 1;
}
