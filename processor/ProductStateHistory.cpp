#include "processor/ProductStateHistory.h"

#include <chrono>

namespace ProductState
{

juce::String valueTreeToComparableString(const juce::ValueTree& tree)
{
    if (!tree.isValid())
        return {};
    if (auto xml = tree.createXml())
        return xml->toString();
    return {};
}

bool rowsMatch(const Row& a, const Row& b)
{
    return a.routerText == b.routerText
           && valueTreeToComparableString(a.mainState) == valueTreeToComparableString(b.mainState)
           && valueTreeToComparableString(a.correctionState) == valueTreeToComparableString(b.correctionState)
           && valueTreeToComparableString(a.crossfeedState) == valueTreeToComparableString(b.crossfeedState)
           && valueTreeToComparableString(a.postEqState) == valueTreeToComparableString(b.postEqState);
}

int64_t nowMs()
{
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    return static_cast<int64_t>(micros / 1000000) * 1000 + static_cast<int64_t>(micros % 1000000) / 1000;
}

bool History::append(const Row& row)
{
    if (!row.isValid())
        return false;
    if (currentIndex >= 0 && currentIndex < static_cast<int32_t>(rows.size())
        && rowsMatch(row, rows[static_cast<size_t>(currentIndex)]))
        return false;
    while (static_cast<int32_t>(rows.size()) > currentIndex + 1)
        rows.pop_back();
    rows.push_back(row);
    while (static_cast<int32_t>(rows.size()) > maxRows)
    {
        rows.pop_front();
        --currentIndex;
    }
    currentIndex = static_cast<int32_t>(rows.size()) - 1;
    return true;
}

void History::restart(const Row& row)
{
    rows.clear();
    currentIndex = -1;
    if (row.isValid())
    {
        rows.push_back(row);
        currentIndex = 0;
    }
}

} // namespace ProductState
