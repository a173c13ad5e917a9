// Where every child of the preset panel lies in each of its modes. Pieces are taken from the ends
// of a row or column; a piece never exceeds what is left, so on a small panel the later pieces
// shrink to nothing.

#include "presets/browser/PresetPanel.h"
#include "ui/widgets/RowSize.h"

namespace
{
/** One dimension of a row or column: what is left between start and start + length. */
struct Span
{
    // Low edge of what is left. takeStart moves it up; takeEnd leaves it alone.
    int start;
    // Never negative: the constructor clamps it and no piece is larger than it. The limits in
    // takeStart and takeEnd rely on this.
    int length;

    Span(int startToUse, int lengthToUse) : start(startToUse), length(std::max(lengthToUse, 0)) {}

    /** Takes up to amount from the low end; returns where the piece starts. */
    int takeStart(int amount, int* taken = nullptr)
    {
        // With 50 left, asking for 70 yields 50 and leaves 0; a negative amount takes nothing.
        // Callers that need the real size read it from taken.
        const int n = juce::jlimit(0, length, amount);
        const int at = start;
        start += n;
        length -= n;
        if (taken != nullptr)
            *taken = n;
        return at;
    }

    /** Takes up to amount from the high end; returns where the piece starts. */
    int takeEnd(int amount, int* taken = nullptr)
    {
        const int n = juce::jlimit(0, length, amount);
        // The length shrinks first, so start + length is then the low edge of the piece. From
        // start 12 and length 100, taking 30 leaves 70 and returns 82.
        length -= n;
        if (taken != nullptr)
            *taken = n;
        return start + length;
    }

    int end() const { return start + length; }
};

void setBoundsIfPresent(juce::Component* component, juce::Rectangle<int> bounds)
{
    if (component != nullptr)
        component->setBounds(bounds);
}

/** A row of buttons at one size: the one at which each of its texts fits its pill, so that none
    stands smaller than its neighbours. */
void shareRowSize(std::initializer_list<HorizontalButton*> row)
{
    // Buttons that do not exist in the current mode are dropped, so callers may list optional
    // ones.
    std::vector<HorizontalButton*> buttons;
    for (auto* button : row)
        if (button != nullptr)
            buttons.push_back(button);
    RowSize::shareButtons(14.0f, buttons);
}
} // namespace

void PresetPanel::resized()
{
    if (engineMode)
    {
        // In engine mode no other child is placed here; only the dialog layer follows the panel's
        // size.
        dialogLayer.setBounds(getLocalBounds());
        dialogLayer.toFront(false);
        return;
    }
    if (compactMode)
        layoutCompact();
    else
        layoutNormal();

    // The layer is raised after the layouts because layoutNormal brings the clear-search button to
    // the front, which would otherwise lie above an open dialog.
    dialogLayer.setBounds(getLocalBounds());
    dialogLayer.toFront(false);
    recaptureFrostIfSettled();
}

// Takes the source buttons from the top and the action bar from the bottom, and gives the tables
// what remains. At height 400 the top row is at y 2, the bar at y 366 with height 32, and the
// tables at y 38 with height 322.
void PresetPanel::layoutCompact()
{
    const int contentWidth = getWidth() - 8;
    Span column(2, getHeight() - 4);
    int topHeight = 0;
    const int topY = column.takeStart(30, &topHeight);

    Span top(4, contentWidth);
    auto placeTop = [&](HorizontalButton* button, bool withGap) {
        // A hidden button gives up its 70 px but its gap is still taken, so the next button moves
        // left without closing up fully.
        if (button != nullptr && button->isVisible())
        {
            int width = 0;
            const int x = top.takeStart(70, &width);
            button->setBounds(x, topY, width, topHeight);
        }
        if (withGap)
            top.takeStart(6);
    };
    placeTop(sourceAllButton.get(), true);
    placeTop(sourceFactoryButton.get(), true);
    placeTop(sourceUserButton.get(), false);

    column.takeStart(6);
    int barHeight = 0;
    const int barY = column.takeEnd(32, &barHeight);
    column.takeEnd(6);

    Span bar(4, contentWidth);
    const std::array<HorizontalButton*, 4> actions{loadButton.get(), saveButton.get(), resaveButton.get(),
                                                   deleteButton.get()};
    for (size_t i = 0; i < actions.size(); ++i)
    {
        if (i > 0)
            bar.takeStart(10);
        // As in the top row, a hidden action gives its width to the ones after it while the 10 px
        // gap before it stays.
        if (actions[i]->isVisible())
        {
            int width = 0;
            const int x = bar.takeStart(80, &width);
            actions[i]->setBounds(x, barY, width, barHeight);
        }
    }

    const int tablesWidth = std::max(contentWidth - 8, 0);
    // The master table gets 30 percent of the width left after the 5 px gap. At panel width 400,
    // tablesWidth is 384 and the master 113, so the preset table starts at 122 and is 266 wide.
    const int masterWidth = std::min(tablesWidth, static_cast<int>(static_cast<float>(tablesWidth - 5) * 0.3f));
    Span tables(4, tablesWidth);
    int width = 0;
    int x = tables.takeStart(std::max(masterWidth, 0), &width);
    setBoundsIfPresent(masterTable.get(), {x, column.start, width, column.length});
    tables.takeStart(5);
    x = tables.takeStart(tables.length, &width);
    setBoundsIfPresent(presetTable.get(), {x, column.start, width, column.length});

    // The sizes are shared after the bounds are set, since a text has to fit the width its button
    // has just been given.
    shareRowSize({sourceAllButton.get(), sourceFactoryButton.get(), sourceUserButton.get()});
    shareRowSize({loadButton.get(), saveButton.get(), resaveButton.get(), deleteButton.get()});
}

// Works inwards: title bar and tool row from the top, button bar from the bottom, tables in
// between. The result also depends on chromeHidden, the selected master, the limiter rows and the
// subcategory rows, so a change in one of these shows only after another layout.
void PresetPanel::layoutNormal()
{
    const int w = getWidth();
    const int h = getHeight();
    background->setBounds(2, 2, std::max(w - 4, 0), std::max(h - 4, 0));

    // Title bar.
    const int titleHeight = chromeHidden ? 0 : std::min(h, 36);
    const int contentWidth = std::max(w - 24, 0);
    // With the chrome hidden this is -6, which is why the label's height is clamped below.
    const int titleRow = titleHeight - 6;
    int titleFree = contentWidth;
    if (titleBarCloseButton != nullptr)
    {
        // The right edge falls 12 px inside the panel. The 32 px then taken from titleFree are the
        // button's 24 and a gap of 8.
        titleBarCloseButton->setBounds(contentWidth - 12, (titleRow - 24) / 2 + 3, 24, 24);
        titleFree = contentWidth >= 32 ? contentWidth - 32 : 0;
    }
    if (titleBarSettingsButton != nullptr && !chromeHidden)
    {
        // titleFree counts from x 12, so titleFree - 18 puts the button's right edge at the end of
        // the free stretch. At width 800 the close button starts at 764, this one spans 726 to 756
        // and the label ends at 718.
        titleBarSettingsButton->setBounds(titleFree - 18, 8, 30, 30);
        titleFree -= std::min(titleFree, 38);
    }
    setBoundsIfPresent(titleBarLabel.get(), {12, 3, titleFree, std::max(titleRow, 0)});

    // Tool row.
    Span body(titleHeight + 8, h - titleHeight - 16);
    int rowHeight = 0;
    const int rowY = body.takeStart(30, &rowHeight);
    Span row(12, contentWidth);

    // Export appears from a panel width of 724. Its piece is taken from the right end before
    // anything else in the row, so it keeps its 110 px while the later pieces share the rest.
    const bool exportShown = contentWidth > 699;
    exportButton->setVisible(exportShown);
    exportHintLabel.setVisible(exportShown);
    int exportWidth = 0;
    const int exportX = exportShown ? row.takeEnd(110, &exportWidth) : 0;

    if (chromeHidden && titleBarSettingsButton != nullptr)
    {
        row.takeEnd(8);
        int slot = 0;
        const int slotX = row.takeEnd(30, &slot);
        // With the title bar gone the settings button moves into the tool row. It stays 30 by 30
        // and is centred on its piece, so where the piece is smaller it overhangs evenly.
        titleBarSettingsButton->setBounds(slotX - (30 - slot) / 2, rowY - (30 - rowHeight) / 2, 30, 30);
    }

    int width = 0;
    int x = row.takeStart(60, &width);
    searchLabel.setBounds(x, rowY, width, rowHeight);
    row.takeStart(10);
    const int left = row.length;
    // The 366 px are what follows the search box: the filter button's 90, three source buttons of
    // 80 and gaps of 10, 10, 8 and 8. From 456 px left those all keep full width while the box
    // grows from 90 to at most 220 px. Below 456 the box holds at 90 and the pieces at the row's
    // end shrink first.
    x = row.takeStart(left < 456 ? 90 : std::min(left, 586) - 366, &width);
    searchEditor.setBounds(x, rowY, width, rowHeight);
    row.takeStart(10);
    auto placeInRow = [&](juce::Component* component, int amount) {
        int taken = 0;
        const int at = row.takeStart(amount, &taken);
        setBoundsIfPresent(component, {at, rowY, taken, rowHeight});
    };
    placeInRow(filterButton.get(), 90);
    row.takeStart(10);
    placeInRow(sourceAllButton.get(), 80);
    row.takeStart(8);
    placeInRow(sourceFactoryButton.get(), 80);
    if (sourceUserButton != nullptr)
    {
        row.takeStart(8);
        placeInRow(sourceUserButton.get(), 80);
    }

    if (clearSearchButton != nullptr)
    {
        const auto box = searchEditor.getBounds();
        // The button lies inside the search box, 4 px from its right edge, so it needs some text
        // to clear and a box wide enough to hold both. It is brought forward because it overlaps
        // the editor, its sibling.
        clearSearchButton->setVisible(searchText.isNotEmpty() && box.getWidth() > 43);
        clearSearchButton->setBounds(box.getRight() - 26, box.getY() + 4, 22, std::max(box.getHeight() - 8, 0));
        clearSearchButton->toFront(false);
    }
    if (exportShown)
    {
        exportButton->setBounds(exportX, rowY, exportWidth, rowHeight);
        // The hint reaches 40 past the button on each side, but never past the panel's frame.
        const int hintX = exportX - 40;
        // At width 800 the button starts at 678 and the hint at 638; uncapped it would end at 828,
        // so its width is cut from 190 to 158 and it ends at 796. Its 2 px offset and 14 px height
        // fit in the 20 px kept free above the tables.
        exportHintLabel.setBounds(hintX, rowY + rowHeight + 2, std::min(exportWidth + 80, w - 4 - hintX), 14);
        applyExportHintColour();
    }

    // Button bar.
    body.takeStart(15);
    int barHeight = 0;
    // The bar is taken before the tables, so on a low panel the tables lose their height first.
    const int barY = body.takeEnd(30, &barHeight);
    body.takeEnd(10);
    // Centred on the panel: contentWidth / 2 - 88 plus half of 200 is half the panel's width. The
    // label takes nothing from the bar's span, so the buttons are placed regardless of it.
    titleLabel.setBounds(contentWidth / 2 - 88, barY, 200, barHeight);
    Span bar(12, contentWidth);
    auto placeInBar = [&](juce::Component* component, bool fromEnd, int amount) {
        int taken = 0;
        const int at = fromEnd ? bar.takeEnd(amount, &taken) : bar.takeStart(amount, &taken);
        setBoundsIfPresent(component, {at, barY, taken, barHeight});
    };
    // Close and open are taken from the right before the four actions fill up from the left. All
    // six have full width from a content width of 530; below that the delete button narrows first.
    // Unlike in the compact bar, a hidden button keeps its place.
    placeInBar(closeButton.get(), true, 80);
    bar.takeEnd(10);
    placeInBar(openButton.get(), true, 80);
    bar.takeEnd(10);
    placeInBar(loadButton.get(), false, 80);
    bar.takeStart(10);
    placeInBar(saveButton.get(), false, 80);
    bar.takeStart(10);
    placeInBar(resaveButton.get(), false, 80);
    bar.takeStart(10);
    placeInBar(deleteButton.get(), false, 80);

    shareRowSize({filterButton.get(), sourceAllButton.get(), sourceFactoryButton.get(), sourceUserButton.get(),
                  exportButton.get()});
    shareRowSize({loadButton.get(), saveButton.get(), resaveButton.get(), deleteButton.get(), openButton.get(),
                  closeButton.get()});

    // Tables.
    body.takeStart(5);
    const int y0 = body.start;
    const int middle = body.length;
    // The 20 px above the tables hold the title label. At height 600 with the title bar shown, y0
    // is 94 and the tables run from 114 to 552, 10 px above the button bar.
    const int tableY = y0 + 20;
    const int tableHeight = std::max(middle - 20, 0);
    for (size_t i : {size_t{3}, size_t{4}})
    {
        tableTitleLabels[i].setVisible(false);
        tableTitleLabels[i].setBounds({});
    }

    const bool pass1Rows = !limiterPass1Rows.empty();
    const bool pass2Rows = !limiterPass2Rows.empty();
    // The limiter column needs a panel at least 899 px wide and rows for one pass or both. Each
    // table's visibility also depends on its own rows, so an empty one is not shown beside a
    // filled one.
    const bool limiterColumn = selectedMaster == "LIMITER" && w - 24 > 874 && (pass1Rows || pass2Rows);
    if (limiterPass1Table != nullptr)
        limiterPass1Table->setVisible(limiterColumn && pass1Rows);
    if (limiterPass2Table != nullptr)
        limiterPass2Table->setVisible(limiterColumn && pass2Rows);

    int leftPane = contentWidth;
    if (limiterColumn)
    {
        const int split = static_cast<int>(static_cast<float>(contentWidth) * 0.524f);
        // At panel width 1000 the content is 976 wide and split is 511, so the left pane gets 611.
        // After the 15 px gap the limiter column starts at 638 and is 350 wide.
        leftPane = std::min(contentWidth, split + 100);
        Span rest(12 + leftPane, contentWidth - leftPane);
        rest.takeStart(15);
        const int columnX = rest.start;
        const int columnWidth = rest.length;
        if (pass1Rows && pass2Rows)
        {
            const int half = tableHeight / 2;
            // The first table stops 7 px short of the half and the second starts 8 px after it, a
            // gap of 15. A table height of 438 gives 212 and 211. The min keeps the height at zero
            // or above when the half is under 7.
            setBoundsIfPresent(limiterPass1Table.get(), {columnX, tableY, columnWidth, half - std::min(half, 7)});
            const int restHeight = tableHeight - half;
            setBoundsIfPresent(limiterPass2Table.get(),
                               {columnX, tableY + half + 8, columnWidth, std::max(restHeight - 8, 0)});
        }
        else
        {
            // At least one pass has rows here, as limiterColumn requires it, so the filled table
            // can take the full column height and the other gets empty bounds.
            auto& filled = pass1Rows ? limiterPass1Table : limiterPass2Table;
            auto& empty = pass1Rows ? limiterPass2Table : limiterPass1Table;
            setBoundsIfPresent(filled.get(), {columnX, tableY, columnWidth, tableHeight});
            setBoundsIfPresent(empty.get(), {});
        }
    }
    else
    {
        setBoundsIfPresent(limiterPass1Table.get(), {});
        setBoundsIfPresent(limiterPass2Table.get(), {});
    }

    tableTitleLabels[0].setVisible(true);
    tableTitleLabels[0].setBounds(12, y0, leftPane, 20);
    // The master and subcategory widths come from the content width, not from leftPane, so they
    // stay put when the limiter column appears and only the preset table narrows. At content width
    // 976, scaled is 501, the master 120 and the subcategory 160.
    const auto scaled =
        static_cast<float>(std::max(static_cast<int>(static_cast<float>(contentWidth) * 0.524f), 10) - 10);
    const int masterTarget = static_cast<int>(scaled * 0.18f) + 30;
    const int subTarget = static_cast<int>(scaled * 0.32f);
    Span pane(12, leftPane);
    x = pane.takeStart(masterTarget, &width);
    setBoundsIfPresent(masterTable.get(), {x, tableY, width, tableHeight});
    pane.takeStart(5);
    // A single subcategory offers no choice, so its table is emptied and the preset table starts
    // right after the master.
    if (subcategoryRows.size() >= 2)
    {
        x = pane.takeStart(subTarget, &width);
        setBoundsIfPresent(subcategoryTable.get(), {x, tableY, width, tableHeight});
        pane.takeStart(5);
    }
    else
    {
        setBoundsIfPresent(subcategoryTable.get(), {});
    }
    // The preset table takes all that is left. In the example above with two subcategories it
    // starts at 302 and is 321 px wide beside the limiter column, or 686 without it.
    x = pane.takeStart(pane.length, &width);
    setBoundsIfPresent(presetTable.get(), {x, tableY, width, tableHeight});
}
