/*
 * Numbers versions as they are added and finds them by a linear walk; appending to a deque leaves
 * references to earlier versions valid.
 */
#include "services/assistant/fitting/PresetVersionList.h"

namespace OnyrChat
{
PresetVersion& PresetVersionList::add(PresetVersion version)
{
    version.id = "v" + juce::String(nextNumber);
    ++nextNumber;
    versions.push_back(std::move(version));
    return versions.back();
}

const PresetVersion* PresetVersionList::find(const juce::String& id) const
{
    for (const auto& version : versions)
        if (version.id == id)
            return &version;
    return nullptr;
}
} // namespace OnyrChat
