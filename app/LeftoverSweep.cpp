#include "app/LeftoverSweep.h"

#include "account/update/InstallerDownload.h"
#include "common/AtomicTextFile.h"
#include "common/PathConstants.h"
#include "net/SessionKeychain.h"
#include "services/hearing/drive/SessionPresetFolder.h"
#include "services/presets/PresetService.h"

#include <mutex>
#include <set>

namespace LeftoverSweep
{
int removeNow()
{
    const auto notAfter =
        juce::Time::getCurrentTime() - juce::RelativeTime::minutes(PresetService::staleTemporaryMinutes);
    int removed = PresetService::removeStaleTemporaryFiles(notAfter);

    std::set<juce::String> roots;
    for (const auto& folder : {PathConstants::getProductDirectory(), PathConstants::getProductDirectoryRealPath(),
                               PathConstants::getSharedDirectory()})
        if (folder != juce::File())
            roots.insert(folder.getFullPathName());
    for (const auto& root : roots)
        removed += AtomicTextFile::removeStaleTemporaries(juce::File(root), true, notAfter);

    const auto tokens = SessionKeychain::FileStore::defaultFile();
    if (tokens != juce::File())
        removed += SessionKeychain::FileStore(tokens).removeLeftovers();
    removed += InstallerDownload::removeLeftoverPartials(InstallerDownload::downloadsFolder());
    return removed;
}

void removeOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        (void) removeNow();
        // The folders of sessions that were killed, with the presets they made for themselves.
        (void) SessionPresetFolder::clearStale();
    });
}
} // namespace LeftoverSweep
