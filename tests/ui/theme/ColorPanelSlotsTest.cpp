// The colour editor's user slots: button texts, the slot menu and its actions, and slots that
// outlive the panel and a restart.

#include "tests/support/MenuItems.h"
#include "tests/ui/KitTestSupport.h"
#include "tests/ui/theme/ColorPanelTestSupport.h"
#include "ui/theme/FactoryThemes.h"

namespace
{
using namespace tessaly::test;

/** The items of a menu: (id, text), separators as (0, "-"). */
std::vector<std::pair<int, juce::String>> itemsOf(const juce::PopupMenu& menu)
{
    std::vector<std::pair<int, juce::String>> items;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        items.emplace_back(item.isSeparator ? 0 : item.itemID, item.isSeparator ? juce::String("-") : item.text);
    }
    return items;
}

using Slots = ColorPanelTest;

TEST_F(Slots, MenusOfferLoadAndClearOnlyForAFilledSlot)
{
    auto& p = makePanel();
    using Items = std::vector<std::pair<int, juce::String>>;
    EXPECT_EQ(itemsOf(p.buildUserSlotMenu(1)), (Items{{2, "Save current to User 2"}}));

    ColorPanel::userSlotMenuResult(&p, 1, 2);
    EXPECT_EQ(itemsOf(p.buildUserSlotMenu(1)),
              (Items{{1, "Load User 2"}, {2, "Save current to User 2 (overwrite)"}, {0, "-"}, {3, "Clear User 2"}}));
    EXPECT_EQ(p.getUserSlotButton(1).getButtonText(), "U2*");
    EXPECT_EQ(p.getUserSlotButton(0).getButtonText(), "U1");
}

TEST_F(Slots, SaveAndClearWriteAtOnceLoadIsAnUndoableEditWrittenLater)
{
    auto& p = makePanel();
    p.applyFactoryTheme(6);
    p.timerCallback(); // the edit's own write, out of the way
    const auto edited = p.getWorkingSeeds();

    ColorPanel::userSlotMenuResult(&p, 2, 2); // save current to User 3
    EXPECT_EQ(p.getUserSlotButton(2).getButtonText(), "U3*");
    auto slots = readThemeFile()["userSlots"];
    ASSERT_TRUE(slots[2].isObject());
    EXPECT_EQ(slots[2]["accentPrimary"].toString(), "#E04DFF");
    EXPECT_FALSE(p.isTimerRunning());

    p.applyFactoryTheme(2);
    const auto historyBefore = p.getUndoHistory().size();
    p.timerCallback();
    ColorPanel::userSlotMenuResult(&p, 2, 1); // load User 3
    EXPECT_TRUE(manager.getSeeds().isEquivalentTo(edited));
    EXPECT_TRUE(p.getWorkingSeeds().isEquivalentTo(edited));
    EXPECT_EQ(hex(p.getColourRow(2).getColour()), "FFE04DFF");
    EXPECT_EQ(p.getUndoHistory().size(), historyBefore + 1);
    EXPECT_TRUE(p.isTimerRunning()); // written 400 ms later, not at once
    EXPECT_EQ(readThemeFile()["current"]["accentPrimary"].toString(), "#ED1D6B");
    EXPECT_EQ(p.getUserSlotButton(2).getButtonText(), "U3*");
    p.undo();
    EXPECT_TRUE(manager.getSeeds().isEquivalentTo(Theme::FactoryThemes::seeds(2)));

    ColorPanel::userSlotMenuResult(&p, 2, 3); // clear User 3
    EXPECT_EQ(p.getUserSlotButton(2).getButtonText(), "U3");
    EXPECT_TRUE(readThemeFile()["userSlots"][2].isVoid());

    // Load on a slot emptied meanwhile, a dismissed menu, an unknown item, a deleted panel: nothing.
    const auto seeds = manager.getSeeds();
    const auto steps = p.getUndoHistory().size();
    for (int result : {1, 0, 9})
        ColorPanel::userSlotMenuResult(&p, 2, result);
    EXPECT_TRUE(manager.getSeeds().isEquivalentTo(seeds));
    EXPECT_EQ(p.getUndoHistory().size(), steps);
    ColorPanel::userSlotMenuResult(nullptr, 0, 2);
    EXPECT_FALSE(p.getUserSlot(0).has_value());
}

TEST_F(Slots, ASlotMenuOpensInsideTheTopLevelComponentAndItsChoiceIsCarriedOut)
{
    auto& p = makePanel();
    DesktopWindow window(1000, 1000); // menus open only from a showing component
    window.root.addAndMakeVisible(parent);

    // The menu window exists as soon as it is asked for; its items are pressed before the message
    // loop runs, since other test programs' windows on the same display may take the focus (and
    // a menu closes when its program loses the focus).
    p.handleUserSlotClicked(1);
    auto items = menuItemsIn(window.root);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].first, "Save current to User 2");
    ASSERT_TRUE(items[0].second->getActions().invoke(juce::AccessibilityActionType::press));
    ASSERT_TRUE(pumpUntil([&p] { return p.getUserSlot(1).has_value(); }, 2000));
    EXPECT_EQ(p.getUserSlotButton(1).getButtonText(), "U2*");

    p.handleUserSlotClicked(1);
    EXPECT_EQ(menuItemsIn(window.root).size(), 3u);
    EXPECT_TRUE(juce::PopupMenu::dismissAllActiveMenus());
    pumpFor(100);
    EXPECT_TRUE(p.getUserSlot(1).has_value()); // dismissed: nothing done
}

TEST_F(Slots, SlotsOutliveThePanelAndTheFirstEditorsStartUpReset)
{
    {
        auto& p = makePanel();
        p.applyFactoryTheme(7);
        ColorPanel::userSlotMenuResult(&p, 0, 2);
        ColorPanel::userSlotMenuResult(&p, 3, 2);
    }
    panel.reset();

    // A new run: its first top-level editor puts the default theme back, and keeps the file.
    ASSERT_FALSE(manager.isStartupResetDone()) << "no other test of this program may start an editor session";
    manager.beginEditorSession(state);
    EXPECT_TRUE(manager.isStartupResetDone());
    EXPECT_TRUE(manager.getSeeds().isDefault());
    EXPECT_EQ(tree.state.getProperty("theme_seed_accent_primary").toString(), "#C315FF");
    ASSERT_TRUE(themeFile().existsAsFile());

    auto& again = makePanel();
    ASSERT_TRUE(again.getUserSlot(0).has_value());
    EXPECT_TRUE(again.getUserSlot(0)->isEquivalentTo(Theme::FactoryThemes::seeds(7)));
    EXPECT_FALSE(again.getUserSlot(1).has_value());
    EXPECT_TRUE(again.getUserSlot(3).has_value());
    EXPECT_EQ(again.getUserSlotButton(0).getButtonText(), "U1*");
    EXPECT_EQ(again.getUserSlotButton(3).getButtonText(), "U4*");

    // A later editor only stores the seeds.
    manager.setSeeds(Theme::FactoryThemes::seeds(3));
    manager.beginEditorSession(state);
    EXPECT_TRUE(manager.getSeeds().isEquivalentTo(Theme::FactoryThemes::seeds(3)));
    EXPECT_EQ(tree.state.getProperty("theme_seed_accent_primary").toString(), "#2563EB");
}

TEST_F(Slots, TheMenuLookPaintsItsThemeColours)
{
    auto& p = makePanel();
    auto& look = p.getUserSlotMenuLookAndFeel();
    EXPECT_EQ(look.findColour(juce::PopupMenu::highlightedBackgroundColourId),
              TemplateConstantsV2::CorePalette::ACCENT_PINK);
    EXPECT_EQ(look.getPopupMenuFont().getHeight(), 14.0f);
    EXPECT_TRUE(look.getPopupMenuFont().isBold());

    const auto lit = paintInto(200, 24, [&](juce::Graphics& g) {
        look.drawPopupMenuItem(g, {0, 0, 200, 24}, false, true, true, false, false, "Load User 1", {}, nullptr,
                               nullptr);
    });
    EXPECT_EQ(lit.getPixelAt(100, 2), TemplateConstantsV2::CorePalette::ACCENT_PINK);
    const auto separator = paintInto(200, 10, [&](juce::Graphics& g) {
        look.drawPopupMenuItem(g, {0, 0, 200, 10}, true, true, false, false, false, {}, {}, nullptr, nullptr);
    });
    EXPECT_EQ(hex(separator.getPixelAt(100, 4)), hex(TemplateConstantsV2::Text::SEPARATOR_DARK));
    EXPECT_EQ(hex(separator.getPixelAt(100, 5)), hex(TemplateConstantsV2::Text::SEPARATOR_LIGHT));
    EXPECT_EQ(separator.getPixelAt(2, 4).getAlpha(), 0);

    p.applyFactoryTheme(3); // a theme change recolours the look
    EXPECT_EQ(look.findColour(juce::PopupMenu::highlightedBackgroundColourId),
              TemplateConstantsV2::CorePalette::ACCENT_PINK);
}
} // namespace
