// A card that reaches the test past its model, each of the ways the check refuses.

#include "services/hearing/engine/AnonymousTestMode.h"
#include "services/hearing/engine/HearingTestSetup.h"

void ProfileCard::refresh(juce::AudioProcessorValueTreeState& tree)
{
    nameLabel.setText(HearingTestStore(tree).accountProfileJson());
    const HearingTestSetup setup{tree};
    HearingTestStore store(tree);
    localBadge.setVisible(AnonymousTestMode::isLocalTest(tree.state));
    ProfileService::saveProfileToVTS(&tree, setup.storedProfile());
    ProfileService ::fetchAndSaveProfileToVTS(&tree, {});
    processor.getParameters()[3]->setValue(store.testId() > 0 ? 1.0f : 0.0f);
    juce::ignoreUnused(processor.getParameterTree(), processor.getHostedParameter(0));
}
