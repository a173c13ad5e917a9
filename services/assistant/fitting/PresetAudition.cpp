/*
 * Makes a version current only after the loader accepts it, so a failed load leaves currentId
 * alone. A version button's mark is compared with currentId when it is shown.
 */
#include "services/assistant/fitting/PresetAudition.h"

namespace OnyrChat
{
PresetAudition::PresetAudition(ChatQueue& q, PresetVersionList& list, PresetLoader& l)
    : queue(q), versions(list), loader(l)
{
    queue.addListener(this);
}

PresetAudition::~PresetAudition()
{
    queue.removeListener(this);
}

void PresetAudition::load(const juce::String& versionId)
{
    const auto* version = versions.find(versionId);
    if (version == nullptr)
        return;
    if (loader.loadPreset(*version))
        versions.currentId = version->id;
}

void PresetAudition::itemShown(const ChatItem& item)
{
    if (item.type != "preset_load_button")
        return;

    const bool isCurrent = item.fields.text("version_id") == versions.currentId;
    const auto* selected = item.fields.find("selected");
    const bool* marked = selected != nullptr ? std::get_if<bool>(selected) : nullptr;
    // A missing or non-boolean mark counts as false. A button for v1 marked true while v2 is
    // current gets false.
    const bool needsUpdate = marked == nullptr ? isCurrent : *marked != isCurrent;
    if (!needsUpdate)
        return;

    ChatFields update;
    update.put("selected", isCurrent);
    queue.updateNow(item.id, update);
}
} // namespace OnyrChat
