#pragma once
// The six saved-test actions that leave the home list, in their one order: delete, rename,
// resume, begin, results and extend. The list view and the saved-tests section both carry them;
// the section forwards the view's to its own.

#include "hearing/home/ReportItemCard.h"

#include <functional>

struct SavedTestCallbacks
{
    using ProgressFn = ReportItemCard::ProgressFn;
    using NotifyFn = ReportItemCard::NotifyFn;

    /** Test id and its profile CSV file name. */
    std::function<void(int, juce::String)> onDeleteTest;
    /** Test id, new name, profile CSV file name and the completion (true on success, any thread). */
    std::function<void(int, juce::String, juce::String, std::function<void(bool)>)> onRenameTest;
    /** Test id, step code, status reporter and ready notifier. */
    std::function<void(int, int, ProgressFn, NotifyFn)> onResumeTest;
    std::function<void(int)> onBeginTest;
    /** Test id, name and profile CSV file name. */
    std::function<void(int, juce::String, juce::String)> onOpenResults;
    /** Test id, step code, status reporter, reopened and ready notifiers and error reporter. */
    std::function<void(int, int, ProgressFn, NotifyFn, NotifyFn, ProgressFn)> onExtendTest;

    void clearSavedTestCallbacks()
    {
        onDeleteTest = nullptr;
        onRenameTest = nullptr;
        onResumeTest = nullptr;
        onBeginTest = nullptr;
        onOpenResults = nullptr;
        onExtendTest = nullptr;
    }

    /** Fills `from` with forwarders that call this object's callbacks of the same name with the
        arguments unchanged (nothing when one is empty, except extend: its error reporter is then
        called at once with an empty text). */
    void forwardFrom(SavedTestCallbacks& from)
    {
        from.onDeleteTest = [this](int id, juce::String csv) {
            if (onDeleteTest)
                onDeleteTest(id, std::move(csv));
        };
        from.onRenameTest = [this](int id, juce::String name, juce::String csv, std::function<void(bool)> done) {
            if (onRenameTest)
                onRenameTest(id, std::move(name), std::move(csv), std::move(done));
        };
        from.onResumeTest = [this](int id, int step, ProgressFn progress, NotifyFn ready) {
            if (onResumeTest)
                onResumeTest(id, step, std::move(progress), std::move(ready));
        };
        from.onBeginTest = [this](int id) {
            if (onBeginTest)
                onBeginTest(id);
        };
        from.onOpenResults = [this](int id, juce::String name, juce::String csv) {
            if (onOpenResults)
                onOpenResults(id, std::move(name), std::move(csv));
        };
        from.onExtendTest = [this](int id, int step, ProgressFn progress, NotifyFn reopened, NotifyFn ready,
                                   ProgressFn error) {
            if (onExtendTest)
                onExtendTest(id, step, std::move(progress), std::move(reopened), std::move(ready), std::move(error));
            else if (error)
                error({});
        };
    }
};
