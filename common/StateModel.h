#pragma once
// The parameter trees' own state properties (the names of the macro controls, the preset in
// force and its place in a list, a correction curve, the sync choice) as views read and write
// them: by their keys (common/StateKeys.h), each of which knows the tree that keeps it, with a
// listener that hears one key. Built over the same trees as the parameter model, by the processor
// (ProcessorModels::state) or by a preview or a test over trees of its own. Message thread.
//
// It hands out no tree: a tree's whole state holds its parameters' children, and the framework sets
// a parameter whenever such a child's "value" changes, so a state handed out to be read could set
// any parameter past the parameter model. What is read and written here is one key at a time.

#include "common/ListeningHandle.h"
#include "common/ParameterModel.h"
#include "common/StateKeys.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

/** While it lives, its callback hears the keys it was made for; destroying it stops them. */
using StateListening = ListeningHandle;

class StateModel
{
public:
    /** Over the given trees (those a key names must be there: a key of a missing tree reads as
        `missing` and writes nothing). */
    explicit StateModel(ParameterTrees trees);
    virtual ~StateModel() = default;

    StateModel(const StateModel&) = delete;
    StateModel& operator=(const StateModel&) = delete;

    juce::var get(const StateKey& key, const juce::var& missing = {}) const;
    void set(const StateKey& key, const juce::var& value) const;
    bool has(const StateKey& key) const;
    void remove(const StateKey& key) const;

    /** Calls onChange after any of the keys changed (on the thread that changed it: the message
        thread for the views' own writes), and after a restored state replaced its tree's, while the
        returned listening lives. */
    [[nodiscard]] StateListening listen(std::initializer_list<StateKey> keys, std::function<void()> onChange) const;
    /** Calls onChange after any change of any tree's state or of what it holds (a property, a
        child added, removed or moved, a restored state), on the changing thread, while the
        returned listening lives. */
    [[nodiscard]] StateListening listenToEverything(std::function<void()> onChange) const;

private:
    juce::ValueTree* stateOf(const StateKey& key) const;

    ParameterTrees trees;
};
