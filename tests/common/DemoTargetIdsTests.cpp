/*
 * Checks three catalogues of target identifiers for complete lists, unique texts and the prefixes
 * by which groups of targets are told apart. The helpers pass around lists of pointers to strings,
 * so comparing two lists compares addresses and order, while the uniqueness and naming checks
 * dereference to the text. The last test relies on that difference: it sets this file's pointers
 * against those from the probe unit to tell one shared object from a copy per file.
 */
#include "common/LegacyDemoTargetIds.h"
#include "common/MobileDemoTargetIds.h"
#include "common/OnboardingDemoTargetIds.h"

#include "tests/common/ConstantsProbeUnit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace
{
using IdList = std::vector<const juce::String*>;

// Copies the pointers, not the strings, so object identity survives for the address comparisons.
template <size_t N>
IdList toList(const std::array<const juce::String*, N>& ids)
{
    return {ids.begin(), ids.end()};
}

// Joins lists in argument order, which callers must match to the catalogue's own order when they
// compare the result. Arrays and IdList both fit, since only size() and iteration are used. At
// least one argument is needed: a fold over + has no value for an empty pack.
template <typename... Arrays>
IdList concat(const Arrays&... arrays)
{
    IdList out;
    out.reserve((arrays.size() + ...));
    auto append = [&out](const auto& ids) {
        for (auto* id : ids)
            out.push_back(id);
    };
    (append(arrays), ...);
    return out;
}

IdList tessalyBranch()
{
    namespace T = OnboardingDemoTargetIds::Tessaly;
    return concat(T::allIds, T::Button::allIds, T::Card::allIds, T::Setup::allIds, T::Info::allIds, T::Results::allIds,
                  T::State::allIds, T::Dialog::allIds, T::Test::allIds);
}

IdList onboardingBranch()
{
    namespace O = OnboardingDemoTargetIds::Onboarding;
    return concat(O::allIds, O::State::allIds, O::Nav::allIds, O::Compact::allIds, O::Pathway::allIds, O::Demo::allIds,
                  O::PostDemo::allIds, O::Explorer::allIds, O::Help::allIds, O::Overlay::allIds, O::Dialog::allIds);
}

// Matches by text rather than address, so it works with whichever copy of an identifier the caller
// holds.
bool isOneOf(const juce::String& text, std::initializer_list<const juce::String*> ids)
{
    for (auto* id : ids)
        if (*id == text)
            return true;
    return false;
}

std::set<juce::String> textsOf(const IdList& ids)
{
    std::set<juce::String> out;
    for (auto* id : ids)
        out.insert(*id);
    return out;
}

// Lower-camel-case segments of ASCII letters and digits joined by dots.
bool isDotted(const juce::String& text, int minSegments, int maxSegments)
{
    const auto s = text.toStdString();
    int segments = 0;
    size_t start = 0;
    for (;;)
    {
        // With no further dot, find gives npos and the minimum turns it into the text's length, so
        // the last segment ends there. For "a.bc" the segments are [0, 1) and [2, 4).
        const auto end = std::min(s.find('.', start), s.size());
        // An empty segment fails here, which covers an empty text, a leading dot, two dots in a
        // row and a trailing dot: "panel." starts its second segment at 6, where the text also
        // ends.
        if (end == start || s[start] < 'a' || s[start] > 'z')
            return false;
        // The cast keeps isalnum defined for bytes above 0x7f, which may be negative as char; the
        // second test then rejects them even if the locale counts them as letters.
        for (auto i = start; i < end; ++i)
            if (!std::isalnum((unsigned char) s[i]) || (unsigned char) s[i] > 0x7f)
                return false;
        ++segments;
        if (end == s.size())
            break;
        start = end + 1;
    }
    return segments >= minSegments && segments <= maxSegments;
}

bool startsWithAny(const juce::String& text, std::initializer_list<const char*> prefixes)
{
    for (auto* p : prefixes)
        if (text.startsWith(p))
            return true;
    return false;
}
} // namespace

TEST(DemoTargetIds, CatalogueListsAreCompleteAndEveryTextIsUniqueAcrossAllThree)
{
    namespace M = MobileDemoTargetIds;
    namespace L = LegacyDemoTargetIds;

    // The whole-catalogue lists hold exactly the groups' lists.
    EXPECT_EQ(toList(OnboardingDemoTargetIds::everyId), concat(tessalyBranch(), onboardingBranch()));
    EXPECT_EQ(toList(M::everyId),
              concat(M::Panel::allIds, M::Button::allIds, M::Toggle::allIds, M::Control::allIds, M::State::allIds));
    EXPECT_EQ(toList(L::everyId),
              concat(L::Panel::allIds, L::Button::allIds, L::Control::allIds, L::Toggle::allIds, L::State::allIds));

    // One list over all three catalogues, so a text repeated between two catalogues is caught as
    // well as one repeated within a catalogue.
    const auto all = concat(OnboardingDemoTargetIds::everyId, M::everyId, L::everyId);
    std::set<juce::String> seen;
    for (auto* id : all)
    {
        EXPECT_TRUE(id->isNotEmpty());
        EXPECT_TRUE(seen.insert(*id).second) << "duplicate identifier " << *id;
    }
}

TEST(DemoTargetIds, OnboardingTextsAreDottedAndCarryTheirBranchFamily)
{
    for (auto* id : tessalyBranch())
    {
        // Two to four segments: "tessaly.demo.route" has three.
        EXPECT_TRUE(isDotted(*id, 2, 4)) << *id;
        EXPECT_TRUE(id->startsWith("tessaly.")) << *id;
    }
    for (auto* id : onboardingBranch())
    {
        EXPECT_TRUE(isDotted(*id, 2, 4)) << *id;
        // Texts such as "onboarding.tessaly.testsListContent" stay in the onboarding family.
        EXPECT_TRUE(id->startsWith("onboarding.")) << *id;
    }
    EXPECT_EQ(OnboardingDemoTargetIds::Onboarding::testsListContent, "onboarding.tessaly.testsListContent");
    EXPECT_EQ(OnboardingDemoTargetIds::Tessaly::State::demoRoute, "tessaly.demo.route");
    EXPECT_EQ(OnboardingDemoTargetIds::Onboarding::Dialog::confirmDialog, "onboarding.dialog.confirm");
}

TEST(DemoTargetIds, AudioPlayerControlsAreTheirStemPlusAnElement)
{
    namespace Demo = OnboardingDemoTargetIds::Onboarding::Demo;
    // The left side is built from the stem at run time, so changing the stem without its controls,
    // or the reverse, fails here.
    EXPECT_EQ(Demo::audioPlayer + ".playPauseBtn", Demo::audioPlayerPlayPauseBtn);
    EXPECT_EQ(Demo::audioPlayer + ".restartBtn", Demo::audioPlayerRestartBtn);
    EXPECT_EQ(Demo::audioPlayer + ".loadBtn", Demo::audioPlayerLoadBtn);
    EXPECT_EQ(Demo::audioPlayer + ".outputGain", Demo::audioPlayerOutputGain);
}

TEST(DemoTargetIds, MobileTextsAreSimpleKindElement)
{
    namespace M = MobileDemoTargetIds;
    const std::vector<std::pair<const char*, IdList>> groups{
        {"panel", toList(M::Panel::allIds)},   {"button", toList(M::Button::allIds)},
        {"toggle", toList(M::Toggle::allIds)}, {"control", toList(M::Control::allIds)},
        {"state", toList(M::State::allIds)},
    };

    for (const auto& [kind, ids] : groups)
    {
        for (auto* id : ids)
        {
            // These two are stems that end in a dot, which isDotted would reject as an empty last
            // segment. The dot is dropped before the shape is checked, and the kind check below is
            // skipped for them.
            if (isOneOf(*id, {&M::Button::librarySheetTabPrefix, &M::Button::librarySheetCategoryPrefix}))
            {
                EXPECT_TRUE(id->endsWith(".")) << *id;
                EXPECT_TRUE(isDotted(id->dropLastCharacters(1), 3, 3)) << *id;
                continue;
            }
            EXPECT_TRUE(isDotted(*id, 3, 3)) << *id;
            // The inbox pair still has to have three segments, but is exempt from the "simple."
            // family; its exact texts are pinned at the end of the test.
            if (isOneOf(*id, {&M::Button::mobileInboxCard, &M::Button::mobileInboxBell}))
                continue;
            EXPECT_TRUE(id->startsWith(juce::String("simple.") + kind + ".")) << *id;
        }
    }

    // Removing by "simple." leaves exactly the two inbox targets; "button." catches only the bell.
    int outsideSimple = 0, underButton = 0;
    // Counts over the whole catalogue, so a new target outside "simple." changes the total and
    // fails even if it sits in a group with exemptions.
    for (auto* id : M::everyId)
    {
        outsideSimple += id->startsWith("simple.") ? 0 : 1;
        underButton += id->startsWith("button.") ? 1 : 0;
    }
    EXPECT_EQ(outsideSimple, 2);
    EXPECT_EQ(underButton, 1);
    EXPECT_EQ(M::Button::mobileInboxCard, "card.mobile.inbox");
    EXPECT_EQ(M::Button::mobileInboxBell, "button.mobile.inboxBell");
}

TEST(DemoTargetIds, LegacyTextsStartWithTheirKind)
{
    namespace L = LegacyDemoTargetIds;
    const std::vector<std::pair<const char*, IdList>> groups{
        {"panel", toList(L::Panel::allIds)},     {"button", toList(L::Button::allIds)},
        {"control", toList(L::Control::allIds)}, {"toggle", toList(L::Toggle::allIds)},
        {"state", toList(L::State::allIds)},
    };

    for (const auto& [kind, ids] : groups)
    {
        for (auto* id : ids)
        {
            // Stems ending in a dot are checked for that dot alone, as the shape check would
            // refuse them.
            if (isOneOf(*id, {&L::Button::presetCategoryPrefix, &L::Button::libraryTabPrefix}))
            {
                EXPECT_TRUE(id->endsWith(".")) << *id;
                continue;
            }
            EXPECT_TRUE(isDotted(*id, 2, 4)) << *id;
            // These targets keep the dotted shape but do not begin with their group's kind.
            if (*id == "editor.main" || id->startsWith("learn."))
                continue;
            EXPECT_TRUE(id->startsWith(juce::String(kind) + ".")) << *id;
        }
    }

    // The editor's removal prefixes cover everything but the state and learn-panel targets.
    for (auto* id : L::everyId)
    {
        // Comparing the two flags with NE demands that exactly one holds. A "learn." text gives
        // false and true and passes; a text with an unknown prefix gives false twice and fails, as
        // would one matched by both sides.
        const bool removed = *id == "editor.main" || startsWithAny(*id, {"panel.", "button.", "control.", "toggle."});
        EXPECT_NE(removed, startsWithAny(*id, {"state.", "learn."})) << *id;
    }
}

TEST(DemoTargetIds, StemsNameNoTargetAndTheirExtensionsNameNoListedTarget)
{
    namespace M = MobileDemoTargetIds;
    namespace L = LegacyDemoTargetIds;
    const auto all = textsOf(concat(OnboardingDemoTargetIds::everyId, M::everyId, L::everyId));

    // These stems end without a dot, so the number joins the last segment directly and the result
    // stays at three segments.
    EXPECT_EQ(L::Button::colorFactoryPresetPrefix + juce::String(1), "button.color.factoryPreset1");
    EXPECT_EQ(L::Button::colorUserSlotPrefix + juce::String(1), "button.color.userSlot1");

    // Each sample is looked up in the texts of all three catalogues, so a listed identifier equal
    // to a built one fails whichever catalogue holds it.
    for (const auto& extended :
         {L::Button::colorFactoryPresetPrefix + juce::String(1), L::Button::colorUserSlotPrefix + juce::String(2),
          L::Button::presetCategoryPrefix + "Bass", L::Button::libraryTabPrefix + "presets",
          M::Button::librarySheetTabPrefix + "profiles", M::Button::librarySheetCategoryPrefix + "Rock"})
        EXPECT_EQ(all.count(extended), 0u) << extended;

    // Texts are compared with their letter case.
    EXPECT_EQ(all.count("Tessaly.editor"), 0u);
    EXPECT_EQ(all.count("tessaly.editor"), 1u);
}

TEST(DemoTargetIds, InlineCataloguesAreOneObjectPerProgramAndTheDesktopOneIsCopiedPerFile)
{
    const auto onboarding = tessaly::test::probeOnboardingIds();
    const auto mobile = tessaly::test::probeMobileIds();
    const auto legacy = tessaly::test::probeLegacyIds();

    // Equal lists here mean the same addresses in the same order; equal texts at different
    // addresses would fail.
    EXPECT_EQ(onboarding, toList(OnboardingDemoTargetIds::everyId));
    EXPECT_EQ(mobile, toList(MobileDemoTargetIds::everyId));

    // Each file holds its own copy of a desktop identifier; the copies compare equal by text.
    ASSERT_EQ(legacy.size(), LegacyDemoTargetIds::everyId.size());
    // The sizes are asserted first because the loop indexes both lists with one counter. Position
    // i must name the same identifier in both files, through two different objects.
    for (size_t i = 0; i < legacy.size(); ++i)
    {
        EXPECT_NE(legacy[i], LegacyDemoTargetIds::everyId[i]);
        EXPECT_EQ(*legacy[i], *LegacyDemoTargetIds::everyId[i]);
    }
}
