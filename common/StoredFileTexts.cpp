#include "common/StoredFileTexts.h"

#include "common/LocaleManager.h"

namespace StoredFileTexts
{
namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}
} // namespace

juce::String reason(RegularFile::Refusal why, juce::int64 limit)
{
    switch (why)
    {
        case RegularFile::Refusal::permission: return text("stored_file_reason_permission");
        case RegularFile::Refusal::folder: return text("stored_file_reason_folder");
        case RegularFile::Refusal::notAFile: return text("stored_file_reason_not_a_file");
        case RegularFile::Refusal::tooLarge:
            return text("stored_file_reason_too_large").replace("{size}", juce::String(limit / (1024 * 1024)) + " MB");
        case RegularFile::Refusal::none:
        case RegularFile::Refusal::missing:
        case RegularFile::Refusal::failed: break;
    }
    return text("stored_file_reason_failed");
}

juce::String reason(const Unreadable& unreadable)
{
    return unreadable.damaged ? text("stored_file_reason_damaged") : reason(unreadable.why, unreadable.limit);
}

juce::String rowLine(const Unreadable& unreadable)
{
    return text("stored_file_row_unreadable").replace("{reason}", reason(unreadable));
}
} // namespace StoredFileTexts
