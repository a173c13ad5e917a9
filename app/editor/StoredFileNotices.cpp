#include "app/editor/StoredFileNotices.h"

#include "app/editor/WalkCutNotice.h"
#include "common/LocaleManager.h"
#include "common/PathConstants.h"
#include "common/PathText.h"
#include "common/StoredFileTexts.h"
#include "net/UnsentSaves.h"
#include "ui/dialogs/CustomNotificationDialog.h"

#include <algorithm>
#include <utility>

namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

/** A path on a line of its own, whole: the notice's layout breaks it after the "/" of a folder where
    it must, at whatever width the notice shows (TextFit), and a path copied from the notice holds
    no line break of its own. */
juce::String pathOnItsLine(const juce::File& file)
{
    return "\n" + file.getFullPathName();
}

/** The folder a notice about the hold names: the one in the way of a folder that cannot be made,
    a held folder itself, else the file's. */
juce::File folderOf(const StoredFile::Hold& hold)
{
    if (hold.within != juce::File())
        return hold.within;
    return hold.kind == StoredFile::Kind::folder ? hold.file : hold.file.getParentDirectory();
}

const char* keptKey(PathConstants::SettingsContent content)
{
    using Content = PathConstants::SettingsContent;
    switch (content)
    {
        case Content::state: return "stored_file_kept_state";
        case Content::tests: return "stored_file_kept_tests";
        case Content::sharedPresets: return "stored_file_kept_shared_presets";
        case Content::migrations: return "stored_file_kept_migrations";
        case Content::inbox: return "stored_file_kept_inbox";
        case Content::layout: return "stored_file_kept_layout";
    }
    return "stored_file_kept_other";
}

/** What the folders keep, as a listener says it: "A", "A and B", "A, B and C". */
juce::String keptText(const std::vector<PathConstants::SettingsContent>& contents)
{
    if (contents.empty())
        return text("stored_file_kept_other");
    juce::String list = text(keptKey(contents.front()));
    for (size_t k = 1; k < contents.size(); ++k)
        list = text(k + 1 == contents.size() ? "stored_file_kept_list_last" : "stored_file_kept_list_next")
                   .replace("{list}", list)
                   .replace("{item}", text(keptKey(contents[k])));
    return list;
}

/** True when the hold's notice says that the changes of the session cannot be kept because its
    folder belongs to another user. */
bool namesForeignFolder(const StoredFile::Hold& hold)
{
    return hold.kind == StoredFile::Kind::settings && hold.beside == juce::File()
           && hold.nowhere == StoredFile::Nowhere::folderOfAnotherUser;
}

const char* messageKey(const StoredFile::Hold& hold)
{
    switch (hold.kind)
    {
        case StoredFile::Kind::item:
            // A save kept unsent is in no list: it is left as it is and not sent.
            return hold.file.getParentDirectory() == PathConstants::getUnsentSavesDirectory()
                       ? "stored_file_unsent_message"
                       : "stored_file_item_message";
        case StoredFile::Kind::cache: return "stored_file_cache_message";
        case StoredFile::Kind::folder:
            if (hold.within != juce::File())
                return hold.nowhere == StoredFile::Nowhere::folderOfAnotherUser
                           ? "stored_file_folder_unmade_foreign_message"
                           : "stored_file_folder_unmade_refuses_message";
            return hold.nowhere == StoredFile::Nowhere::folderOfAnotherUser ? "stored_file_folder_foreign_message"
                                                                            : "stored_file_folder_refuses_message";
        case StoredFile::Kind::settings: break;
    }
    if (hold.beside != juce::File())
        return "standalone_state_unreadable_message";
    return hold.nowhere == StoredFile::Nowhere::folderOfAnotherUser ? "stored_file_foreign_folder_message"
                                                                    : "standalone_state_unreadable_nowhere_message";
}
/** The notices of every editor of the process, so that a notice answered in one goes from the
    others: it was told. Message thread only. */
std::vector<StoredFileNotices*>& everyNotices()
{
    static std::vector<StoredFileNotices*> all;
    return all;
}
bool withdrawingElsewhere = false;
} // namespace

StoredFileNotices::StoredFileNotices(std::function<juce::Component*()> parent, std::vector<juce::File> settingsFolders)
    : parentOf(std::move(parent)), folders(std::move(settingsFolders)),
      alive(std::make_shared<StoredFileNotices*>(this))
{
    everyNotices().push_back(this);
    listener = StoredFile::addListener([weak = std::weak_ptr<StoredFileNotices*>(alive)](const StoredFile::Hold& hold) {
        juce::MessageManager::callAsync([weak, hold] {
            if (const auto notices = weak.lock(); notices != nullptr && *notices != nullptr)
            {
                (*notices)->enqueue(hold);
                if ((*notices)->shown == nullptr)
                    (*notices)->showNext();
            }
        });
    });
    copyListener = StoredFile::addCopyListener(
        [weak = std::weak_ptr<StoredFileNotices*>(alive)](const StoredFile::KeptCopy& kept) {
            juce::MessageManager::callAsync([weak, kept] {
                if (const auto notices = weak.lock(); notices != nullptr && *notices != nullptr)
                {
                    (*notices)->enqueueCopy(kept);
                    if ((*notices)->shown == nullptr)
                        (*notices)->showNext();
                }
            });
        });
}

StoredFileNotices::~StoredFileNotices()
{
    auto& all = everyNotices();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    UnsentSaves::removeRefusalListener(refusalListener);
    FolderWalk::removeCutListener(cutListener);
    StoredFile::removeListener(listener);
    StoredFile::removeCopyListener(copyListener);
    *alive = nullptr;
    if (auto* over = shownOver.getComponent())
        over->removeComponentListener(this);
    shown.reset();
}

void StoredFileNotices::enqueueCopy(const StoredFile::KeptCopy& kept)
{
    if (kept.copy == juce::File() || StoredFile::wasTold(kept.copy) || !seen.insert(kept.copy.getFullPathName()).second)
        return;
    Pending pending;
    pending.copy = kept;
    queue.push_back(pending);
}

void StoredFileNotices::start()
{
    StoredFile::checkFolders(folders);
    for (const auto& kept : StoredFile::keptCopies())
        enqueueCopy(kept);
    // The files first: a folder that one of their notices names already is not told again.
    const auto all = StoredFile::holds();
    for (const auto& hold : all)
        if (hold.kind != StoredFile::Kind::folder)
            enqueue(hold);
    for (const auto& hold : all)
        if (hold.kind == StoredFile::Kind::folder)
            enqueue(hold);
    // The saves the service refused for good: those refused before (an earlier run that quit
    // with them), and each one refused from now on, on the thread that met it.
    if (refusalListener == 0)
        refusalListener = UnsentSaves::addRefusalListener(
            [weak = std::weak_ptr<StoredFileNotices*>(alive)](const UnsentSaves::Entry& entry) {
                juce::MessageManager::callAsync([weak, entry] {
                    if (const auto notices = weak.lock(); notices != nullptr && *notices != nullptr)
                        (*notices)->tellRefusal(entry);
                });
            });
    for (const auto& entry : UnsentSaves::untold())
        tellRefusal(entry);
    // The walks their allowance cut short: those before, and each one from now on, on the thread
    // of the walk.
    if (cutListener == 0)
        cutListener =
            FolderWalk::addCutListener([weak = std::weak_ptr<StoredFileNotices*>(alive)](const FolderWalk::Cut& cut) {
                juce::MessageManager::callAsync([weak, cut] {
                    if (const auto notices = weak.lock(); notices != nullptr && *notices != nullptr)
                        (*notices)->tellCut(cut);
                });
            });
    for (const auto& cut : FolderWalk::untoldCuts())
        tellCut(cut);
    if (shown == nullptr)
        showNext();
}

std::pair<juce::String, juce::String> StoredFileNotices::refusalTexts(const UnsentSaves::Entry& entry)
{
    auto& locale = LocaleManager::getInstance();
    // A save the service accepted whose file stays where it cannot be removed, or a refused one.
    return {locale.getString(entry.sent ? "unsent_sent_kept_title" : "unsent_refused_title"),
            locale.getString(entry.sent ? "unsent_sent_kept_message" : "unsent_refused_message")
                .replace("{status}", juce::String(entry.status))
                .replace("{items}", locale.getString(entry.what.isNotEmpty() ? entry.what : "quit_finishing_unsent"))};
}

void StoredFileNotices::tellRefusal(const UnsentSaves::Entry& entry)
{
    if (entry.ended)
    {
        // Ended with its test: a notice naming its file says nothing true any more.
        queue.erase(std::remove_if(queue.begin(), queue.end(),
                                   [&](const Pending& waiting) { return waiting.file == entry.file; }),
                    queue.end());
        if (shown != nullptr && entry.file != juce::File() && shownTold.endsWith("\n" + entry.file.getFullPathName()))
        {
            shownToldDone = nullptr;
            showNext();
        }
        return;
    }
    const auto [title, message] = refusalTexts(entry);
    tell(title, message, entry.file, [name = entry.name] { UnsentSaves::markTold(name); });
}

void StoredFileNotices::tellCut(const FolderWalk::Cut& cut)
{
    const auto [title, message] = WalkCutNotice::textsOf(cut);
    tell(title, message, cut.leftOut, [cut] { FolderWalk::markTold(cut); });
}

void StoredFileNotices::clear()
{
    shown.reset();
    shownToldDone = nullptr;
    shownHeld = {};
    queue.clear();
}

void StoredFileNotices::tell(const juce::String& title, const juce::String& message)
{
    tell(title, message, {}, {});
}

void StoredFileNotices::tell(const juce::String& title, const juce::String& message, const juce::File& file,
                             std::function<void()> told)
{
    // Its OK in this editor takes it from the other editors of the process too.
    told = [told = std::move(told), title, message, file, self = this] {
        if (told)
            told();
        if (withdrawingElsewhere)
            return;
        const juce::ScopedValueSetter<bool> once(withdrawingElsewhere, true);
        const auto others = everyNotices();
        for (auto* other : others)
            if (other != self && std::find(everyNotices().begin(), everyNotices().end(), other) != everyNotices().end())
                other->withdraw(title, message, file);
    };
    // The same notice showing or waiting is not queued again.
    const auto whole = title + "\n" + message + "\n" + file.getFullPathName();
    if (shown != nullptr && shownTold == whole)
        return;
    for (const auto& waiting : queue)
        if (waiting.title == title && waiting.message == message && waiting.file == file)
            return;
    Pending pending;
    pending.title = title;
    pending.message = message;
    pending.file = file;
    pending.told = std::move(told);
    queue.push_back(pending);
    if (shown == nullptr)
        showNext();
}

void StoredFileNotices::withdraw(const juce::String& title, const juce::String& message, const juce::File& file)
{
    queue.erase(std::remove_if(queue.begin(), queue.end(),
                               [&](const Pending& waiting) {
                                   return waiting.title == title && waiting.message == message && waiting.file == file;
                               }),
                queue.end());
    if (shown != nullptr && shownTold == title + "\n" + message + "\n" + file.getFullPathName())
        showNext();
}

void StoredFileNotices::withdraw(const juce::String& title, const juce::String& message)
{
    queue.erase(
        std::remove_if(queue.begin(), queue.end(),
                       [&](const Pending& waiting) { return waiting.title == title && waiting.message == message; }),
        queue.end());
    if (shown != nullptr && shownTold == title + "\n" + message + "\n")
        showNext();
}

void StoredFileNotices::enqueue(const StoredFile::Hold& hold)
{
    if (StoredFile::wasTold(hold.file) || !seen.insert(hold.file.getFullPathName()).second)
        return;
    if (hold.kind == StoredFile::Kind::folder && hold.nowhere == StoredFile::Nowhere::folderOfAnotherUser
        && namedFolders.count(hold.file.getFullPathName()) > 0)
        return; // told with the held file's notice
    if (hold.within != juce::File())
    {
        // The folders that cannot be made in one folder in the way are told once, by naming it.
        if (StoredFile::wasTold(hold.within) || !blockingFolders.insert(hold.within.getFullPathName()).second)
            return;
        if (const auto blocking = StoredFile::holdOf(hold.within);
            blocking && blocking->kind == StoredFile::Kind::folder)
            return; // the folder in the way is told as it is
    }
    if (namesForeignFolder(hold))
        namedFolders.insert(folderOf(hold).getFullPathName());
    Pending pending;
    pending.hold = hold;
    queue.push_back(pending);
}

void StoredFileNotices::componentBeingDeleted(juce::Component& component)
{
    component.removeComponentListener(this);
    if (shown != nullptr && &component == shownOver.getComponent())
        showAgainElsewhere();
}

void StoredFileNotices::componentVisibilityChanged(juce::Component& component)
{
    if (shown != nullptr && &component == shownOver.getComponent() && !component.isVisible())
    {
        component.removeComponentListener(this);
        showAgainElsewhere();
    }
}

void StoredFileNotices::followParent()
{
    auto* parent = parentOf ? parentOf() : nullptr;
    auto* over = shownOver.getComponent();
    if (shown == nullptr || parent == nullptr || over == nullptr || parent->getTopLevelComponent() == over)
        return;
    over->removeComponentListener(this);
    showAgainElsewhere();
}

void StoredFileNotices::showAgainElsewhere()
{
    // Shown again once the window has gone, as if it had not been shown yet.
    shownOver = nullptr;
    queue.push_front(shownPending);
    shownCopy = juce::File();
    shownHeld = {};
    shown.reset();
    juce::MessageManager::callAsync([weak = std::weak_ptr<StoredFileNotices*>(alive)] {
        if (const auto notices = weak.lock(); notices != nullptr && *notices != nullptr && (*notices)->shown == nullptr)
            (*notices)->showNext();
    });
}

void StoredFileNotices::showNext()
{
    if (auto* over = shownOver.getComponent())
        over->removeComponentListener(this);
    shownOver = nullptr;
    shown.reset();
    if (shownToldDone)
        std::exchange(shownToldDone, nullptr)(); // its OK was pressed
    if (shownCopy != juce::File())
        StoredFile::markTold(shownCopy); // its OK was pressed
    shownCopy = juce::File();
    if (shownHeld.file != juce::File())
    {
        // Its OK was pressed: told, and so is the folder it names.
        StoredFile::markTold(shownHeld.file);
        if (namesForeignFolder(shownHeld))
            StoredFile::markTold(folderOf(shownHeld));
        if (shownHeld.within != juce::File())
        {
            StoredFile::markTold(shownHeld.within);
            for (const auto& hold : StoredFile::holds())
                if (hold.within == shownHeld.within)
                    StoredFile::markTold(hold.file);
        }
    }
    shownHeld = {};
    auto* parent = parentOf ? parentOf() : nullptr;
    if (parent == nullptr || queue.empty())
        return;
    const auto next = queue.front();
    queue.pop_front();
    shownPending = next;
    auto dismissed = [weak = std::weak_ptr<StoredFileNotices*>(alive)] {
        // After the dialog's own click has run: the next notice takes its place.
        juce::MessageManager::callAsync([weak] {
            if (const auto notices = weak.lock(); notices != nullptr && *notices != nullptr)
                (*notices)->showNext();
        });
    };
    shownTold = next.title.isNotEmpty() ? next.title + "\n" + next.message + "\n" + next.file.getFullPathName()
                                        : juce::String();
    if (next.title.isNotEmpty())
    {
        shown = showAboutFile(parent, next.title, next.message, next.file, std::move(dismissed));
        shownToldDone = shown != nullptr ? next.told : nullptr;
    }
    else if (next.copy.copy != juce::File())
    {
        shown = showKeptCopyNotice(parent, next.copy, std::move(dismissed));
        shownCopy = next.copy.copy;
    }
    else
    {
        shown = showHeldFileNotice(parent, next.hold, std::move(dismissed));
        shownHeld = next.hold;
    }
    // Views the parent shows later go beneath it.
    if (shown != nullptr)
    {
        shown->setAlwaysOnTop(true);
        shownOver = parent->getTopLevelComponent();
        shownOver->addComponentListener(this);
    }
}

std::unique_ptr<CustomNotificationDialog>
StoredFileNotices::showAboutFile(juce::Component* parent, const juce::String& title, const juce::String& message,
                                 const juce::File& file, std::function<void()> dismissed)
{
    // The whole message before the notice is shown, so that it is as tall as its texts need.
    return CustomNotificationDialog::show(
        parent, title, file != juce::File() ? message.replace("{file}", pathOnItsLine(file)).trimEnd() : message,
        std::move(dismissed), nullptr, stateResetNoticeWidth, stateResetNoticeHeight);
}

std::unique_ptr<CustomNotificationDialog> StoredFileNotices::showStateResetNotice(juce::Component* parent,
                                                                                  const juce::File& copy,
                                                                                  std::function<void()> dismissed)
{
    return showKeptCopyNotice(parent, {{}, copy, stateResetTexts, {}}, std::move(dismissed));
}

std::unique_ptr<CustomNotificationDialog> StoredFileNotices::showKeptCopyNotice(juce::Component* parent,
                                                                                const StoredFile::KeptCopy& kept,
                                                                                std::function<void()> dismissed)
{
    auto message = text((kept.what + "_message").toRawUTF8());
    for (const auto& key : kept.fills.getAllKeys())
        message = message.replace("{" + key + "}", kept.fills[key]);
    return CustomNotificationDialog::show(parent, text((kept.what + "_title").toRawUTF8()),
                                          message.replace("{path}", pathOnItsLine(kept.copy)).trimEnd(),
                                          std::move(dismissed), nullptr, stateResetNoticeWidth, stateResetNoticeHeight);
}

std::vector<PathConstants::SettingsContent> StoredFileNotices::keptIn(const StoredFile::Hold& hold)
{
    // The folders that cannot be made in the one in the way are told with it: by one notice
    // naming it, or by the notice of that folder itself where it is a settings folder held.
    std::vector<juce::File> named{hold.file};
    const auto inTheWay = hold.within != juce::File() ? hold.within : hold.file;
    for (const auto& other : StoredFile::holds())
        if (other.kind == StoredFile::Kind::folder && other.within != juce::File() && other.within == inTheWay)
            named.push_back(other.file);
    std::vector<PathConstants::SettingsContent> contents;
    for (const auto& folder : PathConstants::getSettingsFolderContents())
        if (std::find(named.begin(), named.end(), folder.folder) != named.end()
            && std::find(contents.begin(), contents.end(), folder.content) == contents.end())
            contents.push_back(folder.content);
    return contents;
}

juce::String StoredFileNotices::mendCommand(const StoredFile::Hold& hold)
{
    // A folder of another user's in the way (a start with sudo) is given back with all it holds.
    const bool foreignFolder = hold.nowhere == StoredFile::Nowhere::folderOfAnotherUser;
    if (hold.kind != StoredFile::Kind::folder && !foreignFolder)
        return PathText::mendCommand(hold.file, hold.why);
    return PathText::mendCommand(folderOf(hold), foreignFolder);
}

juce::String StoredFileNotices::heldFileMessage(const StoredFile::Hold& hold,
                                                std::optional<std::vector<PathConstants::SettingsContent>> kept)
{
    // Every path goes on lines of its own, and so does the command that mends what is held, for
    // the listener to copy whole.
    return text(messageKey(hold))
               .replace("{kept}", keptText(kept.has_value() ? *kept : keptIn(hold)))
               .replace("{reason}",
                        hold.unkept ? text("stored_file_reason_unkept") : StoredFileTexts::reason(hold.why, hold.limit))
               .replace(" {file} ", pathOnItsLine(hold.file) + "\n")
               .replace("{file}", pathOnItsLine(hold.file))
               .replace("{path}", pathOnItsLine(hold.beside))
               .replace(" {folder} ", pathOnItsLine(folderOf(hold)) + "\n")
               .replace("{folder}", pathOnItsLine(folderOf(hold)))
               .trimEnd()
           + "\n" + text("stored_file_mend") + "\n" + mendCommand(hold);
}

std::unique_ptr<CustomNotificationDialog>
StoredFileNotices::showHeldFileNotice(juce::Component* parent, const StoredFile::Hold& hold,
                                      std::function<void()> dismissed,
                                      std::optional<std::vector<PathConstants::SettingsContent>> kept)
{
    // A file is named by what it holds.
    const auto title = hold.kind == StoredFile::Kind::folder ? text("stored_file_folder_title")
                                                             : StoredFileTexts::notReadTitle(hold.file, hold.kind);
    return CustomNotificationDialog::show(parent, title, heldFileMessage(hold, std::move(kept)), std::move(dismissed),
                                          nullptr, heldFileNoticeWidth, heldFileNoticeHeight);
}
