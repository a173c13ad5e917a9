// The hearing-test editor and the test screen's sheets change a test only through its session: the
// way home and a new setup clear the run with the session's resets (whose delayed step runs on the
// session's own scheduler, so a reset the editor made itself would never reach it), and the audition
// and settings sheets choose the ear and the settings with the session's intents, whose notices
// every other follower hears.

#include "common/LocaleManager.h"
#include "hearing/editor/TessalyEditor.h"
#include "hearing/testscreen/ManualAuditionPanel.h"
#include "hearing/testscreen/SettingsComponent.h"
#include "services/hearing/engine/AnonymousTestMode.h"
#include "services/hearing/engine/HearingTestModel.h"
#include "services/hearing/engine/HearingTestSession.h"
#include "tests/hearing/engine/EngineFixture.h"
#include "tests/ui/KitTestSupport.h"

#include <vector>

namespace
{
using namespace enginetest;
using tessaly::test::click;

/** What the session tells its settings followers, in order. */
struct Notices : TestSettingsListener
{
    void testSettingChanged(TestSetting setting) override { heard.push_back(static_cast<int>(setting)); }
    void frequencySelectionChanged() override { heard.push_back(selection); }

    static constexpr int selection = 99;
    std::vector<int> heard;
};

class SessionIntents : public EngineFixture
{
public:
    SessionIntents()
    {
        LocaleManager::getInstance().loadLocale("en");
        session().afterDelay = [this](int ms, std::function<void()> call) {
            delays.push_back(ms);
            delayed.push_back(std::move(call));
        };
    }

    HearingTestSession& session() { return *processor->getTestSession(); }

    /** A test in its middle: active, moved on, other settings, a scoped anonymous test. */
    void midTest()
    {
        HearingTestModel(*processor).setup().markTestActive();
        set(Ids::currentFDSampleNum, 17.0f);
        set(Ids::isRightEar, 0.0f);
        set(Ids::toneType, 2.0f);
        set(Ids::frequencySelectionIndex, 10.0f);
        AnonymousTestMode::setScopedAnonymousTestActive(tree(), true);
        ASSERT_TRUE(session().state().active);
    }

    /** The parameters that are not at their defaults. */
    juce::StringArray movedParameters()
    {
        juce::StringArray moved;
        for (auto* parameter : processor->getParameters())
            if (parameter->getValue() != parameter->getDefaultValue())
                moved.add(parameter->getName(64));
        return moved;
    }

    void runDelayed()
    {
        auto calls = std::exchange(delayed, {});
        for (auto& call : calls)
            call();
    }

    std::vector<int> delays;
    std::vector<std::function<void()>> delayed;
};

TEST_F(SessionIntents, TheWayHomeAndANewSetupClearTheRunThroughTheSession)
{
    juce::Component window;
    window.setSize(960, 840);
    auto editor = std::make_unique<TessalyEditor>(*processor, nullptr);
    window.addAndMakeVisible(*editor);
    editor->setBounds(window.getLocalBounds());
    Notices notices;
    session().addSettingsListener(&notices);

    midTest();
    EXPECT_TRUE(editor->isActiveTestState());
    editor->completeReturnToHome();
    EXPECT_FALSE(editor->isActiveTestState());
    EXPECT_FALSE(session().state().active);
    EXPECT_FALSE(AnonymousTestMode::isScopedAnonymousTestActive(&tree()));
    // The selection is announced afresh even though it ends at its default: moved one row and back.
    ASSERT_GE(notices.heard.size(), 2u);
    EXPECT_EQ(notices.heard.back(), Notices::selection);
    EXPECT_EQ(notices.heard[notices.heard.size() - 2], Notices::selection);
    EXPECT_EQ(movedParameters(), juce::StringArray());

    // Only the session's scheduler has the 50 ms step: the sample numbers then start at 1.
    ASSERT_EQ(delays, std::vector<int>{50});
    EXPECT_EQ(integer(Ids::currentFDSampleNum), 0);
    runDelayed();
    EXPECT_EQ(integer(Ids::currentFDSampleNum), 1);
    EXPECT_EQ(integer(Ids::startingFDSampleNum), 1);
    EXPECT_EQ(session().state().position.fdSampleNumber, 1);

    // An editor that left its window before the step is not followed by it.
    midTest();
    editor->completeReturnToHome();
    window.removeChildComponent(editor.get());
    runDelayed();
    EXPECT_EQ(integer(Ids::currentFDSampleNum), 0);

    // A new setup starts from the defaults too, with nothing delayed.
    window.addAndMakeVisible(*editor);
    midTest();
    delays.clear();
    editor->handleNavigationToSetup();
    EXPECT_FALSE(session().state().active);
    EXPECT_EQ(movedParameters(), juce::StringArray());
    EXPECT_TRUE(delays.empty());

    session().removeSettingsListener(&notices);
    editor.reset();
    pumpFor(20);
}

TEST_F(SessionIntents, TheSheetsChooseTheEarAndTheSettingsThroughTheSession)
{
    juce::Component screen;
    screen.setSize(920, 656);
    ManualAuditionPanel audition(processor.get());
    SettingsComponent settings(processor.get());
    for (juce::Component* sheet : {static_cast<juce::Component*>(&audition), static_cast<juce::Component*>(&settings)})
    {
        screen.addChildComponent(*sheet);
        sheet->setBounds(screen.getLocalBounds());
    }
    Notices notices;
    session().addSettingsListener(&notices);
    set(Ids::frequencySelectionIndex, 3.0f);
    set(Ids::isRightEar, 0.0f);
    notices.heard.clear();

    // The audition's ear is the session's: the position's ear, announced (the mirror follows).
    audition.show();
    EXPECT_FALSE(audition.getEarToggle().getToggleState());
    click(audition.getEarToggle());
    EXPECT_TRUE(session().auditionEar());
    EXPECT_TRUE(session().state().position.rightEar);
    EXPECT_TRUE(processor->isRightEar.load());
    session().chooseAuditionEar(false);
    audition.show();
    EXPECT_FALSE(audition.getEarToggle().getToggleState());

    // The settings sheet's pulsed tone: the setting, then the row of the stimulus matrix that
    // follows it; every follower hears both from the session.
    settings.dropdownChanged(settings.toneTypeDropDown.get(), 1);
    EXPECT_EQ(session().setting(TestSetting::toneType), 1);
    EXPECT_EQ(session().state().position.frequencySelectionIndex, 10);
    EXPECT_EQ(notices.heard, (std::vector<int>{static_cast<int>(TestSetting::toneType), Notices::selection}));

    // The audition sheet's speed reaches the settings sheet through the session's notice.
    settings.show();
    notices.heard.clear();
    audition.dropdownChanged(audition.getSpeedDropdown(), 3);
    EXPECT_EQ(notices.heard, std::vector<int>{static_cast<int>(TestSetting::speed)});
    EXPECT_EQ(session().setting(TestSetting::speed), 3);
    ASSERT_TRUE(pumpUntil([&] { return settings.speedDropDown->getComboBox().getSelectedItemIndex() == 3; }, 2000));

    // A resume's preserved selection holds the row where it is.
    tree().state.setProperty("preserveFSI", 5, nullptr);
    audition.dropdownChanged(audition.getToneTypeDropdown(), 0);
    EXPECT_EQ(session().setting(TestSetting::toneType), 0);
    EXPECT_EQ(session().state().position.frequencySelectionIndex, 10);

    session().removeSettingsListener(&notices);
    audition.dismiss();
    settings.hide();
    pumpFor(20);
}
} // namespace
