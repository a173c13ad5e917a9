#include "app/editor/StoredFileNotices.h"

#include "common/LocaleManager.h"
#include "common/StoredFileTexts.h"
#include "ui/dialogs/CustomNotificationDialog.h"

namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

/** A path on lines of its own, broken between its folders to the width of the notice's text (a
    path has no spaces, so the text layout would run it past the edge). */
juce::String pathInLines(const CustomNotificationDialog* notice, const juce::File& file)
{
    if (notice == nullptr)
        return "\n" + file.getFullPathName();
    const juce::Font font(notice->messageFontHeight());
    const auto width = static_cast<float>(notice->messageArea().getWidth());
    juce::StringArray folders;
    folders.addTokens(file.getFullPathName(), "/", {});
    juce::String lines, line;
    for (const auto& folder : folders)
    {
        if (folder.isEmpty())
            continue;
        const auto piece = "/" + folder;
        if (line.isNotEmpty() && font.getStringWidthFloat(line + piece) > width)
        {
            lines += line + "\n";
            line.clear();
        }
        line += piece;
    }
    return "\n" + lines + line;
}

const char* messageKey(const StoredFile::Hold& hold)
{
    switch (hold.kind)
    {
        case StoredFile::Kind::item: return "stored_file_item_message";
        case StoredFile::Kind::cache: return "stored_file_cache_message";
        case StoredFile::Kind::settings: break;
    }
    if (hold.beside != juce::File())
        return "standalone_state_unreadable_message";
    return hold.nowhere == StoredFile::Nowhere::folderOfAnotherUser ? "stored_file_foreign_folder_message"
                                                                    : "standalone_state_unreadable_nowhere_message";
}
} // namespace

StoredFileNotices::StoredFileNotices(std::function<juce::Component*()> parent)
    : parentOf(std::move(parent)), alive(std::make_shared<StoredFileNotices*>(this))
{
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
}

StoredFileNotices::~StoredFileNotices()
{
    StoredFile::removeListener(listener);
    *alive = nullptr;
    shown.reset();
}

void StoredFileNotices::addKeptCopy(const juce::File& copy)
{
    if (copy != juce::File())
        queue.push_back({copy, {}});
}

void StoredFileNotices::start()
{
    for (const auto& hold : StoredFile::holds())
        enqueue(hold);
    if (shown == nullptr)
        showNext();
}

void StoredFileNotices::clear()
{
    shown.reset();
    shownHeld = juce::File();
    queue.clear();
}

void StoredFileNotices::enqueue(const StoredFile::Hold& hold)
{
    if (StoredFile::wasTold(hold.file) || !seen.insert(hold.file.getFullPathName()).second)
        return;
    queue.push_back({{}, hold});
}

void StoredFileNotices::showNext()
{
    shown.reset();
    if (shownHeld != juce::File())
        StoredFile::markTold(shownHeld); // its OK was pressed
    shownHeld = juce::File();
    auto* parent = parentOf ? parentOf() : nullptr;
    if (parent == nullptr || queue.empty())
        return;
    const auto next = queue.front();
    queue.pop_front();
    auto dismissed = [weak = std::weak_ptr<StoredFileNotices*>(alive)] {
        // After the dialog's own click has run: the next notice takes its place.
        juce::MessageManager::callAsync([weak] {
            if (const auto notices = weak.lock(); notices != nullptr && *notices != nullptr)
                (*notices)->showNext();
        });
    };
    if (next.copy != juce::File())
        shown = showStateResetNotice(parent, next.copy, std::move(dismissed));
    else
    {
        shown = showHeldFileNotice(parent, next.hold, std::move(dismissed));
        shownHeld = next.hold.file;
    }
    // Views the parent shows later go beneath it.
    if (shown != nullptr)
        shown->setAlwaysOnTop(true);
}

std::unique_ptr<CustomNotificationDialog> StoredFileNotices::showStateResetNotice(juce::Component* parent,
                                                                                  const juce::File& copy,
                                                                                  std::function<void()> dismissed)
{
    auto notice = CustomNotificationDialog::show(parent, text("standalone_state_reset_title"), {}, std::move(dismissed),
                                                 nullptr, stateResetNoticeWidth, stateResetNoticeHeight);
    if (notice == nullptr)
        return nullptr;
    notice->setTexts(
        notice->getTitle(),
        text("standalone_state_reset_message").replace("{path}", pathInLines(notice.get(), copy)).trimEnd());
    return notice;
}

juce::String StoredFileNotices::heldFileMessage(const StoredFile::Hold& hold, const CustomNotificationDialog* notice)
{
    // Every path goes on lines of its own.
    return text(messageKey(hold))
        .replace("{reason}", StoredFileTexts::reason(hold.why, hold.limit))
        .replace(" {file} ", pathInLines(notice, hold.file) + "\n")
        .replace("{file}", pathInLines(notice, hold.file))
        .replace("{path}", pathInLines(notice, hold.beside))
        .replace("{folder}", pathInLines(notice, hold.file.getParentDirectory()))
        .trimEnd();
}

std::unique_ptr<CustomNotificationDialog> StoredFileNotices::showHeldFileNotice(juce::Component* parent,
                                                                                const StoredFile::Hold& hold,
                                                                                std::function<void()> dismissed)
{
    const auto title = text(hold.kind == StoredFile::Kind::settings ? "standalone_state_unreadable_title"
                                                                    : "stored_file_unreadable_title");
    auto notice = CustomNotificationDialog::show(parent, title, {}, std::move(dismissed), nullptr, heldFileNoticeWidth,
                                                 heldFileNoticeHeight);
    if (notice == nullptr)
        return nullptr;
    notice->setTexts(notice->getTitle(), heldFileMessage(hold, notice.get()));
    return notice;
}
