// The main sound panel: the preset row filled from the slot assignments (and names that would
// leave the full-state folder), the stored stepper position, moods and Save on an injected clock,
// the glows, the two layouts' geometry and calls from other threads.

#include "common/LocaleManager.h"
#include "common/MobileDemoTargetIds.h"
#include "mobile/pages/InlineWarningLink.h"
#include "mobile/pages/MobileDspMainPanel.h"
#include "mobile/pages/MobileMeterReadoutComponent.h"
#include "services/presets/PresetAssignmentFile.h"
#include "services/presets/PresetDirectoryManager.h"
#include "processor/MacroModifierSnapshot.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PlainParameters.h"
#include "tests/ui/KitTestSupport.h"
#include "ui/demo/TargetRegistry.h"
#include "ui/widgets/MobileStepperComponent.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using namespace tessaly::test;

// Builds the text of an assignment file. Slots are written in the order given, with duplicates and
// out-of-range numbers kept, so a test can feed the reader input that it has to drop or resolve.
juce::String mainPanelSlotsJson(const std::vector<std::pair<int, juce::String>>& slots,
                                const juce::String& simpleSlots = {})
{
    juce::StringArray parts;
    // JSON::toString adds the quotes and escapes the name, so a preset called sub\Nested reaches
    // the reader with its backslash intact instead of breaking the JSON.
    for (const auto& [slot, preset] : slots)
        parts.add("{\"slot\": " + juce::String(slot) + ", \"preset\": " + juce::JSON::toString(preset) + "}");
    juce::String json =
        "{\"config_version\": 99, \"user_modified\": true, \"slots\": [" + parts.joinIntoString(", ") + "]";
    // simpleSlots is raw JSON and goes in verbatim. When it is empty the key is left out
    // altogether, which is how the tests get the default quick indices 1, 5 and 11.
    if (simpleSlots.isNotEmpty())
        json << ", \"simple_slots\": " << simpleSlots;
    return json + "}";
}

// Shared fixture. Member order matters: home is built before the processor and destroyed after it,
// and window goes first of all. A panel made from the rig must be destroyed before the rig,
// because its clock reads a member of this object.
struct MainPanelRig
{
    // Runs after the members are built, so the folder is looked up once home and the processor
    // both exist.
    MainPanelRig()
    {
        folder = PresetDirectoryManager::getFullStateDirectory(true);
        folder.createDirectory();
    }
    // Creates a stub preset file. The slot reader's results depend on which file names exist in
    // the folder, so the same minimal content serves for each of them.
    juce::File preset(const juce::String& name)
    {
        auto f = folder.getChildFile(name + ".xml");
        f.replaceWithText("<FullState/>");
        return f;
    }
    void writeAssignments(const juce::String& json) { PresetAssignmentFile::getFile().replaceWithText(json); }
    // Fills slots 1 to 12 with P01 to P12 and writes no simple slots. The quick list is therefore
    // the default indices 1, 5 and 11, which are P02, P06 and P12, while the full list has all
    // twelve.
    void twelvePresets()
    {
        std::vector<std::pair<int, juce::String>> slots;
        for (int i = 1; i <= 12; ++i)
        {
            preset("P" + juce::String(i).paddedLeft('0', 2));
            slots.push_back({i, "P" + juce::String(i).paddedLeft('0', 2)});
        }
        writeAssignments(mainPanelSlotsJson(slots));
    }
    // The panel reads the assignments and the stored state while it is being constructed, so a
    // test has to write both before this call. The clock lambda returns the rig's now, and adding
    // to that member is how a test lets time pass.
    std::unique_ptr<MobileDspMainPanel> makePanel()
    {
        auto panel = std::make_unique<MobileDspMainPanel>(processor.models(), [this] { return now; });
        return panel;
    }
    // Puts the panel into a desktop window so that it counts as showing, which changes its timer
    // rate and lets the glows and the Save timeout run. The window does not own the panel; the
    // test keeps the unique_ptr.
    MobileDspMainPanel& show(MobileDspMainPanel& panel, int w = 300, int h = 600)
    {
        window = std::make_unique<DesktopWindow>(w, h);
        window->root.addAndMakeVisible(panel);
        panel.setBounds(0, 0, w, h);
        return panel;
    }
    // The fallback -100 matches no position or count the tests expect, so a property that was
    // never written fails the comparison instead of passing as 0.
    int stored(const char* key) { return processor.getMainTree().state.getProperty(key, -100); }

    TempHome home;
    ONYRLimiterAudioProcessor processor;
    juce::File folder;
    // An arbitrary fixed start in milliseconds. Holds and the Save timeout are measured against
    // this value, so no test has to sleep.
    juce::int64 now = 1'700'000'000'000;
    std::unique_ptr<DesktopWindow> window;
};

// A left press at a point given in the component's own coordinates, with one click and no drag.
// Its timestamps come from the real clock, so they play no part in the hold tests, which advance
// the rig's clock instead.
juce::MouseEvent mainPanelMouse(juce::Component& on, juce::Point<float> at)
{
    const auto t = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                            juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &on, &on, t, at, t, 1,
                            false);
}

// Keeps the order of the entries, so comparing the result also checks the sequence and not just
// which presets were found.
juce::StringArray mainPanelNames(const std::vector<PresetStepperEntry>& entries)
{
    juce::StringArray names;
    for (const auto& e : entries)
        names.add(e.name);
    return names;
}

// The captions are checked through the static area function, so no panel is needed. What matters
// is that the middle text fits the gap left by the two end boxes in each of the seven languages
// listed.
TEST(MobileDspMainPanel, TheMiddleMoodCaptionHasTheRoomBetweenTheEndsOnesAndReadsWholeInEveryLanguage)
{
    auto& locale = LocaleManager::getInstance();
    const auto bar = juce::Rectangle<float>(27.0f, 555.0f, 246.0f, 8.0f); // the phone page's scale bar
    const auto left = MobileDspMainPanel::moodCaptionArea(bar, 535.0f, 20.0f, 0);
    const auto middle = MobileDspMainPanel::moodCaptionArea(bar, 535.0f, 20.0f, 1);
    const auto right = MobileDspMainPanel::moodCaptionArea(bar, 535.0f, 20.0f, 2);
    // The end boxes are 72 px wide and centred on the bar's ends: 27 - 36 = -9 on the left and 273
    // - 36 = 237 on the right. That leaves 174 px, from 63 to 237, for the middle caption.
    EXPECT_EQ(left, juce::Rectangle<float>(-9.0f, 535.0f, 72.0f, 20.0f));
    EXPECT_EQ(right, juce::Rectangle<float>(237.0f, 535.0f, 72.0f, 20.0f));
    EXPECT_FLOAT_EQ(middle.getCentreX(), bar.getCentreX());
    EXPECT_LT(left.getRight(), middle.getX());
    EXPECT_LT(middle.getRight(), right.getX());
    for (const char* language : {"en", "ru", "jp", "pt", "de", "es", "fr"})
    {
        locale.loadLocale(language);
        const auto caption = locale.getString("mobiledsp_mood_natural");
        EXPECT_LE(juce::Font(14.0f).getStringWidthFloat(caption), middle.getWidth()) << language << " " << caption;
    }
    // LocaleManager is a singleton, so a language left loaded here would leak into later tests
    // that compare English text.
    locale.loadLocale("en");
    // A short bar keeps the middle caption's own 80 px.
    EXPECT_FLOAT_EQ(MobileDspMainPanel::moodCaptionArea({0.0f, 0.0f, 120.0f, 8.0f}, 0.0f, 20.0f, 1).getWidth(), 80.0f);
}

// Calls the static reader directly and builds no panel; the rig supplies just the folder. Entries
// hold the presets that were found, in slot order, while the quick indices are reported
// separately.
TEST(MobileDspMainPanel, SlotPresetsFollowTheAssignmentFile)
{
    MainPanelRig rig;
    for (auto* name : {"Alpha", "Beta", "Gamma", "Delta [id=2]", "Delta [id=1]"})
        rig.preset(name);
    // What the listing gives first is what the fallback takes.
    juce::String firstDelta;
    // The order of a directory listing is not guaranteed, so the expected Delta file is taken from
    // a listing made here rather than written into the case.
    for (const auto& f : rig.folder.findChildFiles(juce::File::findFiles, false, "*.xml"))
        if (f.getFileName().startsWith("Delta [id=") && firstDelta.isEmpty())
            firstDelta = f.getFileNameWithoutExtension();

    struct Case
    {
        const char* name;
        juce::String json;
        juce::StringArray entries;
        std::vector<int> quick;
    };
    // Slot numbers count from 1 and quick indices from 0, so the simple slots [2, 1, 13, 0] give
    // {1, 0}: 13 and 0 are out of range and dropped, and the order is kept. A quick index may
    // point at an unfilled slot, as source_slot 3 gives 2 although slot 1 alone holds a preset.
    const Case cases[] = {
        {"slots 2 and 6, default quick indices",
         mainPanelSlotsJson({{2, "Alpha"}, {6, "Beta"}}),
         {"Alpha", "Beta"},
         {1, 5, 11}},
        {"plain-number simple slots",
         mainPanelSlotsJson({{1, "Alpha"}, {2, "Beta"}}, "[2, 1, 13, 0]"),
         {"Alpha", "Beta"},
         {1, 0}},
        {"object simple slots", mainPanelSlotsJson({{1, "Alpha"}}, "[{\"source_slot\": 3}]"), {"Alpha"}, {2}},
        {"a later element wins", mainPanelSlotsJson({{3, "Alpha"}, {3, "Gamma"}}), {"Gamma"}, {1, 5, 11}},
        {"id suffix fallback", mainPanelSlotsJson({{1, "Delta"}}), {firstDelta}, {1, 5, 11}},
        {"slot numbers out of range, empty and missing presets",
         mainPanelSlotsJson({{0, "Alpha"}, {13, "Beta"}, {4, ""}, {5, "Nowhere"}, {7, "Gamma"}}),
         {"Gamma"},
         {1, 5, 11}},
    };
    for (const auto& c : cases)
    {
        // The file lies beside the preset folder, not in it, and is rewritten for each case.
        const auto file = rig.folder.getSiblingFile("assign.json");
        file.replaceWithText(c.json);
        const auto result = MobileDspMainPanel::readSlotPresets(file, rig.folder);
        // Dropped slots do not make a file unreadable. The flag is about the file's structure, so
        // even the case with four unusable elements reads as true.
        EXPECT_TRUE(result.readable) << c.name;
        EXPECT_EQ(mainPanelNames(result.entries), c.entries) << c.name;
        EXPECT_EQ(result.quickIndices, c.quick) << c.name;
    }

    const auto file = rig.folder.getSiblingFile("assign.json");
    // Three different failures: text that does not parse, a root that is an array instead of an
    // object, and a slots value that is not an array. The readable flag is what tells these apart
    // from a valid file that has no presets.
    for (const char* broken : {"not json", "[1, 2]", "{\"slots\": 5}"})
    {
        file.replaceWithText(broken);
        const auto result = MobileDspMainPanel::readSlotPresets(file, rig.folder);
        EXPECT_FALSE(result.readable) << broken;
        EXPECT_TRUE(result.entries.empty()) << broken;
    }
}

// The two relative targets and the absolute one exist on disk, so a slot that goes missing from
// the result was refused for its name and not because the file was absent.
TEST(MobileDspMainPanel, SlotPresetNamesNeverLeaveTheFullStateFolder)
{
    MainPanelRig rig;
    rig.preset("Inside");
    // Real files outside the folder that a crafted name would reach.
    const auto outside = rig.folder.getParentDirectory().getChildFile("Outside.xml");
    outside.replaceWithText("<FullState/>");
    const auto sub = rig.folder.getChildFile("sub");
    sub.createDirectory();
    sub.getChildFile("Nested.xml").replaceWithText("<FullState/>");
    // Held without its extension, since names in the assignment file carry none. The Uuid keeps
    // parallel or repeated runs from sharing a file.
    const auto absolute = juce::File::getSpecialLocation(juce::File::tempDirectory)
                              .getChildFile("tessaly_abs_" + juce::Uuid().toString());
    absolute.withFileExtension("xml").replaceWithText("<FullState/>");

    const auto file = rig.folder.getSiblingFile("assign.json");
    // The backslash form is a path separator on Windows and an ordinary character elsewhere; it
    // must yield nothing on either. Slot 6 is a plain name and shows that one bad slot does not
    // stop the ones after it.
    file.replaceWithText(mainPanelSlotsJson({{1, "../Outside"},
                                             {2, "sub/Nested"},
                                             {3, absolute.getFullPathName()},
                                             {4, "sub\\Nested"},
                                             {5, ".."},
                                             {6, "Inside"}}));
    const auto result = MobileDspMainPanel::readSlotPresets(file, rig.folder);
    EXPECT_EQ(mainPanelNames(result.entries), juce::StringArray({"Inside"}));
    // This file was created directly in the system temp folder, outside the preset folder, so the
    // test removes it itself.
    absolute.withFileExtension("xml").deleteFile();
}

// The stored count decides which list the row shows and the stored index decides the place in it,
// so the two properties have to be restored together.
TEST(MobileDspMainPanel, PresetRowRestoresTheStoredPosition)
{
    struct Case
    {
        const char* name;
        juce::var count, index;
        juce::String expectedName;
        int expectedListIndex, expectedListSize;
    };
    // A count of 3 selects the quick list P02, P06, P12 and a count of 12 the full list. Index 7
    // of the full list is therefore P08, while index 9 with count 3 is pulled back to 2, which is
    // P12.
    const Case cases[] = {
        {"nothing stored: second quick entry", {}, {}, "P06", 1, 3},
        {"count 3, index 2: third quick entry", 3, 2, "P12", 2, 3},
        {"count 12, index 7: eighth full entry", 12, 7, "P08", 7, 12},
        {"an index past the list clamps", 3, 9, "P12", 2, 3},
    };
    for (const auto& c : cases)
    {
        // A fresh rig for each case, because constructing a panel writes the position back into
        // the state and would otherwise feed the next case.
        MainPanelRig rig;
        rig.twelvePresets();
        auto& state = rig.processor.getMainTree().state;
        // A void count means the case wants neither property present, which is different from
        // storing 0.
        if (!c.count.isVoid())
        {
            state.setProperty("mobilePresetStepperCount", c.count, nullptr);
            state.setProperty("mobilePresetStepperIndex", c.index, nullptr);
        }
        auto panel = rig.makePanel();
        auto& row = *panel->presetRow;
        ASSERT_EQ((int) row.listEntries.size(), c.expectedListSize) << c.name;
        EXPECT_EQ(row.listIndex, c.expectedListIndex) << c.name;
        EXPECT_EQ(row.listEntries[(size_t) row.listIndex].name, c.expectedName) << c.name;
        EXPECT_FALSE(row.listActive) << c.name << ": dimmed until the listener steps it";
        // The restored position is written back after clamping, so the case that stored index 9
        // now holds 2 in the state.
        EXPECT_EQ(rig.stored("mobilePresetStepperIndex"), c.expectedListIndex) << c.name;
        EXPECT_EQ(rig.stored("mobilePresetStepperCount"), c.expectedListSize) << c.name;
    }
}

// Covers both halves of the update: what goes into the state, and whether the row follows.
TEST(MobileDspMainPanel, StepperPositionIsStoredClampedAndMovesTheRow)
{
    MainPanelRig rig;
    rig.twelvePresets();
    auto panel = rig.makePanel();
    // The lower bounds are applied before storing: index -3 becomes 0 and count 0 becomes 1.
    panel->updateStepperPosition(-3, 0);
    EXPECT_EQ(panel->stepperPosition, 0);
    EXPECT_EQ(panel->stepperCount, 1);
    EXPECT_EQ(rig.stored("mobilePresetStepperIndex"), 0);
    EXPECT_EQ(rig.stored("mobilePresetStepperCount"), 1);
    EXPECT_EQ(panel->presetRow->listIndex, 0);

    // Position 2 in the quick list is its third entry, slot 12, so the browser's index into the
    // full list becomes 11. This step also ends the dimmed state the row starts in.
    panel->updateStepperPosition(2, 3);
    EXPECT_EQ(panel->presetRow->listIndex, 2);
    EXPECT_EQ(panel->presetRow->browserAllIndex, 11) << "the quick entry at that position";
    EXPECT_TRUE(panel->presetRow->listActive);
    // The position is not limited by the count here: 5 is stored although the count is 3. The row
    // ignores it and stays on 2, so the state and the row can differ after this call.
    panel->updateStepperPosition(5, 3);
    EXPECT_EQ(panel->presetRow->listIndex, 2) << "a position past the row's list does not move it";
    EXPECT_EQ(rig.stored("mobilePresetStepperIndex"), 5);
}

// With no entries there is no list to clamp against, so the stored 4 and 9 must come through
// unchanged and not collapse to 0 and 1.
TEST(MobileDspMainPanel, NoAssignmentsLeaveTheRowEmptyButReadTheStoredPosition)
{
    MainPanelRig rig;
    rig.writeAssignments("{\"config_version\": 99, \"slots\": []}");
    auto& state = rig.processor.getMainTree().state;
    state.setProperty("mobilePresetStepperIndex", 4, nullptr);
    state.setProperty("mobilePresetStepperCount", 9, nullptr);
    auto panel = rig.makePanel();
    EXPECT_TRUE(panel->presetRow->listEntries.empty());
    EXPECT_EQ(panel->stepperPosition, 4);
    EXPECT_EQ(panel->stepperCount, 9);
}

// Events go straight to the panel with the button as their component, and the panel works out the
// mood from that. timerCallback is called by hand because a hold is noticed on a tick, not in the
// mouse handler.
TEST(MobileDspMainPanel, MoodsActivateOnHoldOrDoubleClickOnly)
{
    const auto& smooth = "mobile_mood_smooth";
    MainPanelRig rig;
    auto panel = rig.makePanel();
    rig.show(*panel);
    auto& tree = rig.processor.getMainTree();
    auto& button1 = *panel->moodButtons[1];

    panel->mouseDown(mainPanelMouse(button1, {5, 5}));
    rig.now += 400;
    panel->timerCallback();
    panel->mouseUp(mainPanelMouse(button1, {5, 5}));
    // Now 600 ms have passed since the press, longer than a hold needs. Nothing may fire, because
    // the release at 400 ms has already cancelled it.
    rig.now += 200;
    panel->timerCallback();
    EXPECT_EQ(plainOf(tree, "mobile_mood_balanced"), 0.0f) << "a 400 ms press does nothing";

    std::vector<int> activated;
    panel->onMoodActivated = [&](int i) { activated.push_back(i); };
    panel->mouseDown(mainPanelMouse(button1, {5, 5}));
    rig.now += 500;
    panel->timerCallback();
    // The button is still held at 1000 ms. A hold must fire once per press, so this tick must not
    // add a second entry.
    rig.now += 500;
    panel->timerCallback();
    EXPECT_EQ(activated, std::vector<int>({1})) << "held 500 ms: once";
    EXPECT_TRUE(button1.getToggleState());
    EXPECT_EQ(plainOf(tree, "mobile_mood_balanced"), 0.0f) << "the host's callback writes the parameters";

    // Without a callback the panel writes the mood parameters itself: the chosen one to 1 and the
    // other two to 0. Smooth is switched on first so that its clearing can be seen.
    panel->onMoodActivated = nullptr;
    setPlain(tree, smooth, 1.0f);
    panel->mouseDoubleClick(mainPanelMouse(*panel->moodButtons[2], {5, 5}));
    EXPECT_EQ(plainOf(tree, "mobile_mood_aggressive"), 1.0f);
    EXPECT_EQ(plainOf(tree, smooth), 0.0f);
    EXPECT_EQ(plainOf(tree, "mobile_mood_balanced"), 0.0f);
    EXPECT_TRUE(panel->moodButtons[2]->getToggleState());
    EXPECT_FALSE(button1.getToggleState());

    // Indices 3 and -1 lie just outside the three moods. Neither may reach the callback, so the
    // list keeps its single entry from the hold, and the parameters must stay as they were.
    panel->onMoodActivated = [&](int i) { activated.push_back(i); };
    panel->activateMood(3);
    panel->activateMood(-1);
    EXPECT_EQ(activated.size(), 1u) << "out of range: nothing at all";
    EXPECT_EQ(plainOf(tree, "mobile_mood_aggressive"), 1.0f);
}

// Arming swaps the mood buttons for the store buttons in the same places, so both sets are checked
// together: one hidden, the other visible and pulsing.
TEST(MobileDspMainPanel, SaveArmsDisarmsAndTimesOut)
{
    MainPanelRig rig;
    auto panel = rig.makePanel();
    rig.show(*panel);
    auto& save = *panel->saveButton;

    panel->toggleSave();
    EXPECT_TRUE(panel->saveArmed);
    EXPECT_TRUE(save.getToggleState());
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FALSE(panel->moodButtons[(size_t) i]->isVisible());
        EXPECT_TRUE(panel->saveToMoodButtons[(size_t) i]->isVisible());
        EXPECT_TRUE(panel->saveToMoodButtons[(size_t) i]->isPulseActive());
    }
    panel->toggleSave();
    EXPECT_FALSE(panel->saveArmed);
    EXPECT_TRUE(panel->moodButtons[0]->isVisible());
    EXPECT_FALSE(panel->saveToMoodButtons[0]->isVisible());
    EXPECT_FALSE(panel->saveToMoodButtons[0]->isPulseActive());

    panel->toggleSave();
    // The limit is inclusive: 11,999 ms after arming it still holds, and the next millisecond,
    // 12,000, disarms. The time is counted from the latest arming, not from the earlier toggles.
    rig.now += 11'999;
    panel->timerCallback();
    EXPECT_TRUE(panel->saveArmed) << "11.999 s: still armed";
    rig.now += 1;
    panel->timerCallback();
    EXPECT_FALSE(panel->saveArmed) << "12 s: disarmed";

    // Hidden for a minute: the hidden ticks do not disarm, the first shown tick does.
    panel->toggleSave();
    panel->setVisible(false);
    rig.now += 60'000;
    panel->timerCallback();
    EXPECT_TRUE(panel->saveArmed);
    EXPECT_EQ(panel->getTimerInterval(), MobileDspMainPanel::kHiddenRateMs);
    // The timer interval changes with visibility straight away, before a tick. The tick that
    // follows compares the clock with the arming time, finds 60 s gone and disarms, although no
    // shown tick ran in between.
    panel->setVisible(true);
    EXPECT_EQ(panel->getTimerInterval(), MobileDspMainPanel::kShowingRateMs);
    panel->timerCallback();
    EXPECT_FALSE(panel->saveArmed);
}

// Aggressive is on at the start so that the switch to the stored mood shows up as one parameter
// going on and another going off.
TEST(MobileDspMainPanel, StoringIntoAMoodRunsItsStepsInOrder)
{
    MainPanelRig rig;
    auto panel = rig.makePanel();
    rig.show(*panel);
    auto& tree = rig.processor.getMainTree();
    setPlain(tree, "mobile_mood_aggressive", 1.0f);
    panel->toggleSave();

    std::vector<std::string> order;
    // Records the panel's state at the moment of the callback. The host must see Save already
    // disarmed but the mood not yet active, so that whatever it stores is taken before the panel
    // switches moods.
    panel->onSaveMoodRequested = [&](int mood) {
        EXPECT_EQ(mood, 0);
        order.push_back(panel->saveArmed ? "callback while armed" : "callback after disarm");
        order.push_back(panel->moodButtons[0]->getToggleState() ? "button already on" : "button still off");
        order.push_back(plainOf(tree, "mobile_mood_smooth") > 0.5f ? "parameter already on" : "parameter still off");
    };
    panel->saveToMoodButtons[0]->onClick();
    EXPECT_EQ(order, std::vector<std::string>({"callback after disarm", "button still off", "parameter still off"}));
    EXPECT_TRUE(panel->moodButtons[0]->getToggleState());
    EXPECT_EQ(plainOf(tree, "mobile_mood_smooth"), 1.0f);
    EXPECT_EQ(plainOf(tree, "mobile_mood_aggressive"), 0.0f);
    EXPECT_EQ(panel->flashIndex, 0);
    EXPECT_FLOAT_EQ(panel->flashAmount, 1.0f);

    // The clock stands still in this loop, so the flash is seen to fade per tick and not by
    // elapsed time. From 1.0 it takes 30 or 31 ticks, and the cap of 100 stops the loop if the
    // flash never ends.
    int ticks = 0;
    while (panel->flashIndex >= 0 && ticks < 100)
    {
        panel->timerCallback();
        ++ticks;
    }
    EXPECT_GE(ticks, 30);
    EXPECT_LE(ticks, 31);
    EXPECT_EQ(panel->flashAmount, 0.0f);
}

// A mood parameter left on is not enough to light its button at construction. With no matching
// mood the panel clears the flag, so parameters and buttons start out in agreement.
TEST(MobileDspMainPanel, ConstructionWithoutAMatchingMoodClearsTheMoodParameters)
{
    MainPanelRig rig;
    auto& tree = rig.processor.getMainTree();
    setPlain(tree, "mobile_mood_balanced", 1.0f);
    auto panel = rig.makePanel();
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(panel->moodButtons[(size_t) i]->getToggleState());
    EXPECT_EQ(plainOf(tree, "mobile_mood_balanced"), 0.0f);

    // A mood parameter changed elsewhere turns its button on, on the message thread.
    setPlain(tree, "mobile_mood_aggressive", 1.0f);
    // Nothing is pumped before this check, so a change made on the message thread has to reach the
    // button within the setPlain call.
    EXPECT_TRUE(panel->moodButtons[2]->getToggleState());
}

// No window is needed, as setBounds alone lays out the children. The icons step by 44 px (36 plus
// a gap of 8), and the lower part stacks without gaps: 326 + 134 = 460, + 96 = 556, + 7 = 563, +
// 37 = 600.
TEST(MobileDspMainPanel, CardLayoutGeometry)
{
    MainPanelRig rig;
    auto panel = rig.makePanel();
    panel->setBounds(0, 0, 300, 600);
    EXPECT_EQ(panel->moodButtons[0]->getBounds(), juce::Rectangle<int>(12, 16, 36, 36));
    EXPECT_EQ(panel->moodButtons[2]->getBounds(), juce::Rectangle<int>(100, 16, 36, 36));
    EXPECT_EQ(panel->saveButton->getBounds(), juce::Rectangle<int>(252, 16, 36, 36));
    EXPECT_EQ(panel->saveToMoodButtons[1]->getBounds(), panel->moodButtons[1]->getBounds());
    // The rows would follow the icons at 16 + 36 + 8 = 60, but 600 px of height leaves 152 spare.
    // Half goes above the rows (60 + 76 = 136) and half below them (250 + 76 = 326).
    EXPECT_EQ(panel->macroOneRow->getBounds(), juce::Rectangle<int>(16, 136, 126, 114));
    EXPECT_EQ(panel->macroTwoRow->getBounds(), juce::Rectangle<int>(158, 136, 126, 114));
    EXPECT_EQ(panel->presetRow->getBounds(), juce::Rectangle<int>(37, 326, 226, 134));
    EXPECT_EQ(panel->scaleLabelArea, juce::Rectangle<float>(8, 460, 284, 96));
    EXPECT_EQ(panel->scaleBarArea, juce::Rectangle<float>(27, 556, 246, 7));
    EXPECT_EQ(panel->meterReadout->getBounds(), juce::Rectangle<int>(8, 563, 284, 37));

    // At 350 px the content no longer fits, and the spare space must count as zero. A negative
    // share would pull the rows up over the icons.
    panel->setBounds(0, 0, 300, 350);
    EXPECT_EQ(panel->macroOneRow->getY(), 16 + 36 + 8) << "no spare space: the rows follow the icons";
}

// The overlay has to keep its size and its front position through layout switches, resizes and
// being hidden, because it blocks clicks by being the topmost component.
TEST(MobileDspMainPanel, WarmupOverlayCoversThePanelInBothLayouts)
{
    namespace Ids = MobileDemoTargetIds;
    MainPanelRig rig;
    auto panel = rig.makePanel();
    rig.show(*panel);
    auto overlay = std::make_unique<juce::Component>();
    // The panel takes ownership of the overlay below, so this raw pointer is what the test watches
    // it through. It is valid until setWarmupOverlay(nullptr).
    auto* cover = overlay.get();
    cover->setVisible(true);
    panel->setWarmupOverlay(std::move(overlay));
    auto& tree = rig.processor.getMainTree();
    for (const bool sheet : {false, true})
    {
        panel->setSheetRowLayout(sheet);
        EXPECT_EQ(cover->getBounds(), panel->getLocalBounds()) << sheet;
        EXPECT_EQ(panel->getChildren().getLast(), cover) << "in front of every child";
        EXPECT_EQ(panel->getComponentAt(panel->moodButtons[0]->getBounds().getCentre()), cover) << "clicks stop on it";
    }
    const ParameterModel plainParameters(ParameterTrees{&tree, nullptr, nullptr, nullptr});
    // The registry holds a pointer to the model, so the model is declared first and outlives it.
    // The same pattern is repeated for the other registries.
    TargetRegistry plain(&plainParameters);
    panel->registerDemoTargets(plain);
    // Sixteen targets belong to the panel itself and the seventeenth is the visible overlay.
    // Hiding the overlay, or registering through a mapper, brings the count back to 16.
    EXPECT_EQ(plain.getTargetIds().size(), 17);
    EXPECT_TRUE(plain.getTargetIds().contains(Ids::Panel::warmupOverlay));
    const ParameterModel mappedParameters(ParameterTrees{&tree, nullptr, nullptr, nullptr});
    TargetRegistry mapped(&mappedParameters);
    panel->registerDemoTargets(mapped, [](const juce::String& id) { return "essentials." + id; });
    EXPECT_EQ(mapped.getTargetIds().size(), 16) << "a mapped registration leaves it out";

    // Hidden, it no longer covers anything; shown again, it goes back in front at the new size.
    cover->setVisible(false);
    const ParameterModel hiddenParameters(ParameterTrees{&tree, nullptr, nullptr, nullptr});
    TargetRegistry hidden(&hiddenParameters);
    panel->registerDemoTargets(hidden);
    EXPECT_EQ(hidden.getTargetIds().size(), 16);
    // Disturbs both things at once while the overlay is hidden: a button is raised above it and
    // the panel changes size. Making it visible again must repair the order and the bounds with no
    // further call.
    panel->moodButtons[0]->toFront(false);
    panel->setSize(300, 500);
    cover->setVisible(true);
    EXPECT_EQ(cover->getBounds(), juce::Rectangle<int>(0, 0, 300, 500));
    EXPECT_EQ(panel->getChildren().getLast(), cover);
    const int children = panel->getNumChildComponents();
    // The child count shows that passing null takes the old overlay out of the panel instead of
    // leaving it behind; cover must not be used after this.
    panel->setWarmupOverlay(nullptr);
    EXPECT_EQ(panel->getNumChildComponents(), children - 1);
}

// Drive mode 2 keeps the warning link hidden, so the rows start at the 15 px margin. Further down
// the sheet each optional part pushes the rows below it, and onLayoutChanged tells the host that
// the height needed has changed.
TEST(MobileDspMainPanel, SheetLayoutGeometryAndDescriptions)
{
    MainPanelRig rig;
    setPlain(rig.processor.getMainTree(), "factory_drive_mode", 2.0f);
    auto panel = rig.makePanel();
    int layoutChanges = 0;
    panel->onLayoutChanged = [&] { ++layoutChanges; };
    panel->setSheetRowLayout(true);
    panel->setBounds(0, 0, 390, 760);
    EXPECT_EQ(panel->moodButtons[0]->getBounds(), juce::Rectangle<int>(15, 23, 36, 36)) << "mood row at 15";
    EXPECT_EQ(panel->saveButton->getBounds(), juce::Rectangle<int>(339, 23, 36, 36));
    // The area fills the gap between the last mood icon and Save: 15 + 3 x 36 + 2 x 8 = 139 on the
    // left, and 139 + 200 = 339, where Save starts.
    EXPECT_EQ(panel->chevronArea, juce::Rectangle<float>(139, 15, 200, 52));
    // The mood row is 52 px high with its icons inset by 8, and rows are 8 apart: 15 + 52 + 8 =
    // 75, then 75 + 48 + 8 = 131, then 131 + 48 + 8 = 187.
    EXPECT_EQ(panel->macroOneRow->getBounds(), juce::Rectangle<int>(15, 75, 360, 48));
    EXPECT_EQ(panel->macroTwoRow->getBounds(), juce::Rectangle<int>(15, 131, 360, 48));
    EXPECT_EQ(panel->presetRow->getBounds(), juce::Rectangle<int>(15, 187, 360, 96));
    EXPECT_EQ(panel->scaleBarArea, juce::Rectangle<float>(26, 311, 338, 7));
    EXPECT_EQ(panel->meterReadout->getBounds(), juce::Rectangle<int>(15, 318, 360, 20));
    EXPECT_EQ(layoutChanges, 0);

    // A title takes 36 px plus a gap of 8, so everything below moves by 44. Going from no title to
    // one changes the height and is reported; swapping one text for another is not.
    panel->setSheetTitle("TITLE");
    EXPECT_EQ(panel->titleArea, juce::Rectangle<int>(15, 15, 360, 36));
    EXPECT_EQ(panel->moodButtons[0]->getY(), 15 + 44 + 8);
    EXPECT_EQ(layoutChanges, 1);
    panel->setSheetTitle("OTHER");
    EXPECT_EQ(layoutChanges, 1) << "a non-empty to non-empty change only repaints";

    // The chevron toggles the mood description: 9 px inside the area's edge does, outside not.
    const auto area = panel->chevronArea;
    panel->mouseDown(mainPanelMouse(*panel, {area.getX(), area.getY() + 9}));
    EXPECT_TRUE(panel->moodRowExpanded);
    // A rectangle contains its left edge but not its right one, so x = 339 already belongs to
    // Save. Had this press counted, the description would have closed again.
    panel->mouseDown(mainPanelMouse(*panel, {area.getRight(), area.getY() + 9}));
    EXPECT_TRUE(panel->moodRowExpanded) << "the right edge is outside";
    EXPECT_EQ(layoutChanges, 2);

    // Opening a row description closes the mood description, and the other way round.
    panel->macroTwoRow->expanded = true;
    // The flag and the callback are set off by hand, standing for the row's own click. The panel
    // reacts to the callback, so setting the flag alone would leave the mood description open.
    panel->macroTwoRow->onExpandedChanged(panel->macroTwoRow.get(), true);
    EXPECT_FALSE(panel->moodRowExpanded);
    panel->setMoodRowExpanded(true);
    EXPECT_FALSE(panel->macroTwoRow->expanded);
    EXPECT_TRUE(panel->moodRowExpanded);

    // The open mood description takes its laid-out height + 4 below the mood row, then 12.
    const auto* mood = panel->sheetDescriptionLayoutForWidth(360.0f);
    ASSERT_NE(mood, nullptr);
    // The text height is fractional and depends on the font, so the expected rows are derived from
    // the laid-out text. It is rounded up, which keeps the last line from being cut off.
    const int moodHeight = (int) std::ceil(mood->getHeight()) + 4;
    EXPECT_EQ(panel->moodDescriptionArea, juce::Rectangle<int>(15, 59 + 52, 360, moodHeight));
    // From the top: 59 is the margin plus the title's 44, 52 the mood row, then the description,
    // 12 below it and the usual 8 between rows.
    EXPECT_EQ(panel->macroOneRow->getY(), 59 + 52 + moodHeight + 12 + 8);
    // Painting with the title and an open description present exercises the drawing code; the
    // width check just confirms that an image came back.
    EXPECT_EQ(render(*panel).getWidth(), 390);
}

// The texts are compared literally, so English is loaded before the panel is made.
TEST(MobileDspMainPanel, SheetRowsGetTheirDescriptionsAndTheMoodDescriptionIsCached)
{
    MainPanelRig rig;
    LocaleManager::getInstance().loadLocale("en");
    auto panel = rig.makePanel();
    EXPECT_TRUE(panel->macroOneRow->rowDescription.isEmpty()) << "the card layout has no descriptions";
    // In the card layout the request returns null whatever the width, so a caller has to check the
    // pointer before using it.
    EXPECT_EQ(panel->sheetDescriptionLayoutForWidth(1.0f), nullptr);
    panel->setSheetRowLayout(true);
    EXPECT_TRUE(panel->macroOneRow->rowDescription.startsWith("How hard the Loud stage"));
    EXPECT_TRUE(panel->macroTwoRow->rowDescription.startsWith("How much of your Hearing EQ"));
    const auto& preset = *panel->presetRow;
    EXPECT_EQ(preset.presetRowTitle, "LOUD PRESET");
    juce::StringArray leads;
    for (const auto& [lead, body] : preset.descriptionSections)
    {
        leads.add(lead);
        EXPECT_TRUE(body.isNotEmpty()) << lead;
    }
    EXPECT_EQ(leads.joinIntoString("|"), "Preset.|Modern / Classical.|Show all.|Meters.");

    // Two paragraphs, each a bold lead and a plain text.
    const auto* layout = panel->sheetDescriptionLayoutForWidth(300.0f);
    ASSERT_NE(layout, nullptr);
    int boldRuns = 0, plainRuns = 0;
    // Each paragraph must contribute one bold run, its lead. Plain runs can be more than two,
    // because wrapping splits a text into a run per line.
    for (const auto& line : *layout)
        for (const auto* run : line.runs)
            ++(run->font.isBold() ? boldRuns : plainRuns);
    EXPECT_EQ(boldRuns, 2);
    EXPECT_GE(plainRuns, 2);
    EXPECT_GE(layout->getNumLines(), 2);
    // The same pointer means the cached layout was reused: 300.4 is within half a pixel of 300. At
    // 301 it is built anew, so layout must not be used after that request.
    EXPECT_EQ(panel->sheetDescriptionLayoutForWidth(300.4f), layout);
    EXPECT_FLOAT_EQ(panel->moodDescriptionWidth, 300.0f) << "within half a pixel: not rebuilt";
    panel->sheetDescriptionLayoutForWidth(301.0f);
    EXPECT_FLOAT_EQ(panel->moodDescriptionWidth, 301.0f);
    // Applying the descriptions marks the cache as stale but does not rebuild it, so a language
    // change costs nothing until the text is asked for.
    panel->applySheetRowDescriptions();
    EXPECT_FALSE(panel->moodDescriptionValid) << "built again in the current language on its next use";
}

// Mode 1 shows the link and mode 2 hides it. The parameter is set before construction to show that
// the starting value counts and not just later changes.
TEST(MobileDspMainPanel, FactoryDriveWarningShowsOnlyInTheSheetAndComesFirst)
{
    MainPanelRig rig;
    auto& tree = rig.processor.getMainTree();
    setPlain(tree, "factory_drive_mode", 1.0f);
    auto panel = rig.makePanel();
    panel->setBounds(0, 0, 390, 760);
    EXPECT_FALSE(panel->warningLink->isVisible()) << "card layout: never";
    int clicks = 0, layoutChanges = 0;
    panel->onWarningLinkClicked = [&] { ++clicks; };
    panel->onLayoutChanged = [&] { ++layoutChanges; };
    panel->setSheetRowLayout(true);
    ASSERT_TRUE(panel->warningLink->isVisible());
    // The height depends on how the sentence wraps at 360 px, so it is read back and the positions
    // below are worked out from it.
    const int linkHeight = panel->warningLink->getHeight();
    EXPECT_GT(linkHeight, 10);
    EXPECT_EQ(panel->warningLink->getBounds(), juce::Rectangle<int>(15, 15, 360, linkHeight));
    // The link is followed by a gap of 8, and the icons sit another 8 inside their row. Once it is
    // hidden the same sum is 15 + 8 = 23.
    EXPECT_EQ(panel->moodButtons[0]->getY(), 15 + linkHeight + 8 + 8);
    // Switching to the sheet layout is not itself reported, as the geometry test sees no call in
    // mode 2. The one call here comes from the link appearing.
    EXPECT_EQ(layoutChanges, 1);

    panel->warningLink->mouseUp(mainPanelMouse(*panel->warningLink, {3.0f, 3.0f}));
    EXPECT_EQ(clicks, 1) << "the sentence is part of the click area";
    panel->warningLink->mouseUp(mainPanelMouse(*panel->warningLink, {3.0f, (float) linkHeight + 4}));
    EXPECT_EQ(clicks, 1) << "released outside";

    setPlain(tree, "factory_drive_mode", 2.0f);
    EXPECT_FALSE(panel->warningLink->isVisible());
    EXPECT_EQ(panel->moodButtons[0]->getY(), 23);
    EXPECT_EQ(layoutChanges, 2);
}

// The test plays the measuring side itself by writing the meter values, then steps the panel's
// timer to see what the glows do with them.
TEST(MobileDspMainPanel, GlowsFollowTheMeteringOnlyWhileShowing)
{
    MainPanelRig rig;
    auto panel = rig.makePanel();
    auto* engine = rig.processor.getVisualisationEngine();
    ASSERT_NE(engine, nullptr);
    // The engine hands out its output as const for readers, so the cast is needed to write test
    // values into it.
    auto& meters = const_cast<ONYRVisualization::MeterArea&>(engine->output().meters[0]);
    for (int i : {6, 7})
        meters.values[i].store(-6.0f);
    for (int i : {8, 9})
        meters.values[i].store(12.0f);
    // The flag is set after the values and with release order, so a reader that sees it also sees
    // the values stored before it.
    meters.updated.store(true, std::memory_order_release);

    panel->timerCallback();
    EXPECT_FLOAT_EQ(panel->levelGlowAlpha, 0.1f) << "hidden: the glows keep their values";
    EXPECT_EQ(panel->getTimerInterval(), MobileDspMainPanel::kHiddenRateMs);
    EXPECT_FALSE(engine->isDisplayWanted()) << "a hidden panel keeps the meters' threads asleep";

    rig.show(*panel);
    // The glows move towards their targets a little per tick, so they are given 200 ticks to
    // settle and compared with a small tolerance.
    for (int i = 0; i < 200; ++i)
        panel->timerCallback();
    EXPECT_TRUE(engine->isDisplayWanted()) << "a panel on screen keeps them measuring";
    EXPECT_NEAR(panel->levelGlowAlpha, 0.4f, 1e-3f);
    EXPECT_NEAR(panel->reductionGlowAlpha, 0.3f, 1e-3f);
    EXPECT_NEAR(panel->reductionGlowPulse, 1.0f, 1e-3f);
}

// Three routes from a foreign thread: a parameter change, a direct call and a state property. Each
// must be handed to the message thread, since JUCE components may not be touched from elsewhere.
TEST(MobileDspMainPanel, CallsFromOtherThreadsLandOnTheMessageThread)
{
    MainPanelRig rig;
    auto panel = rig.makePanel();
    auto& tree = rig.processor.getMainTree();
    std::thread([&] {
        setPlain(tree, "mobile_mood_balanced", 1.0f);
        panel->triggerConfirmFlash(2);
        tree.state.setProperty("macro_display_name_0", "PUNCH", nullptr);
    }).join();
    // The thread has been joined, so its calls have been made, but the message queue has not run
    // yet. A flash index other than -1 would mean the call acted on the wrong thread.
    EXPECT_EQ(panel->flashIndex, -1) << "posted, not run on the calling thread";
    EXPECT_TRUE(pumpUntil([&] { return panel->flashIndex == 2 && panel->macroOneRow->labelText == "PUNCH"; }));
    EXPECT_TRUE(panel->moodButtons[1]->getToggleState());

    // A panel deleted before its posted calls arrive ignores them.
    std::thread([&] {
        panel->triggerConfirmFlash(1);
        panel->localeChanged();
    }).join();
    // The posted calls are still queued when the panel goes. Pumping afterwards delivers them, and
    // the test passes if none of them reaches into the deleted panel.
    panel.reset();
    pumpFor(20);
}

// Each language is loaded before its default name is fetched, so the expected text and the label
// come from the same translation.
TEST(MobileDspMainPanel, MacroNamesAndEnabledState)
{
    MainPanelRig rig;
    auto& tree = rig.processor.getMainTree();
    auto panel = rig.makePanel();
    auto& locale = LocaleManager::getInstance();
    // The language is remembered because the locale is shared by the whole test program; it is put
    // back after the loop.
    const juce::String previous = locale.getCurrentLanguage();
    for (const auto* language : {"en", "jp", "de"})
    {
        locale.loadLocale(language);
        panel->localeChanged();
        const auto driveDefault = locale.getString("macro_display_drive");
        struct Case
        {
            juce::String stored, shown;
        };
        // A custom stored name is shown as it is. A stored name equal to the built-in default, or
        // an empty one, gives way to the translated default, so untouched names follow the
        // language.
        for (const auto& c : {Case{"PUNCH", "PUNCH"}, Case{ParameterRouter::getDefaultDisplayName(0), driveDefault},
                              Case{"", driveDefault}})
        {
            tree.state.setProperty("macro_display_name_0", c.stored, nullptr);
            // The text passed in must not appear for macro 0, because the name stored in the state
            // takes precedence over it.
            panel->updateSliderLabel(0, "ignored");
            EXPECT_EQ(panel->macroOneRow->labelText, c.shown) << language << " " << c.stored;
        }
        // This test stores no name for macro 1, so here the passed text is shown, and an empty
        // text falls back to the translated default.
        panel->updateSliderLabel(1, "WARMTH");
        EXPECT_EQ(panel->macroTwoRow->labelText, "WARMTH");
        panel->updateSliderLabel(1, {});
        EXPECT_EQ(panel->macroTwoRow->labelText, locale.getString("macro_display_correction"));
    }
    locale.loadLocale(previous.isEmpty() ? juce::String("en") : previous);

    setPlain(tree, "macro_enabled", 0.0f);
    for (auto* row : {panel->macroOneRow.get(), panel->macroTwoRow.get(), panel->presetRow.get()})
    {
        // JUCE keeps a component's alpha in 8 bits, so 0.35 reads back as 89 / 255, about 0.349.
        // The tolerance covers that rounding.
        EXPECT_NEAR(row->getAlpha(), 0.35f, 0.005f);
        EXPECT_FALSE(row->isEnabled());
    }
    setPlain(tree, "macro_enabled", 1.0f);
    EXPECT_FLOAT_EQ(panel->macroTwoRow->getAlpha(), 1.0f);
}

// The second line is shown when macro 0 drives nothing but the drive parameter, so the router's
// slots are set up before the panel is made.
TEST(MobileDspMainPanel, EffectiveDriveLineFollowsDriveMacroAndLeveling)
{
    MainPanelRig rig;
    auto& tree = rig.processor.getMainTree();
    auto* router = rig.processor.getParameterRouter();
    ASSERT_NE(router, nullptr);
    for (auto& slot : router->macroSlots[0])
        slot.enabled = false;
    router->macroSlots[0][0].paramID = "drive";
    router->macroSlots[0][0].enabled = true;
    // The router hands out its snapshot as const, so the cast lets the test set a factor directly
    // without turning the macro.
    auto& snapshot = const_cast<MacroModifierSnapshot&>(router->getModifierSnapshot());
    setPlain(tree, "macro_enabled", 1.0f);
    setPlain(tree, "inputLevelingEnabled", 0.0f);
    auto panel = rig.makePanel();

    struct Case
    {
        float drive, modifier;
        const char* shown;
    };
    // The factor is not a plain product: 6 at 1.5 shows 11.0, not 9.0. Results are held between
    // 0.0 and 20.0, which the second and third cases reach, and a factor of 1 leaves the drive as
    // it is.
    for (const auto& c :
         {Case{6.0f, 1.5f, "11.0"}, Case{6.0f, 0.2f, "0.0"}, Case{18.0f, 2.0f, "20.0"}, Case{6.0f, 1.0f, "6.0"}})
    {
        setPlain(tree, "drive", c.drive);
        ASSERT_TRUE(snapshot.setFactor("drive", c.modifier));
        // The factor was written straight into the snapshot, so the line is refreshed by hand.
        // Further down, parameter changes are enough to update it.
        panel->refreshEffectiveDriveDisplay();
        EXPECT_EQ(panel->macroOneRow->secondaryValueText, c.shown) << c.drive << " x " << c.modifier;
    }
    setPlain(tree, "macro_enabled", 0.0f);
    EXPECT_EQ(panel->macroOneRow->secondaryValueText, "6.0") << "macro power off: no modifier";
    setPlain(tree, "macro_enabled", 1.0f);
    snapshot.setFactor("drive", 1.5f);

    // The measured value is stored first, because switching leveling on is what redraws the line.
    // 4.26 is rounded to one decimal and appears as A4.3 on a second line.
    rig.processor.adaptiveDriveDb.store(4.26f);
    setPlain(tree, "inputLevelingEnabled", 1.0f);
    EXPECT_EQ(panel->macroOneRow->secondaryValueText, "11.0\nA4.3");

    // With two enabled slots the macro no longer stands for drive alone, so a single drive figure
    // would mislead and the line must be empty.
    router->macroSlots[0][1].paramID = "macro_knob_1";
    router->macroSlots[0][1].enabled = true;
    panel->refreshEffectiveDriveDisplay();
    EXPECT_EQ(panel->macroOneRow->secondaryValueText, "") << "a second enabled slot: not a pure drive macro";
    snapshot.setFactor("drive", 1.0f);
}

// The correction switch lives in the convolution tree, not the main one, and the panel reacts to
// it while followCorrection is on.
TEST(MobileDspMainPanel, CorrectionNoteOnlyInTheSheetRows)
{
    MainPanelRig rig;
    auto* correction = rig.processor.getConvolutionTree();
    ASSERT_NE(correction, nullptr);
    setPlain(*correction, "hearingCorrectionEnabled", 0.0f);
    auto panel = rig.makePanel();
    panel->followCorrection(true);
    EXPECT_FALSE(panel->macroTwoRow->showsSubLabel) << "card layout: no note";
    panel->setSheetRowLayout(true);
    EXPECT_TRUE(panel->macroTwoRow->showsSubLabel);
    EXPECT_EQ(panel->macroTwoRow->subLabelText, LocaleManager::getInstance().getString("mobiledsp_row_correction_off"));
    // With the sheet rows still shown, the parameter change alone must take the note away; no
    // refresh call is made.
    setPlain(*correction, "hearingCorrectionEnabled", 1.0f);
    EXPECT_FALSE(panel->macroTwoRow->showsSubLabel);

    panel->followCorrection(false);
    EXPECT_FALSE(panel->correctionFollowed);
}
} // namespace

namespace
{
// Drives the panel through the registry instead of its components, and checks that a target obeys
// the same rules as a touch: Save has to be armed first, and descriptions open in the sheet layout
// alone.
TEST(MobileDspMainPanel, TargetsOperateThePanelUnderAnyMapper)
{
    namespace Ids = MobileDemoTargetIds;
    MainPanelRig rig;
    for (const auto* name : {"Alpha", "Beta", "Gamma"})
        rig.preset(name);
    // The simple slots 1, 2 and 3 become quick indices 0, 1 and 2, so the row lists three presets,
    // which the stepper checks below need.
    rig.writeAssignments(mainPanelSlotsJson({{1, "Alpha"}, {2, "Beta"}, {3, "Gamma"}}, "[1, 2, 3]"));
    auto panel = rig.makePanel();
    rig.show(*panel);
    auto& tree = rig.processor.getMainTree();
    const ParameterModel registryParameters(ParameterTrees{&tree, nullptr, nullptr, nullptr});
    TargetRegistry registry(&registryParameters);
    panel->registerDemoTargets(registry);
    panel->registerDemoTargets(registry);
    EXPECT_EQ(registry.getTargetIds().size(), 16) << "a second registration replaces the first";
    {
        const ParameterModel mappedParameters(ParameterTrees{&tree, nullptr, nullptr, nullptr});
        TargetRegistry mapped(&mappedParameters);
        panel->registerDemoTargets(mapped, [](const juce::String& id) { return "essentials." + id; });
        const auto ids = mapped.getTargetIds();
        EXPECT_EQ(ids.size(), 16);
        for (const auto& id : ids)
            EXPECT_TRUE(id.startsWith("essentials.")) << id;
    }

    std::vector<int> activated, stored;
    panel->onMoodActivated = [&](int i) { activated.push_back(i); };
    panel->onSaveMoodRequested = [&](int i) { stored.push_back(i); };
    registry.trigger(Ids::Button::moodBalanced);
    EXPECT_EQ(activated, std::vector<int>{1}) << "at once, without the hold";
    registry.trigger(Ids::Button::moodSaveToSmooth);
    EXPECT_TRUE(stored.empty()) << "Save is not armed";
    registry.trigger(Ids::Button::moodSave);
    // Triggering Save does not take effect at once, so the queue is pumped until it is armed. The
    // mood and store targets are checked without pumping.
    EXPECT_TRUE(pumpUntil([&] { return panel->saveArmed; }));
    registry.trigger(Ids::Button::moodSaveToSmooth);
    EXPECT_EQ(stored, std::vector<int>{0});

    // The preset row's setter moves the row without loading; out-of-list values do nothing.
    auto& row = *panel->presetRow;
    const int shown = (int) row.listEntries.size();
    ASSERT_GE(shown, 3);
    int loads = 0;
    row.onListIndexChanged = [&](int, const PresetStepperEntry&) { ++loads; };
    // Read before the setter runs, so that the comparison below proves the demo move did not
    // overwrite the listener's saved position.
    const int storedIndex = rig.stored("mobilePresetStepperIndex");
    registry.setValue(Ids::Control::homePresetStepper, 2);
    EXPECT_EQ(row.listIndex, 2);
    // An index equal to the list size is the first one past the end. Both it and -1 must be
    // ignored, not clamped, so the value stays 2.
    registry.setValue(Ids::Control::homePresetStepper, shown);
    registry.setValue(Ids::Control::homePresetStepper, -1);
    EXPECT_EQ((int) registry.getValue(Ids::Control::homePresetStepper), 2);
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(rig.stored("mobilePresetStepperIndex"), storedIndex);

    // The pill target points at the pill only and writes output leveling.
    registry.setValue(Ids::Button::homePresetModern, 1);
    EXPECT_FLOAT_EQ(plainOf(tree, "outputLevelingEnabled"), 1.0f);
    // The bounds are asked for relative to the row, the space modernPillBounds is kept in. The
    // float pill is rounded outwards to whole pixels for the comparison.
    const auto pill = registry.getBounds(Ids::Button::homePresetModern, &row);
    EXPECT_EQ(pill, row.modernPillBounds.getSmallestIntegerContainer());
    EXPECT_LT(pill.getWidth(), row.getWidth());

    // Descriptions open only in the sheet rows.
    registry.setValue(Ids::Control::essentialsDriveOpen, true);
    // The request was made in the card layout, where it is dropped and not remembered: after the
    // switch to the sheet it has to be made again.
    EXPECT_FALSE(panel->macroOneRow->expanded);
    panel->setSheetRowLayout(true);
    registry.setValue(Ids::Control::essentialsMoodsOpen, true);
    EXPECT_TRUE(panel->moodRowExpanded);
    registry.setValue(Ids::Control::essentialsDriveOpen, true);
    EXPECT_TRUE(panel->macroOneRow->expanded);
    EXPECT_FALSE((bool) registry.getValue(Ids::Control::essentialsMoodsOpen)) << "opening a row closes the moods";

    // The registry outlives the panel with its targets still registered. Their getters must notice
    // that the panel is gone and return an empty value or false instead of reading from it.
    panel.reset();
    EXPECT_TRUE(registry.getValue(Ids::Control::homePresetStepper).isVoid());
    EXPECT_FALSE((bool) registry.getValue(Ids::Control::essentialsDriveOpen));
}
} // namespace
