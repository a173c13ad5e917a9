#pragma once
// The value types of the stored-data migrations: one migration's definition, what it lists for
// selection, what a run reports, and the record of a run kept for the session.

#include <functional>
#include <string>
#include <vector>

namespace Migration
{
/** How a migration starts. */
enum Mode : int
{
    /** Runs at start-up when nothing blocks it; never shown or counted. */
    AutoSilent = 0,
    /** Runs at start-up after the silent ones; shown and counted. */
    AutoVisible = 1,
    /** Shown and counted; runs only when the listener starts it. */
    Manual = 2
};

/** A condition that must hold before a run, with an optional button that helps to meet it. */
struct Precondition
{
    /** True when the condition holds; an empty check counts as met. */
    std::function<bool()> check;
    /** Locale key of the text shown while the condition fails. */
    const char* messageKey = nullptr;
    /** Locale key of the helping button; null = no button. */
    const char* actionKey = nullptr;
    std::function<void()> action;
};

/** One row a migration offers for selection. */
struct Item
{
    std::string id;
    std::string label;
    /** Locale key of a second line; null = none. */
    const char* detailKey = nullptr;
    /** Heading of the row's group; empty = the "Other" heading. */
    std::string groupLabel;
    /** Rows with equal keys form one group. */
    std::string groupKey;
    bool selectable = true;
    /** Locale key shown in place of detailKey when the row cannot be selected. */
    const char* disabledReasonKey = nullptr;
    bool preselected = false;
    bool offersCopy = false;
    bool copyByDefault = false;

    bool operator==(const Item& other) const
    {
        return id == other.id && label == other.label && detailKey == other.detailKey && groupLabel == other.groupLabel
               && groupKey == other.groupKey && selectable == other.selectable
               && disabledReasonKey == other.disabledReasonKey && preselected == other.preselected
               && offersCopy == other.offersCopy && copyByDefault == other.copyByDefault;
    }
    bool operator!=(const Item& other) const { return !(*this == other); }
};

/** Which items a run handles. */
struct Selection
{
    /** Everything, through the definition's run. */
    bool allItems = true;
    std::vector<std::string> itemIds;
    /** The ticked items whose keep-a-copy choice is on. */
    std::vector<std::string> copyItemIds;
};

/** A run's progress: the run increments done after each item it handles, then calls onProgress
    (when set) with done and total, on its own thread. */
struct Progress
{
    int done = 0;
    int total = 0;
    std::function<void(int done, int total)> onProgress;
    /** False once the run must stop before its next write (another process has taken its shared
        lock over); empty means always true. */
    std::function<bool()> mayContinue;

    /** True while the run may write: a run checks it before every item and every other write. */
    bool mayGoOn() const { return !mayContinue || mayContinue(); }

    /** Counts one handled item and reports it. */
    void step()
    {
        ++done;
        if (onProgress)
            onProgress(done, total);
    }
};

/** What a run did. */
struct Result
{
    int migrated = 0;
    int skipped = 0;
    int failed = 0;
    /** Copies kept alongside converted items; not stored in the completion records. */
    int copies = 0;
    /** Stored data changed, so the host reloads or syncs. */
    bool changed = false;
    /** One line per handled item or refusal, in order, without line endings. */
    std::vector<std::string> log;
};

/** One dated migration. Movable, never copied. */
struct Definition
{
    Definition() = default;
    Definition(Definition&&) = default;
    Definition& operator=(Definition&&) = default;
    Definition(const Definition&) = delete;
    Definition& operator=(const Definition&) = delete;

    /** Dated identifier, the key in the log, the completion records and the inbox. */
    std::string id;
    const char* titleKey = nullptr;
    /** Locale key of the description; its text may hold "{count}". */
    const char* descriptionKey = nullptr;
    int mode = Manual;
    /** 1: a run holds the shared lock of the store; any other value: no lock. */
    int lockScope = 1;
    std::vector<Precondition> preconditions;
    /** Items still to migrate; 0 or less means nothing to do. Empty: never pending. */
    std::function<int()> detect;
    /** Migrates everything detect counts. Required. */
    std::function<Result(Progress&)> run;
    /** The selectable items; empty when the migration has no item list. */
    std::function<std::vector<Item>()> listItems;
    /** Migrates only the chosen items; may be empty. */
    std::function<Result(Progress&, const Selection&)> runSelected;
    /** Locale key of the dialog's run-button label; null = the dialog's default label. */
    const char* actionKey = nullptr;
    /** Optional step the dialog runs first; it calls its argument with its success. */
    std::function<void(std::function<void(bool)>)> syncFirst;
};

/** One entry of the pending list. */
struct PendingItem
{
    /** Into the registry's own definitions. */
    const Definition* definition = nullptr;
    /** What detect returned, at least 1. */
    int count = 0;
    /** The preconditions whose check failed, in the definition's order; empty = ready. */
    std::vector<const Precondition*> blockedBy;
    /** What the definition's listItems offered at the same detection (none without listItems):
        what the views show, so that none of them reads the folders. */
    std::vector<Item> items;
};

/** One finished run of this session. */
struct SessionRecord
{
    std::string id;
    Result result;
};
} // namespace Migration
