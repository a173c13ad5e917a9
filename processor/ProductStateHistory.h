#pragma once
// A linear history of whole-product states: every row holds deep copies of the four parameter
// trees and the macro router's text, with a label saying what changed. Message thread only.

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <deque>

namespace ProductState
{

struct Row
{
    juce::ValueTree mainState;
    juce::ValueTree correctionState;
    juce::ValueTree crossfeedState;
    juce::ValueTree postEqState;
    juce::String routerText;
    juce::String label;
    int64_t timeMs = 0;

    bool isValid() const { return mainState.isValid(); }
};

/** The tree as XML text in JUCE's default format; empty for an invalid tree. */
juce::String valueTreeToComparableString(const juce::ValueTree& tree);

/** True when the four trees' comparable texts and the router texts are equal. */
bool rowsMatch(const Row& a, const Row& b);

/** Wall-clock milliseconds since 1970-01-01 UTC. */
int64_t nowMs();

class ActionStateListener
{
public:
    virtual ~ActionStateListener() = default;
    virtual void actionStateChanged() = 0;
};

struct History
{
    std::deque<Row> rows;
    int32_t maxRows = 40;
    int32_t currentIndex = -1;

    /** Appends a valid row unless it matches the row at currentIndex; rows after currentIndex
        are dropped first and the oldest rows beyond maxRows afterwards. Returns true when the
        row was appended. */
    bool append(const Row& row);
    /** Starts again from one row (none when it is not valid). */
    void restart(const Row& row);
};

} // namespace ProductState
