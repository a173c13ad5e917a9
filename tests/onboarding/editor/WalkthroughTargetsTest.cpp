// The walkthroughs each view offers, in the top-level editor as the application builds it (with
// the onboarding editor): every step's spotlight and action targets are registered by that view and
// shown, every step is narrated in the seven languages, and the first one plays.

#include "onboarding/OnboardingEditorView.h"
#include "tests/app/editor/EditorFixture.h"

#include "common/EmbeddedResource.h"
#include "ui/demo/DemoScriptRunner.h"
#include "ui/demo/TargetRegistry.h"

using namespace tessaly::test;
using namespace tessaly::test::editor;

namespace
{
using View = MasterEditor::ActiveView;

class WalkthroughTargetsTest : public EditorFixture
{
protected:
    WalkthroughTargetsTest() { OnboardingEditorView::install(); }
    ~WalkthroughTargetsTest() override { OnboardingView::setFactory({}); }

    /** The editor on the desktop in the view, its targets registered. */
    MasterEditor& openIn(View view)
    {
        auto& e = open();
        e.addToDesktop(0);
        e.setVisible(true);
        if (view != View::Onboarding)
            e.performViewSwitch(view);
        pumpFor(400);
        return e;
    }
};

/** Texts that name what a step shows rather than a placeholder. */
bool isNarration(const juce::String& text)
{
    return text.length() > 20 && !text.startsWith("Step ") && !(text.startsWith("[") && text.endsWith("]"));
}

struct Offer
{
    View view;
    const char* name; // as "state.activeView" reads it
    int walkthroughs;
};

TEST_F(WalkthroughTargetsTest, EveryStepOfAnOfferedWalkthroughShowsATargetItsViewRegisters)
{
    for (const auto& offer : {Offer{View::Onboarding, "Onboarding", 1}, Offer{View::Tessaly, "Tessaly", 1}})
    {
        SCOPED_TRACE(offer.name);
        auto& e = openIn(offer.view);
        auto& registry = *e.getTargetRegistry();
        ASSERT_EQ(registry.getValue("state.activeView").toString(), offer.name);
        const auto resources = e.walkthroughResourcesForCurrentView();
        ASSERT_EQ(resources.size(), offer.walkthroughs);
        EXPECT_EQ(e.getSpeechPanel()->getWalkthroughEntries().size(), (size_t) resources.size());

        for (const auto& resource : resources)
        {
            SCOPED_TRACE(resource);
            const auto script = juce::JSON::parse(EmbeddedResource::text(resource));
            ASSERT_TRUE(script.isObject());
            const auto* required = script["requiredViews"].getArray();
            ASSERT_TRUE(required != nullptr && required->size() == 1);
            EXPECT_TRUE(required->getFirst().toString().equalsIgnoreCase(offer.name));
            const auto* steps = script["steps"].getArray();
            ASSERT_TRUE(steps != nullptr && steps->size() >= 8);
            for (const auto& step : *steps)
            {
                const auto id = step["stepId"].toString();
                SCOPED_TRACE(id);
                const auto* spotlight = step["spotlight"].getArray();
                ASSERT_TRUE(spotlight != nullptr && !spotlight->isEmpty());
                for (const auto& target : *spotlight)
                {
                    const auto* component = registry.getComponent(target.toString());
                    ASSERT_NE(component, nullptr) << target.toString() << " is not registered";
                    EXPECT_TRUE(component->isShowing()) << target.toString() << " is not shown";
                    EXPECT_FALSE(registry.getBounds(target.toString(), &e).isEmpty()) << target.toString();
                }
                if (const auto* actions = step["actions"].getArray())
                    for (const auto& action : *actions)
                        if (action["targetId"].toString().isNotEmpty())
                        {
                            EXPECT_TRUE(registry.hasTarget(action["targetId"].toString()))
                                << action["targetId"].toString();
                        }

                EXPECT_TRUE(isNarration(step["label"].toString())) << step["label"].toString();
                EXPECT_TRUE(isNarration(LocaleManager::getInstance().getString(step["labelKey"].toString())));
                for (const auto& code : LocaleManager::languageCodes())
                {
                    const auto narration =
                        script["i18n"][juce::Identifier(code)]["steps"][juce::Identifier(id)].toString();
                    EXPECT_TRUE(isNarration(narration)) << code;
                    if (code != "en")
                    {
                        EXPECT_NE(narration, step["label"].toString()) << code << " shows the English narration";
                    }
                }
            }
        }

        // The first offered walkthrough starts in its view.
        e.getSpeechPanel()->switchTab(DemoSpeechPanel::PlaylistTab::Walkthroughs);
        e.getSpeechPanel()->onPlayEntry(0);
        EXPECT_TRUE(e.getScriptRunner()->isRunning()) << e.getLastDemoError();
        EXPECT_EQ(e.getLastDemoError(), "");
        e.getScriptRunner()->stop();
        pumpFor(50);
    }
}

TEST_F(WalkthroughTargetsTest, TheBlackoutAndThePlainStartPageOfferNone)
{
    // The advanced editor's and the simple view's walkthroughs require those views, which are not
    // built: no view lists them. The blackout view lists nothing, nor does the start page shown
    // without the onboarding editor.
    auto& e = openIn(View::Blackout);
    EXPECT_TRUE(e.walkthroughResourcesForCurrentView().isEmpty());
    EXPECT_TRUE(e.getSpeechPanel()->getWalkthroughEntries().empty());
    OnboardingView::setFactory({});
    auto& plain = openIn(View::Onboarding);
    EXPECT_TRUE(plain.walkthroughResourcesForCurrentView().isEmpty());
    EXPECT_TRUE(plain.getSpeechPanel()->getWalkthroughEntries().empty());
}
} // namespace
