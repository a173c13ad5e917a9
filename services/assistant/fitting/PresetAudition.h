#pragma once

#include "services/assistant/chat/ChatQueue.h"
#include "services/assistant/fitting/PresetLoader.h"

namespace OnyrChat
{
// Loads preset versions through a loader and keeps the transcript's version buttons
// ("preset_load_button" items) marked "selected" exactly when they name the version loaded last.
// Listens to the queue for its whole life; queue, list and loader outlive it.
class PresetAudition : public ChatQueueListener
{
public:
    PresetAudition(ChatQueue& queue, PresetVersionList& versions, PresetLoader& loader);
    ~PresetAudition() override;

    PresetAudition(const PresetAudition&) = delete;
    PresetAudition& operator=(const PresetAudition&) = delete;

    // Applies the version with that id; a successful load makes it the list's current version.
    // Unknown ids are ignored.
    void load(const juce::String& versionId);

    void itemShown(const ChatItem& item) override;

private:
    ChatQueue& queue;
    PresetVersionList& versions;
    PresetLoader& loader;
};
} // namespace OnyrChat
