// The phone-style preset list on the real processor and its preset engine: the master table,
// the stereo-mode rule, source chips, headers and counts, search, the remembered category,
// selection across scans, the loaded mark, the gestures (tap, double tap, long press, drag),
// the action bar and the swipe veto. Records come from the engine's own record source, and the
// loads from preset files written into the folders the engine scans.

#include "common/LocaleManager.h"
#include "common/MobileDemoTargetIds.h"
#include "chrome/PlayerSearchBarComponent.h"
#include "mobile/sound/MobilePresetListView.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "tests/common/TempHome.h"
#include "tests/presets/browser/PresetTreeFixture.h"
#include "tests/support/MessagePump.h"
#include "ui/demo/TargetRegistry.h"
#include "ui/theme/ThemeContrast.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/RoundedDropDownContainer.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include <gtest/gtest.h>

namespace
{
using namespace tessaly::test;

// The function-local static is built on the first call and stays until the process ends, so the
// tests of this binary that use it share one temporary home. Preset files written by one test are
// therefore still there for the next, which is why the loads fixture empties its folders before it
// writes.
tessaly::test::TempHome& presetListHome()
{
    static tessaly::test::TempHome home;
    return home;
}

// Fills only these five fields and leaves the rest at their defaults. The group id also serves as
// the category, so a record made for CROSSFEED carries that text in both fields.
PresetPanel::PresetInfo presetListRecord(const char* group, const char* name, bool factory,
                                         const char* description = "")
{
    PresetPanel::PresetInfo info;
    info.name = name;
    info.parameterGroupId = group;
    info.category = group;
    info.isFactory = factory;
    info.description = description;
    return info;
}

/** Sends a mouse event through the window's peer, as the system would. */
void presetListMouse(juce::Component& window, juce::ModifierKeys buttons, juce::Point<int> inWindow)
{
    // A component has a peer only once it is on the desktop. Without one the event is dropped
    // silently, so a gesture test must call onDesktop() first or its taps do nothing and no error
    // says why.
    auto* peer = window.getPeer();
    if (peer == nullptr)
        return;
    // The point is relative to the peer, which belongs to the host itself, so host coordinates fit
    // unchanged. The time stamp is the real clock: whether two taps count as a double click
    // depends on how long the test really takes between them.
    peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, inWindow.toFloat(), buttons,
                           juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                           juce::Time::currentTimeMillis());
}

struct MobilePresetList : ::testing::Test
{
    MobilePresetList()
    {
        // The temporary home has to exist before the processor is built, so that whatever the
        // processor and its preset engine look up under the home folder lands there and not in the
        // user's own files.
        presetListHome();
        LocaleManager::getInstance().initialize("en");
        processor = std::make_unique<ONYRLimiterAudioProcessor>();
        // Layout checks count on this size: the Save button's bottom edge, for instance, is
        // compared with 700 - 4.
        host.setSize(390, 700);
    }

    ~MobilePresetList() override
    {
        // The view was built on the processor and refers to it, so it goes first. The pumps after
        // each reset let messages that are still queued run before the next object disappears.
        view.reset();
        pumpFor(10);
        processor.reset();
        pumpFor(10);
    }

    /** The view inside the host, listing `records` after one engine scan. */
    MobilePresetListView& make(std::vector<PresetPanel::PresetInfo> listed)
    {
        // The record source below reads this member again at each scan, so a test can edit
        // `records` and call rescan() to play a changed library. A second make() replaces the
        // view, and a reference returned by an earlier call must not be used after that.
        records = std::move(listed);
        view = std::make_unique<MobilePresetListView>(*processor);
        view->getEngine().presetSource = [this] { return records; };
        host.addAndMakeVisible(*view);
        view->setBounds(host.getLocalBounds());
        rescan();
        return *view;
    }

    void rescan()
    {
        // The pump after the scan gives the messages it posts time to arrive, so callers may look
        // at the rows as soon as this returns.
        view->getEngine().loadPresetList();
        pumpFor(20);
    }

    /** Each row as text: "#" factory reset, "H:<title>:<count>" header, the preset name. */
    juce::StringArray rowTexts() const
    {
        // A collapsed header also ends in ":c": a group titled EQ with two presets reads "H:EQ:2"
        // when open and "H:EQ:2:c" when collapsed. A preset row holds an index into getPresets()
        // and not the record, so the name has to be looked up there.
        juce::StringArray texts;
        for (const auto& row : view->getRows())
        {
            if (row.kind == MobilePresetListView::factoryReset)
                texts.add("#");
            else if (row.kind == MobilePresetListView::groupHeader)
                texts.add("H:" + row.title + ":" + row.countText + (row.collapsed ? ":c" : ""));
            else
                texts.add(view->getPresets()[(size_t) row.presetIndex].name);
        }
        return texts;
    }

    // Returns the index in the table, counting the factory row and the headers: with the rows "#",
    // "Hall", "Room" the name "Hall" gives 1. The comparison respects case, and -1 means that the
    // preset is not listed at the moment, be it filtered out or deleted.
    int rowNamed(const juce::String& name) const
    {
        const auto& rows = view->getRows();
        for (int i = 0; i < (int) rows.size(); ++i)
            if (rows[(size_t) i].kind == MobilePresetListView::preset
                && view->getPresets()[(size_t) rows[(size_t) i].presetIndex].name == name)
                return i;
        return -1;
    }

    void setStereoMode(int index)
    {
        auto* parameter = processor->getConvolutionTree()->getParameter("stereoMode");
        // A JUCE parameter takes a normalised value between 0 and 1, so the mode's index is
        // converted first. Passing the plain index would select the wrong mode as soon as there
        // are more than two.
        parameter->setValueNotifyingHost(parameter->convertTo0to1((float) index));
        pumpFor(20);
    }

    /** The centre of a table row in the host window. */
    juce::Point<int> rowCentre(int row) const
    {
        auto& table = view->getTable();
        // The `true` asks for the position relative to the table's own corner with the scroll
        // offset taken into account, so the point stays right in a scrolled list. It is then
        // converted to the host, whose coordinates the mouse helper expects.
        return host.getLocalPoint(&table, table.getRowPosition(row, true).getCentre());
    }

    void onDesktop()
    {
        // This creates the peer that presetListMouse() needs; tests that only call methods of the
        // view can do without it.
        host.addToDesktop(0);
        host.setVisible(true);
        pumpFor(20);
    }

    // A press and a drag send the same event. JUCE tells them apart by whether the button was
    // already down, so down() must come first and up(), which reports no button, has to end the
    // gesture before the next one begins.
    void down(juce::Point<int> at) { presetListMouse(host, juce::ModifierKeys::leftButtonModifier, at); }
    void drag(juce::Point<int> at) { presetListMouse(host, juce::ModifierKeys::leftButtonModifier, at); }
    void up(juce::Point<int> at) { presetListMouse(host, {}, at); }

    std::vector<PresetPanel::PresetInfo> everyKindRecords() const
    {
        // The records mix listed groups with some that the phone list leaves out (SIMPLE_L1,
        // SOFT_MVP2, GRAPHS_FULL, COLOR). "another whole" starts in lower case on purpose for the
        // sorting check: by character code it would come after "Whole", ignoring case it comes
        // before.
        return {presetListRecord("FULL_STATE", "Limiter state", true),
                presetListRecord("SIMPLE_L1", "Simple pass", true),
                presetListRecord("SOFT_MVP2", "Soft stage", false),
                presetListRecord("QUOZ_FULL_PRESET", "Whole", true),
                presetListRecord("QUOZ_FULL_PRESET", "another whole", false),
                presetListRecord("GRAPHS_FULL", "Graph layout", false),
                presetListRecord("COLOR", "Colour theme", false),
                presetListRecord("CROSSFEED", "Room", true),
                presetListRecord("MOOD_PRESET", "Smooth", false),
                presetListRecord("EQ_FULL", "Eq all", true),
                presetListRecord("PROFILE", "Eq profile", false),
                presetListRecord("MBE_MSM", "Mid band", false),
                presetListRecord("MBE_LRL", "Left band", false)};
    }

    // Declared first so that JUCE is initialised before the host component and the processor are
    // built, and is shut down only after both are gone.
    juce::ScopedJuceInitialiser_GUI juceInit;
    std::unique_ptr<ONYRLimiterAudioProcessor> processor;
    juce::Component host;
    std::unique_ptr<MobilePresetListView> view;
    std::vector<PresetPanel::PresetInfo> records;
};
} // namespace

// Checks the static group-to-master mapping by itself first and then the list built from it, since
// a group may have a master and still not be offered in the list.
TEST_F(MobilePresetList, GroupsFallUnderTheirMastersAndOnlyListedGroupsAppear)
{
    struct Case
    {
        const char* group;
        const char* master;
        int productType;
    };
    // The lower-case "quoz_full_preset" shows that the lookup ignores case, and NO_SUCH_GROUP that
    // an unknown id falls back to LIMITER with product type 0 instead of failing.
    for (const auto& c :
         {Case{"FULL_STATE", "LIMITER", 0}, Case{"quoz_full_preset", "FULL", 4}, Case{"EQ_FULL", "EQ", 1},
          Case{"MBE_LRR", "EQ", 1}, Case{"CROSSFEED", "CROSSFEED", 2}, Case{"POSTDSPEQ", "POSTDSPEQ", 3},
          Case{"META_PRESET", "META", 5}, Case{"MACRO_PRESET", "MACRO", 5}, Case{"MOOD_PRESET", "MOOD", 0},
          Case{"GRAPHS_SPLIT", "GRAPHS", 6}, Case{"COLOR", "COLOR", 7}, Case{"NO_SUCH_GROUP", "LIMITER", 0}})
    {
        EXPECT_EQ(MobilePresetListView::masterForGroup(c.group), juce::String(c.master)) << c.group;
        // MOOD_PRESET is checked for its master only, so the 0 in its case is never compared.
        if (juce::String(c.group) != "MOOD_PRESET")
        {
            EXPECT_EQ(productTypeForGroupId(c.group), c.productType) << c.group;
        }
    }

    auto& list = make(everyKindRecords());
    // The order is part of the check. META, MACRO and POSTDSPEQ appear although no record was
    // supplied for them, so the masters do not depend on the scan. GRAPHS and COLOR are absent
    // although the mapping above knows them.
    EXPECT_EQ(juce::StringArray({"FULL", "LIMITER", "EQ", "CROSSFEED", "POSTDSPEQ", "META", "MACRO", "MOOD"}), [&] {
        juce::StringArray m;
        for (auto& s : list.getMasters())
            m.add(s);
        return m;
    }());

    // FULL_STATE alone under LIMITER (so without a header), the full presets under FULL.
    list.setCurrentCategory("limiter");
    EXPECT_EQ(rowTexts(), juce::StringArray({"#", "Limiter state"}));
    list.setCurrentCategory("FULL");
    EXPECT_EQ(rowTexts(), juce::StringArray({"#", "another whole", "Whole"}));

    // A search over every master never finds the other limiter groups, graph layouts or themes.
    list.setSearchOpen(true);
    for (const char* hidden : {"Simple", "Soft", "Graph", "Colour"})
    {
        // Each query is the beginning of a name that the source did supply, such as "Simple" for
        // "Simple pass". The empty result therefore comes from the group being left out and not
        // from a missing record. No factory row appears during a search either.
        list.setSearchQuery(hidden);
        EXPECT_TRUE(rowTexts().isEmpty()) << hidden;
        EXPECT_EQ(list.emptyListText(), "No preset matches.");
    }
}

TEST_F(MobilePresetList, MoodHasNoFactoryRowAndAnEmptyMasterSaysSo)
{
    auto& list = make(everyKindRecords());
    list.setCurrentCategory("MOOD");
    EXPECT_EQ(rowTexts(), juce::StringArray({"Smooth"}));
    list.setCurrentCategory("MACRO");
    // An empty master keeps its factory row, so the table is not empty here and the note has to be
    // shown beside that row. MOOD above is the opposite: presets but no factory row.
    EXPECT_EQ(rowTexts(), juce::StringArray({"#"}));
    EXPECT_EQ(list.emptyListText(), "No presets available for MACRO");
    // The engine's placeholder records of empty groups never become rows.
    for (const auto& info : list.getPresets())
        EXPECT_FALSE(info.name.startsWith("[")) << info.name;
}

// Draws the view into an image and measures the contrast of the note's pixels, because a text can
// be set and still be unreadable against the table in one of the themes.
TEST_F(MobilePresetList, TheEmptyMastersNoteReadsOverTheTableInBothThemes)
{
    auto& themes = Theme::ThemeManager::getInstance();
    auto& list = make(everyKindRecords());
    list.setCurrentCategory("MACRO");
    ASSERT_TRUE(list.emptyListText().isNotEmpty());
    Theme::ThemeSeeds light;
    light.backgroundBase = juce::Colour(0xFFF4F0F8);
    for (const bool lightTheme : {false, true})
    {
        SCOPED_TRACE(lightTheme ? "light" : "dark");
        // The theme manager is shared by the whole process. The seeds set here are put back to the
        // defaults at the end of the test, or later tests would run in the light theme.
        themes.setSeeds(lightTheme ? light : Theme::ThemeSeeds{});
        list.refreshThemeColours();
        pumpFor(20);
        // The view over the theme's background, as a window shows it.
        juce::Image image(juce::Image::ARGB, list.getWidth(), list.getHeight(), true);
        {
            // The inner block ends the Graphics object, so that drawing is finished before any
            // pixel is read back.
            juce::Graphics g(image);
            // The ground is made fully opaque first. Transparent parts of the snapshot then blend
            // into the colour that is seen on screen, and the contrast is computed from opaque
            // pixels.
            g.fillAll(TemplateConstantsV2::CorePalette::DARK_BG.withAlpha(1.0f));
            g.drawImageAt(list.createComponentSnapshot(list.getLocalBounds(), true, 1.0f), 0, 0);
        }
        // The note's line, centred below the factory row: its left end is the table's ground.
        const auto table = list.getTable().getParentComponent()->getBounds();
        const juce::Rectangle<int> line(table.getX() + 16, table.getY() + 88, table.getWidth() - 32, 18);
        // The top left pixel of the strip stands for the background. This holds as long as the
        // centred note is shorter than the strip; a note filling the whole width could put a glyph
        // there.
        const auto ground = image.getPixelAt(line.getX(), line.getY());
        // A ratio of 1.0 means two equal colours, the lowest there is. Smoothed glyph edges lie
        // between text and ground, so the highest ratio in the strip is the one nearest the real
        // text colour. If no note is drawn the value stays near 1.0 and the check fails.
        double best = 1.0;
        for (int y = line.getY(); y < line.getBottom(); ++y)
            for (int x = line.getX(); x < line.getRight(); ++x)
                best = std::max(best, Theme::contrastRatio(image.getPixelAt(x, y), ground));
        // 4.5 to 1 is the minimum that WCAG level AA asks for text of normal size.
        EXPECT_GE(best, 4.5);
    }
    themes.setSeeds({});
    pumpFor(20);
}

TEST_F(MobilePresetList, StereoModeNarrowsTheEqGroupsAndFallsBackToEqFull)
{
    auto& list = make(everyKindRecords());
    list.setCurrentCategory("EQ");
    // The mode is set explicitly because MBE_MSM, selected next, is offered in mode 0 but not in
    // mode 1. The group id is passed in lower case and comes back in its canonical form.
    setStereoMode(0);
    list.selectEqGroup("mbe_msm");
    EXPECT_EQ(list.getSelectedEqGroup(), "MBE_MSM");
    EXPECT_EQ(rowTexts(), juce::StringArray({"#", "Mid band"}));

    setStereoMode(1);
    juce::StringArray offered;
    for (const auto& g : list.getEqGroups())
        offered.add(g);
    for (const char* gone : {"MBE_MSM", "MBE_MSS", "MBE_MS", "MBE_LRL", "MBE_LRR"})
        EXPECT_FALSE(offered.contains(gone)) << gone;
    EXPECT_TRUE(offered.contains("MBE_LRP"));
    // The selected MBE_MSM went away with the mode change, so the selection has to move to a group
    // that is still offered. Keeping it would leave the chooser and the rows showing a group that
    // cannot be used.
    EXPECT_EQ(list.getSelectedEqGroup(), "EQ_FULL");
    EXPECT_EQ(rowTexts(), juce::StringArray({"#", "Eq all"}));
    EXPECT_EQ(list.getEqChooser().getComboBox().getNumItems(), (int) offered.size());

    // A search lists every usable EQ group at once, each headed "EQ · <group label>".
    list.setSearchOpen(true);
    list.setSearchQuery("eq");
    juce::StringArray expected;
    // The bytes C2 B7 are the middle dot in UTF-8. The explicit CharPointer_UTF8 is needed because
    // juce::String expects plain ASCII from an ordinary character literal.
    expected.add(juce::String(juce::CharPointer_UTF8("H:EQ \xc2\xb7 EQ FULL STATE:1")));
    expected.add("Eq all");
    expected.add(juce::String(juce::CharPointer_UTF8("H:EQ \xc2\xb7 HEARING PROFILE:1")));
    expected.add("Eq profile");
    EXPECT_EQ(rowTexts().joinIntoString("|"), expected.joinIntoString("|"));
    // The caption counts presets and not rows: the four rows here are two headers and two presets.
    EXPECT_EQ(list.getCountLabel().getText(), "2 matches");
}

TEST_F(MobilePresetList, SourceChipsSearchHeadersAndTheCountCaption)
{
    // The word "room" is in the name of "b room" and in the description of "Phones", and nowhere
    // in "A hall" or "Meta one". The search below must therefore find one preset by each way.
    auto& list = make({presetListRecord("CROSSFEED", "b room", true), presetListRecord("CROSSFEED", "A hall", false),
                       presetListRecord("META_PRESET", "Meta one", true, "warm"),
                       presetListRecord("POSTDSPEQ", "Phones", true, "Room-like")});
    list.setCurrentCategory("CROSSFEED");
    EXPECT_EQ(rowTexts(), juce::StringArray({"#", "A hall", "b room"})); // one group: no header, names ignoring case
    EXPECT_EQ(list.getCountLabel().getText(), "2 in CROSSFEED");

    // Both source chips are never off together.
    list.toggleMineSource();
    EXPECT_EQ(rowTexts(), juce::StringArray({"#", "b room"}));
    // Mine is already off, so switching Factory off would leave no source at all. The view turns
    // Mine back on instead, and the list changes from the factory preset "b room" to the user's "A
    // hall".
    list.toggleFactorySource();
    EXPECT_TRUE(list.isShowingMine());
    EXPECT_FALSE(list.isShowingFactory());
    EXPECT_EQ(rowTexts(), juce::StringArray({"#", "A hall"}));
    EXPECT_TRUE(list.getMineChip().isSelected());
    EXPECT_FALSE(list.getFactoryChip().isSelected());
    list.toggleFactorySource();
    EXPECT_TRUE(list.isShowingFactory() && list.isShowingMine());

    // A search matches names and descriptions over every master; every group gets a header with
    // its count, titled with its master's label when that differs from the group's.
    list.setSearchOpen(true);
    EXPECT_FALSE(list.getChipStrip().isVisible());
    EXPECT_TRUE(list.getSearchField().isVisible());
    list.setSearchQuery("  ROOM ");
    // The blanks at both ends are cut off, but the letters stay as typed; ignoring case is left to
    // the matching.
    EXPECT_EQ(list.getSearchQuery(), "ROOM");
    const auto& rows = list.getRows();
    // Two matches in two groups give header, preset, header, preset. The later checks index into
    // this order, so the size is asserted before them.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].kind, MobilePresetListView::groupHeader);
    EXPECT_EQ(rows[0].countText, "1");
    EXPECT_EQ(rows[2].kind, MobilePresetListView::groupHeader);
    EXPECT_TRUE(rows[2].title.startsWith("POSTDSPEQ")) << rows[2].title;
    EXPECT_EQ(rowTexts()[1], "b room");
    EXPECT_EQ(rowTexts()[3], "Phones");
    EXPECT_EQ(list.getCountLabel().getText(), "2 matches");

    // Search results never collapse: a header tap hides nothing and the count stays.
    list.toggleHeader(0);
    ASSERT_EQ(list.getRows().size(), 4u);
    EXPECT_FALSE(list.getRows()[0].collapsed);
    EXPECT_EQ(list.getCountLabel().getText(), "2 matches");
    list.toggleHeader(0);

    // Closing the search also clears its query, and the list returns to the master that was
    // current before, with its factory row.
    list.setSearchOpen(false);
    EXPECT_EQ(list.getSearchQuery(), "");
    EXPECT_TRUE(list.getChipStrip().isVisible());
    EXPECT_EQ(rowTexts(), juce::StringArray({"#", "A hall", "b room"}));
}

TEST_F(MobilePresetList, TheCategoryIsRememberedAndTheSelectionSurvivesScans)
{
    struct Case
    {
        const char* stored;
        const char* expected;
    };
    for (const auto& c : {Case{"crossfeed", "CROSSFEED"}, Case{"junk", "FULL"}, Case{"", "FULL"}, Case{"MOOD", "MOOD"}})
    {
        // Written before make() so that the new view starts from it. The stored text is matched
        // ignoring case, and an unknown or empty value falls back to FULL.
        processor->getMainTree().state.setProperty("mobile_library_preset_category", c.stored, nullptr);
        auto& list = make({presetListRecord("CROSSFEED", "c1", true)});
        EXPECT_EQ(list.getCurrentMaster(), juce::String(c.expected)) << c.stored;
        EXPECT_EQ(list.readLastCategory(), juce::String(c.expected)) << c.stored;
    }
    // A chip tap stores the master; the remembered value is only read.
    view->getMasterChip("EQ")->triggerClick();
    // triggerClick() posts the click instead of running it, so the chip has not acted until
    // messages are pumped.
    pumpFor(20);
    EXPECT_EQ(view->getCurrentMaster(), "EQ");
    EXPECT_EQ(processor->getMainTree().state.getProperty("mobile_library_preset_category").toString(), "EQ");

    auto& list = make({presetListRecord("CROSSFEED", "keep", false), presetListRecord("CROSSFEED", "other", false),
                       presetListRecord("CROSSFEED", "gone", true)});
    list.setCurrentCategory("CROSSFEED");
    list.selectRow(rowNamed("keep"));
    EXPECT_EQ(list.getSelectedRow(), rowNamed("keep"));
    // The new name sorts first, so "keep" moves from row 2 to row 3. A selection remembered by row
    // number would now sit on "gone".
    records.insert(records.begin(), presetListRecord("CROSSFEED", "aaa new", true));
    rescan();
    EXPECT_EQ(list.getSelectedRow(), rowNamed("keep")); // by name and group, at its new row

    list.selectRow(rowNamed("gone"));
    records.erase(std::remove_if(records.begin(), records.end(), [](auto& r) { return r.name == "gone"; }),
                  records.end());
    rescan();
    // With its preset deleted the selection becomes empty. It must not slide to the neighbour that
    // takes over the row, since the action bar could then delete or overwrite the wrong preset.
    EXPECT_EQ(list.getSelectedRow(), -1);
}

TEST_F(MobilePresetList, TheLoadedPresetIsMarkedByNameAndCategory)
{
    auto& list = make({presetListRecord("CROSSFEED", "Room", true), presetListRecord("CROSSFEED", "Hall", false)});
    list.setCurrentCategory("CROSSFEED");
    auto& state = processor->getMainTree().state;
    struct Case
    {
        const char* name;
        const char* category;
        const char* marked; // "" none
    };
    // An empty stored category lets the name decide alone, a category is compared ignoring case,
    // and one of another group rules the row out. The name itself respects case, so "room" does
    // not mark "Room", and an empty name marks nothing.
    for (const auto& c : {Case{"Room", "", "Room"}, Case{"Hall", "crossfeed", "Hall"}, Case{"Hall", "EQ_FULL", ""},
                          Case{"room", "", ""}, Case{"", "CROSSFEED", ""}})
    {
        state.setProperty("currentPresetCategory", c.category, nullptr);
        state.setProperty("currentPresetName", c.name, nullptr);
        // No messages are pumped between the two writes and this check, so the marked row has to
        // follow the state at once.
        EXPECT_EQ(list.getLoadedRow(), juce::String(c.marked).isEmpty() ? -1 : rowNamed(c.marked))
            << c.name << c.category;
    }
}

TEST_F(MobilePresetList, TheActionBarFollowsTheSelection)
{
    auto& list =
        make({presetListRecord("CROSSFEED", "Factory room", true), presetListRecord("CROSSFEED", "My room", false),
              presetListRecord("MOOD_PRESET", "Smooth", false)});
    struct Case
    {
        const char* master;
        const char* selected; // "" none
        bool save, resave, remove;
        const char* hint;
    };
    // Save depends on the master and is off under MOOD; Resave needs a user's preset to be
    // selected. Delete needs one as well, but stays off for the mood preset "Smooth" even though
    // that is a user's preset.
    for (const auto& c : {Case{"CROSSFEED", "", true, false, false, "Tap to select"},
                          Case{"CROSSFEED", "Factory room", true, false, false, "Double-tap or hold to load"},
                          Case{"CROSSFEED", "My room", true, true, true, "Double-tap or hold to load"},
                          Case{"MOOD", "Smooth", false, true, false, "Double-tap or hold to load"},
                          Case{"MOOD", "", false, false, false, "Tap to select"}})
    {
        list.setCurrentCategory(c.master);
        if (juce::String(c.selected).isNotEmpty())
            list.selectRow(rowNamed(c.selected));
        else
            list.getTable().deselectAllRows();
        // The else branch above clears the selection explicitly because the last case stays in
        // MOOD, where "Smooth" is still selected from the case before.
        EXPECT_EQ(list.getSaveButton().isEnabled(), c.save) << c.master << c.selected;
        EXPECT_EQ(list.getResaveButton().isEnabled(), c.resave) << c.master << c.selected;
        EXPECT_EQ(list.getDeleteButton().isEnabled(), c.remove) << c.master << c.selected;
        EXPECT_TRUE(list.getHintLabel().getText().startsWith(c.hint)) << list.getHintLabel().getText();
    }
    // A search for a mood preset may save.
    list.setSearchOpen(true);
    list.setSearchQuery("smooth");
    // The current master is still MOOD, where Save was disabled a moment ago. An open search spans
    // the masters, so that restriction no longer applies.
    EXPECT_TRUE(list.getSaveButton().isEnabled());
}

TEST_F(MobilePresetList, ChipsLayOutAndADragOverTheStripSelectsNoChip)
{
    auto& list = make({presetListRecord("CROSSFEED", "Room", true)});
    list.setCurrentCategory("FULL");
    auto* chip = list.getMasterChip("LIMITER");
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->getHeight(), 34);
    EXPECT_EQ(list.getFactoryChip().getX(), 12);
    EXPECT_EQ(list.getSaveButton().getBottom(), 700 - 4);

    onDesktop();
    const auto centre = host.getLocalPoint(chip, chip->getLocalBounds().getCentre());
    // The finger goes down on the LIMITER chip, moves 12 pixels in two steps and is released. The
    // strip has to take this as scrolling, so the release must not count as a click on the chip
    // and FULL stays current.
    down(centre);
    drag(centre + juce::Point<int>(-5, 0));
    drag(centre + juce::Point<int>(-12, 0));
    up(centre + juce::Point<int>(-12, 0));
    pumpFor(20);
    EXPECT_EQ(list.getCurrentMaster(), "FULL");

    // A tap without the drag does select it.
    const auto other =
        host.getLocalPoint(list.getMasterChip("LIMITER"), list.getMasterChip("LIMITER")->getLocalBounds().getCentre());
    // The chip's position was worked out again for this tap, since the drag may have scrolled the
    // strip and moved the chip away from the first point.
    down(other);
    up(other);
    pumpFor(20);
    EXPECT_EQ(list.getCurrentMaster(), "LIMITER");
}

TEST_F(MobilePresetList, ANarrowViewHidesTheEqChooser)
{
    auto& list = make({presetListRecord("EQ_FULL", "Eq", true)});
    list.setCurrentCategory("EQ");
    EXPECT_TRUE(list.getEqChooser().isVisible());
    // Two separate reasons hide the chooser: too little width, as here, and an open search, which
    // is checked below at the full width so that the first reason cannot be the cause.
    list.setSize(220, 700);
    EXPECT_FALSE(list.getEqChooser().isVisible());
    list.setSize(390, 700);
    list.setSearchOpen(true);
    EXPECT_FALSE(list.getEqChooser().isVisible());
}

// ---- Gestures and loads on real preset files -------------------------------------------------------------

struct MobilePresetListLoads : MobilePresetList
{
    MobilePresetListLoads()
    {
        // The home folder is shared by the tests of the process, so both kinds of both groups are
        // emptied first; otherwise files from an earlier test would add rows.
        for (const char* group : {"CROSSFEED", "MOOD_PRESET"})
            for (bool factory : {true, false})
                browsertest::kindFolder(group, factory).deleteRecursively();
        browsertest::writeOfKind(
            *processor,
            {.name = "Room", .groupId = "CROSSFEED", .factory = false, .uuid = {}, .description = {}, .category = {}});
        browsertest::writeOfKind(
            *processor,
            {.name = "Hall", .groupId = "CROSSFEED", .factory = false, .uuid = {}, .description = {}, .category = {}});
        // The view is built here and not through make(), because make() replaces the engine's
        // record source. Left alone, the engine reads the files just written, which a load needs.
        view = std::make_unique<MobilePresetListView>(*processor);
        host.addAndMakeVisible(*view);
        view->setBounds(host.getLocalBounds());
        rescan();
        view->setCurrentCategory("CROSSFEED");
        onDesktop();
    }

    juce::String loadedName() const
    {
        return processor->getMainTree().state.getProperty("currentPresetName").toString();
    }

    // Leaves the button down: the caller must follow with up(), or the next press would be taken
    // as a drag.
    void press(int row) { down(rowCentre(row)); }
};

TEST_F(MobilePresetListLoads, LongPressAndDoubleTapLoadAMoveCancels)
{
    ASSERT_EQ(rowTexts(), juce::StringArray({"#", "Hall", "Room"}));

    // A 9-pixel move before the 500 ms cancels the long press.
    press(rowNamed("Room"));
    EXPECT_EQ(view->getLongPressRow(), rowNamed("Room"));
    drag(rowCentre(rowNamed("Room")) + juce::Point<int>(0, 9));
    EXPECT_EQ(view->getLongPressRow(), -1);
    // Calling the callback by hand plays the expiry of the hold without waiting for it. After the
    // cancel it finds no armed row, so nothing may be loaded.
    view->timerCallback();
    up(rowCentre(rowNamed("Room")) + juce::Point<int>(0, 9));
    EXPECT_EQ(loadedName(), "");

    // 8 pixels do not; the timer's expiry loads the row and marks it.
    press(rowNamed("Room"));
    drag(rowCentre(rowNamed("Room")) + juce::Point<int>(8, 0));
    // The expiry comes while the button is still down, so the load belongs to the hold itself and
    // not to the release that follows.
    view->timerCallback();
    up(rowCentre(rowNamed("Room")) + juce::Point<int>(8, 0));
    pumpFor(20);
    EXPECT_EQ(loadedName(), "Room");
    EXPECT_EQ(view->getLoadedRow(), rowNamed("Room"));
    EXPECT_EQ(view->getSelectedRow(), rowNamed("Room"));

    // A double tap loads too.
    pumpFor(600); // past the double-click interval of the taps above
    const auto hall = rowCentre(rowNamed("Hall"));
    down(hall);
    up(hall);
    // The first tap only selects, which also changes the hint; the preset loaded before stays
    // loaded until the second tap arrives.
    EXPECT_EQ(loadedName(), "Room");
    EXPECT_TRUE(view->getHintLabel().getText().startsWith("Double-tap"));
    down(hall);
    up(hall);
    pumpFor(20);
    EXPECT_EQ(loadedName(), "Hall");
    EXPECT_EQ(view->getLoadedRow(), rowNamed("Hall"));
}

TEST_F(MobilePresetListLoads, HeadersIgnoreTheHoldAndTheFactoryRowAsksFirst)
{
    view->setSearchOpen(true);
    view->setSearchQuery("a"); // "Hall" and "Room"? only Hall has an a
    ASSERT_EQ(view->getRows().front().kind, MobilePresetListView::groupHeader);
    // A header is not a preset, so the press arms no row and even a forced expiry has nothing to
    // load.
    press(0);
    EXPECT_EQ(view->getLongPressRow(), -1);
    view->timerCallback();
    up(rowCentre(0));
    EXPECT_EQ(loadedName(), "");
    view->setSearchOpen(false);

    ASSERT_EQ(view->getRows().front().kind, MobilePresetListView::factoryReset);
    press(0);
    view->timerCallback();
    up(rowCentre(0));
    pumpFor(20);
    // Holding the factory row opens the confirmation and leaves the state alone until it is
    // answered, because a reset throws away the current settings.
    EXPECT_NE(view->getEngine().confirmDialog, nullptr);
    EXPECT_EQ(loadedName(), "");
}

TEST_F(MobilePresetListLoads, ASwipeMayDismissOnlyWhileTheTableIsAtItsTop)
{
    // Thirty more presets make the list taller than the view. Without them the table could not
    // scroll, and the position set below would be pulled back to the top.
    for (int i = 0; i < 30; ++i)
        browsertest::writeOfKind(*processor, {.name = "Extra " + juce::String(i).paddedLeft('0', 2),
                                              .groupId = "CROSSFEED",
                                              .factory = false,
                                              .uuid = {},
                                              .description = {},
                                              .category = {}});
    rescan();
    auto& table = view->getTable();
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    auto eventAt = [&](juce::Point<float> at) {
        // The event is built in the view's own coordinates, with the view as its component,
        // because the veto decides by where in the view the swipe began.
        return juce::MouseEvent(source, at, {}, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                view.get(), view.get(), juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(),
                                1, false);
    };
    const auto onTable = table.getParentComponent()->getBounds().getCentre().toFloat();
    const auto above = juce::Point<float>(20.0f, 12.0f);
    EXPECT_TRUE(view->allowsSwipeDismiss(eventAt(onTable)));
    table.getViewport()->setViewPosition(0, 200);
    EXPECT_FALSE(view->allowsSwipeDismiss(eventAt(onTable)));
    // Over a scrolled table a downward swipe has to scroll the list back first. A swipe that
    // starts above the table has no such conflict and may dismiss even now.
    EXPECT_TRUE(view->allowsSwipeDismiss(eventAt(above)));
}

TEST_F(MobilePresetListLoads, DemonstrationTargetsDriveTheList)
{
    TargetRegistry registry(&processor->models().parameters);
    view->registerDemoTargets(registry);
    namespace Ids = MobileDemoTargetIds;
    // The value is trimmed and matched ignoring case, and the target reads back the canonical
    // name.
    EXPECT_TRUE(registry.setValue(Ids::Control::librarySheetCategory, " mood "));
    EXPECT_EQ(registry.getValue(Ids::Control::librarySheetCategory).toString(), "MOOD");
    EXPECT_TRUE(registry.trigger(Ids::Button::librarySheetCategoryPrefix + "CROSSFEED"));
    EXPECT_EQ(view->getCurrentMaster(), "CROSSFEED");
    EXPECT_FALSE(registry.getBounds(Ids::Button::librarySheetCategoryPrefix + "CROSSFEED", view.get()).isEmpty());

    // Setting the query opens the search by itself, and the empty query further down closes it
    // again, so a demonstration needs no separate step for either.
    EXPECT_TRUE(registry.setValue(Ids::Control::librarySheetSearchQuery, "room"));
    EXPECT_TRUE(view->isSearchOpen());
    EXPECT_EQ(registry.getValue(Ids::Control::librarySheetSearchQuery).toString(), "room");
    EXPECT_EQ(rowTexts()[1], "Room");
    // The value is a table row, counting the header in row 0, so 1 means "Room". Setting it loads
    // the preset as well, where a tap would only select it.
    EXPECT_TRUE(registry.setValue(Ids::Control::librarySheetSelection, 1));
    pumpFor(20);
    EXPECT_EQ(loadedName(), "Room");
    EXPECT_TRUE(registry.setValue(Ids::Control::librarySheetSearchQuery, ""));
    EXPECT_FALSE(view->isSearchOpen());
}
