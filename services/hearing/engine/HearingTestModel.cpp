#include "services/hearing/engine/HearingTestModel.h"

#include "processor/hearingtest/TessalyProcessor.h"
#include "services/hearing/engine/AnonymousTestMode.h"
#include "services/hearing/setup/ProfileService.h"

namespace
{
/** The stored state heard for one callback: the root's properties and the run-time child's, a child
    of the root that comes or goes, and a state put in the root's place; not the parameters' own
    nodes, which the tree keeps in step with every parameter change. */
class StoredStateEcho : public ListeningHandle::Echo, private juce::ValueTree::Listener
{
public:
    StoredStateEcho(juce::ValueTree& stateToUse, std::function<void()> callback)
        : state(stateToUse), onChange(std::move(callback))
    {
        state.addListener(this);
    }
    ~StoredStateEcho() override { state.removeListener(this); }

private:
    void valueTreePropertyChanged(juce::ValueTree& changed, const juce::Identifier&) override
    {
        if (changed == state || (changed.getParent() == state && changed.hasType(HearingTestStore::runTimeChild())))
            onChange();
    }
    void valueTreeChildAdded(juce::ValueTree& parent, juce::ValueTree&) override
    {
        if (parent == state)
            onChange();
    }
    void valueTreeChildRemoved(juce::ValueTree& parent, juce::ValueTree&, int) override
    {
        if (parent == state)
            onChange();
    }
    void valueTreeRedirected(juce::ValueTree&) override { onChange(); }

    juce::ValueTree& state; // the tree's own state object, which a restored state redirects
    const std::function<void()> onChange;
};
} // namespace

HearingTestModel::HearingTestModel(TessalyProcessor& processor)
    : tree(&processor.getTree()), testSession(processor.getTestSession())
{
}

HearingTestStore HearingTestModel::store() const
{
    return HearingTestStore(*tree);
}

HearingTestSetup HearingTestModel::setup() const
{
    return HearingTestSetup(*tree);
}

bool HearingTestModel::isLocalTest() const
{
    return AnonymousTestMode::isLocalTest(tree->state);
}

bool HearingTestModel::isScopedAnonymousTest() const
{
    return AnonymousTestMode::isScopedAnonymousTestActive(tree);
}

void HearingTestModel::setScopedAnonymousTest(bool active) const
{
    AnonymousTestMode::setScopedAnonymousTestActive(*tree, active);
}

void HearingTestModel::keepAccountProfile(const juce::var& profile) const
{
    ProfileService::saveProfileToVTS(tree, profile);
}

void HearingTestModel::fetchAccountProfile(std::function<void(bool fetched)> onComplete) const
{
    ProfileService::fetchAndSaveProfileToVTS(tree, std::move(onComplete));
}

HearingTestListening HearingTestModel::listen(std::function<void()> onChange) const
{
    HearingTestListening listening;
    listening.keep(std::make_unique<StoredStateEcho>(tree->state, std::move(onChange)));
    return listening;
}
