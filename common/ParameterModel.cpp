#include "common/ParameterModel.h"

#include "common/LocaleStrings.h"

namespace
{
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
    handles.resize(ONYR_PARAM_COUNT);
    for (int row = 0; row < ONYR_PARAM_COUNT; ++row)
    {
        const auto id = ParamId::ofRow(static_cast<onyr_param_id>(row));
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

juce::AudioProcessorValueTreeState& ParameterModel::given(juce::AudioProcessorValueTreeState* tree)
{
    if (tree == nullptr)
        fail("the model has no such tree");
    return *tree;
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
    ParameterListening listening;
    for (const auto id : ids)
        listening.add(handle(id).listen(listener));
    return listening;
}

int ParameterModel::language() const
{
    if (auto* choice = dynamic_cast<juce::AudioParameterInt*>(languageParameter))
        return choice->get();
    return 0;
}

void ParameterModel::setLanguage(int index) const
{
    if (index < 0 || index >= LocaleStrings::numLanguages || languageParameter == nullptr)
        return;
    languageParameter->setValueNotifyingHost((float) index / (float) (LocaleStrings::numLanguages - 1));
}
