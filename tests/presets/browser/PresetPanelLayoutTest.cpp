// Where the preset panel places its children in each of its modes.

#include "tests/presets/browser/BrowserTestSupport.h"

using namespace browsertest;
using Box = juce::Rectangle<int>;

namespace
{
// Sizes the panel in its normal, embedded and compact modes and compares its children's bounds
// with exact pixels. layOut() selects a master, fills the group rows and lays the panel out;
// expectBounds() or single checks then read the result. The mode is set on the panel before
// layOut(), which keeps a panel that already exists, so mode changes and earlier references stay
// valid between calls.
class PanelLayout : public BrowserFixture
{
protected:
    // Rows are filled before the layout because their number decides whether the group table gets
    // any width. The search text is set for the same reason: it decides whether the clear button
    // shows. A call without a search argument empties the text again.
    PresetPanel& layOut(int width, int height, const juce::String& master, const juce::String& search = {})
    {
        auto& p = panel != nullptr ? *panel : makePanel();
        p.selectedMaster = master;
        p.populateSubcategories();
        p.searchText = search;
        p.setBounds(0, 0, width, height);
        // setBounds() calls resized() only when the size changes, so a second layout at the same
        // size needs this explicit call.
        p.resized();
        return p;
    }

    // The name in each entry is there to identify the child in a failure message.
    static void expectBounds(std::initializer_list<std::pair<const char*, std::pair<juce::Component*, Box>>> expected)
    {
        for (const auto& [name, entry] : expected)
            EXPECT_EQ(entry.first->getBounds(), entry.second) << name;
    }
};
} // namespace

TEST_F(PanelLayout, ANormalPanelAtItsOwnSize)
{
    auto& p = layOut(942, 600, "GRAPHS");
    // Two group rows are needed for the group table to be shown at all.
    ASSERT_EQ(p.subcategoryRows.size(), 2u);
    // Across the 942 pixels, the tables run from 12 to 930: 12 + 114 + 5 = 131 for the groups, 131
    // + 150 + 5 = 286 for the presets, and 286 + 644 = 930. Downwards they end at 114 + 438 = 552,
    // 10 above the bottom buttons.
    expectBounds({
        {"close icon", {p.titleBarCloseButton.get(), Box(906, 6, 24, 24)}},
        {"settings icon", {p.titleBarSettingsButton.get(), Box(868, 8, 30, 30)}},
        {"title", {p.titleBarLabel.get(), Box(12, 3, 848, 30)}},
        {"search label", {&p.searchLabel, Box(12, 44, 60, 30)}},
        {"search box", {&p.searchEditor, Box(82, 44, 220, 30)}},
        {"FILTER", {p.filterButton.get(), Box(312, 44, 90, 30)}},
        {"ALL", {p.sourceAllButton.get(), Box(412, 44, 80, 30)}},
        {"FACTORY", {p.sourceFactoryButton.get(), Box(500, 44, 80, 30)}},
        {"USER", {p.sourceUserButton.get(), Box(588, 44, 80, 30)}},
        {"EXPORT", {p.exportButton.get(), Box(820, 44, 110, 30)}},
        {"export hint", {&p.exportHintLabel, Box(780, 76, 158, 14)}}, // up to the frame
        {"caption", {&p.titleLabel, Box(371, 562, 200, 30)}},
        {"CLOSE", {p.closeButton.get(), Box(850, 562, 80, 30)}},
        {"OPEN", {p.openButton.get(), Box(760, 562, 80, 30)}},
        {"LOAD", {p.loadButton.get(), Box(12, 562, 80, 30)}},
        {"SAVE", {p.saveButton.get(), Box(102, 562, 80, 30)}},
        {"RESAVE", {p.resaveButton.get(), Box(192, 562, 80, 30)}},
        {"DELETE", {p.deleteButton.get(), Box(282, 562, 80, 30)}},
        {"table title", {&p.tableTitleLabels[0], Box(12, 94, 918, 20)}},
        {"master table", {p.masterTable.get(), Box(12, 114, 114, 438)}},
        {"group table", {p.subcategoryTable.get(), Box(131, 114, 150, 438)}},
        {"preset table", {p.presetTable.get(), Box(286, 114, 644, 438)}},
        {"dialog layer", {&p.dialogLayer, Box(0, 0, 942, 600)}},
        {"background", {p.background.get(), Box(2, 2, 938, 596)}},
        {"pass 1 title", {&p.tableTitleLabels[3], Box()}},
        {"pass 1 table", {p.limiterPass1Table.get(), Box()}},
    });
    EXPECT_FALSE(p.clearSearchButton->isVisible());
    EXPECT_FALSE(p.tableTitleLabels[3].isVisible());
    // The last child is drawn in front, so dialogs in this layer cover everything else.
    EXPECT_EQ(p.getChildComponent(p.getNumChildComponents() - 1), &p.dialogLayer);
}

TEST_F(PanelLayout, AnEmbeddedPanelHasNoTitleBar)
{
    makePanel().enterEmbeddedMode();
    auto& p = layOut(942, 600, "GRAPHS");
    // Without the title bar the content moves up by 36: 44 becomes 8 and 114 becomes 78. The
    // tables still end at 552 and so grow from 438 to 474. The settings icon moves into the tool
    // row, 8 to the left of EXPORT.
    expectBounds({
        {"settings icon", {p.titleBarSettingsButton.get(), Box(782, 8, 30, 30)}},
        {"search label", {&p.searchLabel, Box(12, 8, 60, 30)}},
        {"EXPORT", {p.exportButton.get(), Box(820, 8, 110, 30)}},
        {"table title", {&p.tableTitleLabels[0], Box(12, 58, 918, 20)}},
        {"master table", {p.masterTable.get(), Box(12, 78, 114, 474)}},
        {"preset table", {p.presetTable.get(), Box(286, 78, 644, 474)}},
    });
}

TEST_F(PanelLayout, TheLimiterColumnOpensOnWidePanels)
{
    auto& p = layOut(1000, 700, "LIMITER");
    ASSERT_FALSE(p.limiterPass1Rows.empty());
    ASSERT_FALSE(p.limiterPass2Rows.empty());
    // The column takes 350 at the right margin, 638 + 350 = 988, and leaves a gap of 15 after the
    // title's end at 623. Its height of 538 loses 15 between the tables; the remaining 523 is odd,
    // and the first table gets the extra pixel: 262 and 261.
    expectBounds({
        {"table title", {&p.tableTitleLabels[0], Box(12, 94, 611, 20)}},
        {"pass 1", {p.limiterPass1Table.get(), Box(638, 114, 350, 262)}},
        {"pass 2", {p.limiterPass2Table.get(), Box(638, 391, 350, 261)}},
    });
    EXPECT_TRUE(p.limiterPass1Table->isVisible());

    struct Case
    {
        int width;
        const char* master;
        bool pass1Rows;
        bool column;
    };
    // The column needs a width of 899, the exact name LIMITER in capitals, and rows to show; rows
    // in the second pass alone are enough.
    for (const auto& c : {Case{898, "LIMITER", true, false}, Case{899, "LIMITER", true, true},
                          Case{899, "limiter", true, false}, Case{899, "LIMITER", false, true}})
    {
        // Fills the rows afresh, so a case does not depend on what an earlier one cleared.
        p.buildL1TableStructure();
        if (!c.pass1Rows)
            p.limiterPass1Rows.clear();
        layOut(c.width, 700, c.master);
        EXPECT_EQ(p.limiterPass2Table->isVisible(), c.column) << c.width << c.master;
        EXPECT_EQ(p.limiterPass1Table->isVisible(), c.column && c.pass1Rows) << c.width << c.master;
        if (c.column && !c.pass1Rows)
        {
            EXPECT_EQ(p.limiterPass1Table->getBounds(), Box());
            EXPECT_EQ(p.limiterPass2Table->getY(), 114);
            EXPECT_EQ(p.limiterPass2Table->getHeight(), 538) << "the whole column";
        }
        if (!c.column)
        {
            EXPECT_EQ(p.tableTitleLabels[0].getWidth(), c.width - 24);
        }
    }
}

TEST_F(PanelLayout, ACompactPanel)
{
    makePanel().setCompactMode(true);
    auto& p = layOut(400, 300, "META");
    // The buttons step by width plus gap: 70 + 6 at the top gives 4, 80, 156, and 80 + 10 at the
    // bottom gives 4, 94, 184, 274.
    expectBounds({
        {"ALL", {p.sourceAllButton.get(), Box(4, 2, 70, 30)}},
        {"FACTORY", {p.sourceFactoryButton.get(), Box(80, 2, 70, 30)}},
        {"USER", {p.sourceUserButton.get(), Box(156, 2, 70, 30)}},
        {"LOAD", {p.loadButton.get(), Box(4, 266, 80, 32)}},
        {"SAVE", {p.saveButton.get(), Box(94, 266, 80, 32)}},
        {"RESAVE", {p.resaveButton.get(), Box(184, 266, 80, 32)}},
        {"DELETE", {p.deleteButton.get(), Box(274, 266, 80, 32)}},
        {"master table", {p.masterTable.get(), Box(4, 38, 113, 222)}},
        {"preset table", {p.presetTable.get(), Box(122, 38, 266, 222)}},
        {"dialog layer", {&p.dialogLayer, Box(0, 0, 400, 300)}},
    });
    // What the compact layout does not place is out of sight, and back when it ends.
    for (juce::Component* child :
         {static_cast<juce::Component*>(&p.searchEditor), static_cast<juce::Component*>(&p.titleLabel),
          static_cast<juce::Component*>(p.closeButton.get()), static_cast<juce::Component*>(p.subcategoryTable.get())})
        EXPECT_FALSE(child->isVisible());
    EXPECT_TRUE(p.loadButton->isVisible());

    // A hidden button takes no room; the gap after its neighbour stays.
    p.sourceFactoryButton->setVisible(false);
    // USER then starts at 4 + 70 + 6 + 6 = 86 and RESAVE at 4 + 80 + 10 + 10 = 104: the hidden
    // button's width goes, its own gap remains.
    p.saveButton->setVisible(false);
    p.resized();
    EXPECT_EQ(p.sourceUserButton->getX(), 86);
    EXPECT_EQ(p.resaveButton->getX(), 104);
    p.setCompactMode(false);
    EXPECT_TRUE(p.searchEditor.isVisible());
    EXPECT_TRUE(p.titleBarCloseButton->isVisible());
}

TEST_F(PanelLayout, TheToolRowFitsItsPiecesToTheWidth)
{
    auto& p = layOut(723, 600, "GRAPHS");
    EXPECT_FALSE(p.exportButton->isVisible());
    EXPECT_FALSE(p.exportHintLabel.isVisible());
    layOut(724, 600, "GRAPHS");
    EXPECT_TRUE(p.exportButton->isVisible());
    EXPECT_EQ(p.exportButton->getBounds(), Box(724 - 12 - 110, 44, 110, 30));

    struct Case
    {
        int width;
        int box;
    };
    // Without EXPORT 70 go to the label and its gap; with it, 110 more.
    for (const auto& c : {Case{550, 90}, Case{551, 91}, Case{680, 220}, Case{723, 220}, Case{724, 154}, Case{900, 220}})
    {
        layOut(c.width, 600, "GRAPHS");
        EXPECT_EQ(p.searchEditor.getWidth(), c.box) << c.width;
    }

    layOut(942, 600, "GRAPHS", "bass");
    EXPECT_TRUE(p.clearSearchButton->isVisible());
    // Sits inside the box with 4 to spare above, below and at the right: 276 + 22 + 4 = 302, the
    // box's right edge.
    EXPECT_EQ(p.clearSearchButton->getBounds(), Box(82 + 220 - 26, 48, 22, 22));
    layOut(942, 600, "GRAPHS", "");
    EXPECT_FALSE(p.clearSearchButton->isVisible());
    // At this width the box gets all that the margins, label and gap leave, with nothing set aside
    // for the buttons. A box of 43 is one pixel too narrow for the clear button, even with a
    // search text.
    layOut(24 + 60 + 10 + 43, 600, "GRAPHS", "bass");
    EXPECT_EQ(p.searchEditor.getWidth(), 43);
    EXPECT_FALSE(p.clearSearchButton->isVisible()) << "no room for it in the box";
    layOut(24 + 60 + 10 + 44, 600, "GRAPHS", "bass");
    EXPECT_TRUE(p.clearSearchButton->isVisible());

    // With one group row the group table takes nothing.
    layOut(942, 600, "META");
    ASSERT_EQ(p.subcategoryRows.size(), 1u);
    EXPECT_EQ(p.subcategoryTable->getBounds(), Box());
    // The group table's gap goes with it, leaving a single gap of 5 between the two remaining
    // tables.
    EXPECT_EQ(p.presetTable->getX(), p.masterTable->getRight() + 5);
}
