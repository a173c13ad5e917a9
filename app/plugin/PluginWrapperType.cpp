// Reports, from inside a loaded plug-in bundle, the wrapper type its JUCE copy runs under, so a
// host-side check can see which wrapper built the processor; and what the bundle's open editors
// tell the listener about stored files, which a host-side check cannot see through the host's
// own copy of JUCE, and answers it as the listener's OK does; the saved tests each editor's
// home lists; and where a control of an open editor stands on the screen, for a hand's click.

#include "app/MasterEditor.h"
#include "app/editor/StoredFileNotices.h"
#include "app/standalone/StandaloneTestDriver.h"
#include "common/LocaleManager.h"
#include "hearing/editor/TessalyEditor.h"
#include "hearing/home/HomeScrollView.h"
#include "ui/demo/TargetRegistry.h"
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

/** Every open editor of the bundle. */
juce::Array<MasterEditor*> openEditors()
{
    juce::Array<MasterEditor*> editors;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* top = desktop.getComponent(i))
            collectEditors(*top, editors);
    return editors;
}

/** The saved tests' list the editor shows: that of the hearing-test editor on screen (the home's
    own, or the one the onboarding holds), the one on screen of its two. */
const HomeScrollView* listOnScreen(juce::Component& component)
{
    if (auto* hearing = dynamic_cast<TessalyEditor*>(&component); hearing != nullptr && hearing->isShowing())
        for (const auto* view : hearing->listViews())
            if (view->isShowing())
                return view;
    for (auto* child : component.getChildren())
        if (const auto* found = listOnScreen(*child))
            return found;
    return nullptr;
}

/** The text in the buffer (cut to its size, always terminated); the whole text's length. */
int handOverText(const juce::String& text, char* buffer, int size)
{
    const auto length = static_cast<int>(text.getNumBytesAsUTF8());
    if (buffer != nullptr && size > 0)
    {
        const auto copied = std::min(length, size - 1);
        std::memcpy(buffer, text.toRawUTF8(), static_cast<size_t>(copied));
        buffer[copied] = '\0';
    }
    return length;
}

/** The value as JSON text in the buffer (handOverText). */
int handOver(const juce::var& value, char* buffer, int size)
{
    return handOverText(juce::JSON::toString(value, true), buffer, size);
}
} // namespace

/** On the message thread: a JSON array with one object per open editor of the bundle, its notice
    about stored files showing ("title" and "message", empty when none) and how many wait behind
    it ("waiting"), written into the buffer (cut to its size, always terminated). Returns the
    length of the whole text. */
extern "C" __attribute__((visibility("default"))) int tessaly_plugin_stored_file_notices(char* buffer, int size)
{
    const auto editors = openEditors();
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
    return handOver(juce::var(shown), buffer, size);
}

/** On the message thread: a JSON array with one array per open editor of the bundle, the names of
    the saved tests its home's list shows (the one on screen), in their order (a kept save's card, which has none, as
    "kept:<test id>"), written into the buffer (cut to its size,
    always terminated). Returns the length of the whole text. */
extern "C" __attribute__((visibility("default"))) int tessaly_plugin_saved_tests(char* buffer, int size)
{
    const auto editors = openEditors();
    juce::Array<juce::var> lists;
    for (auto* editor : editors)
    {
        juce::Array<juce::var> names;
        if (const auto* shown = listOnScreen(*editor))
            for (const auto& card : shown->getCards())
                names.add(card->getProps().name.isNotEmpty() ? card->getProps().name
                                                             : "kept:" + juce::String(card->getProps().id));
        lists.add(juce::var(names));
    }
    return handOver(juce::var(lists), buffer, size);
}

/** On the message thread: presses OK on the notice about stored files that each open editor of
    the bundle shows (the next one then takes its place); returns how many it pressed. */
extern "C" __attribute__((visibility("default"))) int tessaly_plugin_answer_stored_file_notices()
{
    const auto editors = openEditors();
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

namespace
{
/** The front-most enabled component under this one whose own text (as the program's test driver reads
    it: a button's, a label's, a dialog's title) is TEXT. */
juce::Component* findShowing(juce::Component& component, const juce::String& text)
{
    if (StandaloneTestDriver::shownAreaOf(component).isEmpty())
        return nullptr;
    for (int i = component.getNumChildComponents(); --i >= 0;)
        if (auto* found = findShowing(*component.getChildComponent(i), text))
            return found;
    if (!component.isEnabled())
        return nullptr;
    for (const auto& own : StandaloneTestDriver::textsOf(component))
        if (own.trim().equalsIgnoreCase(text))
            return &component;
    return nullptr;
}
} // namespace

/** On the message thread: where TEXT stands in an open editor of the bundle, as the screen's
    pixels "X Y W H" (empty when nothing shows it): the first showing, enabled component whose text
    is TEXT ("{key}" for the text of that key in the editor's language, any case), or else the
    demonstration target of that id. Written into the buffer (cut to its size, always terminated);
    returns the length of the whole text. */
extern "C" __attribute__((visibility("default"))) int tessaly_plugin_where(const char* text, char* buffer, int size)
{
    auto wanted = juce::String::fromUTF8(text != nullptr ? text : "");
    const auto id = wanted;
    if (wanted.startsWithChar('{') && wanted.endsWithChar('}'))
        wanted = LocaleManager::getInstance().findString(wanted.substring(1, wanted.length() - 1)).value_or(wanted);
    juce::Rectangle<int> area;
    // Every window of the bundle, front-most first: a box may stand in a window of its own.
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0 && area.isEmpty();)
        if (auto* top = desktop.getComponent(i))
            if (auto* found = findShowing(*top, wanted.trim()))
                area = StandaloneTestDriver::shownAreaOf(*found);
    for (auto* editor : openEditors())
    {
        if (!area.isEmpty())
            break;
        if (auto* registry = editor->getTargetRegistry(); registry != nullptr)
            if (auto* target = registry->getComponent(id);
                target != nullptr && target->isEnabled() && !StandaloneTestDriver::shownAreaOf(*target).isEmpty())
                area = registry->getBounds(id, nullptr);
        if (!area.isEmpty())
            break;
    }
    const auto answer = area.isEmpty() ? juce::String()
                                       : juce::String(area.getX()) + " " + juce::String(area.getY()) + " "
                                             + juce::String(area.getWidth()) + " " + juce::String(area.getHeight());
    return handOverText(answer, buffer, size);
}
