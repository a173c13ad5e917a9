// The onboarding editor's sound check (phase 2) and compact audio settings: what the phase shows
// and what the processor is told, the knob released by the phase change unless Back was pressed,
// and the audio-settings sheet opened from the navigation column over the compact layout.

#include "onboarding/OnboardingEditor.h"

#include "onboarding/CompactAudioSettingsPanel.h"
#include "onboarding/OnboardingNavigationPanel.h"
#include "onboarding/SoundCheckPanel.h"
#include "tests/onboarding/panels/PanelTestSupport.h"
#include "player/views/DemoAudioPlayerCard.h"

namespace
{
using namespace tessaly::test;

using Machine = OnboardingStateMachine;

class OnboardingAudioPanelsTest : public OnboardingPanelTest
{
protected:
    std::unique_ptr<OnboardingEditor> makeEditor()
    {
        auto editor = std::make_unique<OnboardingEditor>(*processor);
        editor->setVisible(true);
        return editor;
    }
};

TEST_F(OnboardingAudioPanelsTest, PhaseTwoShowsTheSoundCheckAndLeavingItReleasesTheKnobUnlessBack)
{
    auto editor = makeEditor();
    auto& machine = editor->getStateMachine();
    auto& panel = *editor->soundCheckPanel;
    ASSERT_NE(panel.getAudioPlayerCard(), nullptr);
    auto& knob = panel.getAudioPlayerCard()->getOutputGainKnob();

    for (const bool back : {false, true})
    {
        machine.jumpToPhase(Machine::SoundCheck);
        pumpFor(20);
        EXPECT_EQ(editor->getVisiblePhasePanel(), &panel);
        EXPECT_EQ(panel.getBounds(), juce::Rectangle<int>(272, 20, 668, 800)) << "the content area";
        EXPECT_TRUE(processor->onboardingPlayerActive.load());
        EXPECT_TRUE(processor->onboardingDemoGainActive.load());
        EXPECT_FALSE(processor->hearingTestActive.load());
        EXPECT_FALSE(knob.isEnabled());

        click(panel.getContinueButton());
        EXPECT_EQ(machine.currentPhase, Machine::SoundCheck) << "continue is inert without a pathway";
        if (back)
        {
            click(panel.getBackButton());
            EXPECT_EQ(machine.currentPhase, Machine::SoundCheck) << "the sound check is in no sequence";
        }
        machine.jumpToPhase(Machine::HearingTestSetup);
        pumpFor(20);
        EXPECT_FALSE(panel.isVisible());
        EXPECT_EQ(knob.isEnabled(), !back) << "back " << back;
        EXPECT_DOUBLE_EQ(knob.getSlider().getValue(), back ? -20.0 : 0.0) << "back " << back;
    }
}

TEST_F(OnboardingAudioPanelsTest, TheNavigationColumnOpensTheAudioSettingsOverTheCompactLayout)
{
    FakeStandaloneWindowLink window;
    window.muted = true;
    const StandaloneWindowLink::Scoped installed(window);
    setEditorMode(1.0f);
    auto editor = makeEditor();
    editor->setSize(390, 760);
    auto& sheet = *editor->audioSettingsPanel;
    auto& request = editor->navigationPanel->onCompactAudioSettings;
    ASSERT_TRUE(request);
    EXPECT_FALSE(sheet.isVisible());

    // The window's flag changed while the sheet was hidden: showing it takes the flag again.
    sheet.muteInputToggle.setToggleState(false, juce::dontSendNotification);
    request();
    pumpFor(20);
    EXPECT_TRUE(sheet.isVisible());
    // below the 59-high top safe strip and the top bar, above the tab bar and the 34-high bottom strip
    EXPECT_EQ(sheet.getBounds(), juce::Rectangle<int>(25, 124, 340, 521));
    EXPECT_EQ(editor->getIndexOfChildComponent(&sheet), editor->getNumChildComponents() - 1) << "in front";
    EXPECT_TRUE(sheet.muteInputToggle.getToggleState());
    EXPECT_TRUE(window.muteRequests.empty()) << "showing the sheet mutes nothing";

    request();
    EXPECT_FALSE(sheet.isVisible()) << "a second request hides it";

    struct Case
    {
        const char* what;
        std::function<void(OnboardingEditor&)> act;
    };
    const std::vector<Case> closers{
        {"its close button", [&sheet](OnboardingEditor&) { click(sheet.getCloseButton()); }},
        {"a phase change", [](OnboardingEditor& e) { e.getStateMachine().jumpToPhase(Machine::HearingTestActive); }},
        {"the drawer", [](OnboardingEditor& e) { e.toggleDrawer(); }},
        {"the wide layout",
         [this](OnboardingEditor& e) {
             setEditorMode(0.0f);
             e.setSize(960, 840);
         }},
    };
    for (const auto& c : closers)
    {
        setEditorMode(1.0f);
        editor->setSize(390, 760);
        if (editor->isDrawerOpen())
            editor->toggleDrawer();
        pumpFor(20);
        request();
        pumpFor(20);
        ASSERT_TRUE(sheet.isVisible()) << c.what;
        c.act(*editor);
        pumpFor(20);
        EXPECT_FALSE(sheet.isVisible()) << c.what;
    }

    // Asked for while the drawer is open, the sheet closes the drawer first.
    editor->setSize(390, 760);
    pumpFor(20);
    if (!editor->isDrawerOpen())
        editor->toggleDrawer();
    request();
    pumpFor(20);
    EXPECT_FALSE(editor->isDrawerOpen());
    EXPECT_TRUE(sheet.isVisible());
}
} // namespace
