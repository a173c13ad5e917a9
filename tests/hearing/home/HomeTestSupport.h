#pragma once
// Helpers of the hearing-test home tests: the English tables, a saved-test record and the
// localised text of a key.

#include "hearing/home/ReportItemCard.h"
#include "tests/ui/dialogs/DialogTestSupport.h"

namespace tessaly::test
{
using HomeTest = DialogTest;

inline ReportItemCard::Props savedTest(int id, const juce::String& name, bool completed = false, int step = 0,
                                       bool offline = false)
{
    ReportItemCard::Props p;
    p.id = id;
    p.name = name;
    p.creationDate = "2026-03-05T10:20:30Z";
    p.sortKey = p.creationDate;
    p.completed = completed;
    p.currentStep = step;
    p.offline = offline;
    p.profileCsvFileName = name + ".csv";
    return p;
}

inline juce::String english(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}
} // namespace tessaly::test
