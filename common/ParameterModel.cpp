/*
 * Resolves the rows of the parameter table once, in the constructor, and then answers by indexing
 * the handles with the row number. A misplaced tree is found while building, whereas a row that is
 * merely absent leaves an empty handle and fails only when handle() is asked for it. Saving and
 * restoring walk the same tree columns, with one binary block for each tree. The language
 * parameter is found by its text identifier in the main tree and kept apart from the handles.
 */
#include "common/ParameterModel.h"

#include "common/BoundedParse.h"
#include "common/LocaleStrings.h"

#include <set>

namespace
{
// Indexed by tree column, so the order must follow ONYR_TREE_MAIN to ONYR_TREE_POST_DSP.
const char* const treeNames[] = {"main", "hearing-correction", "crossfeed", "post-DSP"};

[[noreturn]] void fail(const juce::String& what)
{
    jassertfalse;
    throw ParameterModel::Fault(what.toStdString());
}
} // namespace

juce::AudioProcessorValueTreeState* ParameterTrees::ofColumn(int32_t tree) const noexcept
{
    switch (tree)
    {
        case ONYR_TREE_MAIN: return main;
        case ONYR_TREE_HEARING_CORRECTION: return correction;
        case ONYR_TREE_CROSSFEED: return crossfeed;
        case ONYR_TREE_POST_DSP: return postEq;
        default: return nullptr;
    }
}

ParameterModel::ParameterModel(ParameterTrees trees) : treeSet(trees)
{
    // Sized once and not resized later, so the references that handle() and heldHandle() give out
    // stay valid as long as the model lives.
    handles.resize(ONYR_PARAM_COUNT);
    for (int row = 0; row < ONYR_PARAM_COUNT; ++row)
    {
        const auto id = ParamId::ofRow(static_cast<onyr_param_id>(row));
        // Tries the other columns as well as the row's own, which is how a misplaced tree shows: a
        // hearing-correction tree given as crossfeed holds a row whose id.tree() is not the
        // crossfeed column.
        for (int32_t column = ONYR_TREE_MAIN; column <= ONYR_TREE_POST_DSP; ++column)
        {
            auto* tree = treeSet.ofColumn(column);
            if (tree == nullptr || tree->getParameter(id.identifier()) == nullptr)
                continue;
            if (column != id.tree())
                fail(juce::String("the tree given as the ") + treeNames[column] + " tree holds " + id.identifier()
                     + ", a parameter of the " + treeNames[id.tree()] + " tree");
            handles[(size_t) row] = ParameterHandle(*tree, id);
        }
    }
    if (treeSet.main != nullptr)
        languageParameter = treeSet.main->getParameter(LocaleStrings::languageParameterId);
}

const ParameterHandle& ParameterModel::handle(ParamId id) const
{
    const auto& found = handles[(size_t) id.row()];
    if (!found.isValid())
        fail(juce::String("no ") + id.identifier() + " in the model's " + treeNames[id.tree()] + " tree");
    return found;
}

bool ParameterModel::holds(ParamId id) const noexcept
{
    return handles[(size_t) id.row()].isValid();
}

ParameterListening ParameterModel::listen(std::initializer_list<ParamId> ids, ParameterListener& listener) const
{
    // If handle() throws for a later id, this local is destroyed on the way out and the listenings
    // already added end with it.
    ParameterListening listening;
    for (const auto id : ids)
        listening.add(handle(id).listen(listener));
    return listening;
}

ParameterModel::SavedStates ParameterModel::saveStates() const
{
    SavedStates saved;
    for (int32_t column = ONYR_TREE_MAIN; column <= ONYR_TREE_POST_DSP; ++column)
        if (auto* tree = treeSet.ofColumn(column))
            if (const auto state = tree->copyState(); state.isValid())
            {
                // The false makes the stream write from the start of the block instead of
                // appending. Leaving the scope destroys the stream, which trims the block to the
                // size written.
                juce::MemoryOutputStream out(saved[(size_t) column], false);
                state.writeToStream(out);
            }
    return saved;
}

void ParameterModel::restoreStates(const SavedStates& saved,
                                   const std::vector<juce::Identifier>& keptMainProperties) const
{
    const auto read = [&saved](int32_t column) {
        const auto& block = saved[(size_t) column];
        // An empty block gives an invalid tree, which the callers below skip, so that parameter
        // tree keeps its present state.
        return block.isEmpty() ? juce::ValueTree()
                               : BoundedParse::readBinaryValueTree(block.getData(), block.getSize());
    };
    if (auto* main = treeSet.main)
        if (const auto restored = read(ONYR_TREE_MAIN); restored.isValid())
        {
            struct Kept
            {
                juce::Identifier name;
                bool present;
                juce::var value;
            };
            // Read before replaceState, which swaps the whole state and would lose the current
            // values. If a property is 5 now and 3 in the saved state, it ends as 5; if it is
            // absent now, the restored one is removed.
            std::vector<Kept> kept;
            for (const auto& key : keptMainProperties)
                kept.push_back({key, main->state.hasProperty(key), main->state.getProperty(key)});
            main->replaceState(restored);
            for (const auto& k : kept)
            {
                if (k.present)
                    main->state.setProperty(k.name, k.value, nullptr);
                else
                    main->state.removeProperty(k.name, nullptr);
            }
        }
    // Starts after the main column, which was restored above with its kept properties; these trees
    // are replaced whole.
    for (int32_t column = ONYR_TREE_HEARING_CORRECTION; column <= ONYR_TREE_POST_DSP; ++column)
        if (auto* tree = treeSet.ofColumn(column))
            if (const auto restored = read(column); restored.isValid())
                tree->replaceState(restored);
}

void ParameterModel::resetToDefaults(ParamId except) const
{
    // The four trees normally sit on one processor: its parameters are reset once.
    std::set<juce::AudioProcessor*> done;
    for (int32_t column = ONYR_TREE_MAIN; column <= ONYR_TREE_POST_DSP; ++column)
    {
        auto* tree = treeSet.ofColumn(column);
        // The insertion fails for a processor already seen: with four trees on one processor, the
        // first column resets it and the other three are skipped.
        if (tree == nullptr || !done.insert(&tree->processor).second)
            continue;
        // Goes through the processor's own list, so parameters without a row in the table are
        // reset too. The default is already on the 0 to 1 scale that the host call takes.
        for (auto* parameter : tree->processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter))
                if (ranged->getParameterID() != except.identifier())
                    ranged->setValueNotifyingHost(ranged->getDefaultValue());
    }
}

int ParameterModel::language() const
{
    // A missing parameter, or one that is not an integer parameter, fails the cast and reads as 0.
    if (auto* choice = dynamic_cast<juce::AudioParameterInt*>(languageParameter))
        return choice->get();
    return 0;
}

void ParameterModel::setLanguage(int index) const
{
    if (index < 0 || index >= LocaleStrings::numLanguages || languageParameter == nullptr)
        return;
    // Maps the index evenly onto 0 to 1, which fits an integer parameter running from 0 to
    // numLanguages - 1: with seven languages, index 3 is sent as 0.5.
    languageParameter->setValueNotifyingHost((float) index / (float) (LocaleStrings::numLanguages - 1));
}
