// The preset panel as an object: what construction leaves, the show and hide slide on the test's
// clock, its modes, its language and theme refresh, and its change listener.

#include "tests/presets/browser/BrowserTestSupport.h"

#include "common/LocaleStrings.h"
#include "common/TemplateConstantsV2.h"
#include "common/TooltipStrings.h"
#include "processor/ProcessorModels.h"

#include <thread>

using namespace browsertest;
namespace TC = TemplateConstantsV2;

namespace
{
// Drives the slide by hand. frameAfter moves the fixture's clock and calls timerCallback itself,
// so a position at a given millisecond is exact and no test waits for real time. What the panel
// reports comes back through the three counters.
class PanelShell : public BrowserFixture
{
protected:
    // The host gets its size before the panel is made, because show() takes the slide's geometry
    // from the parent. The lambdas capture the fixture, so a second panel made in the same test
    // goes on counting where the first stopped.
    PresetPanel& makeSlidingPanel(int parentHeight)
    {
        host.setSize(800, parentHeight);
        auto& p = makePanel();
        p.onShown = [this] { ++shownCalls; };
        p.onHidden = [this] { ++hiddenCalls; };
        p.onAnimationFrame = [this] { ++frames; };
        return p;
    }

    /** One slide frame ms milliseconds after the previous one. */
    void frameAfter(int ms)
    {
        // The clock has to move before the callback, which reads the time to work out its
        // progress. With 0 the frame falls at the same instant as the step before it.
        now += ms;
        panel->timerCallback();
    }

    int shownCalls = 0;
    int hiddenCalls = 0;
    int frames = 0;
};
} // namespace

TEST_F(PanelShell, ConstructionLeavesAHiddenPanelWithItsChildren)
{
    auto& p = makePanel();
    EXPECT_EQ(p.getWidth(), 942);
    EXPECT_EQ(p.getHeight(), 600);
    EXPECT_FALSE(p.isVisible());
    // -1 stands for no row, since 0 is already the first one.
    EXPECT_EQ(p.selectedPresetRow, -1);
    EXPECT_TRUE(p.selectedMaster.isEmpty());
    EXPECT_TRUE(p.sourceAllButton->getToggleState());
    EXPECT_FALSE(p.sourceFactoryButton->getToggleState());
    EXPECT_FALSE(p.sourceUserButton->getToggleState());
    EXPECT_FALSE(p.tableTitleLabels[1].isVisible());
    EXPECT_FALSE(p.tableTitleLabels[2].isVisible());
    EXPECT_EQ(p.tableTitleLabels[0].getText(), "ALL PRESETS");
    EXPECT_EQ(p.tableTitleLabels[3].getText(), "LIMITER PASS 1");
    EXPECT_EQ(p.tableTitleLabels[4].getText(), "LIMITER PASS 2");
    // JUCE paints children in order and hit-tests them from the last, so the dialog layer must be
    // the last child to lie over the tables and get the clicks first.
    EXPECT_EQ(p.getChildComponent(p.getNumChildComponents() - 1), &p.dialogLayer);
    // Looking the colour up through the component must give what the panel's own look-and-feel
    // object holds, so its list boxes take their colours from there and not from the application
    // default.
    EXPECT_EQ(p.getLookAndFeel().findColour(juce::ListBox::textColourId),
              p.lookAndFeel.findColour(juce::ListBox::textColourId));
    const juce::StringArray names{"MasterCategories", "Subcategories", "Presets", "L1Presets", "L2Presets"};
    // The order here must match the names above, as the loop pairs them by index.
    const std::array<StylizedTableContainer*, 5> tables{p.masterTable.get(), p.subcategoryTable.get(),
                                                        p.presetTable.get(), p.limiterPass1Table.get(),
                                                        p.limiterPass2Table.get()};
    for (size_t i = 0; i < tables.size(); ++i)
        EXPECT_EQ(tables[i]->getTableListBox()->getName(), names[static_cast<int>(i)]);
    // getColumnName takes a column id, not a position, so 2 names the same column even if the
    // header is reordered.
    EXPECT_EQ(p.presetTable->getTableListBox()->getHeader().getColumnName(2), "Source");
    EXPECT_EQ(p.closeButton->getButtonText(), "CLOSE");
    EXPECT_EQ(p.searchLabel.getText(), "SEARCH:");
}

TEST_F(PanelShell, TheSearchBoxFiltersAndItsClearButtonEmptiesIt)
{
    Header header;
    header.groupId = "SIMPLE_L1";
    header.factory = true;
    for (const char* name : {"Deep Bass", "Treble"})
    {
        header.name = name;
        writeOfKind(*processor, header);
    }
    auto& p = makePanel();
    // The selection is set directly, without clicking through the tables, so that the rescan
    // started by the text has a group holding both written presets.
    p.selectedMaster = "LIMITER";
    p.selectedSubcategory = "SIMPLE_L1";
    host.setVisible(true);

    p.searchEditor.setText("bass", juce::sendNotification);
    settle();
    EXPECT_EQ(p.searchText, "bass");
    // The restore row is not subject to the filter. "bass" matches "Deep Bass" in any case and
    // drops "Treble", which leaves two rows; without the filter there are three.
    EXPECT_EQ(idsOf(p.presetRows), juce::StringArray({"Restore Factory Defaults", "Deep Bass"}));
    EXPECT_TRUE(p.clearSearchButton->isVisible());

    p.clearSearchButton->onClick();
    settle();
    EXPECT_TRUE(p.searchEditor.isEmpty());
    EXPECT_EQ(p.presetRows.size(), 3u);
    EXPECT_FALSE(p.clearSearchButton->isVisible());
}

TEST_F(PanelShell, TheSlideFollowsItsCurveAndCallsBack)
{
    auto& p = makeSlidingPanel(800);
    p.show();
    EXPECT_TRUE(p.isVisible());
    // In a host 800 high the panel is 760 high and comes to rest at y 40. It starts one full
    // height above that, at 40 - 760 = -720, so a 40 px strip is already in view.
    EXPECT_EQ(p.getBounds(), juce::Rectangle<int>(0, -720, 800, 760));

    frameAfter(0); // the clock starts at the first frame
    frameAfter(150);
    // Half of the 300 ms has passed, but the panel has covered 589 of its 760 px. A straight line
    // would put it at -340, so the curve runs fast first and slows towards the end.
    EXPECT_EQ(p.getY(), -131);
    EXPECT_EQ(shownCalls, 0);
    frameAfter(150);
    EXPECT_EQ(p.getY(), 40);
    EXPECT_FLOAT_EQ(p.slideProgress, 1.0f);
    EXPECT_EQ(shownCalls, 1);
    // Three frames have run, at 0, 150 and 300 ms, and the first of them is not reported.
    EXPECT_EQ(frames, 2) << "a frame at progress 0 shows nothing";
    EXPECT_FALSE(p.isTimerRunning());

    // The first show chose the default category; the rescan it put off runs now.
    EXPECT_EQ(p.selectedMaster, "META");
    EXPECT_EQ(p.selectedSubcategory, "META_PRESET");
    settle();
    EXPECT_EQ(idsOf(p.subcategoryRows), juce::StringArray("META_PRESET"));

    p.hide();
    // One frame is enough here, because the slide-out is timed from hide() itself, while the
    // slide-in waits for its first frame to start its clock.
    frameAfter(300);
    EXPECT_FALSE(p.isVisible());
    EXPECT_FALSE(p.frostCard.hasCapturedBackground());
    EXPECT_EQ(hiddenCalls, 1);
}

TEST_F(PanelShell, HidingDuringTheSlideInStartsTheSlideOutFromTheTop)
{
    auto& p = makeSlidingPanel(800);
    p.hide(); // never shown: nothing happens
    EXPECT_EQ(hiddenCalls, 0);
    EXPECT_FALSE(p.isTimerRunning());

    p.show();
    frameAfter(0);
    frameAfter(100);
    EXPECT_LT(p.getY(), 40);
    p.hide();
    frameAfter(0);
    EXPECT_EQ(p.getY(), 40) << "the slide-out starts from the fully shown position";
    // 299 ms is the last instant before the end: the panel must still be there, and the next
    // millisecond takes it away.
    frameAfter(299);
    EXPECT_TRUE(p.isVisible());
    frameAfter(1);
    EXPECT_FALSE(p.isVisible());
    // The slide-in was broken off at 100 ms, before the end that would have reported it, so hiding
    // is the one event the owner hears of.
    EXPECT_EQ(shownCalls, 0);
    EXPECT_EQ(hiddenCalls, 1);

    // A frame without a parent stops the timer.
    p.show();
    // The frame below finds no parent to measure against. Without a stop there the timer would go
    // on firing for a detached panel.
    host.removeChildComponent(&p);
    frameAfter(10);
    EXPECT_FALSE(p.isTimerRunning());
}

TEST_F(PanelShell, ALanguageChangeOnAWorkerIsAppliedOnTheMessageThreadOnly)
{
    auto& p = makePanel();
    processor->models().parameters.setLanguage(2); // Japanese
    // The join makes sure the call has returned before the title is read, so the unchanged text
    // shows that the work was put off and not merely that the worker was slow.
    std::thread([&p] { p.localeChanged(); }).join();
    EXPECT_EQ(p.titleLabel.getText(), "PRESETS");
    settle();
    const auto japanese = juce::String::fromUTF8(LocaleStrings::presetpanel_title[2]);
    EXPECT_EQ(p.titleLabel.getText(), japanese);
    EXPECT_EQ(p.closeButton->getButtonText(), juce::String::fromUTF8(LocaleStrings::presetpanel_close[2]));
    EXPECT_EQ(p.closeButton->getTooltip(), juce::String::fromUTF8(TooltipStrings::preset_close[2]));

    // A change still queued when the panel goes does nothing.
    processor->models().parameters.setLanguage(4);
    std::thread([&p] { p.localeChanged(); }).join();
    // The queued change outlives its panel here, so it must find out that the panel is gone before
    // touching it. The reference p is dangling from this point on.
    panel.reset();
    settle();

    // A panel without a parent ignores language changes.
    auto& lone = makePanel();
    const auto german = juce::String::fromUTF8(LocaleStrings::presetpanel_close[4]);
    EXPECT_EQ(lone.closeButton->getButtonText(), german) << "the constructor's language";
    host.removeChildComponent(&lone);
    processor->models().parameters.setLanguage(1);
    lone.localeChanged();
    settle();
    EXPECT_EQ(lone.closeButton->getButtonText(), german);
    processor->models().parameters.setLanguage(0);
}

TEST_F(PanelShell, EmbeddedAndCompactPanelsShowAndHideAtOnce)
{
    auto& p = makeSlidingPanel(640);
    p.show();
    frameAfter(0);
    frameAfter(100);
    // The switch comes 100 ms into the slide, so it has to finish the movement itself: stop the
    // timer, jump to full progress and drop the title bar, which the host replaces.
    p.enterEmbeddedMode();
    EXPECT_FALSE(p.isTimerRunning());
    EXPECT_FLOAT_EQ(p.slideProgress, 1.0f) << "open, so fully shown";
    EXPECT_FALSE(p.titleBarLabel->isVisible());
    EXPECT_FALSE(p.titleBarCloseButton->isVisible());
    EXPECT_FALSE(p.frostCard.hasCapturedBackground());

    p.hide();
    EXPECT_EQ(hiddenCalls, 1);
    EXPECT_TRUE(p.isVisible()) << "an embedded panel stays with its host";
    p.show();
    // The count is 1 after two calls of show(): neither the broken-off slide nor the switch to
    // embedded mode reported the panel as shown.
    EXPECT_EQ(shownCalls, 1);
    settle();
    EXPECT_EQ(p.selectedMaster, "META");

    auto& compact = makeSlidingPanel(300);
    // The mode has to be set before show(), which decides there whether to slide. The counters
    // still hold the embedded panel's calls, so one more of each gives 2.
    compact.setCompactMode(true);
    compact.show();
    EXPECT_EQ(shownCalls, 2);
    EXPECT_FLOAT_EQ(compact.slideProgress, 1.0f);
    EXPECT_FALSE(compact.isTimerRunning());
    compact.hide();
    EXPECT_FALSE(compact.isVisible());
    EXPECT_EQ(hiddenCalls, 2);
}

TEST_F(PanelShell, AHeadlessPanelKeepsOnlyItsDialogLayer)
{
    auto& p = makePanel();
    host.setVisible(true);
    p.setBounds(0, 0, 942, 600);
    // Taken before the mode changes, to prove later that a resize leaves the hidden children where
    // they were.
    const auto searchBounds = p.searchEditor.getBounds();
    p.enterHeadlessMode();
    EXPECT_TRUE(p.engineMode);
    EXPECT_TRUE(p.chromeHidden);
    for (auto* child : p.getChildren())
        EXPECT_EQ(child->isVisible(), child == &p.dialogLayer) << child->getName();

    p.setSize(500, 400);
    EXPECT_EQ(p.dialogLayer.getBounds(), juce::Rectangle<int>(0, 0, 500, 400));
    EXPECT_EQ(p.searchEditor.getBounds(), searchBounds) << "only the layer is laid out";
    // The point is the middle of the 500 by 400 panel. JUCE returns null when neither the
    // component nor a child accepts the hit, so the host below gets the click. The dialog opened
    // next is centred on this same point.
    EXPECT_EQ(p.getComponentAt(250, 200), nullptr) << "clicks on the empty panel pass through";

    p.showFactoryResetConfirmation();
    ASSERT_NE(p.confirmDialog, nullptr);
    EXPECT_EQ(p.confirmDialog->getParentComponent(), &p.dialogLayer);
    EXPECT_TRUE(p.confirmDialog->isVisible());
    EXPECT_EQ(p.confirmDialog->getBounds().getCentre(), juce::Point<int>(250, 200));
}

TEST_F(PanelShell, AThemeChangeRecoloursTheLabelsAndTheDataChangeRescans)
{
    auto& p = makePanel();
    const auto primary = TC::Text::PRIMARY;
    const auto secondary = TC::Text::SECONDARY;
    // The theme colours are writable globals shared by the whole program, so the old values are
    // kept and put back below; otherwise later tests would run with these two.
    TC::Text::PRIMARY = juce::Colour(0xFF102030);
    TC::Text::SECONDARY = juce::Colour(0xFF405060);
    p.refreshThemeColours();
    for (auto* label :
         {p.titleBarLabel.get(), &p.titleLabel, &p.searchLabel, &p.tableTitleLabels[0], &p.tableTitleLabels[4]})
        EXPECT_EQ(label->findColour(juce::Label::textColourId), juce::Colour(0xFF102030));
    EXPECT_EQ(p.exportHintLabel.findColour(juce::Label::textColourId), juce::Colour(0xFF405060));
    EXPECT_EQ(p.searchEditor.findColour(juce::TextEditor::textColourId), juce::Colour(0xFF102030));
    TC::Text::PRIMARY = primary;
    TC::Text::SECONDARY = secondary;
    p.refreshThemeColours();

    int scans = 0;
    p.onPresetListChanged = [&scans] { ++scans; };
    // The message is delivered before the call returns, but the rescan it asks for is posted, so
    // the count is read after settle().
    processor->dataChangedBroadcaster.sendSynchronousChangeMessage();
    settle();
    EXPECT_EQ(scans, 1);
    processor->essentialsReceiptBroadcaster.sendSynchronousChangeMessage();
    processor->graphLayoutBroadcaster.sendSynchronousChangeMessage();
    settle();
    EXPECT_EQ(scans, 1) << "other broadcasters do not reach the panel";
}
