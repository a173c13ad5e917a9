#pragma once
// The notices about stored files, shown over one component (the standalone window's editor, or
// the plug-in's editor) one after the other, each once OK takes the one before away: the copy
// kept of a stored state that did not load or of any other damaged stored file
// (StoredFile::keptCopy), every stored file that cannot be read and is left as it is
// (StoredFile): which file, why, and what becomes of the session's changes; and every folder of
// the settings in which nothing can be saved (checked as the notices start): which, and that
// changes to what it keeps cannot be kept, and every one that cannot be made, by the folder in
// its way (once for all those in the same one, naming what all of them keep). Each hold and each
// copy is told once in a process: once its notice is dismissed it is not shown again (an editor
// closed before that shows it at its next opening), and one already waiting or showing is not
// queued again, however it was learnt of; a folder that a held file's notice names as another
// user's is not told again on its own. And every save the web service refused for good, which
// stays on this computer (UnsentSaves): those refused before the notices started (in an earlier
// run too) and each one refused from then on, with the path of its file, until its OK is pressed.
// And every walk of the listener's folders that its allowance cut short (FolderWalk::Cut), once
// for each folder in a process: those cut before the notices started and each one from then on.
// A notice lies over what parent gives when it shows (a dialog in front of the editor, where one is
// open); once that goes, the notice shows again over what parent gives then, still untold. Message
// thread only.

#include "common/FolderWalk.h"
#include "common/PathConstants.h"
#include "common/StoredFile.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class CustomNotificationDialog;
namespace UnsentSaves
{
struct Entry;
}

class StoredFileNotices : private juce::ComponentListener
{
public:
    /** parent gives the component the notices lie over (none: nothing shows yet); start() checks
        the settings folders for writes (StoredFile::checkFolders). */
    explicit StoredFileNotices(std::function<juce::Component*()> parent,
                               std::vector<juce::File> settingsFolders = PathConstants::getSettingsFolders());
    ~StoredFileNotices() override;
    StoredFileNotices(const StoredFileNotices&) = delete;
    StoredFileNotices& operator=(const StoredFileNotices&) = delete;

    /** The texts of the notice of a copy kept of a state that did not load ("<stem>_title",
        "<stem>_message"). */
    static constexpr const char* stateResetTexts = "standalone_state_reset";
    /** Checks the settings folders, queues every held file not told yet and then every held
        folder, then every refused save not told yet, and shows the first notice; holds made and
        saves refused from then on are queued as they come. */
    void start();
    /** The title and message of the notice of a save the service refused for good ("{file}" for
        the path of its entry), in the current language. */
    static std::pair<juce::String, juce::String> refusalTexts(const UnsentSaves::Entry& entry);
    /** Takes the notice away and forgets what was still to show. */
    void clear();
    /** A notice that is no held file's nor kept copy's (the audio device the device file names
        did not open, the output that stopped working), shown in turn with the others: once, behind
        those waiting; the same notice showing or waiting is not queued again. */
    void tell(const juce::String& title, const juce::String& message);
    /** The same for a notice about a file: "{file}" in the message becomes its path on lines of
        its own, and told is called once its OK was pressed. */
    void tell(const juce::String& title, const juce::String& message, const juce::File& file,
              std::function<void()> told);

    /** Takes a told notice away that no longer holds (the output it tells of is back): the one
        showing goes as if its OK was pressed, and one waiting is no longer shown. */
    void withdraw(const juce::String& title, const juce::String& message);
    /** The same for a notice about a file (a refused save, a cut walk): the one with that file. */
    void withdraw(const juce::String& title, const juce::String& message, const juce::File& file);

    /** The notice showing moves to what parent gives now (a dialog opened in front of it), still
        untold, where that lies in another window. */
    void followParent();

    /** The notice showing; null when none is. */
    CustomNotificationDialog* current() const noexcept { return shown.get(); }
    /** How many notices wait behind the one showing. */
    int waiting() const noexcept { return static_cast<int>(queue.size()); }

    /** The notice over parent for the copy kept at copy: the settings were reset, and where the
        unreadable file was kept. */
    static std::unique_ptr<CustomNotificationDialog>
    showStateResetNotice(juce::Component* parent, const juce::File& copy, std::function<void()> dismissed);
    /** The notice over parent for a copy kept of a damaged file (StoredFile::keptCopy): what it held
        started again from nothing, in its own words, and where the copy is. */
    static std::unique_ptr<CustomNotificationDialog>
    showKeptCopyNotice(juce::Component* parent, const StoredFile::KeptCopy& kept, std::function<void()> dismissed);
    /** The notice over parent that tell shows for a notice about a file: "{file}" in the message
        becomes its path, whole on a line of its own. */
    static std::unique_ptr<CustomNotificationDialog> showAboutFile(juce::Component* parent, const juce::String& title,
                                                                   const juce::String& message, const juce::File& file,
                                                                   std::function<void()> dismissed);
    /** The notice over parent for a held stored file or folder; kept: what a folder's notice says
        cannot be kept (none given: keptIn). */
    static std::unique_ptr<CustomNotificationDialog>
    showHeldFileNotice(juce::Component* parent, const StoredFile::Hold& hold, std::function<void()> dismissed,
                       std::optional<std::vector<PathConstants::SettingsContent>> kept = std::nullopt);
    /** The message of that notice, each path whole on a line of its own (the notice's layout
        breaks it after a folder's "/" where its width must). */
    static juce::String heldFileMessage(const StoredFile::Hold& hold,
                                        std::optional<std::vector<PathConstants::SettingsContent>> kept = std::nullopt);
    /** The shell command that mends what the hold found (PathText::mendCommand): for a file, by
        why it cannot be read; for a folder, the folder or the one in its way. Every notice of a
        hold ends with it, on a line of its own. */
    static juce::String mendCommand(const StoredFile::Hold& hold);
    /** What the settings folders a folder's notice is about keep, in the order of the settings
        folders: the folder held, and every one that cannot be made in the same folder in the way
        (all told in one notice, or with that folder's own where it is a settings folder held). None
        for a folder that is not one of them. */
    static std::vector<PathConstants::SettingsContent> keptIn(const StoredFile::Hold& hold);
    /** Their size: larger than a plain notice, for the paths. */
    static constexpr int stateResetNoticeWidth = 520, stateResetNoticeHeight = 300;
    static constexpr int heldFileNoticeWidth = 560, heldFileNoticeHeight = 340;

private:
    struct Pending
    {
        StoredFile::KeptCopy copy; // none: a hold, or a told notice
        StoredFile::Hold hold;     // none: a kept copy, or a told notice
        juce::String title, message;
        juce::File file;            // a told notice about a file
        std::function<void()> told; // called once its OK was pressed
    };
    void enqueue(const StoredFile::Hold& hold);
    void enqueueCopy(const StoredFile::KeptCopy& kept);
    void tellRefusal(const UnsentSaves::Entry& entry);
    void tellCut(const FolderWalk::Cut& cut);
    void showNext();
    /** The window a notice lies in goes or hides (a dialog it was shown in front of closes): the
        notice is shown again, untold, over what parent gives then. */
    void componentBeingDeleted(juce::Component& component) override;
    void componentVisibilityChanged(juce::Component& component) override;
    void showAgainElsewhere();

    std::function<juce::Component*()> parentOf;
    juce::Component::SafePointer<juce::Component> shownOver; // the window the notice showing lies in
    Pending shownPending;                                    // and what it tells
    std::vector<juce::File> folders;
    std::unique_ptr<CustomNotificationDialog> shown;
    StoredFile::Hold shownHeld;          // what the notice showing is about (no file: a kept copy)
    juce::File shownCopy;                // the kept copy the notice showing is about
    juce::String shownTold;              // the title and message of the told notice showing
    std::function<void()> shownToldDone; // what its OK tells
    std::deque<Pending> queue;
    std::set<juce::String> seen;            // holds queued or shown here
    std::set<juce::String> namedFolders;    // folders another user's, as notices queued here say
    std::set<juce::String> blockingFolders; // folders in the way of settings folders that cannot be made
    std::shared_ptr<StoredFileNotices*> alive;
    int listener = 0, copyListener = 0, refusalListener = 0, cutListener = 0;
};
