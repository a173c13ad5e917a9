#pragma once
// The notices about stored files, shown over one component (the standalone window's editor, or
// the plug-in's editor) one after the other, each once OK takes the one before away: the copy
// kept of a stored state that did not load, and every stored file that cannot be read and is
// left as it is (StoredFile): which file, why, and what becomes of the session's changes. Each
// held file is told once in a process: once its notice is dismissed it is not shown again (an
// editor closed before that shows it at its next opening), and a file already waiting or
// showing is not queued again, however it was learnt of. Message thread only.

#include "common/StoredFile.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <deque>
#include <functional>
#include <memory>
#include <set>

class CustomNotificationDialog;

class StoredFileNotices
{
public:
    /** parent gives the component the notices lie over (none: nothing shows yet). */
    explicit StoredFileNotices(std::function<juce::Component*()> parent);
    ~StoredFileNotices();
    StoredFileNotices(const StoredFileNotices&) = delete;
    StoredFileNotices& operator=(const StoredFileNotices&) = delete;

    /** Queues the notice of a copy kept of a state that did not load. */
    void addKeptCopy(const juce::File& copy);
    /** Queues every held file not told yet and shows the first notice; files held from then on
        are queued as they are held. */
    void start();
    /** Takes the notice away and forgets what was still to show. */
    void clear();

    /** The notice showing; null when none is. */
    CustomNotificationDialog* current() const noexcept { return shown.get(); }
    /** How many notices wait behind the one showing. */
    int waiting() const noexcept { return static_cast<int>(queue.size()); }

    /** The notice over parent for the copy kept at copy: the settings were reset, and where the
        unreadable file was kept. */
    static std::unique_ptr<CustomNotificationDialog>
    showStateResetNotice(juce::Component* parent, const juce::File& copy, std::function<void()> dismissed);
    /** The notice over parent for a held stored file. */
    static std::unique_ptr<CustomNotificationDialog>
    showHeldFileNotice(juce::Component* parent, const StoredFile::Hold& hold, std::function<void()> dismissed);
    /** The message of that notice, its paths on lines of their own as wide as the notice's text
        (an empty notice: each path on one line). */
    static juce::String heldFileMessage(const StoredFile::Hold& hold, const CustomNotificationDialog* notice);
    /** Their size: larger than a plain notice, for the paths. */
    static constexpr int stateResetNoticeWidth = 520, stateResetNoticeHeight = 300;
    static constexpr int heldFileNoticeWidth = 560, heldFileNoticeHeight = 340;

private:
    struct Pending
    {
        juce::File copy;
        StoredFile::Hold hold;
    };
    void enqueue(const StoredFile::Hold& hold);
    void showNext();

    std::function<juce::Component*()> parentOf;
    std::unique_ptr<CustomNotificationDialog> shown;
    juce::File shownHeld; // the held file the notice showing is about
    std::deque<Pending> queue;
    std::set<juce::String> seen; // held files queued or shown here
    std::shared_ptr<StoredFileNotices*> alive;
    int listener = 0;
};
