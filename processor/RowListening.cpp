/*
 * Each accepted call to add makes one Echo, which joins the tree's listeners when built and leaves
 * them when destroyed. The handle owns the echoes, while heard keeps plain pointers to the same
 * objects for the duplicate check and rowsHeard. The two must therefore be filled and emptied
 * together.
 */
#include "processor/RowListening.h"

#include "params/onyr_param_table.h"

/** One parameter of one tree heard for one listener, with its row: registered with the tree while
    it lives. The tree calls it under its own listener lock, so once removed it is never called. */
class RowListening::Echo : public ListeningHandle::Echo, private juce::AudioProcessorValueTreeState::Listener
{
public:
    Echo(juce::AudioProcessorValueTreeState& treeToUse, const juce::String& identifierToUse, RowListener& listenerToUse)
        : tree(treeToUse), identifier(identifierToUse), row(onyr_param_find(identifierToUse.toRawUTF8())),
          listener(listenerToUse)
    {
        // Registered last, once row and listener are set, because a change may arrive from another
        // thread at once.
        tree.addParameterListener(identifier, this);
    }
    ~Echo() override { tree.removeParameterListener(identifier, this); }

    bool hears(const juce::AudioProcessorValueTreeState& other, const juce::String& id, const RowListener& who) const
    {
        // Addresses tell trees and listeners apart, so one identifier may be heard in two trees or
        // by two listeners.
        return &tree == &other && &listener == &who && identifier == id;
    }

    int32_t rowHeard() const noexcept { return row; }

private:
    void parameterChanged(const juce::String&, float newValue) override { listener.parameterChangedAt(row, newValue); }

    // Must outlive this object, whose destructor still calls it.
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
    for (const auto* echo : heard)
        if (echo->hears(tree, identifier, listener))
            return;
    auto echo = std::make_unique<Echo>(tree, identifier, listener);
    // Taken before the move below, which leaves echo null.
    heard.push_back(echo.get());
    echoes.keep(std::move(echo));
}

void RowListening::reset()
{
    echoes.reset();
    // Pointers left here would dangle, and the next add or rowsHeard would read through them.
    heard.clear();
}

std::vector<int32_t> RowListening::rowsHeard() const
{
    std::vector<int32_t> rows;
    rows.reserve(heard.size());
    for (const auto* echo : heard)
        rows.push_back(echo->rowHeard());
    return rows;
}
