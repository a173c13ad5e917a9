// Reports, from inside a loaded plug-in bundle, the wrapper type its JUCE copy runs under, so a
// host-side check can see which wrapper built the processor; and what the bundle's open editors
// tell the listener about stored files, which a host-side check cannot see through the host's
// own copy of JUCE, and answers it as the listener's OK does.

#include "app/MasterEditor.h"
#include "app/editor/StoredFileNotices.h"
#include "ui/dialogs/CustomNotificationDialog.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstring>

extern "C" __attribute__((visibility("default"))) int tessaly_plugin_wrapper_type()
{
    return static_cast<int>(juce::PluginHostType::getPluginLoadedAs());
}

namespace
{
void collectEditors(juce::Component& component, juce::Array<MasterEditor*>& editors)
{
    if (auto* editor = dynamic_cast<MasterEditor*>(&component))
        editors.add(editor);
    for (auto* child : component.getChildren())
        collectEditors(*child, editors);
}
} // namespace

/** On the message thread: a JSON array with one object per open editor of the bundle, its notice
    about stored files showing ("title" and "message", empty when none) and how many wait behind
    it ("waiting"), written into the buffer (cut to its size, always terminated). Returns the
    length of the whole text. */
extern "C" __attribute__((visibility("default"))) int tessaly_plugin_stored_file_notices(char* buffer, int size)
{
    juce::Array<MasterEditor*> editors;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* top = desktop.getComponent(i))
            collectEditors(*top, editors);
    juce::Array<juce::var> shown;
    for (auto* editor : editors)
    {
        auto* notice = editor->getStoredFileNotices() != nullptr ? editor->getStoredFileNotices()->current() : nullptr;
        auto* entry = new juce::DynamicObject();
        entry->setProperty("title", notice != nullptr && notice->isShowing() ? notice->getTitle() : juce::String());
        entry->setProperty("message", notice != nullptr && notice->isShowing() ? notice->getMessage() : juce::String());
        entry->setProperty("waiting",
                           editor->getStoredFileNotices() != nullptr ? editor->getStoredFileNotices()->waiting() : 0);
        shown.add(juce::var(entry));
    }
    const auto text = juce::JSON::toString(juce::var(shown), true);
    const auto length = static_cast<int>(text.getNumBytesAsUTF8());
    if (buffer != nullptr && size > 0)
    {
        const auto copied = std::min(length, size - 1);
        std::memcpy(buffer, text.toRawUTF8(), static_cast<size_t>(copied));
        buffer[copied] = '\0';
    }
    return length;
}

/** On the message thread: presses OK on the notice about stored files that each open editor of
    the bundle shows (the next one then takes its place); returns how many it pressed. */
extern "C" __attribute__((visibility("default"))) int tessaly_plugin_answer_stored_file_notices()
{
    juce::Array<MasterEditor*> editors;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* top = desktop.getComponent(i))
            collectEditors(*top, editors);
    int pressed = 0;
    for (auto* editor : editors)
        if (auto* notices = editor->getStoredFileNotices())
            if (auto* notice = notices->current(); notice != nullptr && notice->isShowing())
            {
                notice->getOkButton().triggerClick();
                ++pressed;
            }
    return pressed;
}
