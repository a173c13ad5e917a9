// The form the views take: the models, not the processor or its trees. A handle attaches, a model
// tells whether it stands on a tree and which, the state is read and written by its keys, and the
// hearing test's session comes from the test's model.
#include "processor/ProcessorModels.h"

void view(ProcessorModels& models, juce::Slider& slider)
{
    models.parameters.set(Param::drive, 0.5f);
    models.stages.slots().reload(true);
    const auto attachment = models.parameters.heldHandle(Param::htBlend).attach(slider);
    if (models.parameters.hasTree(ONYR_TREE_CROSSFEED) && models.parameters.treeIdentity(ONYR_TREE_MAIN) != nullptr)
        models.state.set(StateKeys::cloudSyncMode, models.state.get(StateKeys::cloudSyncMode, true));
    if (auto* session = models.hearingTest().session())
        session->start();
}
