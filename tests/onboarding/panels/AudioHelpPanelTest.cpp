// The audio-settings help: the accordion layout collapsed and expanded, the title-bar click rule,
// the language change that keeps what is open, a very short panel and the close paths.

#include "onboarding/AudioSettingsHelpPanel.h"

#include "common/LocaleManager.h"
#include "common/OnboardingDemoTargetIds.h"
#include "common/TemplateConstantsV2.h"
#include "tests/onboarding/panels/PanelTestSupport.h"
#include "ui/demo/TargetRegistry.h"

namespace
{
using namespace tessaly::test;

using Section = AudioSettingsHelpPanel::AccordionSection;

/** The height of a text laid out as the sections measure it: 16 px plain at 220 px. */
int textHeightAt220(const juce::String& text)
{
    juce::AttributedString attributed;
    attributed.append(text, juce::Font(16.0f), TemplateConstantsV2::Text::PRIMARY);
    attributed.setJustification(juce::Justification::topLeft);
    juce::TextLayout layout;
    // The height limit is far larger than any help text, so only the 220 px width decides where
    // lines break and nothing is cut off.
    layout.createLayout(attributed, 220.0f, 10000000.0f);
    // The cast drops the fraction instead of rounding, so a layout 57.8 px high counts as 57. The
    // section heights are compared exactly, so rounding here would put them one pixel out.
    return static_cast<int>(layout.getHeight());
}

// Each test starts with a 250 x 500 panel in English with its three sections collapsed. The tests
// reach into the panel's own sections, viewport and button.
class AudioHelpPanelTest : public ::testing::Test
{
protected:
    AudioHelpPanelTest()
    {
        host.addAndMakeVisible(panel);
        panel.setBounds(0, 0, 250, 500);
        pumpFor(20); // the language load's own notification rebuilds the sections once
    }
    ~AudioHelpPanelTest() override
    {
        // The locale manager is shared by the whole process, so a language loaded by one test
        // would otherwise carry over into the next. The destructor body runs before the members
        // go, so the panel still receives this change.
        LocaleManager::getInstance().loadLocale("en");
        pumpFor(20);
    }

    // The pointers are read afresh on each call, because a language change replaces the section
    // objects and a kept list would dangle. The order is top to bottom, which the indexed checks
    // rely on.
    std::vector<Section*> sections()
    {
        return {panel.standaloneSection.get(), panel.dawSection.get(), panel.volumeSection.get()};
    }

    // Members are built in this order and destroyed in reverse: the panel is created with the
    // English texts in place, and it leaves its host before the host goes.
    EnglishTexts english;
    juce::Component host;
    AudioSettingsHelpPanel panel;
};

TEST_F(AudioHelpPanelTest, CollapsedSectionsStackAt0_42_84AndExpandedOnesTakeTheirTextHeight)
{
    // A collapsed section is its 36 px title bar, followed by a 6 px gap: 0, then 36 + 6 = 42,
    // then 2 x 42 = 84.
    const int tops[] = {0, 42, 84};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(sections()[static_cast<size_t>(i)]->getY(), tops[i]);
        EXPECT_EQ(sections()[static_cast<size_t>(i)]->getHeight(), 36);
    }
    // Three bars and two gaps, with no gap after the last: 3 x 36 + 2 x 6 = 120.
    EXPECT_EQ(panel.content.getHeight(), 120);
    EXPECT_EQ(panel.content.getWidth(), 250 - 12);

    struct Case
    {
        Section* section;
        // Pixels a section needs beyond its text and the 60 px that all three add; only the middle
        // one needs none.
        int extra;
    };
    // Each section is collapsed again before the next opens, so every height is measured with the
    // other two closed.
    for (const auto c : {Case{panel.standaloneSection.get(), 70}, Case{panel.dawSection.get(), 0},
                         Case{panel.volumeSection.get(), 70}})
    {
        c.section->setExpanded(true);
        EXPECT_EQ(c.section->getHeight(), textHeightAt220(c.section->content) + 60 + c.extra) << c.section->title;
        c.section->setExpanded(false);
    }

    // Opening the middle section must push down the one below it and lengthen the content by the
    // same amount. The 12 in the total is the two 6 px gaps.
    panel.dawSection->setExpanded(true);
    const int dawHeight = panel.dawSection->getHeight();
    EXPECT_EQ(panel.volumeSection->getY(), 36 + 6 + dawHeight + 6);
    EXPECT_EQ(panel.content.getHeight(), 36 + dawHeight + 36 + 12);
}

TEST_F(AudioHelpPanelTest, EveryTitleFitsTheGuideColumnInEveryLanguage)
{
    // The guide column leaves a title 144 x 36 px: no title may be cut there.
    const juce::Rectangle<float> area(28.0f, 0.0f, 144.0f, 36.0f);
    auto& locale = LocaleManager::getInstance();
    for (const auto& language : LocaleManager::languageCodes())
    {
        locale.loadLocale(language);
        for (const char* key : {"audio_help_standalone_title", "audio_help_daw_title", "audio_help_volume_title"})
        {
            const auto title = locale.getString(key);
            const auto layout = Section::layoutTitle(title, area);
            EXPECT_FALSE(layout.cut) << language << ": " << title;
        }
        // The three titles of the folded guide read at one size, the one the longest reads at.
        AudioSettingsHelpPanel folded;
        // This panel is built after the language is loaded, so its sections start out with that
        // language's titles.
        folded.setSize(180, 300);
        const float size = folded.standaloneSection->largestTitleSize;
        EXPECT_GE(size, 16.0f * TextFit::floorScale) << language;
        for (auto* section : {folded.dawSection.get(), folded.volumeSection.get()})
            EXPECT_FLOAT_EQ(section->largestTitleSize, size) << language << ": " << section->title;
    }
    locale.loadLocale("en");
}

TEST_F(AudioHelpPanelTest, OnlyAPressOnTheTitleBarToggles)
{
    auto& section = *panel.dawSection;
    // The title bar covers y 0 to 35, so 36 is the first row that must not toggle.
    section.mouseDown(mouseAt(section, {20.0f, 36.0f}));
    EXPECT_FALSE(section.isExpanded());
    section.mouseDown(mouseAt(section, {20.0f, 35.0f}));
    EXPECT_TRUE(section.isExpanded());
    EXPECT_GT(panel.volumeSection->getY(), 84);
    // Expanded, the section reaches far below its title bar; a press there still does nothing.
    section.mouseDown(mouseAt(section, {20.0f, 80.0f}));
    EXPECT_TRUE(section.isExpanded());
    section.mouseDown(mouseAt(section, {20.0f, 0.0f}));
    EXPECT_FALSE(section.isExpanded());
}

TEST_F(AudioHelpPanelTest, ALanguageChangeRebuildsTheSectionsAndKeepsWhatIsOpen)
{
    panel.volumeSection->setExpanded(true);
    LocaleManager::getInstance().loadLocale("de");
    pumpFor(20);
    ASSERT_EQ(LocaleManager::getInstance().getCurrentLanguage(), "de");
    // The section has to be reached through the panel again, as the object expanded above was
    // replaced by the rebuild.
    EXPECT_EQ(panel.volumeSection->title, localised("audio_help_volume_title"));
    EXPECT_NE(panel.volumeSection->title, "Volume Settings");
    EXPECT_TRUE(panel.volumeSection->isExpanded());
    EXPECT_FALSE(panel.standaloneSection->isExpanded());
    EXPECT_EQ(panel.volumeSection->getParentComponent(), &panel.content);
    // Exactly three children means the old sections were taken out rather than left underneath the
    // new ones.
    EXPECT_EQ(panel.content.getNumChildComponents(), 3);
    EXPECT_EQ(panel.closeButton->getButtonText(), "FERTIG");
}

TEST_F(AudioHelpPanelTest, AShortPanelPutsTheCloseButtonAtTheTopAndLeavesNoViewport)
{
    panel.setSize(250, 20);
    // The button is centred, (250 - 80) / 2 = 85, and sits 4 px above the bottom edge: 500 - 28 -
    // 4 = 468. At height 20 that would be -12, so it is held at 0. The viewport ends 4 px above
    // the button, which gives 464 in the tall panel and nothing in the short one.
    EXPECT_EQ(panel.closeButton->getBounds(), juce::Rectangle<int>(85, 0, 80, 28));
    EXPECT_EQ(panel.viewport.getHeight(), 0);
    panel.setSize(250, 500);
    EXPECT_EQ(panel.closeButton->getBounds(), juce::Rectangle<int>(85, 468, 80, 28));
    EXPECT_EQ(panel.viewport.getBounds(), juce::Rectangle<int>(0, 0, 250, 464));
}

TEST_F(AudioHelpPanelTest, TheCloseButtonAndItsTargetBothClose)
{
    TargetRegistry registry(nullptr);
    panel.registerDemoTargets(registry);
    namespace Ids = OnboardingDemoTargetIds::Onboarding::Help;
    EXPECT_TRUE(registry.trigger(Ids::closeBtn)); // no onClose yet: nothing happens
    // A press still waiting in the message queue has to run now; left there, it would be counted
    // once onClose is set.
    pumpFor(10);

    int closes = 0;
    panel.onClose = [&] { ++closes; };
    click(*panel.closeButton);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(registry.trigger(Ids::closeBtn));
    pumpFor(10);
    EXPECT_EQ(closes, 2);
    for (const auto& id : {Ids::panel, Ids::standaloneSection, Ids::dawSection, Ids::volumeSection})
        EXPECT_TRUE(registry.getTargetIds().contains(id)) << id;
}
} // namespace
