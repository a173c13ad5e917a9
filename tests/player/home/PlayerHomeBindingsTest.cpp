// The home pages' bindings to the processor's models: what is listened to on each tree, which
// refresh each change starts, and that a burst of changes from another thread (the audio thread
// under automation) allocates nothing there and is refreshed once per kind on the message thread.

#include "player/home/PlayerHomeBindings.h"

#include "tests/player/home/HomeTestTrees.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <thread>

using namespace tessaly::test;
using Kind = PlayerHomeBindings::PageKind;
using Tree = PlayerHomeBindings::Tree;

namespace
{
// Runs PlayerHomeBindings against small parameter trees and counts the hook calls that come back.
// The rig owns a page, four trees, the models over them and one counter per hook; a test attaches
// the models, changes a parameter or state property, pumps the message loop with settle() and then
// reads the counters. Refreshes are delivered only while messages are pumped, so a counter read
// before settle() shows what ran directly in the change. The bindings are declared last: they are
// built once the trees and counters exist and destroyed before the things their hooks and
// listeners point to.
struct BindingsRig
{
    explicit BindingsRig(Kind kind) : bindings(std::make_unique<PlayerHomeBindings>(page, kind, hooks())) {}

    PlayerHomeBindings::Hooks hooks()
    {
        // The hooks capture this, so the rig has to stay where it was built; copying or moving it
        // would leave them counting into the old object.
        PlayerHomeBindings::Hooks h;
        h.limiterTreeAttached = [this] { ++limiterAttached; };
        h.convolutionTreeAttached = [this] { ++convolutionAttached; };
        h.crossfeedTreeAttached = [this] { ++crossfeedAttached; };
        h.driveChanged = [this] { ++drive; };
        h.parametersChanged = [this] { ++parameters; };
        h.profileNamesChanged = [this] { ++profileNames; };
        return h;
    }

    void attachAll() { bindings->setModels(&all.parameters, &all.state); }

    void settle()
    {
        // Waiting for the pending flag alone would miss a second, unwanted refresh, so two more
        // poll intervals are pumped afterwards. Those intervals also give the cases that expect no
        // refresh a chance to fail, since nothing is pending there and the first wait ends at
        // once.
        pumpUntil([this] { return !bindings->hasPendingChanges(); }, 2000);
        pumpFor(PlayerHomeBindings::pollIntervalMs * 2);
    }

    // Sums the three refresh counters only; the attach hooks are counted apart, so swapping models
    // does not change this number.
    int refreshes() const { return drive + parameters + profileNames; }

    juce::Component page;
    // The trees come before the models because the models are built from their raw pointers. A
    // test may swap models freely, as the rig keeps these four trees alive until its end.
    std::unique_ptr<HomeTree> main = makeHomeMainTree(), correction = makeHomeCorrectionTree(),
                              crossfeed = makeHomeCrossfeedTree(), postDsp = makeHomePostDSPTree();
    HomeModels all{main.get(), correction.get(), crossfeed.get(), postDsp.get()};
    int limiterAttached = 0, convolutionAttached = 0, crossfeedAttached = 0;
    int drive = 0, parameters = 0, profileNames = 0;
    std::unique_ptr<PlayerHomeBindings> bindings;
};
} // namespace

TEST(PlayerHomeBindings, RegistersEachPresentIdentifierOnceAndUnregistersExactlyThose)
{
    for (const auto kind : {Kind::desktop, Kind::mobile})
    {
        BindingsRig rig(kind);
        rig.attachAll();
        EXPECT_EQ(rig.bindings->listened(Tree::limiter), PlayerHomeBindings::limiterParams());
        // The crossfeed list depends on the page kind: the desktop page listens to a single
        // identifier, the mobile page to nine.
        EXPECT_EQ(rig.bindings->listened(Tree::crossfeed).size(), kind == Kind::mobile ? 9u : 1u);
        EXPECT_EQ(rig.bindings->listened(Tree::convolution), std::vector<ParamId>{Param::hearingCorrectionEnabled});

        // The same model again, or another model over the same trees, registers nothing and
        // refreshes nothing.
        HomeModels again{rig.main.get(), rig.correction.get(), rig.crossfeed.get(), rig.postDsp.get()};
        rig.attachAll();
        rig.bindings->setModels(&again.parameters, &again.state);
        // The attach hooks follow the tree, not the model object: three setModels calls over the
        // same trees still leave each counter at 1.
        EXPECT_EQ(rig.limiterAttached, 1);
        EXPECT_EQ(rig.convolutionAttached, 1);
        EXPECT_EQ(rig.crossfeedAttached, 1);
        EXPECT_EQ(rig.bindings->listened(Tree::limiter).size(), 3u);
        rig.main->set("limiter_bypass", 1.0f);
        rig.settle();
        EXPECT_EQ(rig.parameters, 1) << "one registration, one refresh";

        // A main tree without "drive" gives two identifiers; drive changes never reach the hint.
        auto noDrive = makeHomeMainTree(false);
        // Only the main tree is replaced here; the other three pointers are the ones already
        // attached.
        HomeModels withoutDrive{noDrive.get(), rig.correction.get(), rig.crossfeed.get(), rig.postDsp.get()};
        rig.bindings->setModels(&withoutDrive.parameters, &withoutDrive.state);
        EXPECT_EQ(rig.bindings->listened(Tree::limiter),
                  (std::vector<ParamId>{Param::limiter_bypass, Param::inputLevelingEnabled}));
        EXPECT_EQ(rig.limiterAttached, 2);
        EXPECT_EQ(rig.convolutionAttached, 1) << "only the tree that changed is attached anew";
        // Both changes go to the tree that was just replaced. The total stays at the 1 left by the
        // earlier limiter_bypass change, where a leftover listener would add a drive or a
        // parameters refresh.
        rig.main->set("drive", 0.2f);
        rig.main->set("limiter_bypass", 0.0f);
        rig.settle();
        EXPECT_EQ(rig.refreshes(), 1) << "the old tree is no longer listened to";

        // Detaching leaves nothing registered.
        HomeModels detached{nullptr, nullptr, rig.crossfeed.get(), rig.postDsp.get()};
        // This also releases noDrive, which is declared after the rig and so is destroyed before
        // the rig's bindings; without the detach they would still be registered on a dead tree.
        rig.bindings->setModels(&detached.parameters, &detached.state);
        EXPECT_TRUE(rig.bindings->listened(Tree::limiter).empty() && rig.bindings->listened(Tree::convolution).empty());
        // The two former trees are changed through their two different routes, a state property
        // for the profile name and a parameter for the limiter, as each has its own kind of
        // listener to remove.
        rig.correction->tree.state.setProperty("htProfile0Name", "x", nullptr);
        noDrive->set("limiter_bypass", 1.0f);
        rig.settle();
        EXPECT_EQ(rig.refreshes(), 1);
    }
}

TEST(PlayerHomeBindings, EachChangeStartsOnlyTheRefreshOfItsKind)
{
    struct RouteCase
    {
        // The last three numbers of a case are the expected counts after one change. The same
        // cf_cutoff change gives 0 on desktop and 1 on mobile, and htProfile0Path gives 0 because
        // only the name properties start a refresh.
        Kind kind;
        const char* tree; // "main", "cf", "ht" (a state property)
        const char* id;
        int drive, parameters, profileNames;
    };
    const RouteCase cases[] = {
        {Kind::desktop, "main", "drive", 1, 0, 0},          {Kind::mobile, "main", "drive", 1, 0, 0},
        {Kind::desktop, "main", "limiter_bypass", 0, 1, 0}, {Kind::mobile, "main", "inputLevelingEnabled", 0, 1, 0},
        {Kind::desktop, "cf", "cf_cutoff", 0, 0, 0},        {Kind::mobile, "cf", "cf_cutoff", 0, 1, 0},
        {Kind::desktop, "cf", "cf_enabled", 0, 1, 0},       {Kind::desktop, "ht", "htProfile1Name", 0, 0, 1},
        {Kind::mobile, "ht", "htProfile0Name", 0, 0, 1},    {Kind::desktop, "ht", "htProfile0Path", 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        // A new rig for each case starts the counters at zero, so the expected numbers are
        // absolute.
        BindingsRig rig(c.kind);
        rig.attachAll();
        const juce::String tree(c.tree);
        if (tree == "main")
            rig.main->set(c.id, 0.3f);
        else if (tree == "cf")
            rig.crossfeed->set(c.id, 0.0f);
        else
            rig.correction->tree.state.setProperty(c.id, "Server/My Test [id=1].csv", nullptr);
        rig.settle();
        const auto what = juce::String(c.kind == Kind::mobile ? "mobile " : "desktop ") + c.id;
        EXPECT_EQ(rig.drive, c.drive) << what;
        EXPECT_EQ(rig.parameters, c.parameters) << what;
        EXPECT_EQ(rig.profileNames, c.profileNames) << what;
    }
}

TEST(PlayerHomeBindings, ABurstFromAnotherThreadAllocatesNothingThereAndRefreshesOncePerKind)
{
    BindingsRig rig(Kind::mobile);
    rig.attachAll();
    float lastDrive = 0.0f;
    // The first bindings are destroyed before the replacement is constructed; a plain assignment
    // would build the new object on the same page while the old one was still attached.
    rig.bindings = nullptr;
    rig.bindings = std::make_unique<PlayerHomeBindings>(rig.page, Kind::mobile, [&] {
        auto h = rig.hooks();
        h.driveChanged = [&] {
            ++rig.drive;
            // Reads the tree at the time of the refresh, which is how the end of the test can tell
            // that the last value of the burst is seen and not the one that raised the flag.
            lastDrive = rig.main->tree.getRawParameterValue("drive")->load();
        };
        return h;
    }());
    rig.attachAll();

    auto* drive = rig.main->tree.getParameter("drive");
    auto* cutoff = rig.crossfeed->tree.getParameter("cf_cutoff");
    // Allocations on a stand-in audio thread: the listener's own calls, and the host path with and
    // without the page listening (the tree itself may allocate; the page must add nothing).
    const auto countOnThread = [](const std::function<void()>& work) {
        // Starts at 1 and 1, so a measurement that was never written back cannot pass as zero
        // allocations.
        std::pair<size_t, size_t> counted{1, 1};
        std::thread([&] {
            // The scope opens inside the running thread, which keeps the cost of starting the
            // thread out of the count.
            AllocationScope scope;
            work();
            counted = {scope.count(), scope.frees()};
        }).join();
        // The join above has finished the thread by now, so the pair can be read without a lock
        // and the references captured by the work were valid throughout.
        return counted;
    };
    const auto burst = [&] {
        // The bound is inclusive so that the last drive value is 500 / 500 = 1.0, the top of the
        // normalised range. The cutoff cycles through 0/7 to 6/7, so it differs from one step to
        // the next.
        for (int i = 0; i <= 500; ++i)
        {
            drive->setValueNotifyingHost((float) i / 500.0f);
            cutoff->setValueNotifyingHost((float) (i % 7) / 7.0f);
        }
    };
    // Calls the listener directly, 1500 times over three identifiers, so the tree's own work is
    // not in the count and the expectation can be exactly zero.
    const auto direct = countOnThread([&] {
        for (int i = 0; i < 500; ++i)
        {
            rig.bindings->parameterChanged(Param::drive, 0.0f);
            rig.bindings->parameterChanged(Param::cf_cutoff, 0.0f);
            rig.bindings->parameterChanged(Param::limiter_bypass, 0.0f);
        }
    });
    EXPECT_EQ(direct.first, 0u);
    EXPECT_EQ(direct.second, 0u);
    const auto listened = countOnThread(burst);
    // The baseline uses newly made trees, which start from the same defaults as the rig's trees
    // did, and repeats the same 501 steps. Frees are compared as well as allocations.
    auto unlistenedTrees = makeHomeMainTree();
    auto unlistenedCrossfeed = makeHomeCrossfeedTree();
    auto* otherDrive = unlistenedTrees->tree.getParameter("drive");
    auto* otherCutoff = unlistenedCrossfeed->tree.getParameter("cf_cutoff");
    const auto baseline = countOnThread([&] {
        for (int i = 0; i <= 500; ++i)
        {
            otherDrive->setValueNotifyingHost((float) i / 500.0f);
            otherCutoff->setValueNotifyingHost((float) (i % 7) / 7.0f);
        }
    });
    EXPECT_EQ(listened.first, baseline.first);
    EXPECT_EQ(listened.second, baseline.second);
    EXPECT_EQ(rig.refreshes(), 0) << "nothing runs on the changing thread";

    rig.settle();
    // The direct calls and the burst all happened without pumping in between, so they merge.
    // cf_cutoff and limiter_bypass belong to the same kind and share the one parameters refresh.
    EXPECT_EQ(rig.drive, 1);
    EXPECT_EQ(rig.parameters, 1);
    // Normalised 1.0 is 10 in the drive parameter's own units; the 0.0f passed in the direct calls
    // plays no part.
    EXPECT_FLOAT_EQ(lastDrive, 10.0f); // the refresh sees the final value
}

TEST(PlayerHomeBindings, AttachingFromAnotherThreadHappensOnTheMessageThreadWhileThePageLives)
{
    BindingsRig rig(Kind::desktop);
    std::thread([&] { rig.attachAll(); }).join();
    // The thread has ended, yet nothing is attached, because the message loop has not run since;
    // the attachment appears only through the pumping below.
    EXPECT_FALSE(rig.bindings->isAttached(Tree::limiter));
    ASSERT_TRUE(pumpUntil([&] { return rig.bindings->isAttached(Tree::limiter); }));
    EXPECT_EQ(rig.limiterAttached, 1);

    // The page (and with it its bindings) goes before the posted call runs, with changes pending.
    auto page = std::make_unique<juce::Component>();
    auto bindings = std::make_unique<PlayerHomeBindings>(*page, Kind::desktop, PlayerHomeBindings::Hooks{});
    HomeModels crossfeedOnly{nullptr, nullptr, rig.crossfeed.get()};
    // Called on the message thread, so this attaches at once and the change on the next line is
    // already pending when the bindings go.
    bindings->setModels(&crossfeedOnly.parameters, &crossfeedOnly.state);
    rig.crossfeed->set("cf_enabled", 0.0f);
    std::thread([&] { bindings->setModels(&rig.all.parameters, &rig.all.state); }).join();
    // The bindings hold on to the page they were given, so they are destroyed first and the page
    // after them.
    bindings = nullptr;
    page = nullptr;
    // Gives the posted setModels call its turn after its target is gone; it has to do nothing
    // then.
    pumpFor(100);
    EXPECT_EQ(rig.main->tree.getParameter("drive") != nullptr, true); // nothing failed
}

TEST(PlayerHomeBindings, OnlyTheMobilePageForgetsTheHeadphoneProcessorWhenItsTreeChanges)
{
    for (const auto kind : {Kind::desktop, Kind::mobile})
    {
        auto other = makeHomePostDSPTree(); // outlives the bindings that listen to it
        HomeModels onOther{nullptr, nullptr, nullptr, other.get()};
        BindingsRig rig(kind);
        auto* processor = reinterpret_cast<PostDSPEQProcessor*>(&rig); // only stored, never used
        rig.attachAll();
        // Set after the first attach, so that only the tree change on the next line can clear it.
        rig.bindings->setPostDSPEQProcessor(processor);
        rig.bindings->setModels(&onOther.parameters, &onOther.state);
        EXPECT_EQ(rig.bindings->postDSPEQProcessor, kind == Kind::mobile ? nullptr : processor);
    }
}

TEST(PlayerHomeBindings, ProfileNamesAndTheLowDriveHint)
{
    // The folder part goes up to the last slash of either kind, then the text from " [id=" on,
    // then outer blanks. "Server/synced/My Test [id=srv-12].csv" becomes "My Test [id=srv-12].csv"
    // and then "My Test"; the extension goes only because it follows the tag, so "Flat.csv" keeps
    // its own. A tag with no name before it stays.
    const std::pair<const char*, const char*> names[] = {
        {"Server/synced/My Test [id=srv-12].csv", "My Test"},
        {"Factory\\Flat.csv", "Flat.csv"},
        {"Mild loss", "Mild loss"},
        {"a/b\\c [id=x]", "c"},
        {"folder/", ""},
        {"   ", ""},
        {" [id=7]", "[id=7]"},
        {"", ""},
    };
    for (const auto& [stored, shown] : names)
        EXPECT_EQ(cleanProfileName(stored), shown) << stored;

    struct HintCase
    {
        bool leveling;
        float drive;
        bool hint;
    };
    // The limit is exclusive: 0.49 shows the hint and 0.5 does not. With leveling on, even 0.1
    // shows none.
    for (const auto& c : {HintCase{false, 0.49f, true}, HintCase{false, 0.5f, false}, HintCase{true, 0.1f, false}})
    {
        auto main = makeHomeMainTree();
        HomeModels models{main.get()};
        main->set("inputLevelingEnabled", c.leveling ? 1.0f : 0.0f);
        main->set("drive", c.drive);
        EXPECT_EQ(shouldShowLowDriveHint(&models.parameters), c.hint) << c.drive;
    }
    EXPECT_FALSE(shouldShowLowDriveHint(nullptr));
    auto noDrive = makeHomeMainTree(false);
    HomeModels withoutDrive{noDrive.get()};
    // A missing model or a missing drive parameter means no hint, not a drive of zero.
    EXPECT_FALSE(shouldShowLowDriveHint(&withoutDrive.parameters));
}
