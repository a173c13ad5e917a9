// The clean twin of the faulty card: the test through its model. Comments may name
// HearingTestStore(tree), AnonymousTestMode::isLocalTest and processor.getParameters().

#include "services/hearing/engine/HearingTestModel.h"

void ProfileCard::refresh(const HearingTestModel& test)
{
    const auto store = test.store();
    nameLabel.setText(store.accountProfileJson());
    localBadge.setVisible(test.isLocalTest());
    test.keepAccountProfile(test.setup().storedProfile());
    const auto path = HearingTestStore::localTestFilePathOf(juce::ValueTree()); // a static reader
    juce::ignoreUnused(path, juce::String("HearingTestStore(tree)"), juce::String("getParameters()"));
    ProfileService::updateUserProfile(name, email, age, gender, error); // no tree of the test
}
