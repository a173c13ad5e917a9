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

int removeNow(const std::function<FolderWalk::Budget()>& allowance)
{
    // Each tree has an allowance of its own: a walk cut short is then cut by what its own tree
    // holds, and the notice that tells it names that tree (one budget for all named the tree that
    // happened to be walked when the others had spent it).
    int removed = 0;
    for (const auto& folder : sweptFolders())
    {
        auto budget = allowance();
        removed += AtomicTextFile::removeStaleTemporaries(folder, budget);
        if (budget.refusal() == FolderWalk::Refusal::stop || budget.refusal() == FolderWalk::Refusal::quit)
            return removed; // the program ends
    }
    auto staging = allowance();
    removed += SampleDownloadService::removeLeftoverStaging(staging);

    const auto tokens = SessionKeychain::FileStore::defaultFile();
    if (tokens != juce::File())
        removed += SessionKeychain::FileStore(tokens).removeLeftovers();
    removed += InstallerDownload::removeLeftoverPartials(InstallerDownload::downloadsFolder());
    return removed;
}

int removeNow()
{
    return removeNow([] {
        return FolderWalk::Budget(AtomicTextFile::sweepEntries, AtomicTextFile::sweepTimeMs, AtomicTextFile::sweepDepth,
                                  [] { return WorkerStop::requested(); });
    });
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
