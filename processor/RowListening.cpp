#include "processor/RowListening.h"

#include "params/onyr_param_table.h"

/** One parameter of one tree heard for one listener, with its row: registered with the tree while
    it lives. The tree calls it under its own listener lock, so once removed it is never called. */
class RowListening::Echo : public juce::AudioProcessorValueTreeState::Listener
{
public:
    Echo(juce::AudioProcessorValueTreeState& treeToUse, const juce::String& identifierToUse, RowListener& listenerToUse)
        : tree(treeToUse), identifier(identifierToUse), row(onyr_param_find(identifierToUse.toRawUTF8())),
          listener(listenerToUse)
    {
        tree.addParameterListener(identifier, this);
    }
    ~Echo() override { tree.removeParameterListener(identifier, this); }

    bool hears(const juce::AudioProcessorValueTreeState& other, const juce::String& id, const RowListener& who) const
    {
        return &tree == &other && &listener == &who && identifier == id;
    }

    void parameterChanged(const juce::String&, float newValue) override { listener.parameterChangedAt(row, newValue); }

private:
    juce::AudioProcessorValueTreeState& tree;
    const juce::String identifier;
    const int32_t row;
    RowListener& listener;
};

RowListening::RowListening() = default;

RowListening::~RowListening()
{
    reset();
}

void RowListening::add(juce::AudioProcessorValueTreeState& tree, const juce::String& identifier, RowListener& listener)
{
    if (tree.getParameter(identifier) == nullptr)
        return;
    for (const auto& echo : echoes)
        if (echo->hears(tree, identifier, listener))
            return;
    echoes.push_back(std::make_unique<Echo>(tree, identifier, listener));
}

void RowListening::reset()
{
    // Last first, as a listener list drops its members.
    while (!echoes.empty())
        echoes.pop_back();
}
