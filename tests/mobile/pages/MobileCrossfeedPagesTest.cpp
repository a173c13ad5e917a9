// The accordion section, the crossfeed panel and the crossfeed page: header clicks, the panel's
// rows and their greyed-out state, descriptions, the page's geometry, the factory presets (also
// damaged ones), targets and calls from other threads.

#include "common/LocaleManager.h"
#include "common/MobileDemoTargetIds.h"
#include "mobile/pages/DspPageCrossfeed.h"
#include "mobile/pages/MobileAccordionSection.h"
#include "mobile/pages/MobileCrossfeedPanel.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PlainParameters.h"
#include "tests/ui/KitTestSupport.h"
#include "ui/demo/TargetRegistry.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/MobileStepperComponent.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using namespace tessaly::test;

// Builds an event by hand, so no real mouse is needed. The x is fixed at 40 because the tests vary
// just the height, and y is in the component's own coordinates. The last constructor argument is
// what the section sees as "was dragged". Move and exit events are made with it too.
juce::MouseEvent accordionRelease(juce::Component& on, float y, bool dragged)
{
    const auto t = juce::Time::getCurrentTime();
    const juce::Point<float> at(40.0f, y);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys(), 1.0f, 0.0f,
                            0.0f, 0.0f, 0.0f, &on, &on, t, at, t, 1, dragged);
}

// Member order matters. The temporary home exists before the processor and outlives it. The page
// is declared after the panel and so is destroyed first, since it is given a bare pointer to a
// panel that the rig owns.
struct CrossfeedRig
{
    CrossfeedRig()
    {
        // Loaded before the panel and page are built, because tests compare their texts and
        // geometry in English.
        LocaleManager::getInstance().loadLocale("en");
        tree = processor.getCrossfeedTree();
        panel = std::make_unique<MobileCrossfeedPanel>(&processor.models().parameters);
        page = std::make_unique<DspPageCrossfeed>(&processor.models().parameters);
        page->setCrossfeedPanel(panel.get());
        page->onLayoutChanged = [this] { ++layoutCalls; };
        // Comes after the panel is attached, so this one call lays out both. Setup may already
        // have raised layoutCalls, so a test that counts has to reset it first.
        page->setBounds(0, 0, 390, 640);
    }
    // Gives the path of the classic file or of its fallback for one preset. The index is used
    // unchecked, so callers must pass one that exists in the table.
    juce::File factoryFile(int index, bool classic) const
    {
        const auto& preset = DspPageCrossfeed::kCrossfeedPresets[(size_t) index];
        return DspPageCrossfeed::factoryFolder().getChildFile(classic ? preset.classicFile : preset.fallbackFile);
    }
    // Reads a value in the parameter's own units, such as 42.5 for the mix, not the normalised 0
    // to 1.
    float plain(const char* id) { return plainOf(*tree, id); }

    TempHome home;
    ONYRLimiterAudioProcessor processor;
    juce::AudioProcessorValueTreeState* tree = nullptr;
    std::unique_ptr<MobileCrossfeedPanel> panel;
    std::unique_ptr<DspPageCrossfeed> page;
    int layoutCalls = 0;
};

// A toggle needs a release inside the 48 px header with no drag. The vector records each
// callback's value in order, so both surplus calls and wrong states show up.
TEST(MobileAccordionSection, HeaderReleaseTogglesOnlyInTheHeaderAndWithoutDrag)
{
    MobileAccordionSection section;
    section.setBounds(0, 0, 300, 200);
    std::vector<bool> told;
    section.onToggle = [&](bool open) { told.push_back(open); };

    // The header covers y 0 to 47, so 48 is the first row of the body and 47, used further down,
    // is the last one that toggles.
    section.mouseUp(accordionRelease(section, 48.0f, false));
    section.mouseUp(accordionRelease(section, 20.0f, true));
    EXPECT_TRUE(told.empty()) << "a release in the body or after a drag does nothing";
    section.mouseUp(accordionRelease(section, 47.0f, false));
    EXPECT_EQ(told, std::vector<bool>{true});
    // The release above has already opened the section, so this asks for the state it is in. Code
    // that calls setExpanded again from its own callback therefore causes no loop.
    section.setExpanded(true);
    EXPECT_EQ(told.size(), 1u) << "an equal state calls nothing";
    section.setExpanded(false);
    EXPECT_EQ(told, (std::vector<bool>{true, false}));

    section.mouseMove(accordionRelease(section, 10.0f, false));
    EXPECT_TRUE(section.hovered);
    section.mouseMove(accordionRelease(section, 60.0f, false));
    EXPECT_FALSE(section.hovered) << "moving into the body ends the hover";
    section.mouseMove(accordionRelease(section, 10.0f, false));
    section.mouseExit(accordionRelease(section, 10.0f, false));
    EXPECT_FALSE(section.hovered);
}

TEST(MobileAccordionSection, TitleIsUpperCaseAndNarrowSectionsPaint)
{
    MobileAccordionSection section;
    section.setTitle("Advanced");
    EXPECT_EQ(section.paintedTitle, "ADVANCED");
    // The width is rounded up and given 2 px more, so the measured text is not cut off by
    // rounding.
    EXPECT_EQ(section.titleWidth, (int) std::ceil(section.titleFont.getStringWidthFloat("ADVANCED")) + 2);
    // 20 is too narrow for the title and its surroundings. 0 runs the layout alone, as there is no
    // image to paint.
    for (const int width : {300, 20, 0})
    {
        section.setBounds(0, 0, width, 48);
        if (width > 0)
        {
            EXPECT_EQ(render(section).getWidth(), width); // paints without negative sizes
        }
    }
}

// The switch is a parameter that may change on any thread, while the rows may be touched on the
// message thread only. Each change is therefore followed by pumping until the rows catch up.
TEST(MobileCrossfeedPanel, RowsFollowTheCrossfeedSwitchAlsoFromOtherThreads)
{
    CrossfeedRig rig;
    auto rows = rig.panel->advancedRows();
    EXPECT_EQ(rig.panel->mixRow->valueText, "60.0%");
    EXPECT_EQ(rig.panel->cutoffRow->valueText, "700.00");
    EXPECT_FALSE(rig.panel->mixRow->isEnabled()) << "crossfeed starts off";
    // Compared with a tolerance because JUCE stores a component's alpha in 8 bits: 0.35 comes back
    // as 89/255, about 0.349.
    EXPECT_NEAR(rig.panel->mixRow->getAlpha(), 0.35f, 0.01f);

    // Joined at once, so the parameter has its new value before the wait starts and what remains
    // is the message loop's work.
    std::thread([&] { setPlain(*rig.tree, "cf_enabled", 1.0f); }).join();
    EXPECT_TRUE(pumpUntil([&] { return rig.panel->mixRow->isEnabled(); }));
    for (auto* row : rows)
    {
        EXPECT_TRUE(row->isEnabled());
        EXPECT_FLOAT_EQ(row->getAlpha(), 1.0f);
    }
    setPlain(*rig.tree, "cf_enabled", 0.0f);
    EXPECT_TRUE(pumpUntil([&] { return !rig.panel->widthRow->isEnabled(); }));
    EXPECT_NEAR(rig.panel->widthRow->getAlpha(), 0.35f, 0.01f);

    // A panel deleted before its posted calls run ignores them.
    std::thread([&] {
        // Both calls leave work queued for the message thread, which is not pumped until the page
        // and panel are gone.
        setPlain(*rig.tree, "cf_enabled", 1.0f);
        rig.panel->localeChanged();
    }).join();
    // The page goes first because it refers to the panel.
    rig.page.reset();
    rig.panel.reset();
    // Runs the queued calls now. One that still used a bare pointer to the panel would touch freed
    // memory here.
    pumpFor(20);
}

// Counts calls at two levels, the panel's own and the page's to its host, because each user action
// should cost one layout pass at either level and not one per row touched.
TEST(MobileCrossfeedPanel, OneDescriptionOpenAndTheSectionSizesThePanel)
{
    CrossfeedRig rig;
    auto& panel = *rig.panel;
    const int W = panel.getWidth();
    // Collapsed, the height is 34 + 48 + 48 = 130, where the last 48 is the section's header.
    EXPECT_EQ(panel.neededHeight(W), 130);
    EXPECT_EQ(panel.advancedSection->getHeight(), 48);
    for (auto* row : panel.advancedRows())
        EXPECT_FALSE(row->isVisible()) << "collapsed rows are hidden";

    int panelCalls = 0;
    // The page has already put its handler here. The counter wraps it and passes the call on,
    // since without it the page would neither lay out again nor tell its host.
    auto forward = panel.onLayoutChanged;
    panel.onLayoutChanged = [&] {
        ++panelCalls;
        forward();
    };
    // Setting the flag and calling the handler by hand stands for a tap on the row. The handler is
    // what closes the other rows, so the flag alone would not do.
    panel.mixRow->expanded = true;
    panel.mixRow->onExpandedChanged(panel.mixRow.get(), true);
    // Drops the call made by opening MIX, leaving just the switch to FEEDBACK to be counted.
    panelCalls = 0;
    panel.feedbackRow->expanded = true;
    panel.feedbackRow->onExpandedChanged(panel.feedbackRow.get(), true);
    EXPECT_FALSE(panel.mixRow->expanded) << "opening FEEDBACK closes MIX";
    // Closing one row and opening another is a single layout call, not two.
    EXPECT_EQ(panelCalls, 1);
    // Closed again because an open description makes a row taller, and the heights below assume 48
    // px rows.
    panel.feedbackRow->expanded = false;
    panel.feedbackRow->onExpandedChanged(panel.feedbackRow.get(), false);

    TargetRegistry registry(&rig.processor.models().parameters);
    rig.page->registerDemoTargets(registry);
    rig.layoutCalls = 0;
    panelCalls = 0;
    registry.setValue(MobileDemoTargetIds::Control::crossfeedAdvancedOpen, true);
    EXPECT_TRUE(panel.advancedSection->isExpanded());
    EXPECT_EQ(panelCalls, 1);
    EXPECT_EQ(rig.layoutCalls, 1) << "the page relays out and tells its host once";
    registry.setValue(MobileDemoTargetIds::Control::crossfeedAdvancedOpen, true);
    EXPECT_EQ(panelCalls, 1) << "opening an open section does nothing";

    // The page keeps a 15 px margin on both sides, which leaves 360 for the panel.
    const int cw = 390 - 30;
    // With the rows at 272 this is 34 + 48 + 272 + 64 = 418.
    EXPECT_EQ(panel.getHeight(), 34 + 48 + panel.advancedContentHeight(cw - 16) + 64);
    // Five rows of 48 and four gaps of 8 make 240 + 32 = 272.
    EXPECT_EQ(panel.advancedContentHeight(cw - 16), 5 * 48 + 32);
    // The first row starts 8 px under the 48 px header. Each next one is 48 + 8 = 56 lower, so the
    // tops are 56, 112, 168, 224 and 280.
    int y = 56;
    for (auto* row : panel.advancedRows())
    {
        EXPECT_TRUE(row->isVisible());
        EXPECT_EQ(row->getBounds(), juce::Rectangle<int>(8, y, cw - 16, 48));
        y += 56;
    }
    // A section shorter than its rows shortens them from the bottom.
    panel.setBounds(0, 0, cw, 34 + 48 + 64 + 100);
    // The section has 100 px for its rows: 48 for the first, 8 for the gap, 44 left for the
    // second. The third would get a negative height and is held at 0.
    EXPECT_EQ(panel.feedbackRow->getHeight(), 48);
    EXPECT_EQ(panel.boostRow->getHeight(), 44);
    EXPECT_EQ(panel.cutoffRow->getHeight(), 0);
}

// The expected positions are written as sums of the parts above them, so a changed gap shows where
// it enters. preferredHeight and the real layout must use the same parts, or the content is cut
// off or leaves a hole.
TEST(DspPageCrossfeed, GeometryAddsUpToTheContentHeight)
{
    CrossfeedRig rig;
    auto& page = *rig.page;
    const int cw = 360;
    // Depends on how the text wraps in the current font, so it is read from the page and not
    // fixed.
    const int blurb = page.blurbBounds.getHeight();
    EXPECT_GT(blurb, 0);
    // 158 is 15 + 36 + 8 down to the blurb, then 12 + 20 + 6 + 34 + 12 between blurb and panel,
    // then 15 at the bottom. 130 is the collapsed panel.
    EXPECT_EQ(page.preferredHeight(390), 158 + blurb + 130);
    page.setBounds(0, 0, 390, page.preferredHeight(390));
    EXPECT_EQ(page.powerToggle->getBounds(), juce::Rectangle<int>(15, 15, 36, 36));
    // Starts 10 px after the power toggle (15 + 36 + 10 = 61) and ends at 375, the right edge of
    // the content.
    EXPECT_EQ(page.titleLabel.getBounds(), juce::Rectangle<int>(61, 15, cw - 46, 36));
    EXPECT_EQ(page.blurbBounds.getY(), 59);
    EXPECT_EQ(page.presetSectionBounds, juce::Rectangle<int>(15, 59 + blurb + 12, cw, 20));
    EXPECT_EQ(rig.panel->getBounds(), juce::Rectangle<int>(15, 59 + blurb + 12 + 20 + 6 + 34 + 12, cw, 130));
    EXPECT_EQ(page.presetFontSize, 16.0f);
    const auto& natural = *page.presetButtons[0];
    const auto& lumbrel = *page.presetButtons[1];
    EXPECT_EQ(lumbrel.getX(), natural.getRight() + 12);
    // The 24 is the two gaps of 12 between three buttons.
    const int used = page.presetButtonWidths[0] + page.presetButtonWidths[1] + page.presetButtonWidths[2] + 24;
    EXPECT_EQ(natural.getX(), 15 + (cw - used) / 2) << "the row is centred";

    // Too narrow for the three buttons at 12 px: equal widths of at least 56.
    page.setBounds(0, 0, 150, 640);
    EXPECT_EQ(page.presetFontSize, 12.0f);
    // The content is 150 - 30 = 120 wide. Less 24 for gaps, that is 32 per button, so the minimum
    // of 56 applies and the row is wider than the content.
    EXPECT_EQ(page.presetButtonWidths, (std::array<int, 3>{56, 56, 56}));

    // Another panel replaces the first; the same one twice changes nothing.
    MobileCrossfeedPanel other(&rig.processor.models().parameters);
    page.setCrossfeedPanel(&other);
    // The replaced panel is detached but not deleted, since the rig owns it.
    EXPECT_EQ(rig.panel->getParentComponent(), nullptr);
    EXPECT_EQ(other.getParentComponent(), &page);
    page.setCrossfeedPanel(&other);
    EXPECT_EQ(other.getParentComponent(), &page);
}

// The preset files in the temporary home are overwritten after the page was built, so the values
// can only arrive if selectPreset reads the file at the moment of the click.
TEST(DspPageCrossfeed, FactoryPresetsApplyTheirCrossfeedValues)
{
    CrossfeedRig rig;
    auto& page = *rig.page;
    ASSERT_TRUE(rig.factoryFile(0, true).existsAsFile()) << "the embedded factory presets are installed";

    // The attributes that are not crossfeed parameters must not stop the ones after them from
    // being applied.
    rig.factoryFile(0, true).replaceWithText(
        R"(<PARAMETERS parameterGroupId="x" gain="3" cf_nothing="1" cf_wetdry="42.5" cf_enabled="0.6" cf_width="2.25"/>)");
    page.selectPreset(0);
    EXPECT_TRUE(page.presetButtons[0]->getToggleState());
    EXPECT_FLOAT_EQ(rig.plain("cf_wetdry"), 42.5f);
    EXPECT_FLOAT_EQ(rig.plain("cf_enabled"), 1.0f) << "a choice at 0.6 gets index 1";
    EXPECT_FLOAT_EQ(rig.plain("cf_width"), 2.25f);

    // Moved away from the preset's 42.5, so that applying the file again on the second click would
    // be noticed.
    setPlain(*rig.tree, "cf_wetdry", 10.0f);
    page.selectPreset(0);
    // A click on the selected preset clears the selection, and -1 stands for none.
    EXPECT_EQ(page.selectedPreset, -1);
    EXPECT_FALSE(page.presetButtons[0]->getToggleState());
    EXPECT_FLOAT_EQ(rig.plain("cf_wetdry"), 10.0f) << "the second click changes no parameter";

    // Damaged values leave their parameters as they are; whole numbers still apply.
    rig.factoryFile(1, true).replaceWithText(
        R"(<PARAMETERS cf_wetdry="abc" cf_feedback_param_db="12dB" cf_boost_db="" cf_focus="inf" cf_cutoff="1500"/>)");
    // Selects preset 0 again, so that the highlight has to move from one button to the other
    // below.
    page.selectPreset(0);
    // Values a lenient parser would not produce: it would read "abc" and "" as 0 and "12dB" as 12,
    // so 10, 4 and 9 surviving shows that the whole text has to be a number.
    setPlain(*rig.tree, "cf_wetdry", 10.0f);
    setPlain(*rig.tree, "cf_boost_db", 4.0f);
    setPlain(*rig.tree, "cf_feedback_param_db", 9.0f);
    page.selectPreset(1);
    EXPECT_FALSE(page.presetButtons[0]->getToggleState());
    EXPECT_TRUE(page.presetButtons[1]->getToggleState());
    EXPECT_FLOAT_EQ(rig.plain("cf_wetdry"), 10.0f);
    EXPECT_FLOAT_EQ(rig.plain("cf_feedback_param_db"), 9.0f);
    EXPECT_FLOAT_EQ(rig.plain("cf_boost_db"), 4.0f);
    // Neither preset file sets this one to a usable number, so it still has its starting value.
    EXPECT_FLOAT_EQ(rig.plain("cf_focus"), 0.0f);
    EXPECT_NEAR(rig.plain("cf_cutoff"), 1500.0f, 0.5f);

    // Without the classic DEFAULT the page falls back to Default-Old, also in its tooltip.
    rig.factoryFile(2, true).deleteFile();
    rig.factoryFile(2, false).replaceWithText(R"(<PARAMETERS cf_wetdry="33"/>)");
    // The tooltip names the file in use, so it has to be rebuilt after the files change.
    page.refreshLocalizedText();
    EXPECT_EQ(page.presetButtons[2]->getTooltip(), "Default-Old");
    page.selectPreset(2);
    EXPECT_FLOAT_EQ(rig.plain("cf_wetdry"), 33.0f);

    // Out of range, or unreadable: nothing changes, the highlight still moves.
    page.selectPreset(3);
    page.selectPreset(-1);
    // An index outside the table is ignored entirely, so the highlight stays on 2.
    EXPECT_EQ(page.selectedPreset, 2);
    // Cut off in the middle of an attribute, so it does not parse as XML. The button is still
    // highlighted, but the mix keeps the 33 from before.
    rig.factoryFile(0, true).replaceWithText("<PARAMETERS cf_wetdry=");
    page.selectPreset(0);
    EXPECT_EQ(page.selectedPreset, 0);
    EXPECT_FLOAT_EQ(rig.plain("cf_wetdry"), 33.0f);
}

// The first half sits in its own block, so its rig and temporary home are gone before the second
// half creates another home.
TEST(DspPageCrossfeed, TargetsWithAndWithoutATree)
{
    namespace Ids = MobileDemoTargetIds;
    {
        CrossfeedRig rig;
        TargetRegistry registry(&rig.processor.models().parameters);
        rig.page->registerDemoTargets(registry);
        for (const auto* id :
             {&Ids::Panel::dspCrossfeedPage, &Ids::Button::crossfeedEnable, &Ids::Panel::crossfeedControls,
              &Ids::Control::crossfeedMix, &Ids::Control::crossfeedWidth})
            EXPECT_TRUE(registry.hasTarget(*id)) << *id;
        registry.trigger(Ids::Button::crossfeedPresetLumbrel);
        EXPECT_EQ(rig.page->selectedPreset, 1);
        registry.setValue(Ids::Control::crossfeedMix, 25.0f);
        EXPECT_FLOAT_EQ(rig.plain("cf_wetdry"), 25.0f);
    }
    TempHome home;
    MobileCrossfeedPanel panel(nullptr);
    DspPageCrossfeed page(nullptr);
    // The page is declared after the panel and is destroyed before it, as in the rig.
    page.setCrossfeedPanel(&panel);
    EXPECT_FALSE(page.powerToggle->isEnabled());
    EXPECT_TRUE(panel.mixRow->isEnabled()) << "without a tree the rows keep their state";
    page.selectPreset(0);
    // With no parameters to write, a click does not leave a button highlighted either.
    EXPECT_EQ(page.selectedPreset, -1);
    TargetRegistry registry(nullptr);
    page.registerDemoTargets(registry);
    // Without a tree there is no parameter to bind to, yet the targets are still registered and
    // report this type.
    EXPECT_EQ(registry.getTargetInfo(Ids::Button::crossfeedPresetNatural)["type"].toString(), "semantic");
    EXPECT_EQ(registry.getTargetInfo(Ids::Control::crossfeedMix)["type"].toString(), "semantic");
    EXPECT_EQ(registry.getTargetInfo(Ids::Button::crossfeedEnable)["type"].toString(), "semantic");
}

TEST(DspPageCrossfeed, LanguageSwitchRelabelsFromAnyThread)
{
    CrossfeedRig rig;
    auto& locale = LocaleManager::getInstance();
    locale.loadLocale("de");
    // The wait is on a page button, and the panel's texts are read straight after it, so they must
    // have changed by then as well.
    EXPECT_TRUE(pumpUntil([&] { return rig.page->presetButtons[0]->getButtonText() == "NATÜRLICH"; }));
    EXPECT_EQ(rig.panel->feedbackRow->labelText, "Rückkopplung");
    // The number agrees with the five rows of the advanced section.
    EXPECT_EQ(rig.panel->advancedSection->subtitle, "5 Parameter");
    // Leaves a relabelling queued from another thread. The page is deleted before the pump, so the
    // queued call must notice that its page is gone.
    std::thread([&] { rig.page->localeChanged(); }).join();
    rig.page.reset();
    pumpFor(20);
    locale.loadLocale("en");
    pumpFor(20);
}
} // namespace
