#include "app/LeftoverSweep.h"

#include "account/update/InstallerDownload.h"
#include "common/AtomicTextFile.h"
#include "common/DetachedThread.h"
#include "common/PathConstants.h"
#include "common/WorkerStop.h"
#include "net/SessionKeychain.h"
#include "processor/hearingtest/SampleDownloadService.h"
#include "services/hearing/drive/SessionPresetFolder.h"
#include "services/presets/PresetService.h"

#include <atomic>

namespace LeftoverSweep
{
juce::Array<juce::File> sweptFolders()
{
    juce::Array<juce::File> candidates{PathConstants::getProductDirectory(),
                                       PathConstants::getProductDirectoryRealPath(),
                                       PathConstants::getSharedDirectory()};
    for (const auto& root : PresetService::presetTreeRoots())
        candidates.add(root);
    juce::Array<juce::File> folders;
    for (const auto& folder : candidates)
    {
        if (folder == juce::File())
            continue;
        bool within = false;
        for (const auto& other : candidates)
            within = within || (other != juce::File() && folder.isAChildOf(other));
        if (!within)
            folders.addIfNotAlreadyThere(folder);
    }
    return folders;
}

int removeNow(FolderWalk::Budget& budget)
{
    int removed = 0;
    for (const auto& folder : sweptFolders())
        removed += AtomicTextFile::removeStaleTemporaries(folder, budget);
    removed += SampleDownloadService::removeLeftoverStaging(budget);

    const auto tokens = SessionKeychain::FileStore::defaultFile();
    if (tokens != juce::File())
        removed += SessionKeychain::FileStore(tokens).removeLeftovers();
    removed += InstallerDownload::removeLeftoverPartials(InstallerDownload::downloadsFolder());
    return removed;
}

int removeNow()
{
    FolderWalk::Budget budget(AtomicTextFile::sweepEntries, AtomicTextFile::sweepTimeMs, AtomicTextFile::sweepDepth,
                              [] { return WorkerStop::requested(); });
    return removeNow(budget);
}

void removeOnce()
{
    static std::atomic<bool> started{false};
    if (started.exchange(true))
        return;
    (void) DetachedThread::launch([] {
        (void) removeNow();
        // The folders of sessions that were killed, with the presets they made for themselves.
        (void) SessionPresetFolder::clearStale();
    });
}
} // namespace LeftoverSweep
