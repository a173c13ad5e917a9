#pragma once
// One folder for a run of the snapshot tool's tests (all the cases of one process), under TMPDIR
// and removed when the run ends: what one tool process makes there, the next reads instead of
// making it again (the views' English sizes, the demonstration track).

#include <juce_core/juce_core.h>

namespace tessaly::test
{
inline const juce::File& snapshotRunFolder()
{
    struct Folder
    {
        Folder() { file.createDirectory(); }
        ~Folder() { file.deleteRecursively(); }
        const juce::File file = juce::File::getSpecialLocation(juce::File::tempDirectory)
                                    .getChildFile("tessaly_snapshot_run_" + juce::Uuid().toString());
    };
    static const Folder folder;
    return folder.file;
}

/** The demonstration track of the run: rendered by the first tool process that shows it, read by
    the others. */
inline juce::File snapshotRunDemoTrack()
{
    return snapshotRunFolder().getChildFile("demo-track.wav");
}
} // namespace tessaly::test
