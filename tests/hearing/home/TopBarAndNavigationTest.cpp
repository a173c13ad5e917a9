/*
 * Checks the layout, texts, selection and timing of the home screen's navigation row, top bar and
 * flow panel by building real components and reading their state back. Layout tests set
 * visibility, mode and toggle state first and then change the bounds, because the size change is
 * what makes the row lay itself out. Tests of posted work attach the component to a host and pump
 * the message loop before they look. The loaded language is shared through the LocaleManager
 * singleton, so tests that switch it load "en" again before they end.
 */
#include "hearing/home/CombinedFlowPanel.h"
#include "hearing/home/TYTopBarPanel.h"
#include "hearing/home/TopNavigationPanel.h"
#include "tests/hearing/home/HomeTestSupport.h"
#include "ui/widgets/CompactLayoutProvider.h"
#include "ui/widgets/TextFit.h"

namespace
{
using namespace tessaly::test;
using NavigationTest = HomeTest;

// Parent component that answers the compact-layout question with a fixed value. The top bar and
// flow panel tests set the mode nowhere else, so a panel must be added to this host before its
// mode-dependent behaviour is checked.
class Host : public juce::Component, public CompactLayoutProvider
{
public:
    explicit Host(bool isCompact) : compact(isCompact) { setSize(2000, 200); }
    bool isCompactMode() const override { return compact; }
    bool compact;
};

// Sets the visibility of the seven row buttons by pointer identity: a listed button is shown and
// the rest are hidden, so nothing leaks over from an earlier case. The open-plugin and compact
// return buttons are not touched here; listing either would have no effect.
void showOnly(TopNavigationPanel& nav, std::initializer_list<HorizontalButton*> visible)
{
    for (auto* b : {&nav.takeNewTestButton, &nav.testAnonymouslyButton, &nav.informationButton, &nav.setupButton,
                    &nav.testButton, &nav.resultsButton, &nav.demonstrationButton})
        b->setVisible(std::find(visible.begin(), visible.end(), b) != visible.end());
}

// Pins the wide row in exact pixels. A lone button is 420 wide and centred: (1000 - 420) / 2 =
// 290.
TEST_F(NavigationTest, WideRowLayout)
{
    TopNavigationPanel nav;
    showOnly(nav, {&nav.takeNewTestButton});
    nav.setBounds(0, 0, 1000, 40);
    EXPECT_EQ(nav.takeNewTestButton.getBounds(), juce::Rectangle<int>(290, 0, 420, 40));

    // Set before the bounds change, so that the layout it triggers already reserves the slot at
    // the left.
    nav.showOpenPlugin = true;
    showOnly(nav, {&nav.takeNewTestButton, &nav.testAnonymouslyButton, &nav.informationButton, &nav.setupButton,
                   &nav.testButton, &nav.resultsButton, &nav.demonstrationButton});
    // The gap is 1200 / 100 = 12. Open-plugin and the anonymous button take 200 each, and seven
    // gaps take 84, which leaves 716 for the other six entries: 119 each after rounding down. The
    // x positions follow, for example 212 + 119 + 12 = 343.
    nav.setBounds(0, 0, 1200, 40);
    EXPECT_EQ(nav.openPluginButton.getBounds(), juce::Rectangle<int>(0, 0, 200, 40));
    EXPECT_EQ(nav.takeNewTestButton.getBounds(), juce::Rectangle<int>(212, 0, 119, 40));
    EXPECT_EQ(nav.testAnonymouslyButton.getBounds(), juce::Rectangle<int>(343, 0, 200, 40));
    EXPECT_EQ(nav.informationButton.getBounds(), juce::Rectangle<int>(555, 0, 119, 40));
    EXPECT_EQ(nav.setupButton.getBounds(), juce::Rectangle<int>(686, 0, 119, 40));

    // Gaps: 6 below 600, W / 100 up to 20; entries never narrower than 60.
    nav.showOpenPlugin = false;
    // 599 and 600 lie on either side of the threshold: 599 / 100 would round down to 5, so its 6
    // comes from the minimum. 3000 would give 30 and shows the cap, which 2000 reaches exactly.
    const struct
    {
        int width, gap;
    } gaps[] = {{599, 6}, {600, 6}, {1500, 15}, {2000, 20}, {3000, 20}};
    showOnly(nav, {&nav.takeNewTestButton, &nav.setupButton});
    for (const auto& c : gaps)
    {
        nav.setBounds(0, 0, c.width, 40);
        EXPECT_EQ(nav.setupButton.getX() - nav.takeNewTestButton.getRight(), c.gap) << c.width;
    }
    // Two entries and a gap of 6 would leave (80 - 6) / 2 = 37 each, so the minimum width wins and
    // the row runs past the panel's right edge.
    nav.setBounds(0, 0, 80, 40);
    EXPECT_EQ(nav.setupButton.getWidth(), 60);

    // Without the information button the anonymous button follows the take-new-test button.
    showOnly(nav, {&nav.takeNewTestButton, &nav.testAnonymouslyButton});
    // At 1000 wide the gap is 10, hence the offset in the check below.
    nav.setBounds(0, 0, 1000, 40);
    EXPECT_EQ(nav.testAnonymouslyButton.getX(), nav.takeNewTestButton.getRight() + 10);
}

// Covers both forms of the compact row. With the take-new-test button toggled on, a square return
// button stands in its place; with it off, the two home entries share the row.
TEST_F(NavigationTest, CompactRowLayout)
{
    TopNavigationPanel nav;
    nav.compactMode = true;
    nav.takeNewTestButton.setToggleState(true, juce::dontSendNotification);
    // Each case gives a width, the entries shown and the expected font size and gap. The widest
    // row, 960 with four entries, expects 9 while 600 with two expects 10, so the size does not
    // simply grow with the width. The widths all differ from their neighbours, so each setBounds
    // lays the row out again.
    const struct
    {
        int width;
        std::vector<HorizontalButton*> entries;
        float font;
        int gap;
    } cases[] = {
        {350,
         {&nav.testAnonymouslyButton, &nav.informationButton, &nav.setupButton, &nav.testButton, &nav.resultsButton},
         9.0f,
         4},
        {479, {&nav.setupButton, &nav.testButton, &nav.resultsButton}, 10.0f, 4},
        {960, {&nav.setupButton, &nav.testButton, &nav.resultsButton, &nav.demonstrationButton}, 9.0f, 8},
        {600, {&nav.setupButton, &nav.testButton}, 10.0f, 5},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.width);
        // Clears the entries of the previous case, since the loop below only turns buttons on.
        showOnly(nav, {});
        for (auto* e : c.entries)
            e->setVisible(true);
        nav.setBounds(0, 0, c.width, 34);
        EXPECT_FALSE(nav.takeNewTestButton.isVisible());
        EXPECT_TRUE(nav.compactReturnButton.isVisible());
        // The return button is as wide as the row is high, 34, and the entries start after it.
        EXPECT_EQ(nav.compactReturnButton.getBounds(), juce::Rectangle<int>(0, 0, 34, 34));
        const int n = static_cast<int>(c.entries.size());
        // Recomputes the expected width on its own: at 350 with five entries, (350 - 34 - 5 * 4) /
        // 5 = 59. The first entry then starts at 34 + 4 = 38 and the second at 38 + 59 + 4 = 101.
        const int w = juce::jmax(50, (c.width - 34 - n * c.gap) / n);
        for (int i = 0; i < n; ++i)
        {
            EXPECT_EQ(c.entries[(size_t) i]->getFontSize(), c.font);
            EXPECT_EQ(c.entries[(size_t) i]->getBounds(), juce::Rectangle<int>(34 + c.gap + i * (w + c.gap), 0, w, 34));
        }
    }

    // Home row: the compact texts, never narrower than 60.
    nav.takeNewTestButton.setToggleState(false, juce::dontSendNotification);
    showOnly(nav, {&nav.takeNewTestButton, &nav.testAnonymouslyButton});
    // With no return button the row starts at 0. An equal share would be (100 - 4) / 2 = 48, so
    // both entries are held at 60 and the second starts at 60 + 4 = 64.
    nav.setBounds(0, 0, 100, 34);
    EXPECT_TRUE(nav.takeNewTestButton.isVisible());
    EXPECT_EQ(nav.takeNewTestButton.getButtonText(), english("top_nav_take_new_test_compact"));
    EXPECT_EQ(nav.takeNewTestButton.getWidth(), 60);
    EXPECT_EQ(nav.testAnonymouslyButton.getX(), 64);
}

// Runs over all language codes because the text lengths decide whether the row fits. Widths are
// measured with the bold font at the size the button reports, so a text that grows in translation
// fails here.
TEST_F(NavigationTest, TheHomeRowHoldsBothTextsClearOfThePillsEndsInEveryLanguage)
{
    for (const auto& language : LocaleManager::languageCodes())
    {
        SCOPED_TRACE(language);
        LocaleManager::getInstance().loadLocale(language);
        TopNavigationPanel nav;
        nav.compactMode = true;
        nav.showOpenPlugin = true;
        // This test pumps no messages, so the texts are refreshed by a direct call after the
        // language and mode are set.
        nav.refreshButtonTexts();
        showOnly(nav, {&nav.takeNewTestButton, &nav.testAnonymouslyButton});
        nav.setBounds(0, 0, 350, 34);
        // Starting from 0 with a strict comparison means the first pill may not touch the left
        // edge. Carrying the right edge along then also proves that the pills do not overlap.
        int right = 0;
        for (auto* pill : {&nav.takeNewTestButton, &nav.testAnonymouslyButton})
        {
            // Set no smaller than the fit rule allows, and with half the height free at each end;
            // three quarters where the texts leave the row room for it (French, Portuguese).
            EXPECT_GE(pill->getFontSize(), 14.0f * TextFit::floorScale);
            const juce::Font font(pill->getFontSize(), juce::Font::bold);
            // The row is 34 high: half the height at two ends is 17 + 17 = 34, and three quarters
            // is 25.5 + 25.5 = 51.
            const float ends = language == "fr" || language == "pt" ? 51.0f : 34.0f;
            EXPECT_GE((float) pill->getWidth(), font.getStringWidthFloat(pill->getButtonText()) + ends)
                << pill->getButtonText();
            EXPECT_EQ(pill->getShownFontSize(), pill->getFontSize());
            EXPECT_GT(pill->getX(), right);
            right = pill->getRight();
        }
        EXPECT_LE(right, 350);

        // The wide row gives the owner's sizes back, and its test-anonymously pill grows where the
        // row has room, so that its text keeps off its ends.
        nav.compactMode = false;
        // The same panel is reused, so this also proves that sizes reduced for the compact row do
        // not stick.
        nav.setBounds(0, 0, 920, 40);
        EXPECT_EQ(nav.takeNewTestButton.getFontSize(), 14.0f);
        EXPECT_EQ(nav.testAnonymouslyButton.getFontSize(), 14.0f);
        // Starting from -1 lets the first pill sit at x = 0.
        right = -1;
        for (auto* pill : {&nav.openPluginButton, &nav.takeNewTestButton, &nav.testAnonymouslyButton})
        {
            const juce::Font font(pill->getFontSize(), juce::Font::bold);
            // Half of the 40 pixel height at each end gives the 40.
            EXPECT_GE((float) pill->getWidth(), font.getStringWidthFloat(pill->getButtonText()) + 40.0f)
                << pill->getButtonText();
            EXPECT_GT(pill->getX(), right);
            right = pill->getRight();
        }
        EXPECT_LE(right, 920);
    }
    // The checks above are non-fatal, so a failing one still lets this line put the language back.
    LocaleManager::getInstance().loadLocale("en");
}

TEST_F(NavigationTest, TheStepTabsShareOneSizeAndEachTextStandsOnOneLineInEveryLanguage)
{
    // The running window's row: home and the five steps. Every tab reads at its neighbours' size,
    // on one line clear of its rounded ends, so no "5." stands alone above its word.
    for (const auto& language : LocaleManager::languageCodes())
    {
        SCOPED_TRACE(language);
        LocaleManager::getInstance().loadLocale(language);
        TopNavigationPanel nav;
        nav.refreshButtonTexts();
        showOnly(nav, {&nav.takeNewTestButton, &nav.informationButton, &nav.setupButton, &nav.testButton,
                       &nav.resultsButton, &nav.demonstrationButton});
        nav.setBounds(0, 0, 920, 40);
        // The last tab serves as the reference that the loop compares the others with. The
        // take-new-test button takes its place in the row, but its size is not compared.
        const float size = nav.demonstrationButton.getFontSize();
        EXPECT_GE(size, 14.0f * TextFit::floorScale - 0.01f);
        for (auto* step :
             {&nav.informationButton, &nav.setupButton, &nav.testButton, &nav.resultsButton, &nav.demonstrationButton})
        {
            EXPECT_FLOAT_EQ(step->getFontSize(), size) << step->getButtonText();
            EXPECT_FLOAT_EQ(step->getShownFontSize(), size) << step->getButtonText();
            const juce::Font font(size, juce::Font::bold);
            // The 40 is half the row height at both ends. The half pixel of slack absorbs the
            // rounding of widths to whole pixels.
            EXPECT_LE(font.getStringWidthFloat(step->getButtonText()) + 40.0f, (float) step->getWidth() + 0.5f)
                << step->getButtonText() << " clear of the rounded ends on one line";
        }
    }
    LocaleManager::getInstance().loadLocale("en");
}

// A new panel is made for each language and width, then led through the three screens in order, so
// a size that depends on how many steps are left shows up as a mismatch with the first screen.
TEST_F(NavigationTest, TheFlowsRowKeepsOneSizeFromStepToStepInEveryLanguage)
{
    // The rows of the first session's screens as the editor shows them (setup, test, results, in
    // the demonstration's editor), at the running window's width and at a wide one: every tab and
    // the return pill read at one size, the same on each screen, on one line clear of the rounded
    // ends; the home pill's size wherever the language's texts leave the row room for it.
    for (const auto& language : LocaleManager::languageCodes())
    {
        SCOPED_TRACE(language);
        LocaleManager::getInstance().loadLocale(language);
        for (const int width : {665, 920})
        {
            TopNavigationPanel nav;
            nav.takeNewTestButton.setToggleState(true, juce::dontSendNotification);
            nav.refreshButtonTexts();
            // Zero means not read yet. The first screen fills it in, and the later screens at this
            // width are held to that value.
            float shared = 0.0f;
            const std::vector<std::vector<HorizontalButton*>> screens{
                {&nav.takeNewTestButton, &nav.setupButton, &nav.testButton, &nav.resultsButton,
                 &nav.demonstrationButton},
                {&nav.takeNewTestButton, &nav.testButton, &nav.resultsButton, &nav.demonstrationButton},
                {&nav.takeNewTestButton, &nav.resultsButton, &nav.demonstrationButton}};
            for (const auto& row : screens)
            {
                // Does the work of showOnly, which takes an initializer_list and so cannot be
                // given these vectors.
                for (auto* b : {&nav.takeNewTestButton, &nav.testAnonymouslyButton, &nav.informationButton,
                                &nav.setupButton, &nav.testButton, &nav.resultsButton, &nav.demonstrationButton})
                    b->setVisible(std::find(row.begin(), row.end(), b) != row.end());
                nav.setBounds(0, 0, width, 40);
                // From the second screen on the bounds are unchanged, and JUCE calls resized from
                // setBounds only when the size changes, so the layout is run by hand.
                nav.resized();
                if (shared == 0.0f)
                    shared = row.front()->getFontSize();
                int right = -1;
                for (auto* entry : row)
                {
                    EXPECT_FLOAT_EQ(entry->getFontSize(), shared) << width << " " << entry->getButtonText();
                    EXPECT_FLOAT_EQ(entry->getShownFontSize(), shared) << width << " " << entry->getButtonText();
                    const juce::Font font(shared, juce::Font::bold);
                    // Half the height free at each end; at the smallest size, no less than a
                    // quarter where the row is too short for the language's texts (Spanish and
                    // French at the window's width).
                    const float ends = shared < 14.0f * TextFit::floorScale + 0.01f ? 20.0f : 40.0f;
                    EXPECT_LE(font.getStringWidthFloat(entry->getButtonText()) + ends, (float) entry->getWidth() + 0.5f)
                        << width << " " << entry->getButtonText() << " clear of the rounded ends";
                    EXPECT_GT(entry->getX(), right);
                    right = entry->getRight();
                }
                EXPECT_LE(right, width);
            }
            EXPECT_GE(shared, 14.0f * TextFit::floorScale - 0.01f);
            if (language == "en" || width == 920)
                EXPECT_FLOAT_EQ(shared, 14.0f) << width;

            // Back home, the pill takes its own size again.
            for (auto* b : {&nav.setupButton, &nav.testButton, &nav.resultsButton, &nav.demonstrationButton})
                b->setVisible(false);
            nav.takeNewTestButton.setToggleState(false, juce::dontSendNotification);
            // The bounds have not changed here either, so hiding the steps and clearing the toggle
            // needs this call to take effect on the size.
            nav.resized();
            EXPECT_FLOAT_EQ(nav.takeNewTestButton.getFontSize(), 14.0f);
        }
    }
    LocaleManager::getInstance().loadLocale("en");
}

// Setup is lit before it is hidden, so a selection that wrongly touched hidden buttons would clear
// it and be caught.
TEST_F(NavigationTest, SelectionSkipsHiddenButtons)
{
    TopNavigationPanel nav;
    Host host(false);
    host.addAndMakeVisible(nav);
    nav.setupButton.setToggleState(true, juce::dontSendNotification);
    nav.setupButton.setVisible(false);
    nav.updateSelection(3);
    EXPECT_TRUE(nav.testButton.getToggleState());
    EXPECT_FALSE(nav.informationButton.getToggleState());
    EXPECT_TRUE(nav.setupButton.getToggleState()); // hidden: kept
    // Lights a second visible button, so that -1 has both this one and the test button to clear.
    // Setup is left out of the loop below because it is hidden.
    nav.demonstrationButton.setToggleState(true, juce::dontSendNotification);
    nav.updateSelection(-1);
    for (auto* b : {&nav.informationButton, &nav.testButton, &nav.resultsButton, &nav.demonstrationButton})
        EXPECT_FALSE(b->getToggleState());
}

TEST_F(NavigationTest, LanguageChangeRelabelsOncePerEventOpenPluginToo)
{
    Host host(false);
    TopNavigationPanel nav;
    host.addAndMakeVisible(nav);
    // Lets any refresh queued by construction or attachment run first, so that the count read next
    // is a steady baseline.
    pumpFor(10);
    const int before = nav.getTextRefreshCount();
    EXPECT_EQ(nav.openPluginButton.getButtonText(), "OPEN PLUGIN");

    LocaleManager::getInstance().loadLocale("de");
    pumpFor(30);
    EXPECT_EQ(nav.getTextRefreshCount(), before + 1);
    EXPECT_EQ(nav.setupButton.getButtonText(), LocaleManager::getInstance().getString("top_nav_setup"));
    EXPECT_NE(nav.setupButton.getButtonText(), "2. SETUP");
    // The literal holds a non-ASCII letter, so its bytes must be decoded as UTF-8 to compare
    // equal.
    EXPECT_EQ(nav.openPluginButton.getButtonText(), juce::String::fromUTF8("PLUG-IN ÖFFNEN"));

    // Hiding a button costs one refresh as well, which moves the expected count from before + 1 to
    // before + 2.
    nav.setupButton.setVisible(false);
    pumpFor(10);
    EXPECT_EQ(nav.getTextRefreshCount(), before + 2);
    LocaleManager::getInstance().loadLocale("en");
    pumpFor(30);
    EXPECT_EQ(nav.setupButton.getButtonText(), "2. SETUP");
}

// Walks all four combinations of mode and flag: the wide bar has a text button, the compact one an
// icon, and the flag removes either. The title keeps its centred place throughout: (960 - 300) / 2
// = 330.
TEST_F(NavigationTest, TopBarHidesItsAudioControlsWhereAsked)
{
    for (const bool compact : {false, true})
        for (const bool hidden : {false, true})
        {
            SCOPED_TRACE(juce::String(compact ? "compact " : "wide ") + (hidden ? "hidden" : "shown"));
            Host host(compact);
            TYTopBarPanel bar;
            host.addAndMakeVisible(bar);
            bar.audioControlsHidden = hidden;
            bar.setBounds(0, 0, 960, 60);
            EXPECT_EQ(bar.audioSettingsButton.isVisible(), !compact && !hidden);
            EXPECT_EQ(bar.settingsIconButton->isVisible(), compact && !hidden);
            EXPECT_EQ(bar.titleLabel.getBounds(), juce::Rectangle<int>(330, 0, 300, 60));
            if (!compact && !hidden)
            {
                // Ends 12 pixels from the right edge, 808 + 140 = 948, as the compact icon does
                // with 920 + 28. Both are centred in the height of 60: (60 - 30) / 2 = 15 and (60
                // - 28) / 2 = 16.
                EXPECT_EQ(bar.audioSettingsButton.getBounds(), juce::Rectangle<int>(808, 15, 140, 30));
            }
            if (compact && !hidden)
            {
                EXPECT_EQ(bar.settingsIconButton->getBounds(), juce::Rectangle<int>(920, 16, 28, 28));
            }
        }
}

TEST_F(NavigationTest, PressedLookLastsAHundredMillisecondsUnlessTheBarLeaves)
{
    for (const bool detach : {false, true})
    {
        SCOPED_TRACE(detach);
        Host host(false);
        TYTopBarPanel bar;
        host.addAndMakeVisible(bar);
        int runs = 0;
        // Negative until the action runs, so the check on the delay also fails if it never does.
        double ranAfterMs = -1.0;
        const auto pressedAt = juce::Time::getMillisecondCounterHiRes();
        bar.handleRadioButtonClick([&] {
            ++runs;
            ranAfterMs = juce::Time::getMillisecondCounterHiRes() - pressedAt;
        });
        EXPECT_TRUE(bar.audioSettingsButton.getToggleState());
        // Gives the posted step time to run and start the delay. Detaching after this point must
        // not cancel the action, unlike the case at the end of the test.
        pumpFor(5);
        if (detach)
            host.removeChildComponent(&bar);
        // Until the action runs the button keeps its pressed look; the action comes no sooner than the
        // delay, however slowly the loop is pumped on a busy machine.
        bool litUntilRun = true;
        pumpUntil([&] {
            if (runs == 0)
                litUntilRun = litUntilRun && bar.audioSettingsButton.getToggleState();
            return runs > 0;
        });
        EXPECT_TRUE(litUntilRun);
        EXPECT_EQ(runs, 1); // the delay was already running; a detached bar then opens no dialog itself
        EXPECT_GE(ranAfterMs, TYTopBarPanel::pressedLookMs - 10.0); // JUCE's timers may call a few ms early
        EXPECT_FALSE(bar.audioSettingsButton.getToggleState());
    }

    // Detached before the posted step runs: nothing starts.
    Host host(false);
    TYTopBarPanel bar;
    host.addAndMakeVisible(bar);
    int runs = 0;
    bar.handleRadioButtonClick([&] { ++runs; });
    host.removeChildComponent(&bar);
    // Waits well beyond the pressed-look delay, so that a count of zero means the action was not
    // started rather than still pending.
    pumpFor(250);
    EXPECT_EQ(runs, 0);
}

TEST_F(NavigationTest, TopBarRelabelsOncePerBurstOfLanguageChanges)
{
    Host host(false);
    TYTopBarPanel bar;
    host.addAndMakeVisible(bar);
    // The planted text serves as a probe: it disappears when a relabel runs. No language is loaded
    // here, so the text that replaces it is the English one in upper case.
    bar.audioSettingsButton.setButtonText("stale");
    bar.localeChanged();
    bar.localeChanged();
    pumpFor(10);
    EXPECT_EQ(bar.audioSettingsButton.getButtonText(), english("top_bar_audio_settings_button").toUpperCase());
    bar.audioSettingsButton.setButtonText("stale");
    pumpFor(10);
    EXPECT_EQ(bar.audioSettingsButton.getButtonText(), "stale"); // the second call added no relabel
}

// First the background rule over all four combinations: it is painted only for a wide host with
// the fill asked for. Then the ownership of the content, on a panel that has no parent.
TEST_F(NavigationTest, FlowPanelPaintsItsBackgroundOnlyWideAndWhenAsked)
{
    for (const bool compact : {false, true})
        for (const bool fill : {false, true})
        {
            Host host(compact);
            CombinedFlowPanel panel;
            host.addAndMakeVisible(panel);
            panel.setFillWhenWide(fill);
            EXPECT_EQ(panel.isBackgroundLeftOut(), !fill || compact);
        }

    CombinedFlowPanel panel;
    panel.setBounds(0, 0, 300, 200);
    auto view = std::make_unique<juce::Component>();
    // Taken before the move, which leaves the unique_ptr empty. A SafePointer turns null when its
    // component is deleted, so it can tell later whether the panel destroyed the view.
    juce::Component::SafePointer<juce::Component> first(view.get());
    panel.setContent(std::move(view));
    EXPECT_EQ(first->getBounds(), panel.getLocalBounds());
    EXPECT_FALSE(panel.backButton.isVisible());
    // Passing null removes the current view and deletes it, because the panel took ownership. The
    // two children still counted below are the panel's own.
    panel.setContent(nullptr);
    EXPECT_EQ(first.getComponent(), nullptr);
    EXPECT_EQ(panel.getNumChildComponents(), 2);
}
} // namespace
