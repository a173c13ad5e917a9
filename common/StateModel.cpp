/*
 * Reads, writes and watches single properties in the parameter trees' states. Each access resolves
 * its key through stateOf, where an absent tree yields null and the access falls back or does
 * nothing. Listening makes one StateEcho per tree concerned and puts them in the returned
 * StateListening, so destroying that ends the callbacks.
 */
#include "common/StateModel.h"

#include <algorithm>

namespace
{
/** One tree's state heard for one callback: the keys of that tree it was made for, or every
    change of the state and of what it holds. */
class StateEcho : public ListeningHandle::Echo, private juce::ValueTree::Listener
{
public:
    StateEcho(juce::ValueTree& stateToUse, std::vector<juce::Identifier> namesToUse, std::function<void()> callback)
        : state(stateToUse), names(std::move(namesToUse)), everything(names.empty()), onChange(std::move(callback))
    {
        // Listeners belong to this ValueTree object, not to the shared node, so one added to a
        // copy would miss the redirect.
        state.addListener(this);
    }
    // Goes through the reference, so the tree must outlive this echo.
    ~StateEcho() override { state.removeListener(this); }

private:
    void valueTreePropertyChanged(juce::ValueTree& changed, const juce::Identifier& property) override
    {
        // Changes below the root arrive here too; comparing nodes keeps a child's property of the
        // same name from counting.
        if (everything || (changed == state && std::find(names.begin(), names.end(), property) != names.end()))
            onChange();
    }
    void valueTreeChildAdded(juce::ValueTree&, juce::ValueTree&) override { heardAnything(); }
    void valueTreeChildRemoved(juce::ValueTree&, juce::ValueTree&, int) override { heardAnything(); }
    void valueTreeChildOrderChanged(juce::ValueTree&, int, int) override { heardAnything(); }
    // A replaced state sends no message per property, so even an echo with names calls back.
    void valueTreeRedirected(juce::ValueTree&) override { onChange(); }

    void heardAnything()
    {
        if (everything)
            onChange();
    }

    juce::ValueTree& state; // the tree's own state object, which a restored state redirects
    const std::vector<juce::Identifier> names;
    // Set from names, so it must stay declared after it.
    const bool everything;
    const std::function<void()> onChange;
};
} // namespace

StateModel::StateModel(ParameterTrees treesToUse) : trees(treesToUse) {}

juce::ValueTree* StateModel::stateOf(const StateKey& key) const
{
    auto* tree = trees.ofColumn(key.tree);
    return tree != nullptr ? &tree->state : nullptr;
}

juce::var StateModel::get(const StateKey& key, const juce::var& missing) const
{
    const auto* state = stateOf(key);
    return state != nullptr ? state->getProperty(key.name, missing) : missing;
}

void StateModel::set(const StateKey& key, const juce::var& value) const
{
    // No undo manager takes part, and setting an equal value of the same type calls no listener.
    if (auto* state = stateOf(key))
        state->setProperty(key.name, value, nullptr);
}

bool StateModel::has(const StateKey& key) const
{
    const auto* state = stateOf(key);
    return state != nullptr && state->hasProperty(key.name);
}

void StateModel::remove(const StateKey& key) const
{
    if (auto* state = stateOf(key))
        state->removeProperty(key.name, nullptr);
}

StateListening StateModel::listen(std::initializer_list<StateKey> keys, std::function<void()> onChange) const
{
    StateListening listening;
    for (int32_t column = ONYR_TREE_MAIN; column <= ONYR_TREE_POST_DSP; ++column)
    {
        std::vector<juce::Identifier> names;
        for (const auto& key : keys)
            if (key.tree == column)
                names.push_back(key.name);
        auto* tree = trees.ofColumn(column);
        // An echo without names would hear everything, so a tree that no key names gets none. Two
        // main keys and one post-DSP key make two echoes.
        if (!names.empty() && tree != nullptr)
            listening.keep(std::make_unique<StateEcho>(tree->state, std::move(names), onChange));
    }
    return listening;
}

StateListening StateModel::listenToEverything(std::function<void()> onChange) const
{
    StateListening listening;
    for (int32_t column = ONYR_TREE_MAIN; column <= ONYR_TREE_POST_DSP; ++column)
        if (auto* tree = trees.ofColumn(column))
            listening.keep(std::make_unique<StateEcho>(tree->state, std::vector<juce::Identifier>{}, onChange));
    return listening;
}
